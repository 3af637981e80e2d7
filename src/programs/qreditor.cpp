/*
 * Runs one resistance row, keeping the typed text, the chosen range and the row's colours in step.
 * User edits pass through textChanged() and range changes through rangeChanged(); both leave the
 * accepted text in m_lastText, which a refused edit falls back to. Values set by code go through
 * showValue(), which also keeps the exact number in m_set. The getters return that number while
 * text and range are as shown, and otherwise compute the value from the text.
 */
#include "programs/qreditor.h"

#include "panel/qmylineedit.h"
#include "programs/resistancerules.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

const QColor QREditor::InvalidColor(255, 230, 230);

namespace {
constexpr int ButtonWidth = 40;
constexpr int SelectorWidth = 80;
constexpr int NumberedSelectorWidth = 60;
constexpr int NumberedLabelWidth = 20;

void setBase(QWidget *widget, const QColor &colour)
{
    // Works on a copy of the palette and alters only the active group, so inactive and disabled
    // fields keep their own base colour.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::Base, colour);
    widget->setPalette(palette);
}
} // namespace

QREditor::QREditor(QWidget *parent, int number, bool validating)
    : QWidget(parent)
    , m_value(new QMyLineEdit(this))
    , m_range(new QComboBox(this))
    , m_add(new QPushButton(QStringLiteral("+"), this))
    , m_remove(new QPushButton(QStringLiteral("-"), this))
    , m_layout(new QHBoxLayout(this))
    , m_label(new QLabel(tr("R"), this))
    , m_minimumSelectorWidth(number != 0 ? NumberedSelectorWidth : SelectorWidth)
{
    // The items start out empty and get their names from retranslate(); an item's index is its
    // range number.
    m_range->addItems(QStringList(Resistance::RangeCount, QString()));
    retranslate();
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_value);
    m_layout->addWidget(m_range);
    m_layout->addWidget(m_add);
    m_layout->addWidget(m_remove);
    m_add->setFixedWidth(ButtonWidth);
    m_remove->setFixedWidth(ButtonWidth);
    // The selector's hint then follows its item texts when the language changes.
    m_range->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_layout->setContentsMargins(20, 0, 0, 0);

    connect(m_add, &QPushButton::clicked, this, &QREditor::onAddButton);
    connect(m_remove, &QPushButton::clicked, this, &QREditor::onRemoveButton);
    connect(m_value, &QLineEdit::textEdited, this, &QREditor::textChanged);
    connect(m_range, &QComboBox::currentIndexChanged, this, &QREditor::rangeChanged);
    connect(m_value, &QMyLineEdit::addNewResistance, this, &QREditor::onAddButton);

    // The signals are connected by now, so a change of index already runs rangeChanged(). The
    // direct call after it colours the selector even if the index did not change.
    m_range->setCurrentIndex(Resistance::MOhm);
    colourSelector(Resistance::MOhm);

    // m_numbered must be set before fitWidths(), which sizes the label only for numbered rows. It
    // also goes into the range rule in fitsRange().
    if (number != 0) {
        m_add->hide();
        m_remove->hide();
        m_label->setText(QStringLiteral("R%1").arg(number));
        m_numbered = true;
        m_layout->setContentsMargins(8, 0, 8, 0);
    }
    fitWidths();
    m_validating = validating;
    // A validating row counts as invalid until its first repaint has judged the text.
    m_valid = !validating;
}

