#include "labsync/labsource.h"

#include <QFileInfo>

bool LabSource::open(const QString &resultsPath, const QString &connInfo, QString *error)
{
    // A link to a file that is gone counts as there: reading it tells why it fails.
    const QFileInfo info(resultsPath);
    if ((info.exists() || info.isSymLink())
        && !local.open(resultsPath, ResultsStore::Mode::ReadOnly)) {
        *error = local.lastError();
        return false;
    }
    outage.clear();
    if (!connInfo.isEmpty() && !server.open(connInfo, LabStore::Mode::ReadOnly))
        outage = server.lastError();
    history = std::make_unique<LabHistory>(local, &server);
    return true;
}
