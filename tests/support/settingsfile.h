#pragma once

#include "common/applocations.h"
#include "common/settingskeys.h"

#include <QString>

// The settings file the programs use while XDG_CONFIG_HOME names `home`:
// QX.conf on Linux, QX.ini on Windows.
inline QString settingsFileUnder(const QString &home)
{
    const bool ini = AppLocations::settingsFormat() == QSettings::IniFormat;
    return home + u'/' + QLatin1String(SettingsKeys::Organisation) + u'/'
        + QLatin1String(SettingsKeys::Application)
        + (ini ? QLatin1String(".ini") : QLatin1String(".conf"));
}
