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

namespace {

// Keys change faces back and forth with the instrument's state; each picture
// is decoded once for all keys. Room for both sizes of every picture, for a
// window moved between screens of different density.
QImage decodedPicture(const QString &file)
{
    static QCache<QString, QImage> decoded(128);
    if (const QImage *cached = decoded.object(file))
        return *cached;
    QImage image(file);
    // A missing picture is looked for again next time.
    if (!image.isNull())
        decoded.insert(file, new QImage(image));
    return image;
}

} // namespace

// On a dense screen the picture's sharp twin, or the picture itself when it
// has none.
const QImage &QMyButton::image(bool sharp)
{
    const QString path = imagePath();
    if (path != m_imageLoadedFrom || sharp != m_imageSharp) {
        m_image = sharp ? decodedPicture(sharpPicturePath(path)) : QImage();
        if (m_image.isNull())
            m_image = decodedPicture(path);
        m_imageSize = m_image.deviceIndependentSize().toSize();
        m_imageLoadedFrom = path;
        m_imageSharp = sharp;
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
    const qreal ratio = devicePixelRatioF();
    const QImage &face = image(ratio > 1);
    QPainter painter(this);
    painter.drawPixmap(
        0, 0, keyFrame(size(), ratio, m_state, face.isNull() ? QColor() : face.pixelColor(0, 0)));
    // Between the two sizes drawn, the picture is scaled: smoothly.
    if (ratio > 1 && ratio != 2)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!face.isNull()) {
        painter.drawImage((width() - m_imageSize.width()) / 2,
                          (height() - m_imageSize.height()) / 2, face);
    }
    if (m_state == Disabled)
        painter.drawPixmap(0, 0, keyVeil(size(), ratio));
}
