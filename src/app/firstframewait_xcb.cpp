#include "app/firstframewait.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace FirstFrame {

// Only the round trip: QGuiApplication::sync() would go on to handle pending
// events, which is work after the first frame.
void waitForWindowSystem()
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

} // namespace FirstFrame
