#include "verification/resultsstore.h"

#include "common/applocations.h"
#include "verification/resultsschema.h"
#include "verification/sessionrow.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>

#include <atomic>

using ResultsSchema::Read;
using namespace SessionRow;

namespace {
const QString Driver = QStringLiteral("QSQLITE");
constexpr int BusyTimeoutMs = 5000;

QString newConnectionName()
{
    static std::atomic<int> counter {0};
    return QStringLiteral("vrc-results-%1").arg(++counter);
}

// The first column of the first row of `sql`, run alone; null on failure.
QVariant scalar(QSqlDatabase &db, const QString &sql, QString *reason)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        *reason = q.lastError().isValid() ? reasonOf(q.lastError()) : QStringLiteral("no result");
        return QVariant();
    }
    return q.value(0);
}

} // namespace

// Statements prepared once per connection: recording a point runs four.
struct ResultsStore::Statements
{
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
        for (const QSqlQuery *q : {&begin, &commit, &rollback, &nextNumber, &insertPoint}) {
            if (q->lastError().isValid())
                return reasonOf(q->lastError());
        }
        return QString();
    }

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

ResultsStore::~ResultsStore()
{
    close();
}

QString ResultsStore::defaultPath()
{
    return AppLocations::dataFolder() + QLatin1String("/results.sqlite");
}

bool ResultsStore::open()
{
    return open(defaultPath());
}

bool ResultsStore::isOpen() const
{
    return m_db.isOpen();
}

