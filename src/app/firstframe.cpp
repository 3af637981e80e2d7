#include "app/firstframe.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace FirstFrame {
namespace {

// Waits until the X server has handled every request sent so far, the frame's
// image among them. Only the round trip: QGuiApplication::sync() would go on
// to handle pending events, which is work after the first frame.
void waitForServer()
{
    // Other platforms (offscreen among them) may still answer for the X11
    // interface, without a connection.
    const auto *x11 = QGuiApplication::platformName() == QLatin1String("xcb")
        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
        : nullptr;
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr) {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return;
    }
    QGuiApplication::sync();
}

class ExitOnFirstPaint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The paint runs inside the backing-store sync that flushes the
            // frame right after it; a zero-time timer runs once that sync is done.
            QTimer::singleShot(0, [] {
                waitForServer();
                // No teardown: what the benchmark sees is start-up only.
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

void exitAfterFirstFrameIfAsked(QWidget *window)
{
    const QByteArray value = qgetenv(EnvironmentVariable);
    if (value.isEmpty() || value == "0")
        return;
    window->installEventFilter(new ExitOnFirstPaint(window));
}

} // namespace FirstFrame
