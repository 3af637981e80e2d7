#pragma once

#include "labserver/labstore.h"
#include "verification/resultsstore.h"

#include <QCoreApplication>

// The history as the lab sees it: with a results server, every bench's
// sessions there merged with this bench's own not yet pushed (open, waiting
// in the outbox, or refused), each marked with its bench; without one, the
// bench's own database alone. A session both here unpushed and on the
// server (a withdrawal waiting) is shown as this bench holds it. This
// bench's rows carry the login the server knows it by, or no bench when the
// server is not connected.
class LabHistory
{
    Q_DECLARE_TR_FUNCTIONS(LabHistory)

public:
    // `server` may be null or closed: the bench's own sessions then; a
    // `local` store left closed (nothing recorded here yet) holds none.
    LabHistory(ResultsStore &local, LabStore *server);

    bool listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                      int limit, QList<SessionSummary> &page);
    bool loadSession(const QUuid &id, std::optional<VerificationSession> &session,
                     QString *bench = nullptr);
    bool findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids);
    QString lastError() const { return m_error; }

private:
    bool lab() const { return m_server && m_server->isOpen(); }
    QString bench() const { return lab() ? m_server->benchName() : QString(); }
    bool fail(const QString &error);

    ResultsStore &m_local;
    LabStore *m_server;
    QString m_error;
};