void ResultsStore::close()
{
    m_statements.reset();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (!m_connection.isEmpty())
        QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool ResultsStore::fail(const QString &what, const QString &reason)
{
    m_error = reason.isEmpty() ? what : what + QLatin1Char(' ') + reason;
    return false;
}

bool ResultsStore::open(const QString &path)
{
    close();
    m_error.clear();
    m_path = path;
    const auto cannotOpen = [&] {
        return tr("The results database %1 cannot be opened:").arg(path);
    };
    const QFileInfo info(path);
    bool current = false;
    if (info.exists() || info.isSymLink()) {
        if (!checkExisting(info, &current))
            return false;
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
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!m_db.open()) {
        const QString reason = reasonOf(m_db.lastError());
        close();
        return fail(cannotOpen(), reason);
    }
    // A file that is not current has its version read again under SQLite's
    // own locks in migrate(); the log is switched on only after that:
    // switching writes to the file.
    const bool ready
        = current || (migrate() && exec(QStringLiteral("PRAGMA journal_mode = WAL"), cannotOpen()));
    if (!ready) {
        close();
        return false;
    }
    return true;
}

namespace {
// What an SQLite file's header says: its schema version (user_version, at
// offset 60, big-endian; 0 for an empty file) and whether it is in
// write-ahead mode (bytes 18 and 19 are 2). Read from the bytes, since even a
// read-only connection leaves a log and an index file beside a database in
// write-ahead mode. None for a file that is not a database.
struct FileHeader
{
    int version = 0;
    bool writeAhead = false;
};

std::optional<FileHeader> readHeader(const QString &path)
{
    static constexpr char Magic[] = "SQLite format 3";
    static constexpr int HeaderSize = 100;
    static constexpr int VersionAt = 60;
    static constexpr int WriteVersionAt = 18;
    static constexpr int ReadVersionAt = 19;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(HeaderSize);
    if (header.isEmpty() && file.atEnd())
        return FileHeader {};
    if (header.size() < HeaderSize || !header.startsWith(QByteArray(Magic, sizeof Magic)))
        return std::nullopt;
    FileHeader h;
    h.version = int(qFromBigEndian<qint32>(header.constData() + VersionAt));
    h.writeAhead = header[WriteVersionAt] == 2 && header[ReadVersionAt] == 2;
    return h;
}
} // namespace

// An existing file that is not a database, or of a newer version, is refused
// before anything is written to it. True as well in `*current` when the file
// is already of this version and in write-ahead mode.
bool ResultsStore::checkExisting(const QFileInfo &info, bool *current)
{
    const QString path = info.filePath();
    if (!info.isFile())
        return fail(tr("The results database %1 is not a regular file.").arg(path), QString());
    const std::optional<FileHeader> header = readHeader(path);
    int version = header ? header->version : -1;
    QString reason;
    // A log left by a program that stopped may hold a newer header than the
    // file: only SQLite itself reads the two together.
    const bool logged = header && QFileInfo(path + QLatin1String("-wal")).size() > 0;
    if (logged) {
        const QString name = newConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(Driver, name);
            db.setDatabaseName(path);
            db.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
            const QVariant v = db.open()
                ? scalar(db, QStringLiteral("PRAGMA user_version"), &reason)
                : QVariant();
            if (!db.isOpen())
                reason = reasonOf(db.lastError());
            version = v.isValid() ? v.toInt() : -1;
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (version < 0)
        return fail(tr("%1 is not a results database.").arg(path), reason);
    if (version > ResultsSchema::Version)
        return fail(newerVersion(path, version), QString());
    *current = !logged && version == ResultsSchema::Version && header->writeAhead;
    return true;
}

QString ResultsStore::newerVersion(const QString &path, int version)
{
    return tr("The results database %1 was written by a newer version of this program (schema "
              "version %2; this one knows up to %3). It is left unchanged; update the program "
              "to use it.")
        .arg(path)
        .arg(version)
        .arg(ResultsSchema::Version);
}

bool ResultsStore::exec(const QString &sql, const QString &what)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return fail(what, reasonOf(q.lastError()));
    return true;
}

// What writing needs, set up with the first write: a store opened to read
// pays for none of it.
bool ResultsStore::writable(const QString &cannot)
{
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    if (m_statements)
        return true;
    if (!exec(QStringLiteral("PRAGMA foreign_keys = ON"), cannot)
        || !exec(m_relaxed ? QStringLiteral("PRAGMA synchronous = NORMAL")
                           : QStringLiteral("PRAGMA synchronous = FULL"),
                 cannot))
        return false;
    auto statements = std::make_unique<Statements>(m_db);
    if (!statements->prepare())
        return fail(cannot, statements->error());
    m_statements = std::move(statements);
    return true;
}

bool ResultsStore::migrate()
{
    const QString cannot = tr("The results database %1 cannot be brought up to date:").arg(m_path);
    QString reason;
    QVariant version = scalar(m_db, QStringLiteral("PRAGMA user_version"), &reason);
    if (!version.isValid())
        return fail(cannot, reason);
    if (version.toInt() == ResultsSchema::Version)
        return true;
    // Read again under the write lock: another program may have migrated meanwhile.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), cannot))
        return false;
    version = scalar(m_db, QStringLiteral("PRAGMA user_version"), &reason);
    bool ok = version.isValid();
    if (!ok) {
        fail(cannot, reason);
    } else if (version.toInt() > ResultsSchema::Version) {
        ok = fail(newerVersion(m_path, version.toInt()), QString());
    }
    for (int v = version.toInt() + 1; ok && v <= ResultsSchema::Version; ++v) {
        for (const QString &sql : ResultsSchema::migration(v)) {
            if (!(ok = exec(sql, cannot)))
                break;
        }
    }
    // The version is a constant of the program, not input.
    ok = ok && exec(QStringLiteral("PRAGMA user_version = %1").arg(ResultsSchema::Version), cannot)
        && exec(QStringLiteral("COMMIT"), cannot);
    if (!ok) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool ResultsStore::startSession(VerificationSession &session)
{
    const QString cannot = tr("The session cannot be started:");
    if (!writable(cannot))
        return false;
    VerificationSession s = session;
    if (s.id.isNull())
        s.id = QUuid::createUuid();
    if (!s.startedUtc.isValid())
        s.startedUtc = QDateTime::currentDateTimeUtc();
    s.state = SessionState::Open;

    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO sessions (id, ")
              + ResultsSchema::SessionColumns.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES (")
              + placeholders(int(ResultsSchema::SessionColumns.size()) + 1) + QStringLiteral(")"));
    for (const QVariant &v : sessionValues(s))
        q.addBindValue(v);
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    s.points.clear();
    session = s;
    return true;
}

bool ResultsStore::recordPoint(const QUuid &session, VerificationPoint &point)
{
    const QString cannot = tr("The point cannot be recorded:");
    if (!writable(cannot))
        return false;
    if (!point.takenUtc.isValid())
        point.takenUtc = QDateTime::currentDateTimeUtc();
    Statements &st = *m_statements;
    if (!st.begin.exec())
        return fail(cannot, reasonOf(st.begin.lastError()));
    const QString id = idText(session);
    QString reason;
    int number = 0;
    st.nextNumber.bindValue(0, id);
    if (st.nextNumber.exec() && st.nextNumber.next()) {
        number = st.nextNumber.value(0).toInt();
        st.nextNumber.finish();
        VerificationPoint numbered = point;
        numbered.number = number;
        int i = 0;
        for (const QVariant &v : pointValues(id, numbered))
            st.insertPoint.bindValue(i++, v);
        if (!st.insertPoint.exec())
            reason = reasonOf(st.insertPoint.lastError());
        else if (!st.commit.exec())
            reason = reasonOf(st.commit.lastError());
    } else {
        reason = reasonOf(st.nextNumber.lastError());
        st.nextNumber.finish();
    }
    if (!reason.isEmpty()) {
        st.rollback.exec();
        return fail(cannot, reason);
    }
    point.number = number;
    return true;
}

bool ResultsStore::strikePoint(const QUuid &session, int number)
{
    const QString cannot = tr("The point cannot be struck out:");
    if (!writable(cannot))
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "UPDATE points SET struck = 1 WHERE session_id = ? AND number = ? AND struck = 0"));
    q.addBindValue(idText(session));
    q.addBindValue(number);
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    if (q.numRowsAffected() != 1)
        return fail(cannot, tr("there is no such point that is not struck out already."));
    return true;
}

bool ResultsStore::setMethod(const QUuid &session, int programSlot, const QString &programName)
{
    const QString cannot = tr("The session's method cannot be changed:");
    if (!writable(cannot))
        return false;
    const bool manual = programSlot == 0;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE sessions SET method = ?, program_slot = ?, program_name = ?"
                             " WHERE id = ? AND state = 'open'"));
    q.addBindValue(manual ? QStringLiteral("manual") : QStringLiteral("program"));
    q.addBindValue(manual ? QVariant(QMetaType::fromType<int>()) : QVariant(programSlot));
    q.addBindValue(manual ? QVariant(QMetaType::fromType<QString>()) : textValue(programName));
    q.addBindValue(idText(session));
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    if (q.numRowsAffected() != 1)
        return fail(cannot, tr("there is no such open session."));
    return true;
}

