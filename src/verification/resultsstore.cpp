/*
 * Keeps verification sessions, their points, events and an outbox of sessions to push in one
 * SQLite file, through a named Qt connection owned by the store. open() first inspects an existing
 * file on a separate read-only connection, then opens its own and, for writing, migrates the
 * schema and switches on the write-ahead log. Writers pass through writable(), which prepares the
 * shared statements on first use, and readers through readable(); both need an earlier successful
 * open(). Changes that number a row or queue an outbox entry run in one immediate transaction.
 * Failures return false and leave a message and a kind in m_error and m_failure.
 */
#include "verification/resultsstore.h"

#include "common/applocations.h"
#include "verification/resultsschema.h"
#include "verification/sessionrow.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <functional>

using ResultsSchema::Read;
using namespace SessionRow;

namespace {
// Both the store's own connection and the short-lived one in inspect() are made with this driver.
const QString Driver = QStringLiteral("QSQLITE");

// SQLite's result codes, as Qt's driver gives them (QSqlError::nativeErrorCode).
enum SqliteCode {
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoError = 10,
    SqliteCorrupt = 11,
    SqliteCantOpen = 14,
    SqliteNotADb = 26
};

// SQLite's primary result code of `error`, or -1 where it gave none. The
// driver may give an extended code; its low byte is the primary one.
int primaryCode(const QSqlError &error)
{
    // An error without a numeric code, such as one made by Qt itself, must not read as 0, which is
    // SQLite's code for success. An extended code is cut to its low byte: 261 & 0xff is 5, so a
    // lock met during recovery still counts as SqliteBusy.
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return number ? code & 0xff : -1;
}

// Sorts an error by what the user can do about it: wait, restore a copy, or neither. Anything
// outside these four codes, including the -1 of an error without a code, ends as Refused.
ResultsStore::Failure failureOf(const QSqlError &error)
{
    switch (primaryCode(error)) {
    case SqliteBusy:
    case SqliteLocked:
        return ResultsStore::Failure::Busy;
    case SqliteCorrupt:
    case SqliteNotADb:
        return ResultsStore::Failure::Damaged;
    default:
        return ResultsStore::Failure::Refused;
    }
}

QString newConnectionName()
{
    // Qt keeps connections in one table for the whole process, and adding a second one under a
    // name in use replaces the first. The atomic counter gives each connection its own name, also
    // across threads; the first is vrc-results-1.
    static std::atomic<int> counter {0};
    return QStringLiteral("vrc-results-%1").arg(++counter);
}

// The first column of the first row of `sql`, run alone; null on failure.
QVariant scalar(QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    // A statement that runs but yields no row leaves lastError() invalid, so an error is made up
    // here. Callers can then rely on a real error whenever the returned value is invalid.
    if (!q.exec(sql) || !q.next()) {
        *error = q.lastError().isValid()
            ? q.lastError()
            : QSqlError(QString(), QStringLiteral("no result"), QSqlError::StatementError);
        return QVariant();
    }
    return q.value(0);
}

// Read-only, no index file beside the database could be made or grown.
bool cannotReadInPlace(const QSqlError &error)
{
    // These are the codes on which open() tries a second time with the file read as immutable.
    // Busy or damaged files are not among them, as reading without locks would not help there.
    const int code = primaryCode(error);
    return code == SqliteReadOnly || code == SqliteIoError || code == SqliteCantOpen;
}

// SQLite keeps these two files beside a database in write-ahead mode while it is open, and
// normally removes them when the last connection closes. Files left by a crash count as use too,
// which matters: an immutable read ignores the log and would miss the changes still held in it.
bool inUse(const QString &path)
{
    return QFileInfo::exists(path + QLatin1String("-wal"))
        || QFileInfo::exists(path + QLatin1String("-shm"));
}

// Points `db` at `path` to be read only, or read as immutable: then nothing
// is made beside the file, and nothing is locked, which only a file that no
// program has open may be read so (no log beside it).
void readOnly(QSqlDatabase &db, const QString &path, int busyTimeoutMs, bool immutable)
{
    // The ordinary way takes SQLite's locks, so it can meet a writer and waits up to the timeout
    // before it reports busy.
    if (!immutable) {
        db.setDatabaseName(path);
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        return;
    }
    // SQLite takes the immutable flag only as a query parameter of a file URI, hence
    // QSQLITE_OPEN_URI below. The URL is fully encoded so that a '?' or '#' in a folder's name
    // stays part of the path and does not start the query or fragment.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("immutable=1"));
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;"
                                        "QSQLITE_BUSY_TIMEOUT=%1")
                             .arg(busyTimeoutMs));
}

} // namespace

// Statements prepared once per connection: recording a point runs four.
struct ResultsStore::Statements
{
    // Ties the five queries to the connection without preparing anything; prepare() must succeed
    // before they are used. They hold on to the connection, so close() destroys them before it
    // removes it.
    explicit Statements(const QSqlDatabase &db)
        : begin(db)
        , commit(db)
        , rollback(db)
        , nextNumber(db)
        , insertPoint(db)
    {
    }

    // The reason the first statement that failed to prepare gives.
    QString error() const
    {
        // The order is that of prepare(), which stops at its first failure, so the first query
        // here with an error is the one that stopped it.
        for (const QSqlQuery *q : {&begin, &commit, &rollback, &nextNumber, &insertPoint}) {
            if (q->lastError().isValid())
                return reasonOf(q->lastError());
        }
        return QString();
    }

