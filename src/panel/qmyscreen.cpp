#include "panel/qmyscreen.h"

#include "panel/cachedpicture.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

namespace {

struct Picture
{
    QString path;
    QString sharpPath; // for dense screens
    QPixmap at(qreal ratio) const { return pictureForRatio(path, sharpPath, ratio); }
};

const Picture LogoPicture {QStringLiteral(":/images/Kavrin400.png"),
                           QStringLiteral(":/images/Kavrin400@2x.png")};
const Picture SleepPicture {QStringLiteral(":/images/KavrinSleep.png"),
                            QStringLiteral(":/images/KavrinSleep@2x.png")};

QPen framePen(const QColor &color)
{
    return QPen(color, ScreenGeometry::PenWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void drawFrame(QPainter &painter, const QColor &border, int w, int h)
{
    painter.setPen(framePen(border));
    painter.setBrush(ScreenColors::Face);
    painter.drawRoundedRect(ScreenGeometry::frameRect(w, h), 10, 10, Qt::AbsoluteSize);
    painter.setPen(framePen(Qt::white));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(ScreenGeometry::displayRect(w, h), 5, 5, Qt::AbsoluteSize);
}

// The glyphs of a Latin text placed by their kerned advances, which is all
// that shaping does for such text, at a fraction of its cost; none when the
// font lacks a character.
std::optional<QGlyphRun> simpleGlyphs(const QRawFont &font, const QString &text)
{
    if (!font.isValid())
        return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0xFF)
            return std::nullopt;
    }
    // Glyph 0 stands for a character the font lacks.
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0u))
        return std::nullopt;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF pen;
    for (const QPointF &advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setBoundingRect(QRectF(0, -font.ascent(), pen.x(), font.ascent() + font.descent()));
    return run;
}

} // namespace

// The frame is the costliest part of a paint and changes only with the alert,
// the size and the colour around it. The picture covers every pixel of the
// widget, so nothing behind the screen has to be painted with it. The last
// one is kept at hand: every display update paints.
const QPixmap &QMyScreen::framePicture()
{
    const QColor around = palette().color(QPalette::Window);
    const FrameKey key {m_alert, around.rgba(), size(), devicePixelRatioF()};
    if (key != m_frameKey) {
        m_frameKey = key;
        const QString name = QStringLiteral("vrc-screen-%1-%2").arg(m_alert).arg(around.rgba());
        m_frame = cachedPicture(name, size(), key.ratio, around, [this](QPainter &painter) {
            drawFrame(painter, ScreenColors::Frame, width(), height());
            if (m_alert)
                drawFrame(painter, ScreenColors::Alert, width(), height());
        });
    }
    return m_frame;
}

qreal QMyScreen::valueWidth() const
{
    return m_valueGlyphs ? m_valueGlyphs->boundingRect().right()
                         : m_texts[ValueText].size().width();
}

QMyScreen::QMyScreen(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(ScreenGeometry::Width, ScreenGeometry::Height);
    setMaximumSize(ScreenGeometry::Width, ScreenGeometry::Height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (QStaticText &text : m_texts)
        text.setTextFormat(Qt::PlainText);
}

void QMyScreen::markChanged(bool changed, const QRect &area)
{
    if (changed)
        m_changed |= area;
}

void QMyScreen::updateChanged()
{
    if (m_changed.isEmpty())
        return;
    update(m_changed);
    m_changed = QRect();
}

void QMyScreen::setLines(const QString &line1, const QString &line2, const QString &line3)
{
    markChanged(line1 != m_line1 || line2 != m_line2 || line3 != m_line3,
                ScreenGeometry::displayRect(width(), height()));
    m_line1 = line1;
    m_line2 = line2;
    m_line3 = line3;
}

void QMyScreen::setValueText(const QString &text)
{
    if (text == m_valueText)
        return;
    // The value changes most often: only the span of the old and the new text
    // is painted again. Laying the new text out now spares the paint doing it.
    const qreal before = valueWidth();
    const QFont &font = screenFont(ValuePixelSize).font;
    // The raw font names the face it found, which may differ from the family
    // asked for: the family is remembered.
    if (m_valueFontFamily != font.family()) {
        m_valueFont = QRawFont::fromFont(font);
        m_valueFontFamily = font.family();
    }
    m_valueGlyphs = simpleGlyphs(m_valueFont, text);
    if (!m_valueGlyphs) {
        m_texts[ValueText].setText(text);
        m_texts[ValueText].prepare(QTransform(), font);
    }
    m_valueText = text;
    const QRect band = ScreenGeometry::valueBand(width(), height());
    constexpr int Overhang = 6; // ink of bold glyphs past their advance
    const int left = ScreenGeometry::valueBaseline(height()).x() - Overhang;
    const int span = qCeil(qMax(before, valueWidth())) + 2 * Overhang;
    markChanged(true, QRect(left, band.top(), span, band.height()));
}

void QMyScreen::setUnit(int unit)
{
    markChanged(unit != m_unit, ScreenGeometry::valueBand(width(), height()));
    m_unit = unit;
}

void QMyScreen::setAlert(bool on)
{
    markChanged(on != m_alert, rect());
    m_alert = on;
}

void QMyScreen::setView(int view)
{
    markChanged(view != m_view, rect());
    m_view = view;
}

QString QMyScreen::unitText(int unit)
{
    static constexpr char letters[] = {'M', 'G', 'T', 'k'};
    if (unit < 0 || unit > 3)
        return QString();
    return QString(QLatin1Char(letters[unit])) + QChar(0x03a9);
}

void QMyScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The connection state shows at once, not on the next event loop pass.
    if (event->type() == QEvent::EnabledChange)
        repaint();
    // The captions drawn here are translated.
    else if (event->type() == QEvent::LanguageChange)
        update();
}