bool ResultsStore::endSession(const QUuid &session, const char *state, const QDateTime &when)
{
    const QString cannot = tr("The session cannot be closed:");
    if (!writable(cannot))
        return false;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "UPDATE sessions SET state = ?, finished_utc = ? WHERE id = ? AND state = 'open'"));
    q.addBindValue(QString::fromLatin1(state));
    q.addBindValue(timeText(when.isValid() ? when : QDateTime::currentDateTimeUtc()));
    q.addBindValue(idText(session));
    return updateAndQueue(q, cannot, tr("there is no such open session."), idText(session),
                          "session");
}

bool ResultsStore::updateAndQueue(QSqlQuery &update, const QString &cannot, const QString &notFound,
                                  const QString &session, const char *kind)
{
    Statements &st = *m_statements;
    if (!st.begin.exec())
        return fail(cannot, reasonOf(st.begin.lastError()));
    QString reason;
    if (!update.exec()) {
        reason = reasonOf(update.lastError());
    } else if (update.numRowsAffected() != 1) {
        reason = notFound;
    } else {
        QSqlQuery queue(m_db);
        queue.prepare(
            QStringLiteral("INSERT INTO outbox (kind, session_id, queued_utc) VALUES (?, ?, ?)"));
        queue.addBindValue(QString::fromLatin1(kind));
        queue.addBindValue(session);
        queue.addBindValue(timeText(QDateTime::currentDateTimeUtc()));
        if (!queue.exec())
            reason = reasonOf(queue.lastError());
        else if (!st.commit.exec())
            reason = reasonOf(st.commit.lastError());
    }
    if (!reason.isEmpty()) {
        st.rollback.exec();
        return fail(cannot, reason);
    }
    return true;
}

