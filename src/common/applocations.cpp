/*
 * Builds the settings object and the data folder's path from the same organisation and application
 * names, leaving what differs by platform to the Platform functions.
 */
#include "common/applocations.h"

#include "common/applocations_platform.h"
#include "common/settingskeys.h"

namespace AppLocations {

QSettings settings()
{
    // Must come first: QSettings settles its path when constructed.
    Platform::prepareSettingsPath();
    return QSettings(settingsFormat(), QSettings::UserScope,
                     QLatin1String(SettingsKeys::Organisation),
                     QLatin1String(SettingsKeys::Application));
}

QString dataFolder()
{
    return Platform::dataHome() + u'/' + QLatin1String(SettingsKeys::Organisation) + u'/'
        + QLatin1String(SettingsKeys::Application);
}

} // namespace AppLocations
