#pragma once

namespace FirstFrame {

// Returns once the window system has handled every request sent so far,
// the frame's image among them. On X11 a round trip to the server
// (firstframewait_xcb.cpp); elsewhere what Qt's sync gives (firstframewait_sync.cpp).
void waitForWindowSystem();

} // namespace FirstFrame
