#include "labserver/labstore.h"

#include "labserver/conninfo.h"
#include "labserver/driverhint.h"
#include "labserver/labcallclock.h"
#include "labserver/sqlscript.h"
#include "verification/resultsschema.h"
#include "verification/sessionrow.h"

#include <QLibrary>
#include <QLocale>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

using ResultsSchema::Read;
using namespace SessionRow;

namespace {

const QString Driver = QStringLiteral("QPSQL");
const QString SchemaFile = QStringLiteral(":/labserver/schema.sql");
const QString UpgradeFile = QStringLiteral(":/labserver/upgrade-%1.sql");
// Serialises first contacts that create or migrate the schema.
const QString SchemaLock = QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('vrc_schema'))");
// The SQLSTATE of a right this role lacks.
const QString NoPrivilege = QStringLiteral("42501");

Q_LOGGING_CATEGORY(lcLabServer, "vrc.labserver")

void noticeToLog(void *, const char *message)
{
    qCInfo(lcLabServer, "%s", message);
}

// libpq prints what the server says outside a statement (a FATAL as it shuts
// down, a notice) on standard error by itself; it goes to Qt's log instead,
// which vrc-cli keeps off its standard error. libpq is the driver's own
// library, reached where the driver loaded it; without it nothing changes.
void noticesToLog(const QSqlDatabase &db)
{
    using Processor = void (*)(void *, const char *);
    using SetProcessor = Processor (*)(void *, Processor, void *);
    static const auto set = reinterpret_cast<SetProcessor>(
        QLibrary(QStringLiteral("pq"), 5).resolve("PQsetNoticeProcessor"));
    const QVariant handle = db.driver()->handle();
    // The driver's PGconn*, named after libpq's struct.
    if (!set || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return;
    if (void *connection = *static_cast<void *const *>(handle.constData()))
        set(connection, noticeToLog, nullptr);
}

QString newConnectionName()
{
    static std::atomic<int> counter {0};
    return QStringLiteral("vrc-lab-%1").arg(++counter);
}

bool isWithdrawal(const QString &column)
{
    return column == QLatin1String("withdrawn_utc") || column == QLatin1String("withdrawal_reason");
}

// The columns of `sessions` on the server that a push writes: a bench's,
// without the withdrawal (a row of its own there), with the counts of
// points and events. The bench is the server's to fill in.
QStringList pushedSessionColumns()
{
    QStringList columns {QStringLiteral("id")};
    for (const QString &c : ResultsSchema::SessionColumns) {
        if (!isWithdrawal(c))
            columns << c;
    }
    return columns << QStringLiteral("point_count") << QStringLiteral("event_count");
}

// The values of pushedSessionColumns() but the counts.
QList<QVariant> pushedSessionValues(const VerificationSession &s)
{
    const QList<QVariant> all = sessionValues(s);
    QList<QVariant> values {all.first()};
    for (int i = 0; i < ResultsSchema::SessionColumns.size(); ++i) {
        if (!isWithdrawal(ResultsSchema::SessionColumns[i]))
            values << all[i + 1];
    }
    return values;
}

// A column of a row pushed as arrays, and its type on the server.
struct TypedColumn
{
    QString name;
    QString type;
};

const QList<TypedColumn> PointArrays = {
    {QStringLiteral("number"), QStringLiteral("integer")},
    {QStringLiteral("voltage_v"), QStringLiteral("integer")},
    {QStringLiteral("nominal_10k"), QStringLiteral("bigint")},
    {QStringLiteral("reading_text"), QStringLiteral("text")},
    {QStringLiteral("reading_unit_power"), QStringLiteral("integer")},
    {QStringLiteral("reading_ohms"), QStringLiteral("double precision")},
    {QStringLiteral("error_percent"), QStringLiteral("double precision")},
    {QStringLiteral("limit_percent"), QStringLiteral("double precision")},
    {QStringLiteral("pass"), QStringLiteral("integer")},
    {QStringLiteral("struck"), QStringLiteral("integer")},
    {QStringLiteral("taken_utc"), QStringLiteral("text")},
    {QStringLiteral("source"), QStringLiteral("text")},
    {QStringLiteral("program_slot"), QStringLiteral("integer")},
    {QStringLiteral("program_name"), QStringLiteral("text")},
    {QStringLiteral("struck_utc"), QStringLiteral("text")},
    {QStringLiteral("struck_reason"), QStringLiteral("text")},
    {QStringLiteral("struck_by"), QStringLiteral("text")},
};

const QList<TypedColumn> EventArrays = {
    {QStringLiteral("number"), QStringLiteral("integer")},
    {QStringLiteral("kind"), QStringLiteral("text")},
    {QStringLiteral("at_utc"), QStringLiteral("text")},
    {QStringLiteral("detail"), QStringLiteral("text")},
};

// "INSERT INTO <table> (session_id, ...) SELECT s.id, x.* FROM s CROSS JOIN
// unnest(?::type[], ...) AS x (...)": the rows of the new session `s`, one
// array per column.
QString arraysInsert(const QString &table, const QList<TypedColumn> &columns)
{
    QStringList names;
    QStringList arrays;
    for (const TypedColumn &c : columns) {
        names << c.name;
        arrays << QStringLiteral("?::%1[]").arg(c.type);
    }
    return QStringLiteral("INSERT INTO %1 (session_id, %2) SELECT s.id, x.* FROM s"
                          " CROSS JOIN unnest(%3) AS x (%2)")
        .arg(table, names.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")));
}

// A session, its points and its events in one statement, so one round trip:
// the session when its id is new, then its rows, given as one array per
// column. Its one value is 1 when the session was written, 0 when one with
// its id was there already.
QString pushSessionQuery()
{
    const QStringList columns = pushedSessionColumns();
    return QStringLiteral("WITH s AS (INSERT INTO sessions (%1) VALUES (%2)"
                          " ON CONFLICT (id) DO NOTHING RETURNING id),"
                          " p AS (%3), e AS (%4) SELECT count(*) FROM s")
        .arg(columns.join(QStringLiteral(", ")), placeholders(int(columns.size())),
             arraysInsert(QStringLiteral("points"), PointArrays),
             arraysInsert(QStringLiteral("session_events"), EventArrays));
}

QString sessionQuery()
{
    return QStringLiteral("SELECT id, ") + ResultsSchema::SessionColumns.join(QStringLiteral(", "))
        + QStringLiteral(", bench FROM lab_sessions WHERE id = ?");
}

// One element of an array's text form: NULL, a number (a double in the
// fewest digits that read back exactly), or a text quoted.
void appendElement(QString &array, const QVariant &v)
{
    if (v.isNull()) {
        array += QLatin1String("NULL");
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            array += QLatin1String("NaN");
        else if (std::isinf(d))
            array += d > 0 ? QLatin1String("Infinity") : QLatin1String("-Infinity");
        else
            array += QString::number(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case QMetaType::QString: {
        array += u'"';
        for (QChar c : v.toString()) {
            if (c == u'"' || c == u'\\')
                array += u'\\';
            array += c;
        }
        array += u'"';
        break;
    }
    default:
        array += QString::number(v.toLongLong());
    }
}

// The text form of one array per column of `columns`, each row's values
// (named by `names`) taken from `rows`; empty when a column is not among
// the names.
QStringList arraysOf(const QList<TypedColumn> &columns, const QStringList &names,
                     const QList<QList<QVariant>> &rows)
{
    QStringList arrays;
    for (const TypedColumn &c : columns) {
        const qsizetype at = names.indexOf(c.name);
        if (at < 0)
            return {};
        QString array = QStringLiteral("{");
        for (const QList<QVariant> &row : rows) {
            if (array.size() > 1)
                array += u',';
            appendElement(array, row.at(at));
        }
        arrays << array + u'}';
    }
    return arrays;
}

// The session as the server keeps it: a withdrawal is not part of it, and
// its points and events in order.
VerificationSession asPushed(VerificationSession s)
{
    if (s.state == SessionState::Withdrawn)
        s.state = SessionState::Finished;
    s.withdrawnUtc = QDateTime();
    s.withdrawalReason.clear();
    std::sort(
        s.points.begin(), s.points.end(),
        [](const VerificationPoint &a, const VerificationPoint &b) { return a.number < b.number; });
    std::sort(s.events.begin(), s.events.end(),
              [](const SessionEvent &a, const SessionEvent &b) { return a.number < b.number; });
    return s;
}

// Exactly equal: numbers of double precision too, to the last bit.
bool sameValues(const QList<QVariant> &a, const QList<QVariant> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const bool doubles = a[i].metaType().id() == QMetaType::Double
            && b[i].metaType().id() == QMetaType::Double;
        if (a[i].isNull() != b[i].isNull() || a[i].metaType() != b[i].metaType()
            || (doubles ? a[i].toDouble() != b[i].toDouble() : a[i] != b[i]))
            return false;
    }
    return true;
}

// Whether two sessions are the same as the server keeps them: every field
// as written, every point and every event.
bool sameContent(const VerificationSession &pushed, const VerificationSession &there)
{
    const VerificationSession a = asPushed(pushed);
    const VerificationSession b = asPushed(there);
    if (!sameValues(sessionValues(a), sessionValues(b)) || a.points.size() != b.points.size()
        || a.events.size() != b.events.size())
        return false;
    const QString id = idText(a.id);
    for (int i = 0; i < a.points.size(); ++i) {
        if (!sameValues(pointValues(id, a.points[i]), pointValues(id, b.points[i])))
            return false;
    }
    for (int i = 0; i < a.events.size(); ++i) {
        if (!sameValues(eventValues(id, a.events[i]), eventValues(id, b.events[i])))
            return false;
    }
    return true;
}

// The statements of one of packaging/postgresql's files, less its own BEGIN
// and COMMIT: they run in the store's transaction.
QStringList scriptStatements(const QString &resource, QString *error)
{
    const QString text = SqlScript::withIncludes(resource, error);
    if (text.isEmpty())
        return {};
    QStringList statements = SqlScript::statements(text);
    statements.removeIf([](const QString &s) {
        return s.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0;
    });
    return statements;
}

// The statements that bring the server's schema from version `from` (0:
// none) to LabStore::SchemaVersion, run in one transaction: schema.sql, the
// whole of the newest version, for a server without it; otherwise
// upgrade-N.sql for each version N after `from`.
QStringList migration(int from, QString *error)
{
    if (from == 0)
        return scriptStatements(SchemaFile, error);
    QStringList statements;
    for (int to = from + 1; to <= LabStore::SchemaVersion; ++to) {
        const QStringList step = scriptStatements(UpgradeFile.arg(to), error);
        if (step.isEmpty())
            return {};
        statements += step;
    }
    return statements;
}

} // namespace

// Statements prepared once per connection, by their text.
struct LabStore::Statements
{
    std::map<QString, std::unique_ptr<QSqlQuery>> queries;
};

LabStore::LabStore() = default;

LabStore::~LabStore()
{
    close();
}

bool LabStore::isOpen() const
{
    return m_db.isOpen();
}

void LabStore::close()
{
    m_statements.reset();
    if (m_db.isValid())
        m_db.close();
    m_db = QSqlDatabase();
    if (!m_connection.isEmpty())
        QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_bench.clear();
}

bool LabStore::fail(Failure failure, const QString &what, const QString &reason)
{
    m_failure = failure;
    // One line: libpq's messages break theirs.
    m_error = (reason.isEmpty() ? what : what + QLatin1Char(' ') + reason).simplified();
    return false;
}

bool LabStore::failed(const QString &what, const QSqlError &error)
{
    // By SQLSTATE: none (no answer at all), a connection exception (08), an
    // operator's intervention such as a shutdown or a statement's time limit
    // (57), too few resources (53) or a transaction to run again (40001,
    // 40P01).
    const QString code = error.nativeErrorCode();
    const bool unreachable = code.isEmpty() || code.startsWith(QLatin1String("08"))
        || code.startsWith(QLatin1String("57")) || code.startsWith(QLatin1String("53"))
        || code == QLatin1String("40001") || code == QLatin1String("40P01");
    fail(unreachable ? Failure::Unreachable : Failure::Refused, what, reasonOf(error));
    if (unreachable)
        close();
    return false;
}

bool LabStore::usable(const QString &what)
{
    m_error.clear();
    m_failure = Failure::None;
    if (isOpen())
        return true;
    return fail(Failure::Unreachable, what, tr("the lab's results server is not connected."));
}

bool LabStore::run(QSqlQuery &q)
{
    const LabRoundTrip trip(m_clock.get(), m_timeouts.roundTripLimit());
    return q.exec();
}

QSqlQuery *LabStore::prepared(const QString &sql, QSqlError *error)
{
    auto found = m_statements->queries.find(sql);
    if (found != m_statements->queries.end())
        return found->second.get();
    auto q = std::make_unique<QSqlQuery>(m_db);
    const LabRoundTrip trip(m_clock.get(), m_timeouts.roundTripLimit());
    if (!q->prepare(sql)) {
        *error = q->lastError();
        return nullptr;
    }
    return m_statements->queries.emplace(sql, std::move(q)).first->second.get();
}

QSqlError LabStore::execute(const QString &sql, QVariant *value)
{
    QSqlQuery q(m_db);
    {
        const LabRoundTrip trip(m_clock.get(), m_timeouts.roundTripLimit());
        if (!q.exec(sql))
            return q.lastError();
    }
    if (value) {
        if (!q.next())
            return QSqlError(QString(), tr("no answer"), QSqlError::StatementError,
                             QStringLiteral("XX000"));
        *value = q.value(0);
    }
    return QSqlError();
}

bool LabStore::open(const QString &connInfo, Mode mode)
{
    close();
    m_error.clear();
    m_failure = Failure::None;
    const QString cannot = tr("The lab's results server cannot be reached:");
    const QString problem = ConnInfo::problem(connInfo);
    if (!problem.isEmpty())
        return fail(Failure::Refused, problem, QString());
    m_connection = newConnectionName();
    m_db = QSqlDatabase::addDatabase(Driver, m_connection);
    if (!m_db.isValid()) {
        close();
        return fail(Failure::Unreachable, cannot, missingDriverHint());
    }
    // Host, database and user come from the connection string alone.
    m_db.setConnectOptions(ConnInfo::forDriver(connInfo, m_timeouts));
    bool connected = false;
    {
        const LabRoundTrip trip(m_clock.get(), m_timeouts.connectLimit());
        connected = m_db.open();
    }
    if (!connected)
        return failed(cannot, m_db.lastError());
    noticesToLog(m_db);
    m_statements = std::make_unique<Statements>();
    if (!setUp(mode, cannot) || !ensureSchema(mode)) {
        close();
        return false;
    }
    return true;
}

// The connection's time limits, quiet (no notice reaches a terminal), and
// read-only where it only reads; and the login it writes as.
bool LabStore::setUp(Mode mode, const QString &what)
{
    QSqlQuery q(m_db);
    const QString sql
        = QStringLiteral("SELECT session_user, set_config('statement_timeout', '%1', false),"
                         " set_config('lock_timeout', '%2', false),"
                         " set_config('client_min_messages', 'error', false),"
                         " set_config('default_transaction_read_only', '%3', false)")
              .arg(std::chrono::milliseconds(m_timeouts.statement).count())
              .arg(m_timeouts.lock().count())
              .arg(mode == Mode::ReadOnly ? QLatin1String("on") : QLatin1String("off"));
    bool ok = false;
    {
        const LabRoundTrip trip(m_clock.get(), m_timeouts.roundTripLimit());
        ok = q.exec(sql) && q.next();
    }
    if (!ok)
        return failed(what, q.lastError());
    m_bench = q.value(0).toString();
    return true;
}

// The version in vrc_schema, or 0 where there is no such table.
bool LabStore::readVersion(int *version, const QString &what)
{
    QVariant found;
    // From pg_class itself, not from the cache of names: that may still
    // remember the table missing after another bench made it meanwhile.
    QSqlError error = execute(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_class"
                                             " WHERE relname = 'vrc_schema'"
                                             " AND pg_catalog.pg_table_is_visible(oid))"),
                              &found);
    if (!error.isValid() && found.toBool())
        error = execute(QStringLiteral("SELECT coalesce(max(version), 0) FROM vrc_schema"), &found);
    if (error.isValid())
        return failed(what, error);
    *version = found.toBool() ? found.toInt() : 0;
    return true;
}

