#pragma once

#include "verification/session.h"
#include "verification/sessionfilter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ResultsSchema {
enum class Read;
}

// A session as a list shows it: its fields without the points, and the
// verdict it stands by, decided by the database without reading them.
struct SessionSummary
{
    VerificationSession session;
    SessionVerdict verdict = SessionVerdict::None;
    // The bench that recorded it: empty for this bench's own database.
    QString bench;
    // Not yet on the lab's results server: open, or waiting in the outbox.
    bool pending = false;
};

// What waits to be pushed to the lab's results server: a closed session,
// or the withdrawal of one.
struct OutboxItem
{
    enum class Kind { Session, Withdrawal };
    qint64 seq = 0;
    Kind kind = Kind::Session;
    QUuid session;
    int attempts = 0; // failed pushes so far
};

// The outbox at a glance: entries not on the server, of which refused by it.
struct OutboxCounts
{
    int unpushed = 0;
    int refused = 0;
};

// The verification results: an SQLite database through Qt SQL, one file,
// written point by point so that a crash loses at most the reading being
// typed. The database itself refuses to delete anything or to change a closed
// session (triggers; see resultsschema.cpp), so the store's own rules are not
// the only guard.
//
// Every call returns false when it failed, with lastError() saying why in a
// sentence and lastFailure() what kind of failure it was; nothing fails
// silently. A store is used from the thread that opened it; stores in one
// process each have a connection of their own.
//
// Nothing but SQLite ever opens the database file or its -wal and -shm files:
// on POSIX systems, closing any descriptor of a file drops every lock the
// process holds on it, SQLite's included, and another program would then
// take the write-ahead log from under the connections of this one.
class ResultsStore
{
    Q_DECLARE_TR_FUNCTIONS(ResultsStore)

public:
    enum class Mode {
        // Creates the file and its folder on first use and brings the schema
        // up to ResultsSchema::Version.
        ReadWrite,
        // Never creates, migrates or writes anything, and reads a database in
        // a folder or file that is not writable (an archive). A database of an
        // older version is refused: the program that records brings it up to date.
        ReadOnly
    };
    enum class Failure {
        None,
        Busy, // another program holds the database: worth trying again
        Damaged, // the file is damaged: it is left untouched
        Refused // anything else: not a results database, a newer one, a rule of the schema...
    };
    static constexpr int DefaultBusyTimeoutMs = 5000;

    ResultsStore();
    ~ResultsStore();
    ResultsStore(const ResultsStore &) = delete;
    ResultsStore &operator=(const ResultsStore &) = delete;

    // <GenericDataLocation>/Kavrin/QX/results.sqlite, beside the backups.
    static QString defaultPath();
    // Whether something stands at `path` to open: a link to a file that is
    // gone counts, so that opening it says why it fails. Nothing at all means
    // nothing was recorded there yet.
    static bool isThere(const QString &path);

    // Opens the database at `path`. A file that is not a database, holds
    // tables of another program, is damaged or of a newer version is refused
    // before anything is written to it, and left byte-identical. An empty
    // database opened read-only holds no sessions. The write-ahead log is on
    // from the open; foreign keys and fully synchronous commits from the first
    // write.
    bool open(Mode mode = Mode::ReadWrite);
    bool open(const QString &path, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    bool isReadOnly() const { return m_mode == Mode::ReadOnly; }
    QString path() const { return m_path; }
    QString lastError() const { return m_error; }
    Failure lastFailure() const { return m_failure; }
    // How long a call waits for another program's lock before it fails as
    // Busy; before open().
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }

    // Inserts `session` as open, giving it an id (when it has none), and
    // the start time now (when it has none). Other sessions may be open at
    // the same time: each window holds its own (SessionLock).
    bool startSession(VerificationSession &session);
    // Commits one point to an open session in its own transaction; its
    // number is the next of the session. The point names its source.
    bool recordPoint(const QUuid &session, VerificationPoint &point);
    // Marks a point of an open session struck out, with the reason (not
    // blank), who struck it out and when (now, when invalid).
    bool strikePoint(const QUuid &session, int number, const QString &reason, const QString &by,
                     const QDateTime &whenUtc = QDateTime());
    // Adds an event to an open session; its number is the next of the session.
    bool addEvent(const QUuid &session, SessionEvent &event);
    // The program that drives the session's points (slot 1 to 10), or 0: manual.
    bool setMethod(const QUuid &session, int programSlot, const QString &programName);
    // Closing a session, and withdrawing one, queue it in the outbox of the
    // lab's results server in the same transaction.
    bool finishSession(const QUuid &session, const QDateTime &finishedUtc);
    bool abandonSession(const QUuid &session, const QDateTime &abandonedUtc);
    // A finished session only; the reason must not be blank.
    bool withdrawSession(const QUuid &session, const QString &reason,
                         const QDateTime &withdrawnUtc);

