/*
 * Opens the bench's database, then the server: a failure of the first ends the open, one of the
 * second is only noted in `outage`.
 */
#include "labsync/labsource.h"

bool LabSource::open(const QString &resultsPath, const QString &connInfo, QString *error)
{
    if (ResultsStore::isThere(resultsPath)
        && !local.open(resultsPath, ResultsStore::Mode::ReadOnly)) {
        *error = local.lastError();
        return false;
    }
    outage.clear();
    if (!connInfo.isEmpty() && !server.open(connInfo, LabStore::Mode::ReadOnly))
        outage = server.lastError();
    // Made after an outage too: LabHistory checks at each query whether the server is open.
    history = std::make_unique<LabHistory>(local, &server);
    return true;
}