bool LabStore::ensureSchema(Mode mode)
{
    const QString cannot = tr("The lab's results server cannot be used:");
    const auto newer = [&](int version) {
        return fail(Failure::Schema,
                    tr("The lab's results server has schema version %1; this program knows up "
                       "to %2. Nothing was written; update the program.")
                        .arg(version)
                        .arg(SchemaVersion),
                    QString());
    };
    // What a superuser runs to bring a server of `version` up (0: none).
    const auto notMine = [&](int version, const QString &why) {
        if (version == 0)
            return fail(Failure::Schema,
                        tr("The lab's results server has no tables of VRC Panel's schema version "
                           "%1%2. Have a superuser run packaging/postgresql/schema.sql (README, "
                           "section \"Lab results server\").")
                            .arg(SchemaVersion)
                            .arg(why),
                        QString());
        return fail(Failure::Schema,
                    tr("The lab's results server has VRC Panel's schema version %1, older than "
                       "this program's %2%3. Have a superuser run "
                       "packaging/postgresql/upgrade-%2.sql (README, section \"Lab results "
                       "server\").")
                        .arg(version)
                        .arg(SchemaVersion)
                        .arg(why),
                    QString());
    };
    int version = 0;
    if (!readVersion(&version, cannot))
        return false;
    if (version == SchemaVersion)
        return true;
    if (version > SchemaVersion)
        return newer(version);
    if (mode == Mode::ReadOnly)
        return notMine(version, QString());

    // Made or upgraded in one transaction, the version read again under a
    // lock: another bench may be doing it at the same moment.
    QSqlError error = execute(QStringLiteral("BEGIN"));
    if (!error.isValid())
        error = execute(SchemaLock);
    if (error.isValid())
        return failed(cannot, error);
    bool ok = readVersion(&version, cannot) && (version <= SchemaVersion || newer(version));
    if (ok && version < SchemaVersion) {
        QString missing;
        const QStringList statements = migration(version, &missing);
        if (statements.isEmpty())
            ok = fail(Failure::Schema, cannot, missing);
        for (const QString &sql : statements) {
            error = execute(sql);
            if (!error.isValid())
                continue;
            if (error.nativeErrorCode() == NoPrivilege)
                ok = notMine(
                    version,
                    tr(", and this role may not change it (%1)").arg(reasonOf(error).trimmed()));
            else
                ok = failed(cannot, error);
            break;
        }
    }
    if (ok && (error = execute(QStringLiteral("COMMIT"))).isValid())
        return failed(cannot, error);
    if (!ok && isOpen())
        execute(QStringLiteral("ROLLBACK"));
    return ok;
}

