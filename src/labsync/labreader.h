#pragma once

#include "verification/resultsstore.h"

#include <QObject>

#include <functional>

// Reads the lab's history away from the window: each read opens its own
// connections, to the bench's database and the results server, both
// read-only, in a thread of its own, and answers in the thread of `context`
// (not at all once `context` is gone), once. A server that cannot be reached
// leaves this bench's own sessions, with a note; a server that stops
// answering holds only that thread, and the read answers with an error once
// a round trip ran past its limit (LabTimeouts).
namespace LabReader {

struct Access
{
    QString resultsPath; // the bench's results database
    QString connInfo; // the results server; empty for none
};

// `outage`: why the server that is set was not used, the page then holding
// this bench's own sessions; empty when it was.
using PageDone = std::function<void(const QList<SessionSummary> &page, const QString &error,
                                    const QString &outage)>;
void listSessions(const Access &access, const SessionFilter &filter,
                  const std::optional<SessionKey> &after, int limit, QObject *context,
                  PageDone done);

using SessionDone = std::function<void(const std::optional<VerificationSession> &session,
                                       const QString &bench, const QString &error)>;
void loadSession(const Access &access, const QUuid &id, QObject *context, SessionDone done);

// The UUT's previous verification before `session` in the lab's record
// (previousVerification()): what a report of another bench's session
// measures the drift against. An error when the server cannot be read.
using PreviousDone
    = std::function<void(const std::optional<VerificationSession> &previous, const QString &error)>;
void previousVerification(const Access &access, const VerificationSession &session,
                          QObject *context, PreviousDone done);

} // namespace LabReader