// Texts are laid out again only when they change: shaping is most of the
// cost of a paint.
void QMyScreen::drawText(QPainter &painter, TextSlot slot, QPoint baseline, const QString &text,
                         int pixelSize)
{
    const ScreenFont &font = screenFont(pixelSize);
    painter.setFont(font.font);
    QStaticText &layout = m_texts[slot];
    if (layout.text() != text)
        layout.setText(text);
    // A static text is placed by its top; the baseline lies one ascent below.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - font.ascent), layout);
}

const QMyScreen::ScreenFont &QMyScreen::screenFont(int pixelSize)
{
    const QString family = QGuiApplication::font().family();
    auto found = m_fonts.find(pixelSize);
    if (found == m_fonts.end() || found->font.family() != family) {
        QFont font(family);
        font.setWeight(QFont::Bold);
        font.setPixelSize(pixelSize);
        found = m_fonts.insert(pixelSize, {font, QFontMetricsF(font).ascent()});
    }
    return *found;
}

void QMyScreen::paintEvent(QPaintEvent *event)
{
    using namespace ScreenGeometry;
    const int w = width();
    const int h = height();
    // Changes this paint shows need no further one.
    if (!m_changed.isEmpty() && (QRegion(m_changed) - event->region()).isEmpty())
        m_changed = QRect();
    QPainter painter(this);
    painter.drawPixmap(0, 0, framePicture());
    const qreal ratio = m_frameKey.ratio; // the widget's, as the frame was just made for it
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);

    if (!isEnabled()) {
        painter.setPen(QPen(ScreenColors::Veil, PenWidth));
        painter.setBrush(ScreenColors::Veil);
        painter.drawRoundedRect(frameRect(w, h), 10, 10, Qt::AbsoluteSize);
        painter.setPen(Qt::black);
        drawText(painter, CaptionText, NotConnectedBaseline, tr("Not connected"), 18);
        return;
    }

    // A changed value alone leaves the unit beside it out of the painted area.
    if ((m_view == ViewLinesUnit || m_view == ViewValueUnit)
        && event->region().intersects(unitArea(w, h)))
        drawText(painter, UnitText, unitBaseline(h), unitText(m_unit), 48);

    switch (m_view) {
    case ViewLines:
    case ViewLinesUnit:
        drawText(painter, Line1Text, lineBaseline(1, h), m_line1, 20);
        drawText(painter, Line2Text, lineBaseline(2, h), m_line2, 20);
        drawText(painter, Line3Text, lineBaseline(3, h), m_line3, 20);
        break;
    case ViewValue:
    case ViewValueUnit: {
        const qreal scale = valueScale(valueWidth(), w, m_view == ViewValueUnit);
        painter.save();
        painter.translate(valueBaseline(h));
        painter.scale(scale, scale);
        if (m_valueGlyphs)
            painter.drawGlyphRun(QPointF(0, 0), *m_valueGlyphs);
        else
            drawText(painter, ValueText, QPoint(0, 0), m_valueText, ValuePixelSize);
        painter.restore();
        break;
    }
    case ViewLogo:
    case ViewLogoAlt:
        painter.drawPixmap(PicturePos, LogoPicture.at(ratio));
        break;
    case ViewSleep:
        painter.drawPixmap(PicturePos, SleepPicture.at(ratio));
        drawText(painter, CaptionText, captionBaseline(h), tr("Sleep mode"), 20);
        break;
    case ViewDirectLock:
        painter.drawPixmap(PicturePos, LogoPicture.at(ratio));
        drawText(painter, CaptionText, captionBaseline(h), tr("Direct lock"), 20);
        break;
    default:
        break;
    }
}