    // BEGIN IMMEDIATE takes the write lock at once, so no other connection can add a point between
    // reading the next number and inserting with it. The column list and the number of
    // placeholders both come from PointColumns and cannot drift apart; pointValues() has to give
    // its values in that same order.
    bool prepare()
    {
        return begin.prepare(QStringLiteral("BEGIN IMMEDIATE"))
            && commit.prepare(QStringLiteral("COMMIT"))
            && rollback.prepare(QStringLiteral("ROLLBACK"))
            && nextNumber.prepare(ResultsSchema::readQuery(Read::NextPointNumber))
            && insertPoint.prepare(QStringLiteral("INSERT INTO points (")
                                   + ResultsSchema::PointColumns.join(QStringLiteral(", "))
                                   + QStringLiteral(") VALUES (")
                                   + placeholders(int(ResultsSchema::PointColumns.size()))
                                   + QStringLiteral(")"));
    }

    QSqlQuery begin;
    QSqlQuery commit;
    QSqlQuery rollback;
    QSqlQuery nextNumber;
    QSqlQuery insertPoint;
};

ResultsStore::ResultsStore() = default;

// Releases the statements and the connection's name, which Qt would otherwise keep registered
// after the store is gone.
ResultsStore::~ResultsStore()
{
    close();
}

// exists() follows links, so it is false for a link whose target is missing. Such a link counts as
// there all the same: open() then passes it to checkExisting(), which refuses it, and SQLite does
// not create a new database at the link's target.
bool ResultsStore::isThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString ResultsStore::defaultPath()
{
    return AppLocations::dataFolder() + QLatin1String("/results.sqlite");
}

bool ResultsStore::open(Mode mode)
{
    return open(defaultPath(), mode);
}

bool ResultsStore::isOpen() const
{
    return m_db.isOpen();
}

// The order matters: Qt warns and breaks remaining queries when a connection is removed while a
// query or a QSqlDatabase still refers to it. So the statements go first, then the handle is
// closed and replaced by an empty one, and only then is the name removed. It may be called on a
// store that was never opened. m_error, m_failure and m_path are left alone, which lets open()
// close first and still report why it failed.
void ResultsStore::close()
{
    m_empty = false;
    m_statements.reset();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (!m_connection.isEmpty())
        QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

// Returns false in every case, so that callers can record a failure and return it in one
// statement. An empty reason leaves `what` to stand alone as a whole sentence.
bool ResultsStore::fail(const QString &what, const QString &reason, Failure failure)
{
    m_failure = failure;
    m_error = reason.isEmpty() ? what : what + QLatin1Char(' ') + reason;
    return false;
}

// Turns an SQL error into the message for the user. Busy and Damaged get advice wrapped around
// SQLite's own reason; for any other failure that reason is given as it is. m_path must already be
// set, as the text on damage names it.
bool ResultsStore::failWith(const QString &what, const QSqlError &error)
{
    const Failure failure = failureOf(error);
    QString reason = reasonOf(error);
    if (failure == Failure::Busy)
        reason = tr("another program is writing to the results database (%1); try again in a "
                    "moment.")
                     .arg(reason);
    else if (failure == Failure::Damaged)
        reason = tr("the results database %1 is damaged (%2). It is left untouched; restore it "
                    "from a backup copy.")
                     .arg(QDir::toNativeSeparators(m_path), reason);
    return fail(what, reason, failure);
}

// Works in a fixed order: drop the old connection and error, judge the file on a separate
// connection, open the store's own, then migrate and switch on the log. On failure no connection
// stays open, so isOpen() is false and the reason is kept.
bool ResultsStore::open(const QString &path, Mode mode)
{
    close();
    m_error.clear();
    m_failure = Failure::None;
    m_path = path;
    m_mode = mode;
    const auto cannotOpen = [&] {
        return tr("The results database %1 cannot be opened:").arg(QDir::toNativeSeparators(path));
    };
    const QFileInfo info(path);
    // Stays false for a file that does not exist yet, so a new database goes through migrate()
    // from version 0 and gets its tables there.
    bool current = false;
    if (isThere(path)) {
        // The check runs before the store's own connection exists, so a refused file has been
        // opened only for reading. The message is already set by the time it returns false.
        if (!checkExisting(info, &current))
            return false;
    } else if (mode == Mode::ReadOnly) {
        // Reading only creates neither the folder nor the file; only the branch below may do so.
        // mkpath() also succeeds when the folder is already there.
        return fail(cannotOpen(), tr("there is no such file."));
    } else if (!QDir().mkpath(info.absolutePath())) {
        return fail(cannotOpen(), tr("its folder cannot be created."));
    }

    m_connection = newConnectionName();
    m_db = QSqlDatabase::addDatabase(Driver, m_connection);
    if (!m_db.isValid()) {
        close();
        return fail(cannotOpen(),
                    tr("Qt's SQLite driver is not installed (Debian package "
                       "libqt6sql6-sqlite)."));
    }
    // In a folder nobody may write to (an archive), or where no file may grow
    // (a size limit), a database in write-ahead mode cannot be read the usual
    // way, for want of the index file beside it. Where no program has it
    // open, none can write to it there either, so it is read as immutable.
    const bool unused = !inUse(path);
    if (mode == Mode::ReadOnly) {
        readOnly(m_db, path, m_busyTimeoutMs, false);
    } else {
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    }
    QSqlError error;
    bool opened = m_db.open() && (mode == Mode::ReadWrite || reads(&error));
    // `unused` was determined before the first attempt, because opening a database in write-ahead
    // mode may itself create the files that inUse() looks for.
    if (!opened && mode == Mode::ReadOnly && unused && cannotReadInPlace(error)) {
        m_db.close();
        readOnly(m_db, path, m_busyTimeoutMs, true);
        // The first attempt's error is dropped, so that a failure of the second is reported with
        // its own cause.
        error = QSqlError();
        opened = m_db.open() && reads(&error);
    }
    if (!opened) {
        // When open() itself fails, reads() has not run and `error` is still empty, so the
        // connection's error is used. It has to be copied before close(), which lets go of m_db.
        if (!error.isValid())
            error = m_db.lastError();
        close();
        return failWith(cannotOpen(), error);
    }
    if (mode == Mode::ReadOnly)
        return true;
    // A file that is not current has its version read again under SQLite's
    // own locks in migrate(); the log is switched on only after that:
    // switching writes to the file.
    const bool ready
        = current || (migrate() && exec(QStringLiteral("PRAGMA journal_mode = WAL"), cannotOpen()));
    // migrate() or exec() has already recorded the reason, and close() keeps it.
    if (!ready) {
        close();
        return false;
    }
    return true;
}

namespace {
// What SQLite says of an existing file, read on a read-only connection of its
// own: its schema version (0 for an empty file), whether it is in
// write-ahead mode, its tables, and how long it says it is.
struct FileHeader
{
    int version = 0;
    bool writeAhead = false;
    QStringList tables;
    qint64 bytes = 0; // pages times the page size
};

// Gives the header, or nothing with `*error` set. It never writes to the file, so checkExisting()
// can use it before knowing whose file it is.
std::optional<FileHeader> inspect(const QString &path, int busyTimeoutMs, QSqlError *error)
{
    // The inner block ends the lifetime of `db` and `q` before removeDatabase() below; removing
    // the connection while either still exists would leave it in use.
    std::optional<FileHeader> header;
    const QString name = newConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, name);
        // Only the header and the schema are read: nothing is left beside the file.
        readOnly(db, path, busyTimeoutMs, !inUse(path));
        QSqlQuery q(db);
        if (!db.open()) {
            *error = db.lastError();
        } else if (!q.exec(QStringLiteral("SELECT * FROM pragma_user_version, pragma_journal_mode,"
                                          " pragma_page_count, pragma_page_size"))
                   || !q.next()) {
            *error = q.lastError();
        } else {
            FileHeader h;
            h.version = q.value(0).toInt();
            h.writeAhead
                = q.value(1).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            h.bytes = q.value(2).toLongLong() * q.value(3).toLongLong();
            // SQLite's internal tables, such as sqlite_sequence, are left out; checkExisting()
            // would otherwise have to tell them from another program's tables.
            if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                      " AND substr(name, 1, 7) <> 'sqlite_'"))) {
                while (q.next())
                    h.tables.append(q.value(0).toString());
            }
            // The error is looked at after the loop, since next() returns false both at the last
            // row and on a failure. The header is handed out only when all names were read, so a
            // file is not judged by part of its tables.
            if (q.lastError().isValid())
                *error = q.lastError();
            else
                header = h;
        }
        // The read statement has to end before the connection is closed under it.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return header;
}
// A few of another program's table names, for a message: a file may hold
// thousands, named anyhow.
QString namesText(const QStringList &names)
{
    // Names are cut to 40 characters and their line breaks and runs of spaces become single
    // spaces, so the message stays short. With 8 tables the text holds the first five and then ",
    // ...".
    constexpr int Shown = 5;
    constexpr int Longest = 40;
    QStringList shown;
    for (const QString &name : names.mid(0, Shown))
        shown << name.simplified().left(Longest);
    return shown.join(QStringLiteral(", "))
        + (names.size() > Shown ? QStringLiteral(", ...") : QString());
}
} // namespace