// Rows made before a language switch follow it too, and are widened for the
// new range names, which are longer in English than in Russian.
void QREditor::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LanguageChange:
        retranslate();
        fitWidths();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // The children may learn of an application-wide change after this
        // row does; measure once they all have.
        QMetaObject::invokeMethod(this, &QREditor::fitWidths, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

// The fixed widths are minimums: a range name or label that needs more in
// this language, style and font gets it, so none is clipped.
void QREditor::fitWidths()
{
    m_range->setFixedWidth(qMax(m_minimumSelectorWidth, m_range->sizeHint().width()));
    if (m_numbered) {
        m_label->setFixedWidth(
            qMax(NumberedLabelWidth,
                 m_label->fontMetrics().horizontalAdvance(QStringLiteral("R29")) + 4));
    }
}

void QREditor::retranslate()
{
    // The order must match the range numbers, since the loop uses them as indexes. Renaming an
    // item leaves the selection alone, so the typed value survives a language switch.
    const QString names[Resistance::RangeCount] = {tr("KOhm"), tr("MOhm"), tr("GOhm"), tr("TOhm")};
    for (int range = 0; range < Resistance::RangeCount; ++range)
        m_range->setItemText(range, names[range]);
}

QColor QREditor::rangeColor(int range)
{
    static const QColor Colours[Resistance::RangeCount]
        = {{200, 200, 200}, {200, 255, 200}, {200, 200, 255}, {255, 200, 200}};
    return range >= 0 && range < Resistance::RangeCount ? Colours[range] : QColor();
}

void QREditor::colourSelector(int range)
{
    if (const QColor colour = rangeColor(range); colour.isValid())
        setBase(m_range, colour);
    else
        m_range->setPalette(m_range->palette());
}

QString QREditor::text() const
{
    return m_value->text();
}

void QREditor::setAddToolTip(const QString &text)
{
    m_add->setToolTip(text);
}

void QREditor::setRemoveToolTip(const QString &text)
{
    m_remove->setToolTip(text);
}

void QREditor::onAddButton()
{
    emit addNextResistanceClicked(this);
}

void QREditor::onRemoveButton()
{
    emit removeThisResistanceClicked(this);
}

bool QREditor::fitsRange(const QString &text) const
{
    return Resistance::fitsRange(text, range(), m_numbered);
}

bool QREditor::isAcceptable(const QString &text) const
{
    return Resistance::isAcceptable(text, range());
}

// Accepts an edit or puts the last accepted text back. A unit letter switches the range: "5g" in a
// MOhm row selects GOhm and leaves "5". The slot listens to textEdited, which setText() does not
// emit, so its own corrections do not call it again.
void QREditor::textChanged(const QString &text)
{
    // Changing the range below edits the field again; one edit at a time.
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    // Runs on every return below, once the field has its final text, so the exact value is
    // compared with what really stands there.
    const auto done = qScopeGuard([this] {
        forgetChangedValue();
        busy = false;
    });

    // Clearing m_lastText too means that a refused edit after this restores an empty field, not
    // the deleted number.
    if (text.isEmpty()) {
        m_valid = false;
        m_lastText.clear();
        return;
    }
    // A number may begin with its separator: typing ",5" passes through "0." and ends as "0.5".
    if (text == QLatin1String(",") || text == QLatin1String(".")) {
        m_value->setText(QStringLiteral("0."));
        m_lastText = m_value->text();
        return;
    }
    int unit = -1;
    if (text.contains(QLatin1Char('k'), Qt::CaseInsensitive))
        unit = Resistance::KOhm;
    else if (text.contains(QLatin1Char('m'), Qt::CaseInsensitive))
        unit = Resistance::MOhm;
    else if (text.contains(QLatin1Char('g'), Qt::CaseInsensitive))
        unit = Resistance::GOhm;
    else if (text.contains(QLatin1Char('t'), Qt::CaseInsensitive))
        unit = Resistance::TOhm;
    // The letter of the range already chosen has nothing to switch, so restoring the last text
    // just removes it.
    if (unit == range()) {
        m_value->setText(m_lastText);
        return;
    }
    if (unit >= 0) {
        // Picking the range trims the letter and whatever no longer fits.
        m_range->setCurrentIndex(unit);
        colourSelector(unit);
        m_lastText = m_value->text();
        return;
    }
    if (Resistance::readNumber(text) && fitsRange(text))
        m_lastText = text;
    else
        m_value->setText(m_lastText);
}

// The selector already has the new index here, so fitsRange() measures against the new range.
// Characters go from the end until the rest fits, at worst until the field is empty.
void QREditor::rangeChanged(int index)
{
    QString text = m_value->text();
    while (!text.isEmpty() && !fitsRange(text))
        text.chop(1);
    m_value->setText(text);
    // The index is already current, so this emits no further change and only recolours the
    // selector.
    setRange(index);
    m_lastText = m_value->text();
    forgetChangedValue();
}

void QREditor::setRange(int range)
{
    if (range >= 0 && range < Resistance::RangeCount)
        m_range->setCurrentIndex(range);
    colourSelector(range);
}

int QREditor::range() const
{
    return m_range->currentIndex();
}

// The order matters. Changing the range can trim the old text, so the new text is written after
// it, and m_set is filled last because it records the text as the field finally holds it.
void QREditor::showValue(int range, double number, quint64 kOhm)
{
    setRange(range);
    if (number > 0)
        m_value->setText(Resistance::numberText(number));
    m_lastText = m_value->text();
    m_set.reset();
    if (kOhm > 0)
        m_set = SetValue {kOhm, m_value->text(), range};
    m_value->setFocus(Qt::OtherFocusReason);
}

bool QREditor::holdsSetValue() const
{
    return m_set && m_set->range == range() && m_set->text == m_value->text();
}

// Once the user has changed the text or the range, the text rules for good,
// even if it is typed back as it was shown.
void QREditor::forgetChangedValue()
{
    if (!holdsSetValue())
        m_set.reset();
}

void QREditor::setValue10k(int value10k)
{
    const Resistance::Shown shown = Resistance::show10k(value10k);
    // Widened before multiplying, so that even the largest int times 10 fits. A value of 150 is
    // kept as 1500 kOhm and value10k() returns 150 again.
    showValue(shown.range, shown.number, value10k > 0 ? quint64(value10k) * 10 : 0);
}

int QREditor::value10k() const
{
    // A value set in kOhm loses its last digit here: 1234 kOhm reads as 123.
    if (holdsSetValue())
        return int(m_set->kOhm / 10);
    return Resistance::value10k(m_value->text(), range());
}

void QREditor::setValueKOhm(unsigned kOhm)
{
    const Resistance::Shown shown = Resistance::showKOhm(kOhm);
    showValue(shown.range, shown.number, kOhm);
}

quint64 QREditor::valueKOhm() const
{
    if (holdsSetValue())
        return m_set->kOhm;
    return Resistance::valueKOhm(m_value->text(), range());
}

void QREditor::setInputEnabled(bool on)
{
    m_range->setEnabled(on);
    m_value->setEnabled(on);
}

void QREditor::paintEvent(QPaintEvent *event)
{
    // A program row checks its value and shows the verdict on every repaint.
    if (m_validating)
        m_valid = isAcceptable(m_value->text());
    // A row that does not validate keeps the range colour even after textChanged() has cleared
    // m_valid.
    setBase(m_value, !m_validating || m_valid ? rangeColor(range()) : InvalidColor);
    QWidget::paintEvent(event);
}
