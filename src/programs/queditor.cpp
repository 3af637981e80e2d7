#include "programs/queditor.h"

#include "common/prompts.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Whole volts. QIntValidator lets values above its top and group separators
// stay in the field while typing, where voltage() would then read them
// wrongly. A decimal separator (a comma, as people type it, or a point) may
// end the number but no digit may follow it: refusing the separator itself
// would let the digits typed after it join the number, so that 2,5 became 25.
class VoltageValidator : public QIntValidator
{
public:
    using QIntValidator::QIntValidator;

    State validate(QString &input, int &) const override
    {
        QStringView whole(input);
        const bool separated = !whole.isEmpty() && isSeparator(whole.back());
        if (separated)
            whole.chop(1);
        for (const QChar c : whole) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        if (whole.isEmpty())
            return Intermediate;
        bool ok = false;
        const int volts = whole.toInt(&ok);
        if (!ok || volts > top())
            return Invalid;
        return separated || volts < bottom() ? Intermediate : Acceptable;
    }

    // Leaving the field drops a separator that no fraction followed.
    void fixup(QString &input) const override
    {
        if (!input.isEmpty() && isSeparator(input.back()))
            input.chop(1);
    }
};
} // namespace

QUEditor::QUEditor(QWidget *parent)
    : QWidget(parent)
    , m_value(new QLineEdit(this))
    , m_remove(new QPushButton(tr("-"), this))
    , m_layout(new QHBoxLayout(this))
    , m_validator(new VoltageValidator(0, MaxVoltage, this))
    , m_label(new QLabel(QStringLiteral("U"), this))
{
    m_value->setValidator(m_validator);
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_value);
    m_layout->addWidget(m_remove);
    m_remove->setFixedWidth(40);
    m_layout->setContentsMargins(10, 30, 0, 0);
    connect(m_remove, &QPushButton::clicked, this, &QUEditor::onRemoveButton);
    connect(m_value, &QLineEdit::textChanged, this, &QUEditor::onTextChanged);
}

void QUEditor::onRemoveButton()
{
    if (prompts().confirm(nullptr, tr("Удаление"),
                          tr("Удалить подпрограмму для данного напряжения?")))
        emit removeThisVoltageClicked(this);
}

void QUEditor::onTextChanged(const QString &text)
{
    emit voltageChanged(text);
}

void QUEditor::setVoltage(int volts)
{
    if (volts > 0)
        m_value->setText(QString::number(volts));
}

int QUEditor::voltage() const
{
    // A separator the validator let end the number is no part of it.
    QString text = m_value->text();
    if (!text.isEmpty() && isSeparator(text.back()))
        text.chop(1);
    return text.toInt();
}
