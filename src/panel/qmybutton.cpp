#include "panel/qmybutton.h"

#include "panel/cachedpicture.h"

#include <QCache>
#include <QEvent>
#include <QPainter>

QMyButton::QMyButton(QWidget *parent)
    : QWidget(parent)
{
    // A disabled parent passes its state on before this class sees events.
    if (!isEnabled())
        m_state = Disabled;
}

void QMyButton::setFace(int code, const char *imagePath)
{
    m_code = code;
    char path[sizeof m_imagePath];
    qstrncpy(path, imagePath ? imagePath : "", sizeof path);
    if (qstrcmp(path, m_imagePath) == 0)
        return;
    qstrcpy(m_imagePath, path);
    // A display update may put several faces on a key in turn, often ending
    // with the one it shows: whether to repaint is decided once they are all in.
    if (!m_faceCheckPending) {
        m_faceCheckPending = true;
        QMetaObject::invokeMethod(this, &QMyButton::repaintIfFaceChanged, Qt::QueuedConnection);
    }
}

void QMyButton::repaintIfFaceChanged()
{
    m_faceCheckPending = false;
    if (imagePath() != m_imageLoadedFrom)
        update();
}

void QMyButton::simulateButtonPress()
{
    if (m_state == Disabled)
        return;
    setState(Pressed);
    emit buttonClicked(m_code);
}

void QMyButton::simulateButtonRelease()
{
    if (m_state == Disabled)
        return;
    setState(Normal);
}

void QMyButton::mousePressEvent(QMouseEvent *)
{
    simulateButtonPress();
}

void QMyButton::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second click of a double click is a key press of its own.
    simulateButtonPress();
}

void QMyButton::mouseReleaseEvent(QMouseEvent *)
{
    simulateButtonRelease();
}

void QMyButton::enterEvent(QEnterEvent *)
{
    if (m_state != Disabled)
        setState(Hover);
}

void QMyButton::leaveEvent(QEvent *)
{
    if (m_state != Disabled)
        setState(Normal);
}

void QMyButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setState(isEnabled() ? Normal : Disabled);
}

// Scheduled rather than immediate, so that the keys changed by one event
// (a key release returns all sixteen to normal) reach the screen in one flush.
void QMyButton::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

// Keys change faces back and forth with the instrument's state; each picture
// is decoded once for all keys.
const QImage &QMyButton::image()
{
    static QCache<QString, QImage> decoded(64);
    const QString path = imagePath();
    if (path != m_imageLoadedFrom) {
        if (const QImage *cached = decoded.object(path)) {
            m_image = *cached;
        } else {
            m_image = QImage(path);
            // A missing picture is looked for again next time.
            if (!m_image.isNull())
                decoded.insert(path, new QImage(m_image));
        }
        m_imageLoadedFrom = path;
    }
    return m_image;
}

namespace {

QColor borderColor(QMyButton::State state)
{
    return state == QMyButton::Hover  ? QMyButton::HoverColor
        : state == QMyButton::Pressed ? QMyButton::PressedColor
                                      : QMyButton::NormalColor;
}

void drawOutline(QPainter &painter, const QColor &pen, const QColor &fill, QSize size)
{
    painter.setPen(QPen(pen, QMyButton::PenWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(3, 3, size.width() - 6, size.height() - 6, 12, 12, Qt::AbsoluteSize);
}

// Most keys share their size, state and face colour: each such frame is
// drawn once for all of them.
QPixmap keyFrame(QSize size, qreal ratio, QMyButton::State state, const QColor &face)
{
    const QString name
        = QStringLiteral("vrc-key-%1-%2").arg(int(state)).arg(face.isValid() ? face.rgba() : 0u);
    return cachedPicture(name, size, ratio, Qt::transparent, [&](QPainter &painter) {
        drawOutline(painter, borderColor(state), Qt::white, size);
        if (face.isValid()) {
            // The face around the picture takes the picture's background colour.
            painter.setPen(QPen(face, QMyButton::PenWidth));
            painter.setBrush(face);
            painter.drawRoundedRect(13, 13, size.width() - 26, size.height() - 26, 2, 2,
                                    Qt::AbsoluteSize);
        }
    });
}

QPixmap keyVeil(QSize size, qreal ratio)
{
    return cachedPicture(QStringLiteral("vrc-key-veil"), size, ratio, Qt::transparent,
                         [&](QPainter &painter) {
                             drawOutline(painter, QMyButton::VeilColor, QMyButton::VeilColor, size);
                         });
}

} // namespace

void QMyButton::paintEvent(QPaintEvent *)
{
    const QImage &face = image();
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    painter.drawPixmap(
        0, 0, keyFrame(size(), ratio, m_state, face.isNull() ? QColor() : face.pixelColor(0, 0)));
    if (!face.isNull())
        painter.drawImage((width() - face.width()) / 2, (height() - face.height()) / 2, face);
    if (m_state == Disabled)
        painter.drawPixmap(0, 0, keyVeil(size(), ratio));
}
