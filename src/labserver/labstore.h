#pragma once

#include "labserver/labtimeouts.h"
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

class LabCallClock;
class QSqlError;
class QSqlQuery;

// The lab's results server: a PostgreSQL database through Qt SQL (QPSQL)
// that every bench pushes its closed sessions to and reads every bench's
// from. The schema is packaging/postgresql/schema.sql; the server itself
// refuses to change or remove anything that arrived (triggers), lets a
// session arrive only whole, and takes a row's bench from the login that
// writes it, never from the program.
//
// Every call returns false when it failed, with lastError() saying why in a
// sentence and lastFailure() what kind of failure it was. A store is used
// from the thread that opened it, with a connection of its own; every push
// is one transaction of its own, so a push cut off anywhere leaves nothing
// or everything on the server. Every statement has a time limit on the
// server (LabTimeouts); a server that goes silent past it is told by the
// call clock, when one is set, to another thread.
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
        // The server's schema is of a newer version, or missing or older and
        // this role may not make or upgrade it (lastError() says which file
        // of packaging/postgresql a superuser runs, README section "Lab
        // results server").
        Schema,
        // Any other refusal: by the server (rights, constraints), or of the
        // call itself (a connection setting ConnInfo::problem() refuses, an
        // open session).
        Refused
    };
    // Whether open() may make or upgrade the server's schema (a pusher), or
    // only reads a server of this version (the history, vrc-cli's reads),
    // on a connection whose transactions are read-only.
    enum class Mode { ReadWrite, ReadOnly };
    static constexpr int SchemaVersion = 2;

    LabStore();
    ~LabStore();
    LabStore(const LabStore &) = delete;
    LabStore &operator=(const LabStore &) = delete;

    // Before open(): the time limits (by default LabTimeouts::fromEnvironment()),
    // and the clock that marks each round trip for another thread to watch.
    void setTimeouts(const LabTimeouts &timeouts) { m_timeouts = timeouts; }
    void setCallClock(std::shared_ptr<LabCallClock> clock) { m_clock = std::move(clock); }

    // Connects with the libpq connection string `connInfo`, sets the time
    // limits on the connection, then makes sure of the schema: in ReadWrite,
    // made from schema.sql where missing and brought up from an older version
    // (when this role is a superuser); refused when newer, or in ReadOnly
    // when not of this version (before anything is written).
    bool open(const QString &connInfo, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    QString lastError() const { return m_error; }
    Failure lastFailure() const { return m_failure; }
    // The login this store is connected as, which the server records as the
    // bench of every row it writes; empty when closed.
    QString benchName() const { return m_bench; }

    // One closed session with every point and event, in one transaction, as
    // this login's. A session already there with the same content, pushed by
    // this login, is not written again (true); one with different content, or
    // pushed by another login, is a Conflict. A withdrawn session goes as
    // finished: its withdrawal is pushed on its own. An open session is refused.
    bool pushSession(const VerificationSession &session);
    // The withdrawal of a finished session this login pushed; the same
    // withdrawal again is true, a different one, or of another login's
    // session, a Conflict.
    bool pushWithdrawal(const QUuid &session, const QDateTime &withdrawnUtc, const QString &reason);

    // As ResultsStore reads its own: every bench's sessions, the same
    // filters, verdicts and pages by key (SessionSummary::bench filled,
    // pending false).
    bool listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                      int limit, QList<SessionSummary> &page);
    // One session with every point and event, or none; `bench` the login that pushed it.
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
    bool setUp(Mode mode, const QString &what);
    bool ensureSchema(Mode mode);
    bool readVersion(int *version, const QString &what);
    bool readRows(VerificationSession &session, const QString &what);
    // The statement `sql` prepared on this connection (once), or null with `*error`.
    QSqlQuery *prepared(const QString &sql, QSqlError *error);
    // Runs a prepared statement: one round trip on the clock.
    bool run(QSqlQuery &q);
    // Runs `sql` alone, its first value into `value`; the error, invalid when none.
    QSqlError execute(const QString &sql, QVariant *value = nullptr);

    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<Statements> m_statements;
    QString m_error;
    Failure m_failure = Failure::None;
    QString m_bench;
    LabTimeouts m_timeouts = LabTimeouts::fromEnvironment();
    std::shared_ptr<LabCallClock> m_clock;
};