// Whether the connection reads pages: only then does it open the log.
bool ResultsStore::reads(QSqlError *error)
{
    // The count itself does not matter: an empty database gives 0, which is still a valid value.
    // Only a failed read gives an invalid one.
    return scalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master"), error).isValid();
}

// An existing file that is not a results database, is damaged, or of a newer
// version is refused before anything is written to it. True as well in
// `*current` when the file is already of this version and in write-ahead mode.
bool ResultsStore::checkExisting(const QFileInfo &info, bool *current)
{
    // Works through the refusals from the most basic to the most specific: no regular file,
    // unreadable, foreign, newer, cut short and, when only reading, too old. Each later test
    // relies on the earlier ones having passed.
    const QString path = info.filePath();
    const QString shown = QDir::toNativeSeparators(path);
    if (!info.isFile())
        return fail(tr("The results database %1 is not a regular file.").arg(shown), QString());
    QSqlError error;
    const std::optional<FileHeader> header = inspect(path, m_busyTimeoutMs, &error);
    if (!header) {
        const Failure failure = failureOf(error);
        // A locked file or one of zero bytes says nothing about whose it is, so these get the
        // plain message that it cannot be opened. Any other unreadable file is reported as
        // Damaged, whatever SQLite's code was.
        if (failure == Failure::Busy || info.size() == 0)
            return failWith(tr("The results database %1 cannot be opened:").arg(shown), error);
        return fail(tr("%1 is not a results database, or it is damaged: %2. It is left untouched.")
                        .arg(shown, reasonOf(error)),
                    QString(), Failure::Damaged);
    }
    QStringList foreign;
    for (const QString &table : header->tables) {
        if (!ResultsSchema::Tables.contains(table))
            foreign.append(table);
    }
    // A file without tables is accepted only at version 0, as a fresh one. With tables it needs a
    // version above 0 and a `sessions` table: version 3 with `sessions` passes, while version 0
    // with `sessions`, or version 7 without any table, is refused as another program's.
    const bool ours = header->tables.isEmpty()
        ? header->version == 0
        : header->version > 0 && header->tables.contains(QLatin1String("sessions"));
    if (!foreign.isEmpty() || !ours)
        return fail(tr("%1 holds tables of another program (%2), not VRC Panel's results; it is "
                       "left as it is.")
                        .arg(shown, namesText(foreign.isEmpty() ? header->tables : foreign)),
                    QString());
    // Tables and columns of a later version are unknown here, so neither reading nor writing is
    // tried.
    if (header->version > ResultsSchema::Version)
        return fail(newerVersion(path, header->version), QString());
    // A file shorter than its pages was cut short; while a log holds pages,
    // the file may lag behind them.
    const bool logged = QFileInfo(path + QLatin1String("-wal")).size() > 0;
    // Three pages of 4096 bytes make 12288, so a file of 8192 bytes without a log is refused. A
    // file longer than its pages passes. Where there is no log file its size reads as 0, which
    // counts as not logged.
    if (!logged && info.size() < header->bytes)
        return fail(tr("The results database %1 is damaged: it is shorter (%2 bytes) than its "
                       "pages (%3 bytes), as if it was cut short. It is left untouched; restore "
                       "it from a backup copy.")
                        .arg(shown)
                        .arg(info.size())
                        .arg(header->bytes),
                    QString(), Failure::Damaged);
    // A read-only store cannot migrate, so a file of version 1 to 3 is refused, since the queries
    // expect the current columns. An empty database is accepted instead: m_empty tells the readers
    // to return nothing without touching tables that do not exist.
    if (m_mode == Mode::ReadOnly) {
        m_empty = header->tables.isEmpty();
        if (!m_empty && header->version < ResultsSchema::Version)
            return fail(
                tr("The results database %1 was written by an older version of this program "
                   "(schema version %2) and is only read here. Open it once with VRC Panel, "
                   "which brings it up to date (a copy of it, if it is an archive).")
                    .arg(shown)
                    .arg(header->version),
                QString());
    }
    *current = header->version == ResultsSchema::Version && header->writeAhead;
    return true;
}

