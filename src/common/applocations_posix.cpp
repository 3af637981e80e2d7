#include "common/applocations.h"
#include "common/applocations_platform.h"

#include <QStandardPaths>

namespace AppLocations {

// An INI file with the .conf suffix; Qt follows XDG_CONFIG_HOME and
// XDG_DATA_HOME here itself.
QSettings::Format settingsFormat()
{
    return QSettings::NativeFormat;
}

namespace Platform {
void prepareSettingsPath() { }

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}
} // namespace Platform

} // namespace AppLocations
