#pragma once

// Lets the start-up benchmark time a whole process from exec to its first
// frame: when asked through the environment, the process ends as soon as the
// window's first frame is on the X server.

#include <QWidget>

namespace FirstFrame {

inline constexpr char EnvironmentVariable[] = "VRC_EXIT_AFTER_FIRST_FRAME";

// Call right after window->show(). Without the variable (or with "0") this is
// one environment look-up.
void exitAfterFirstFrameIfAsked(QWidget *window);

} // namespace FirstFrame