// Shared by checkExisting() and migrate(), as a file can also be brought to a newer version by
// another program between the two.
QString ResultsStore::newerVersion(const QString &path, int version)
{
    return tr("The results database %1 was written by a newer version of this program (schema "
              "version %2; this one knows up to %3). It is left unchanged; update the program "
              "to use it.")
        .arg(QDir::toNativeSeparators(path))
        .arg(version)
        .arg(ResultsSchema::Version);
}

bool ResultsStore::exec(const QString &sql, const QString &what)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return failWith(what, q.lastError());
    return true;
}

// What writing needs, set up with the first write: a store opened to read
// pays for none of it.
bool ResultsStore::writable(const QString &cannot)
{
    // Each writing method calls this first, and m_statements may be used only after it has
    // returned true. Later calls end at the test of m_statements, so the set-up below runs once
    // per connection.
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    if (m_mode == Mode::ReadOnly)
        return fail(cannot, tr("the results database is open only to be read."));
    if (m_statements)
        return true;
    // Both settings belong to the connection and are not stored in the file, so each new
    // connection needs them. SQLite ignores a change of foreign_keys inside a transaction, so this
    // has to come before any BEGIN. With the write-ahead log, FULL syncs at each commit; NORMAL
    // does not, and a power cut may then lose the latest commits without damaging the database.
    if (!exec(QStringLiteral("PRAGMA foreign_keys = ON"), cannot)
        || !exec(m_relaxed ? QStringLiteral("PRAGMA synchronous = NORMAL")
                           : QStringLiteral("PRAGMA synchronous = FULL"),
                 cannot))
        return false;
    // Kept in a local until all are prepared, so m_statements never points to a half-prepared set.
    // After a failure the next write tries again from the start.
    auto statements = std::make_unique<Statements>(m_db);
    if (!statements->prepare())
        return fail(cannot, statements->error());
    m_statements = std::move(statements);
    return true;
}

