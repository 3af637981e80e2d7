#include "panel/qmyscreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace {

const QString LogoPicture = QStringLiteral(":/images/Kavrin400.png");
const QString SleepPicture = QStringLiteral(":/images/KavrinSleep.png");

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

void setPixelSize(QPainter &painter, int size)
{
    QFont font = painter.font();
    font.setPixelSize(size);
    painter.setFont(font);
}

} // namespace

QMyScreen::QMyScreen(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(ScreenGeometry::Width, ScreenGeometry::Height);
    setMaximumSize(ScreenGeometry::Width, ScreenGeometry::Height);
}

void QMyScreen::setLines(const QString &line1, const QString &line2, const QString &line3)
{
    m_line1 = line1;
    m_line2 = line2;
    m_line3 = line3;
}

void QMyScreen::setValueText(const QString &text)
{
    m_valueText = text;
}

void QMyScreen::setUnit(int unit)
{
    m_unit = unit;
}

void QMyScreen::setAlert(bool on)
{
    m_alert = on;
}

void QMyScreen::setView(int view)
{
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
}

void QMyScreen::paintEvent(QPaintEvent *)
{
    using namespace ScreenGeometry;
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    drawFrame(painter, ScreenColors::Frame, w, h);
    if (m_alert)
        drawFrame(painter, ScreenColors::Alert, w, h);

    QFont font(QGuiApplication::font().family());
    font.setWeight(QFont::Bold);
    if (!isEnabled()) {
        painter.setPen(QPen(ScreenColors::Veil, PenWidth));
        painter.setBrush(ScreenColors::Veil);
        painter.drawRoundedRect(frameRect(w, h), 10, 10, Qt::AbsoluteSize);
        font.setPixelSize(18);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.drawText(NotConnectedBaseline, tr("Not connected"));
        return;
    }

    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);

    if (m_view == ViewLinesUnit || m_view == ViewValueUnit)
        painter.drawText(unitBaseline(h), unitText(m_unit));

    switch (m_view) {
    case ViewLines:
    case ViewLinesUnit:
        setPixelSize(painter, 20);
        painter.drawText(lineBaseline(1, h), m_line1);
        painter.drawText(lineBaseline(2, h), m_line2);
        painter.drawText(lineBaseline(3, h), m_line3);
        break;
    case ViewValue:
    case ViewValueUnit:
        setPixelSize(painter, 42);
        painter.drawText(valueBaseline(h), m_valueText);
        break;
    case ViewLogo:
    case ViewLogoAlt:
        painter.drawPixmap(PicturePos, QPixmap(LogoPicture));
        break;
    case ViewSleep:
        setPixelSize(painter, 20);
        painter.drawPixmap(PicturePos, QPixmap(SleepPicture));
        painter.drawText(captionBaseline(h), tr("Sleep mode"));
        break;
    case ViewDirectLock:
        setPixelSize(painter, 20);
        painter.drawPixmap(PicturePos, QPixmap(LogoPicture));
        painter.drawText(captionBaseline(h), tr("Direct lock"));
        break;
    default:
        break;
    }
}
