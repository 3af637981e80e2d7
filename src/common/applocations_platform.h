#pragma once

#include <QString>

// What each platform's file (applocations_posix.cpp, applocations_windows.cpp)
// answers for AppLocations.
namespace AppLocations::Platform {
// Points QSettings' user scope where the settings are to be, before one is made.
void prepareSettingsPath();
// The folder under which the program's data folder is made.
QString dataHome();
} // namespace AppLocations::Platform