bool LabStore::pushSession(const VerificationSession &session)
{
    const QString id = idText(session.id);
    const QString cannot
        = tr("The session %1 cannot be pushed to the lab's results server:").arg(id);
    if (!usable(cannot))
        return false;
    if (session.state == SessionState::Open)
        return fail(Failure::Refused, cannot, tr("it is still open."));
    const VerificationSession s = asPushed(session);
    QList<QList<QVariant>> points;
    for (const VerificationPoint &p : s.points)
        points << pointValues(id, p);
    QList<QList<QVariant>> events;
    for (const SessionEvent &e : s.events)
        events << eventValues(id, e);
    const QStringList arrays = arraysOf(PointArrays, ResultsSchema::PointColumns, points)
        + arraysOf(EventArrays, ResultsSchema::EventColumns, events);
    if (arrays.size() != PointArrays.size() + EventArrays.size())
        return fail(Failure::Refused, cannot,
                    tr("this program does not know how the server keeps a column of it."));
    QSqlError error;
    QSqlQuery *push = prepared(pushSessionQuery(), &error);
    if (!push)
        return failed(cannot, error);
    QSqlQuery &q = *push;
    int i = 0;
    for (const QVariant &v : pushedSessionValues(s))
        q.bindValue(i++, v);
    q.bindValue(i++, int(s.points.size()));
    q.bindValue(i++, int(s.events.size()));
    for (const QString &array : arrays)
        q.bindValue(i++, array);
    if (!run(q) || !q.next())
        return failed(cannot, q.lastError());
    const bool written = q.value(0).toInt() == 1;
    q.finish();
    if (written)
        return true;
    // There already: pushed before (its answer lost), or a different session.
    std::optional<VerificationSession> there;
    QString by;
    if (!loadSession(session.id, there, &by))
        return false;
    if (!there)
        return fail(Failure::Refused, cannot, tr("the server neither took it nor holds it."));
    if (by != m_bench)
        return fail(Failure::Conflict, cannot,
                    tr("the server holds a session under the same id pushed by the bench \"%1\", "
                       "and it is left as it is.")
                        .arg(by));
    if (!sameContent(s, *there))
        return fail(Failure::Conflict, cannot,
                    tr("the server holds a different session under the same id, and it is left "
                       "as it is."));
    return true;
}

