/*
 * Reads one settings key as text; a missing or blank value comes out empty.
 */
#include "labsync/labsettings.h"

#include "common/settingskeys.h"

#include <QSettings>

namespace LabSettings {

QString connInfo(const QSettings &settings)
{
    return settings.value(QString::fromLatin1(SettingsKeys::ResultsServer)).toString().trimmed();
}

} // namespace LabSettings