// Brings the file to ResultsSchema::Version in one transaction: either all steps and the new
// version number take effect, or none do. Another program may do the same at the same time, which
// is why the version is read twice.
bool ResultsStore::migrate()
{
    const QString cannot = tr("The results database %1 cannot be brought up to date:")
                               .arg(QDir::toNativeSeparators(m_path));
    QSqlError error;
    QVariant version = scalar(m_db, QStringLiteral("PRAGMA user_version"), &error);
    if (!version.isValid())
        return failWith(cannot, error);
    // A file that is already current returns here without taking the write lock, so it does not
    // have to wait for another writer.
    if (version.toInt() == ResultsSchema::Version)
        return true;
    // Read again under the write lock: another program may have migrated meanwhile.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), cannot))
        return false;
    version = scalar(m_db, QStringLiteral("PRAGMA user_version"), &error);
    bool ok = version.isValid();
    if (!ok) {
        // The failure is only recorded here; `ok` then keeps the loop from running, and the
        // transaction is rolled back further down.
        failWith(cannot, error);
    } else if (version.toInt() > ResultsSchema::Version) {
        ok = fail(newerVersion(m_path, version.toInt()), QString());
    }
    // Each step builds on the one before. A file at version 2 runs migration(3) and migration(4),
    // a new one at 0 runs all four. If another program has migrated it meanwhile, the loop runs no
    // step.
    for (int v = version.toInt() + 1; ok && v <= ResultsSchema::Version; ++v) {
        for (const QString &sql : ResultsSchema::migration(v)) {
            // The assignment is intended: `ok` leaves the inner loop through the break and ends
            // the outer one through its condition.
            if (!(ok = exec(sql, cannot)))
                break;
        }
    }
    // The version is a constant of the program, not input.
    ok = ok && exec(QStringLiteral("PRAGMA user_version = %1").arg(ResultsSchema::Version), cannot)
        && exec(QStringLiteral("COMMIT"), cannot);
    // The rollback runs on a query of its own and its result is not recorded, so the message about
    // the real cause stays in m_error.
    if (!ok) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

// Stores a new open session. The caller may give an id and a start time; missing ones are filled
// in, while the state is set to Open whatever was passed.
bool ResultsStore::startSession(VerificationSession &session)
{
    const QString cannot = tr("The session cannot be started:");
    if (!writable(cannot))
        return false;
    // Work is done on a copy, so the caller's session, its id included, changes only when the row
    // has been stored.
    VerificationSession s = session;
    if (s.id.isNull())
        s.id = QUuid::createUuid();
    if (!s.startedUtc.isValid())
        s.startedUtc = QDateTime::currentDateTimeUtc();
    s.state = SessionState::Open;

    QSqlQuery q(m_db);
    // SessionColumns leaves out `id`, so the id is written in front and one more placeholder is
    // added. sessionValues() must give the id first and then the columns in that order.
    if (!q.prepare(QStringLiteral("INSERT INTO sessions (id, ")
                   + ResultsSchema::SessionColumns.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (")
                   + placeholders(int(ResultsSchema::SessionColumns.size()) + 1)
                   + QStringLiteral(")")))
        return failWith(cannot, q.lastError());
    for (const QVariant &v : sessionValues(s))
        q.addBindValue(v);
    if (!q.exec())
        return failWith(cannot, q.lastError());
    s.points.clear();
    session = s;
    return true;
}

// Gives a new row the next free number of its session and stores it, all under one write lock, so
// that two writers cannot get the same number. `next` and `insert` must be prepared on this
// connection, and writable() must have succeeded. `*number` counts only when the result is true,
// as it is set before the insert.
bool ResultsStore::insertNumbered(QSqlQuery &next, QSqlQuery &insert, const QString &session,
                                  const std::function<QList<QVariant>(int)> &values, int *number,
                                  const QString &cannot)
{
    Statements &st = *m_statements;
    if (!st.begin.exec())
        return failWith(cannot, st.begin.lastError());
    QSqlError error;
    next.bindValue(0, session);
    if (next.exec() && next.next()) {
        *number = next.value(0).toInt();
        // Ends the read, so the query holds no open cursor when the transaction commits and is
        // ready for its next use.
        next.finish();
        int i = 0;
        // Positions start again at 0 on each call, so the values of the previous row are replaced
        // one by one in the reused statement.
        for (const QVariant &v : values(*number))
            insert.bindValue(i++, v);
        if (!insert.exec())
            error = insert.lastError();
        else if (!st.commit.exec())
            error = st.commit.lastError();
    } else {
        error = next.lastError();
        next.finish();
    }
    // The error was copied from its query beforehand, so the rollback cannot disturb it. Without
    // the rollback the connection would stay inside the transaction and the next BEGIN would fail.
    if (error.isValid()) {
        st.rollback.exec();
        return failWith(cannot, error);
    }
    return true;
}

bool ResultsStore::recordPoint(const QUuid &session, VerificationPoint &point)
{
    const QString cannot = tr("The point cannot be recorded:");
    if (!writable(cannot))
        return false;
    // The time is written to the caller's point at once, so a second try with the same point after
    // a failure keeps the first time.
    if (!point.takenUtc.isValid())
        point.takenUtc = QDateTime::currentDateTimeUtc();
    const QString id = idText(session);
    Statements &st = *m_statements;
    int number = 0;
    // The number is known only inside the transaction, so the values are built by this callback
    // from a numbered copy. The caller's point receives its number after the commit.
    const auto values = [&](int n) {
        VerificationPoint numbered = point;
        numbered.number = n;
        return pointValues(id, numbered);
    };
    if (!insertNumbered(st.nextNumber, st.insertPoint, id, values, &number, cannot))
        return false;
    point.number = number;
    return true;
}

// Marks a point as struck out and keeps its row and measured values, adding when, why and by whom.
bool ResultsStore::strikePoint(const QUuid &session, int number, const QString &reason,
                               const QString &by, const QDateTime &whenUtc)
{
    const QString cannot = tr("The point cannot be struck out:");
    if (!writable(cannot))
        return false;
    // A reason made of spaces alone counts as missing, though a valid one is stored as given,
    // without trimming.
    if (reason.trimmed().isEmpty())
        return fail(cannot, tr("striking out needs a reason."));
    QSqlQuery q(m_db);
    if (!q.prepare(
            QStringLiteral("UPDATE points SET struck = 1, struck_utc = ?, struck_reason = ?,"
                           " struck_by = ? WHERE session_id = ? AND number = ? AND struck = 0")))
        return failWith(cannot, q.lastError());
    q.addBindValue(timeText(whenUtc.isValid() ? whenUtc : QDateTime::currentDateTimeUtc()));
    q.addBindValue(reason);
    q.addBindValue(textValue(by));
    q.addBindValue(idText(session));
    q.addBindValue(number);
    if (!q.exec())
        return failWith(cannot, q.lastError());
    // The condition struck = 0 lets a point be struck out once: a second call changes no row, so
    // the first reason and time stand. An unknown session or number also changes none and gets the
    // same message.
    if (q.numRowsAffected() != 1)
        return fail(cannot, tr("there is no such point that is not struck out already."));
    return true;
}

// Records an event under the next number of its session, as recordPoint() does for points, but
// with queries prepared for this call.
bool ResultsStore::addEvent(const QUuid &session, SessionEvent &event)
{
    const QString cannot = tr("The session's event cannot be recorded:");
    if (!writable(cannot))
        return false;
    if (!event.atUtc.isValid())
        event.atUtc = QDateTime::currentDateTimeUtc();
    const QString id = idText(session);
    QSqlQuery next(m_db);
    QSqlQuery insert(m_db);
    // Both queries are prepared before insertNumbered() begins the transaction, so a failure here
    // leaves nothing to roll back.
    if (!next.prepare(ResultsSchema::readQuery(Read::NextEventNumber)))
        return failWith(cannot, next.lastError());
    if (!insert.prepare(
            QStringLiteral("INSERT INTO session_events (")
            + ResultsSchema::EventColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + placeholders(int(ResultsSchema::EventColumns.size())) + QStringLiteral(")")))
        return failWith(cannot, insert.lastError());
    int number = 0;
    const auto values = [&](int n) {
        SessionEvent numbered = event;
        numbered.number = n;
        return eventValues(id, numbered);
    };
    if (!insertNumbered(next, insert, id, values, &number, cannot))
        return false;
    event.number = number;
    return true;
}

// Changes how an open session is run. Slot 0 stands for manual: it stores 'manual' with NULL for
// slot and name, and a name passed along is ignored. Slot 3 stores 'program', 3 and the name.
bool ResultsStore::setMethod(const QUuid &session, int programSlot, const QString &programName)
{
    const QString cannot = tr("The session's method cannot be changed:");
    if (!writable(cannot))
        return false;
    const bool manual = programSlot == 0;
    QSqlQuery q(m_db);
    if (!q.prepare(
            QStringLiteral("UPDATE sessions SET method = ?, program_slot = ?, program_name = ?"
                           " WHERE id = ? AND state = 'open'")))
        return failWith(cannot, q.lastError());
    q.addBindValue(manual ? QStringLiteral("manual") : QStringLiteral("program"));
    q.addBindValue(manual ? QVariant(QMetaType::fromType<int>()) : QVariant(programSlot));
    q.addBindValue(manual ? QVariant(QMetaType::fromType<QString>()) : textValue(programName));
    q.addBindValue(idText(session));
    if (!q.exec())
        return failWith(cannot, q.lastError());
    // The update matches only a session in state 'open', so an ended session keeps its method; one
    // that is ended and one that is unknown look the same here.
    if (q.numRowsAffected() != 1)
        return fail(cannot, tr("there is no such open session."));
    return true;
}

// Common end of finishSession() and abandonSession(). It only prepares and binds the update;
// updateAndQueue() runs it, so that the change of state and the outbox entry share a transaction.
// finished_utc also holds the time a session was abandoned.
bool ResultsStore::endSession(const QUuid &session, const char *state, const QDateTime &when)
{
    const QString cannot = tr("The session cannot be closed:");
    if (!writable(cannot))
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral(
            "UPDATE sessions SET state = ?, finished_utc = ? WHERE id = ? AND state = 'open'")))
        return failWith(cannot, q.lastError());
    q.addBindValue(QString::fromLatin1(state));
    q.addBindValue(timeText(when.isValid() ? when : QDateTime::currentDateTimeUtc()));
    q.addBindValue(idText(session));
    return updateAndQueue(q, cannot, tr("there is no such open session."), idText(session),
                          "session");
}

