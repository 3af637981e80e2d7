#pragma once

#include "verification/resultsstore.h"

#include <QObject>

#include <functional>

// Reads the lab's history away from the window: each read opens its own
// connections, to the bench's database and the results server, in a thread
// of its own, and answers in the thread of `context` (not at all once
// `context` is gone). A server that does not answer holds only that thread.
namespace LabReader {

struct Access
{
    QString resultsPath; // the bench's results database
    QString connInfo; // the results server; empty for none
    QString bench;
};

using PageDone = std::function<void(const QList<SessionSummary> &page, const QString &error)>;
void listSessions(const Access &access, const SessionFilter &filter,
                  const std::optional<SessionKey> &after, int limit, QObject *context,
                  PageDone done);

using SessionDone = std::function<void(const std::optional<VerificationSession> &session,
                                       const QString &bench, const QString &error)>;
void loadSession(const Access &access, const QUuid &id, QObject *context, SessionDone done);

} // namespace LabReader