    // The outbox, oldest first. The first entry neither pushed nor refused, or none.
    bool nextInOutbox(std::optional<OutboxItem> &item);
    bool markPushed(qint64 seq, const QDateTime &pushedUtc);
    // Never to be pushed again (the server holds other content under its id).
    bool markRefused(qint64 seq, const QString &reason, const QDateTime &refusedUtc);
    // A push that failed and will be tried again.
    bool noteFailedPush(qint64 seq, const QString &reason);
    bool outboxCounts(OutboxCounts &counts);
    // Whether the session itself (not its withdrawal) was pushed.
    bool sessionPushed(const QUuid &session, bool &pushed);
    // The reason the newest refusal gave, or none.
    bool lastRefusal(QString &reason);
    // Commits of this connection are not forced to disk one by one: for a
    // connection that only notes pushes, where a note lost to a power cut
    // means a push repeated, which the server takes as already done.
    // Before the first write.
    void relaxCommits() { m_relaxed = true; }

    // The open sessions, oldest first, without their points.
    bool openSessions(QList<VerificationSession> &sessions);
    // One session with every point, or none.
    bool loadSession(const QUuid &id, std::optional<VerificationSession> &session);
    // The sessions of one UUT serial number, newest first, without their points.
    bool sessionsOfUut(const QString &uutSerial, QList<VerificationSession> &sessions);
    // The newest session of a UUT serial number, without its points: the
    // values to offer when the serial number is typed again.
    bool latestOfUut(const QString &uutSerial, std::optional<VerificationSession> &session);

    // One page of the sessions `filter` selects, newest first: at most `limit`
    // (1 to MaxPage) of them, from the newest or after the session `after`
    // (the last of the page before). Pages by key rather than by offset, so
    // a page deep in a long history costs what the first one does, and a
    // session added meanwhile neither repeats nor hides a row.
    static constexpr int MaxPage = 10000;
    bool listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                      int limit, QList<SessionSummary> &page);
    // The ids of the sessions whose UUID, written as 32 hex digits, begins
    // with `hexPrefix` (1 to 32 hex digits, either case; no dashes or
    // braces), in the order of their UUIDs.
    bool findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids);

private:
    struct Statements;

    bool fail(const QString &what, const QString &reason, Failure failure = Failure::Refused);
    // Fails with the database's own words for `error`, classified.
    bool failWith(const QString &what, const QSqlError &error);
    bool checkExisting(const QFileInfo &info, bool *current);
    bool reads(QSqlError *error);
    static QString newerVersion(const QString &path, int version);
    bool migrate();
    bool writable(const QString &cannot);
    bool exec(const QString &sql, const QString &what);
    bool endSession(const QUuid &session, const char *state, const QDateTime &when);
    // In one transaction: the next number of `session` that `next` gives,
    // then `insert` with the values `values` makes for it.
    bool insertNumbered(QSqlQuery &next, QSqlQuery &insert, const QString &session,
                        const std::function<QList<QVariant>(int)> &values, int *number,
                        const QString &cannot);
    // Runs `update` (which must change one row, else `notFound`) and queues
    // `kind` for the session in one transaction.
    bool updateAndQueue(QSqlQuery &update, const QString &cannot, const QString &notFound,
                        const QString &session, const char *kind);
    bool noteOutbox(const QString &sql, const QVariantList &values, const QString &cannot);
    bool readSessions(ResultsSchema::Read query, const QVariant &key,
                      QList<VerificationSession> &sessions);
    bool readPoints(VerificationSession &session);
    bool readEvents(VerificationSession &session);
    // Reads succeed with nothing on an empty database opened read-only.
    bool readable(const QString &cannot);
    // The one session `query` finds by `key`, with its points, or none.
    bool readOne(ResultsSchema::Read query, const QVariant &key,
                 std::optional<VerificationSession> &session);

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<Statements> m_statements;
    QString m_error;
    Failure m_failure = Failure::None;
    Mode m_mode = Mode::ReadWrite;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    bool m_empty = false;
    bool m_relaxed = false;
};