// Runs a prepared and bound update that must change exactly one row, and adds an outbox entry of
// `kind` in the same transaction. Thus no session changes state here without being queued, and
// nothing is queued for a change that did not happen. As with insertNumbered(), writable() must
// come first.
bool ResultsStore::updateAndQueue(QSqlQuery &update, const QString &cannot, const QString &notFound,
                                  const QString &session, const char *kind)
{
    Statements &st = *m_statements;
    if (!st.begin.exec())
        return failWith(cannot, st.begin.lastError());
    // Two ways to fail are kept apart: `error` for what SQLite reports, `reason` for an update
    // that ran but matched no row. Either one leads to the rollback below.
    QSqlError error;
    QString reason;
    if (!update.exec()) {
        error = update.lastError();
    } else if (update.numRowsAffected() != 1) {
        reason = notFound;
    } else {
        QSqlQuery queue(m_db);
        const bool prepared = queue.prepare(
            QStringLiteral("INSERT INTO outbox (kind, session_id, queued_utc) VALUES (?, ?, ?)"));
        queue.addBindValue(QString::fromLatin1(kind));
        queue.addBindValue(session);
        queue.addBindValue(timeText(QDateTime::currentDateTimeUtc()));
        if (!prepared || !queue.exec())
            error = queue.lastError();
        else if (!st.commit.exec())
            error = st.commit.lastError();
    }
    if (error.isValid() || !reason.isEmpty()) {
        st.rollback.exec();
        return error.isValid() ? failWith(cannot, error) : fail(cannot, reason);
    }
    return true;
}

bool ResultsStore::finishSession(const QUuid &session, const QDateTime &finishedUtc)
{
    return endSession(session, "finished", finishedUtc);
}

// An abandoned session is queued like a finished one, but withdrawSession() does not accept it, as
// that needs the state 'finished'.
bool ResultsStore::abandonSession(const QUuid &session, const QDateTime &abandonedUtc)
{
    return endSession(session, "abandoned", abandonedUtc);
}

// Moves a finished session to 'withdrawn' and queues a 'withdrawal' entry along with it. The row
// stays, with the time and the reason added; a session withdrawn already no longer matches and is
// refused.
bool ResultsStore::withdrawSession(const QUuid &session, const QString &reason,
                                   const QDateTime &withdrawnUtc)
{
    const QString cannot = tr("The session cannot be withdrawn:");
    if (!writable(cannot))
        return false;
    if (reason.trimmed().isEmpty())
        return fail(cannot, tr("a withdrawal needs a reason."));
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = ?,"
                                  " withdrawal_reason = ? WHERE id = ? AND state = 'finished'")))
        return failWith(cannot, q.lastError());
    q.addBindValue(
        timeText(withdrawnUtc.isValid() ? withdrawnUtc : QDateTime::currentDateTimeUtc()));
    q.addBindValue(reason);
    q.addBindValue(idText(session));
    return updateAndQueue(q, cannot, tr("only a finished session can be withdrawn."),
                          idText(session), "withdrawal");
}