bool LabStore::pushWithdrawal(const QUuid &session, const QDateTime &withdrawnUtc,
                              const QString &reason)
{
    const QString id = idText(session);
    const QString cannot
        = tr("The withdrawal of session %1 cannot be pushed to the lab's results server:").arg(id);
    if (!usable(cannot))
        return false;
    if (reason.trimmed().isEmpty())
        return fail(Failure::Refused, cannot, tr("a withdrawal needs a reason."));
    if (!withdrawnUtc.isValid())
        return fail(Failure::Refused, cannot, tr("a withdrawal needs its time."));
    QSqlError error;
    QSqlQuery *insert = prepared(
        QStringLiteral("INSERT INTO withdrawals (session_id, withdrawn_utc, withdrawal_reason)"
                       " VALUES (?, ?, ?) ON CONFLICT (session_id) DO NOTHING"),
        &error);
    if (!insert)
        return failed(cannot, error);
    insert->bindValue(0, id);
    insert->bindValue(1, timeText(withdrawnUtc));
    insert->bindValue(2, reason);
    if (!run(*insert)) {
        const QSqlError refused = insert->lastError();
        // Another login's session is never this bench's to withdraw, however often it asks.
        std::optional<VerificationSession> there;
        QString by;
        if (refused.nativeErrorCode() == NoPrivilege && loadSession(session, there, &by) && there
            && by != m_bench)
            return fail(Failure::Conflict, cannot, reasonOf(refused));
        return failed(cannot, refused);
    }
    if (insert->numRowsAffected() == 1)
        return true;
    QSqlQuery *there = prepared(QStringLiteral("SELECT withdrawn_utc, withdrawal_reason, bench"
                                               " FROM withdrawals WHERE session_id = ?"),
                                &error);
    if (!there)
        return failed(cannot, error);
    there->bindValue(0, id);
    if (!run(*there) || !there->next())
        return failed(cannot, there->lastError());
    const bool same = there->value(0).toString() == timeText(withdrawnUtc)
        && there->value(1).toString() == reason && there->value(2).toString() == m_bench;
    there->finish();
    if (!same)
        return fail(Failure::Conflict, cannot,
                    tr("the server holds a different withdrawal of it, and it is left as it is."));
    return true;
}

