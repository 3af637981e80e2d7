#include "panel/qmybutton.h"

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
    qstrncpy(m_imagePath, imagePath ? imagePath : "", sizeof m_imagePath);
    m_code = code;
    update();
}

void QMyButton::simulateButtonPress()
{
    if (m_state == Disabled)
        return;
    setStateNow(Pressed);
    emit buttonClicked(m_code);
}

void QMyButton::simulateButtonRelease()
{
    if (m_state == Disabled)
        return;
    setStateNow(Normal);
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
        setStateNow(Hover);
}

void QMyButton::leaveEvent(QEvent *)
{
    if (m_state != Disabled)
        setStateNow(Normal);
}

void QMyButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setStateNow(isEnabled() ? Normal : Disabled);
}

void QMyButton::setStateNow(State state)
{
    m_state = state;
    repaint();
}

const QImage &QMyButton::image()
{
    const QString path = imagePath();
    if (path != m_imageLoadedFrom) {
        m_image = QImage(path);
        m_imageLoadedFrom = path;
    }
    return m_image;
}

void QMyButton::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor border = m_state == Hover ? HoverColor
        : m_state == Pressed               ? PressedColor
                                           : NormalColor;
    painter.setPen(QPen(border, PenWidth));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(3, 3, w - 6, h - 6, 12, 12, Qt::AbsoluteSize);

    const QImage &face = image();
    if (!face.isNull()) {
        // The face around the picture takes the picture's background colour.
        const QColor background = face.pixelColor(0, 0);
        painter.setPen(QPen(background, PenWidth));
        painter.setBrush(background);
        painter.drawRoundedRect(13, 13, w - 26, h - 26, 2, 2, Qt::AbsoluteSize);
        painter.drawImage((w - face.width()) / 2, (h - face.height()) / 2, face);
    }

    if (m_state == Disabled) {
        painter.setPen(QPen(VeilColor, PenWidth));
        painter.setBrush(VeilColor);
        painter.drawRoundedRect(3, 3, w - 6, h - 6, 12, 12, Qt::AbsoluteSize);
    }
}