// True with an empty `item` means that nothing is waiting; false means that the outbox could not
// be read. The entry is not claimed or changed: it is settled by markPushed() or markRefused().
bool ResultsStore::nextInOutbox(std::optional<OutboxItem> &item)
{
    item.reset();
    const QString cannot = tr("The outbox cannot be read:");
    // One return serves two cases: a closed store gives false with the error readable() has set,
    // and an empty read-only database gives true with the result left cleared. The other readers
    // use the same pattern.
    if (!readable(cannot) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::readQuery(Read::NextInOutbox)))
        return failWith(cannot, q.lastError());
    if (!q.exec())
        return failWith(cannot, q.lastError());
    if (q.next()) {
        OutboxItem i;
        i.seq = q.value(0).toLongLong();
        // Only the text 'withdrawal' is told apart; any other kind is taken as a session.
        i.kind = q.value(1).toString() == QLatin1String("withdrawal") ? OutboxItem::Kind::Withdrawal
                                                                      : OutboxItem::Kind::Session;
        i.session = QUuid::fromString(q.value(2).toString());
        i.attempts = q.value(3).toInt();
        item = i;
    }
    // next() is false both when there is no row and when reading failed; only the error tells the
    // two apart.
    if (q.lastError().isValid()) {
        item.reset();
        return failWith(cannot, q.lastError());
    }
    return true;
}

// Runs one update on a single outbox entry. `values` must follow the order of the placeholders in
// `sql`, which in the callers below puts `seq` last.
bool ResultsStore::noteOutbox(const QString &sql, const QVariantList &values, const QString &cannot)
{
    if (!writable(cannot))
        return false;
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        return failWith(cannot, q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return failWith(cannot, q.lastError());
    // The callers' conditions match only an entry neither pushed nor refused, so once settled it
    // cannot be settled again or count further attempts.
    if (q.numRowsAffected() != 1)
        return fail(cannot, tr("there is no such entry waiting."));
    return true;
}

// Also clears last_error, so the message of an earlier failed attempt does not stay with an entry
// that got through.
bool ResultsStore::markPushed(qint64 seq, const QDateTime &pushedUtc)
{
    return noteOutbox(
        QStringLiteral("UPDATE outbox SET pushed_utc = ?, last_error = NULL"
                       " WHERE seq = ? AND pushed_utc IS NULL AND refused_utc IS NULL"),
        {timeText(pushedUtc), seq}, tr("The push cannot be noted:"));
}

// Settles the entry for good without a push: it no longer counts as waiting, and the reason is
// kept in last_error.
bool ResultsStore::markRefused(qint64 seq, const QString &reason, const QDateTime &refusedUtc)
{
    return noteOutbox(
        QStringLiteral("UPDATE outbox SET refused_utc = ?, last_error = ?"
                       " WHERE seq = ? AND pushed_utc IS NULL AND refused_utc IS NULL"),
        {timeText(refusedUtc), textValue(reason), seq}, tr("The refusal cannot be noted:"));
}

// Leaves the entry waiting and notes the latest reason. The count is raised inside the statement,
// so no earlier read of it can be out of date.
bool ResultsStore::noteFailedPush(qint64 seq, const QString &reason)
{
    return noteOutbox(
        QStringLiteral("UPDATE outbox SET attempts = attempts + 1, last_error = ?"
                       " WHERE seq = ? AND pushed_utc IS NULL AND refused_utc IS NULL"),
        {textValue(reason), seq}, tr("The failed push cannot be noted:"));
}

bool ResultsStore::outboxCounts(OutboxCounts &counts)
{
    // Zeroed first, so a failure or an empty database does not leave the caller with old counts.
    counts = {};
    const QString cannot = tr("The outbox cannot be read:");
    if (!readable(cannot) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    if (!q.exec(ResultsSchema::readQuery(Read::OutboxCounts)) || !q.next())
        return failWith(cannot, q.lastError());
    counts.unpushed = q.value(0).toInt();
    counts.refused = q.value(1).toInt();
    return true;
}

bool ResultsStore::sessionPushed(const QUuid &session, bool &pushed)
{
    pushed = false;
    const QString cannot = tr("The outbox cannot be read:");
    if (!readable(cannot) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    if (!q.prepare(ResultsSchema::readQuery(Read::SessionPushed)))
        return failWith(cannot, q.lastError());
    q.addBindValue(idText(session));
    if (!q.exec())
        return failWith(cannot, q.lastError());
    pushed = q.next();
    return true;
}

// An empty reason with a true result means that no refusal was found.
bool ResultsStore::lastRefusal(QString &reason)
{
    reason.clear();
    const QString cannot = tr("The outbox cannot be read:");
    if (!readable(cannot) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    if (!q.exec(ResultsSchema::readQuery(Read::LastRefusal)))
        return failWith(cannot, q.lastError());
    if (q.next())
        reason = q.value(0).toString();
    return true;
}

// `key`, when valid, is bound to the query's one placeholder.
bool ResultsStore::readSessions(Read query, const QVariant &key,
                                QList<VerificationSession> &sessions)
{
    // Emptied before any test, so the caller's old list is gone even when the store is closed.
    sessions.clear();
    if (!readable(tr("The sessions cannot be read:")) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    // The rows are read once from first to last, so Qt need not keep them for stepping back.
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::readQuery(query)))
        return failWith(tr("The sessions cannot be read:"), q.lastError());
    if (key.isValid())
        q.addBindValue(key);
    if (!q.exec())
        return failWith(tr("The sessions cannot be read:"), q.lastError());
    while (q.next())
        sessions.append(sessionFrom(q));
    // A failure while stepping ends the loop just as the last row does, so the list is complete
    // only when this check passes.
    if (q.lastError().isValid())
        return failWith(tr("The sessions cannot be read:"), q.lastError());
    return true;
}

// Needs session.id and an open database with tables. It does not test for them itself: readOne()
// calls it only for a session that readSessions() has just found.
bool ResultsStore::readPoints(VerificationSession &session)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::readQuery(Read::PointsOfSession)))
        return failWith(tr("The points cannot be read:"), q.lastError());
    q.addBindValue(idText(session.id));
    if (!q.exec())
        return failWith(tr("The points cannot be read:"), q.lastError());
    session.points.clear();
    while (q.next())
        session.points.append(pointFrom(q));
    if (q.lastError().isValid())
        return failWith(tr("The points cannot be read:"), q.lastError());
    return true;
}

