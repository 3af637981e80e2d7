#include "common/applocations.h"
#include "common/applocations_platform.h"

#include <QDir>
#include <QStandardPaths>

#include <shlobj.h>

namespace AppLocations {

QSettings::Format settingsFormat()
{
    return QSettings::IniFormat;
}

namespace {
// An XDG folder as Linux takes it: an absolute path, or nothing.
QString xdgFolder(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// Where QSettings keeps a user's INI files unless told otherwise.
QString roamingAppData()
{
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(
            ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    ::CoTaskMemFree(path);
    return folder;
}
} // namespace

namespace Platform {
void prepareSettingsPath()
{
    // Set each time: the variable may have changed since the last one.
    const QString home = xdgFolder("XDG_CONFIG_HOME");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       home.isEmpty() ? roamingAppData() : home);
}

QString dataHome()
{
    const QString home = xdgFolder("XDG_DATA_HOME");
    return home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          : home;
}
} // namespace Platform

} // namespace AppLocations
