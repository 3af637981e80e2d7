#pragma once

#include <QSettings>
#include <QString>

// Where the program keeps what it writes: its settings and, beside them, its
// own data (the backups of the instrument's settings, the results database).
// The settings are an INI file on every platform, never the Windows registry,
// because SettingsStore writes them whole and checks them as a file.
// XDG_CONFIG_HOME and XDG_DATA_HOME, where set, move both on every platform,
// as they do on Linux (a portable copy, a test's scratch folder).
namespace AppLocations {
// ~/.config/Kavrin/QX.conf on Linux, %APPDATA%\Kavrin\QX.ini on Windows; the
// system-wide file (/etc/xdg, %PROGRAMDATA%) is read where the user's has no key.
QSettings settings();
QSettings::Format settingsFormat();
// ~/.local/share/Kavrin/QX on Linux, %LOCALAPPDATA%\Kavrin\QX on Windows.
QString dataFolder();
} // namespace AppLocations