bool ResultsStore::finishSession(const QUuid &session, const QDateTime &finishedUtc)
{
    return endSession(session, "finished", finishedUtc);
}

bool ResultsStore::abandonSession(const QUuid &session, const QDateTime &abandonedUtc)
{
    return endSession(session, "abandoned", abandonedUtc);
}

bool ResultsStore::withdrawSession(const QUuid &session, const QString &reason,
                                   const QDateTime &withdrawnUtc)
{
    const QString cannot = tr("The session cannot be withdrawn:");
    if (!writable(cannot))
        return false;
    if (reason.trimmed().isEmpty())
        return fail(cannot, tr("a withdrawal needs a reason."));
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE sessions SET state = 'withdrawn', withdrawn_utc = ?,"
                             " withdrawal_reason = ? WHERE id = ? AND state = 'finished'"));
    q.addBindValue(
        timeText(withdrawnUtc.isValid() ? withdrawnUtc : QDateTime::currentDateTimeUtc()));
    q.addBindValue(reason);
    q.addBindValue(idText(session));
    return updateAndQueue(q, cannot, tr("only a finished session can be withdrawn."),
                          idText(session), "withdrawal");
}

bool ResultsStore::nextInOutbox(std::optional<OutboxItem> &item)
{
    item.reset();
    const QString cannot = tr("The outbox cannot be read:");
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(ResultsSchema::readQuery(Read::NextInOutbox));
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    if (q.next()) {
        OutboxItem i;
        i.seq = q.value(0).toLongLong();
        i.kind = q.value(1).toString() == QLatin1String("withdrawal") ? OutboxItem::Kind::Withdrawal
                                                                      : OutboxItem::Kind::Session;
        i.session = QUuid::fromString(q.value(2).toString());
        i.attempts = q.value(3).toInt();
        item = i;
    }
    if (q.lastError().isValid()) {
        item.reset();
        return fail(cannot, reasonOf(q.lastError()));
    }
    return true;
}

bool ResultsStore::noteOutbox(const QString &sql, const QVariantList &values, const QString &cannot)
{
    if (!writable(cannot))
        return false;
    QSqlQuery q(m_db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    if (q.numRowsAffected() != 1)
        return fail(cannot, tr("there is no such entry waiting."));
    return true;
}

bool ResultsStore::markPushed(qint64 seq, const QDateTime &pushedUtc)
{
    return noteOutbox(
        QStringLiteral("UPDATE outbox SET pushed_utc = ?, last_error = NULL"
                       " WHERE seq = ? AND pushed_utc IS NULL AND refused_utc IS NULL"),
        {timeText(pushedUtc), seq}, tr("The push cannot be noted:"));
}

bool ResultsStore::markRefused(qint64 seq, const QString &reason, const QDateTime &refusedUtc)
{
    return noteOutbox(
        QStringLiteral("UPDATE outbox SET refused_utc = ?, last_error = ?"
                       " WHERE seq = ? AND pushed_utc IS NULL AND refused_utc IS NULL"),
        {timeText(refusedUtc), textValue(reason), seq}, tr("The refusal cannot be noted:"));
}

bool ResultsStore::noteFailedPush(qint64 seq, const QString &reason)
{
    return noteOutbox(
        QStringLiteral("UPDATE outbox SET attempts = attempts + 1, last_error = ?"
                       " WHERE seq = ? AND pushed_utc IS NULL AND refused_utc IS NULL"),
        {textValue(reason), seq}, tr("The failed push cannot be noted:"));
}

bool ResultsStore::outboxCounts(OutboxCounts &counts)
{
    counts = {};
    const QString cannot = tr("The outbox cannot be read:");
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    QString reason;
    QSqlQuery q(m_db);
    if (!q.exec(ResultsSchema::readQuery(Read::OutboxCounts)) || !q.next())
        return fail(cannot, reasonOf(q.lastError()));
    counts.unpushed = q.value(0).toInt();
    counts.refused = q.value(1).toInt();
    return true;
}

bool ResultsStore::sessionPushed(const QUuid &session, bool &pushed)
{
    pushed = false;
    const QString cannot = tr("The outbox cannot be read:");
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    QSqlQuery q(m_db);
    q.prepare(ResultsSchema::readQuery(Read::SessionPushed));
    q.addBindValue(idText(session));
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    pushed = q.next();
    return true;
}

bool ResultsStore::lastRefusal(QString &reason)
{
    reason.clear();
    const QString cannot = tr("The outbox cannot be read:");
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    QSqlQuery q(m_db);
    if (!q.exec(ResultsSchema::readQuery(Read::LastRefusal)))
        return fail(cannot, reasonOf(q.lastError()));
    if (q.next())
        reason = q.value(0).toString();
    return true;
}

// `key`, when valid, is bound to the query's one placeholder.
bool ResultsStore::readSessions(Read query, const QVariant &key,
                                QList<VerificationSession> &sessions)
{
    sessions.clear();
    if (!isOpen())
        return fail(tr("The sessions cannot be read:"), tr("the results database is not open."));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(ResultsSchema::readQuery(query));
    if (key.isValid())
        q.addBindValue(key);
    if (!q.exec())
        return fail(tr("The sessions cannot be read:"), reasonOf(q.lastError()));
    while (q.next())
        sessions.append(sessionFrom(q));
    if (q.lastError().isValid())
        return fail(tr("The sessions cannot be read:"), reasonOf(q.lastError()));
    return true;
}

bool ResultsStore::readPoints(VerificationSession &session)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(ResultsSchema::readQuery(Read::PointsOfSession));
    q.addBindValue(idText(session.id));
    if (!q.exec())
        return fail(tr("The points cannot be read:"), reasonOf(q.lastError()));
    session.points.clear();
    while (q.next())
        session.points.append(pointFrom(q));
    if (q.lastError().isValid())
        return fail(tr("The points cannot be read:"), reasonOf(q.lastError()));
    return true;
}