bool LabStore::listSessions(const SessionFilter &filter, const std::optional<SessionKey> &after,
                            int limit, QList<SessionSummary> &page)
{
    page.clear();
    const QString cannot = tr("The lab's sessions cannot be read:");
    if (!usable(cannot))
        return false;
    if (limit < 1 || limit > ResultsStore::MaxPage)
        return fail(Failure::Refused, cannot,
                    tr("a page holds 1 to %1 sessions.").arg(ResultsStore::MaxPage));
    QSqlError error;
    QSqlQuery *found = prepared(ResultsSchema::listQuery(filter, QStringLiteral("lab_sessions"),
                                                         {QStringLiteral("s.bench")}),
                                &error);
    if (!found)
        return failed(cannot, error);
    QSqlQuery &q = *found;
    int i = 0;
    for (const QVariant &v : ResultsSchema::listValues(filter, after, limit))
        q.bindValue(i++, v);
    if (!run(q))
        return failed(cannot, q.lastError());
    const int verdictColumn = int(ResultsSchema::SessionColumns.size()) + 1;
    while (q.next()) {
        page.append({sessionFrom(q), verdictFrom(q.value(verdictColumn)),
                     q.value(verdictColumn + 1).toString(), false});
    }
    q.finish();
    return true;
}

// The session's points and events.
bool LabStore::readRows(VerificationSession &session, const QString &what)
{
    session.points.clear();
    session.events.clear();
    for (const Read read : {Read::PointsOfSession, Read::EventsOfSession}) {
        QSqlError error;
        QSqlQuery *found = prepared(ResultsSchema::readQuery(read), &error);
        if (!found)
            return failed(what, error);
        QSqlQuery &q = *found;
        q.bindValue(0, idText(session.id));
        if (!run(q))
            return failed(what, q.lastError());
        while (q.next()) {
            if (read == Read::PointsOfSession)
                session.points.append(pointFrom(q));
            else
                session.events.append(eventFrom(q));
        }
        q.finish();
    }
    return true;
}