bool ResultsStore::readEvents(VerificationSession &session)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::readQuery(Read::EventsOfSession)))
        return failWith(tr("The session's events cannot be read:"), q.lastError());
    q.addBindValue(idText(session.id));
    if (!q.exec())
        return failWith(tr("The session's events cannot be read:"), q.lastError());
    session.events.clear();
    while (q.next())
        session.events.append(eventFrom(q));
    if (q.lastError().isValid())
        return failWith(tr("The session's events cannot be read:"), q.lastError());
    return true;
}

// Tests only that the store is open, as reading is allowed in both modes. Whether there are any
// tables is a separate matter, which callers check through m_empty.
bool ResultsStore::readable(const QString &cannot)
{
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    return true;
}

// Gives the sessions' own columns only; points and events are read by loadSession().
bool ResultsStore::openSessions(QList<VerificationSession> &sessions)
{
    return readSessions(Read::OpenSessions, QVariant(), sessions);
}

bool ResultsStore::loadSession(const QUuid &id, std::optional<VerificationSession> &session)
{
    return readOne(Read::SessionById, idText(id), session);
}

// Reads a whole session in three queries: its row, its points and its events. An unknown key is no
// failure: the result is true and `session` stays empty. It is set only after all three succeeded,
// so a caller never gets a session with part of its points.
bool ResultsStore::readOne(Read query, const QVariant &key,
                           std::optional<VerificationSession> &session)
{
    session.reset();
    QList<VerificationSession> found;
    if (!readSessions(query, key, found))
        return false;
    if (found.isEmpty())
        return true;
    if (!readPoints(found.first()) || !readEvents(found.first()))
        return false;
    session = found.first();
    return true;
}

bool ResultsStore::sessionsOfUut(const QString &uutSerial, QList<VerificationSession> &sessions)
{
    return readSessions(Read::SessionsOfUut, textValue(uutSerial), sessions);
}

// Unlike loadSession(), this does not read the session's points and events; no session for the
// serial gives true with nothing set.
bool ResultsStore::latestOfUut(const QString &uutSerial,
                               std::optional<VerificationSession> &session)
{
    session.reset();
    QList<VerificationSession> found;
    if (!readSessions(Read::LatestOfUut, textValue(uutSerial), found))
        return false;
    if (!found.isEmpty())
        session = found.first();
    return true;
}

bool ResultsStore::listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                                int limit, QList<SessionSummary> &page)
{
    page.clear();
    const QString cannot = tr("The sessions cannot be read:");
    // Tested before anything else is read, so a wrong limit is an error even on an empty database,
    // not an empty page.
    if (limit < 1 || limit > MaxPage)
        return fail(cannot, tr("a page holds 1 to %1 sessions.").arg(MaxPage));
    if (!readable(cannot) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::listQuery(filter, QStringLiteral("sessions"),
                                            {ResultsSchema::pendingColumn()})))
        return failWith(cannot, q.lastError());
    // listQuery() and listValues() must get the same filter: the one decides which placeholders
    // exist, the other fills them in the same order.
    for (const QVariant &v : ResultsSchema::listValues(filter, after, limit))
        q.addBindValue(v);
    if (!q.exec())
        return failWith(cannot, q.lastError());
    // SessionColumns leaves out the id, which takes column 0. With 12 names, say, they fill
    // columns 1 to 12, the verdict is column 13 and the pending flag, the one extra column asked
    // for, is 14.
    const int verdictColumn = int(ResultsSchema::SessionColumns.size()) + 1;
    while (q.next())
        page.append({sessionFrom(q), verdictFrom(q.value(verdictColumn)), QString(),
                     q.value(verdictColumn + 1).toInt() != 0});
    // A page cut off by an error is emptied, as it could be mistaken for the last page or give a
    // wrong key to continue after.
    if (q.lastError().isValid()) {
        page.clear();
        return failWith(cannot, q.lastError());
    }
    return true;
}

// Gives the ids the query finds for the prefix and leaves the choice to the caller: no id means no
// match, more than one that the prefix is ambiguous.
bool ResultsStore::findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids)
{
    ids.clear();
    const QString cannot = tr("The sessions cannot be looked up:");
    // The prefix is checked before the store's state, so a malformed one is reported as such even
    // when the store is closed or empty.
    const auto range = ResultsSchema::idRange(hexPrefix);
    if (!range)
        return fail(cannot, tr("a session is looked up by 1 to 32 hex digits of its UUID."));
    if (!readable(cannot) || m_empty)
        return isOpen();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::readQuery(Read::SessionsByIdRange)))
        return failWith(cannot, q.lastError());
    q.addBindValue(range->first);
    q.addBindValue(range->second);
    if (!q.exec())
        return failWith(cannot, q.lastError());
    while (q.next())
        ids.append(QUuid::fromString(q.value(0).toString()));
    // Part of the matches could make an ambiguous prefix look unique, so the list is emptied when
    // reading fails.
    if (q.lastError().isValid()) {
        ids.clear();
        return failWith(cannot, q.lastError());
    }
    return true;
}