bool ResultsStore::findOpenSession(std::optional<VerificationSession> &session)
{
    return readOne(Read::OpenSession, QVariant(), session);
}

bool ResultsStore::loadSession(const QUuid &id, std::optional<VerificationSession> &session)
{
    return readOne(Read::SessionById, idText(id), session);
}

bool ResultsStore::readOne(Read query, const QVariant &key,
                           std::optional<VerificationSession> &session)
{
    session.reset();
    QList<VerificationSession> found;
    if (!readSessions(query, key, found))
        return false;
    if (found.isEmpty())
        return true;
    if (!readPoints(found.first()))
        return false;
    session = found.first();
    return true;
}

bool ResultsStore::sessionsOfUut(const QString &uutSerial, QList<VerificationSession> &sessions)
{
    return readSessions(Read::SessionsOfUut, textValue(uutSerial), sessions);
}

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
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    if (limit < 1 || limit > MaxPage)
        return fail(cannot, tr("a page holds 1 to %1 sessions.").arg(MaxPage));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(ResultsSchema::listQuery(filter, QStringLiteral("sessions"),
                                            {ResultsSchema::pendingColumn()})))
        return fail(cannot, reasonOf(q.lastError()));
    for (const QVariant &v : ResultsSchema::listValues(filter, after, limit))
        q.addBindValue(v);
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    const int verdictColumn = int(ResultsSchema::SessionColumns.size()) + 1;
    while (q.next())
        page.append({sessionFrom(q), verdictFrom(q.value(verdictColumn)), QString(),
                     q.value(verdictColumn + 1).toInt() != 0});
    if (q.lastError().isValid()) {
        page.clear();
        return fail(cannot, reasonOf(q.lastError()));
    }
    return true;
}

bool ResultsStore::findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids)
{
    ids.clear();
    const QString cannot = tr("The sessions cannot be looked up:");
    if (!isOpen())
        return fail(cannot, tr("the results database is not open."));
    const auto range = ResultsSchema::idRange(hexPrefix);
    if (!range)
        return fail(cannot, tr("a session is looked up by 1 to 32 hex digits of its UUID."));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(ResultsSchema::readQuery(Read::SessionsByIdRange));
    q.addBindValue(range->first);
    q.addBindValue(range->second);
    if (!q.exec())
        return fail(cannot, reasonOf(q.lastError()));
    while (q.next())
        ids.append(QUuid::fromString(q.value(0).toString()));
    if (q.lastError().isValid()) {
        ids.clear();
        return fail(cannot, reasonOf(q.lastError()));
    }
    return true;
}
