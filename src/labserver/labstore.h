#pragma once

#include "verification/resultsstore.h"
#include "verification/session.h"
#include "verification/sessionfilter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;

// The lab's results server: a PostgreSQL database through Qt SQL (QPSQL)
// that every bench pushes its closed sessions to and reads every bench's
// from. The schema is packaging/postgresql/schema.sql; the server itself
// refuses to change or remove anything that arrived (triggers), and lets a
// session arrive only whole.
//
// Every call returns false when it failed, with lastError() saying why in a
// sentence and lastFailure() what kind of failure it was. A store is used
// from the thread that opened it, with a connection of its own; every push
// is one transaction of its own, so a push cut off anywhere leaves nothing
// or everything on the server.
class LabStore
{
    Q_DECLARE_TR_FUNCTIONS(LabStore)

public:
    enum class Failure {
        None,
        // No connection, the connection lost, the server shutting down or
        // starting: a later retry may succeed. The store is then closed, and
        // open() must be called again.
        Unreachable,
        // The server holds different content under the same session id: it is
        // never overwritten, and a retry cannot help.
        Conflict,
        // The server's schema is of a newer version, or missing and this role
        // may not create it (lastError() says to run
        // packaging/postgresql/schema.sql, README section "Lab results server").
        Schema,
        // Any other refusal: by the server (rights, constraints), or of the
        // call itself (a connection setting ConnInfo::problem() refuses, an
        // open session).
        Refused
    };
    static constexpr int SchemaVersion = 1;

    LabStore();
    ~LabStore();
    LabStore(const LabStore &) = delete;
    LabStore &operator=(const LabStore &) = delete;

    // Connects with the libpq connection string `connInfo`, then makes sure
    // of the schema: created from schema.sql where missing (when this role
    // may), brought up from an older version, refused when newer (before
    // anything is written).
    bool open(const QString &connInfo);
    void close();
    bool isOpen() const;
    QString lastError() const { return m_error; }
    Failure lastFailure() const { return m_failure; }

    // One closed session with every point, as recorded by `bench`, in one
    // transaction. A session already there with the same content is not
    // written again (true); one with different content is a Conflict. A
    // withdrawn session goes as finished: its withdrawal is pushed on its
    // own. An open session is refused.
    bool pushSession(const VerificationSession &session, const QString &bench);
    // The withdrawal of a finished session already on the server; the same
    // withdrawal again is true, a different one a Conflict.
    bool pushWithdrawal(const QUuid &session, const QDateTime &withdrawnUtc, const QString &reason,
                        const QString &bench);

    // As ResultsStore reads its own: every bench's sessions, the same
    // filters, verdicts and pages by key (SessionSummary::bench filled,
    // pending false).
    bool listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                      int limit, QList<SessionSummary> &page);
    // One session with every point, or none; `bench` the bench that pushed it.
    bool loadSession(const QUuid &id, std::optional<VerificationSession> &session,
                     QString *bench = nullptr);
    bool findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids);

private:
    struct Statements;

    bool fail(Failure failure, const QString &what, const QString &reason);
    // Classifies `error` of the statement that failed; closes the store when
    // the server is out of reach.
    bool failed(const QString &what, const QSqlError &error);
    bool usable(const QString &what);
    bool ensureSchema();
    bool readVersion(int *version, const QString &what);
    bool readPoints(VerificationSession &session, const QString &what);
    // The statement `sql` prepared on this connection (once), or null with `*error`.
    QSqlQuery *prepared(const QString &sql, QSqlError *error);
    // Runs `sql` alone, its first value into `value`; the error, invalid when none.
    QSqlError execute(const QString &sql, QVariant *value = nullptr);

    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<Statements> m_statements;
    QString m_error;
    Failure m_failure = Failure::None;
};
