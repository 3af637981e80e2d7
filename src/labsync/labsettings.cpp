#include "labsync/labsettings.h"

#include "common/settingskeys.h"

#include <QSettings>
#include <QSysInfo>

namespace LabSettings {

QString connInfo(const QSettings &settings)
{
    return settings.value(QString::fromLatin1(SettingsKeys::ResultsServer)).toString().trimmed();
}

QString benchName(const QSettings &settings)
{
    const QString name
        = settings.value(QString::fromLatin1(SettingsKeys::BenchName)).toString().trimmed();
    return name.isEmpty() ? defaultBenchName() : name;
}

QString defaultBenchName()
{
    return QSysInfo::machineHostName();
}

} // namespace LabSettings