bool LabStore::loadSession(const QUuid &id, std::optional<VerificationSession> &session,
                           QString *bench)
{
    session.reset();
    const QString cannot
        = tr("The session %1 cannot be read from the lab's results server:").arg(idText(id));
    if (!usable(cannot))
        return false;
    QSqlError error;
    QSqlQuery *found = prepared(sessionQuery(), &error);
    if (!found)
        return failed(cannot, error);
    QSqlQuery &q = *found;
    q.bindValue(0, idText(id));
    if (!run(q))
        return failed(cannot, q.lastError());
    if (!q.next())
        return true;
    VerificationSession s = sessionFrom(q);
    const QString by = q.value(int(ResultsSchema::SessionColumns.size()) + 1).toString();
    q.finish();
    if (!readRows(s, cannot))
        return false;
    session = std::move(s);
    if (bench)
        *bench = by;
    return true;
}

bool LabStore::findSessionsByIdPrefix(const QString &hexPrefix, QList<QUuid> &ids)
{
    ids.clear();
    const QString cannot = tr("The lab's sessions cannot be looked up:");
    if (!usable(cannot))
        return false;
    const auto range = ResultsSchema::idRange(hexPrefix);
    if (!range)
        return fail(Failure::Refused, cannot,
                    tr("a session is looked up by 1 to 32 hex digits of its UUID."));
    QSqlError error;
    QSqlQuery *found = prepared(ResultsSchema::readQuery(Read::SessionsByIdRange), &error);
    if (!found)
        return failed(cannot, error);
    QSqlQuery &q = *found;
    q.bindValue(0, range->first);
    q.bindValue(1, range->second);
    if (!run(q))
        return failed(cannot, q.lastError());
    while (q.next())
        ids.append(QUuid::fromString(q.value(0).toString()));
    q.finish();
    return true;
}
