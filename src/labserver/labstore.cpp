#include "labserver/labstore.h"

#include "labserver/conninfo.h"
#include "labserver/sqlscript.h"
#include "verification/resultsschema.h"
#include "verification/sessionrow.h"

#include <QFile>
#include <QLocale>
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
// Serialises first contacts that create or migrate the schema.
const QString SchemaLock = QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('vrc_schema'))");

QString newConnectionName()
{
    static std::atomic<int> counter {0};
    return QStringLiteral("vrc-lab-%1").arg(++counter);
}

// The columns of `sessions` on the server: a bench's, without the
// withdrawal (a row of its own there), with the bench and the point count.
QStringList serverSessionColumns()
{
    QStringList columns {QStringLiteral("id")};
    for (const QString &c : ResultsSchema::SessionColumns) {
        if (c != QLatin1String("withdrawn_utc") && c != QLatin1String("withdrawal_reason"))
            columns << c;
    }
    return columns << QStringLiteral("bench") << QStringLiteral("point_count");
}

// The SQL types of ResultsSchema::PointColumns after session_id.
const QStringList PointTypes = {
    QStringLiteral("integer"),
    QStringLiteral("integer"),
    QStringLiteral("bigint"),
    QStringLiteral("text"),
    QStringLiteral("integer"),
    QStringLiteral("double precision"),
    QStringLiteral("double precision"),
    QStringLiteral("double precision"),
    QStringLiteral("integer"),
    QStringLiteral("integer"),
    QStringLiteral("text"),
};

// A session and its points in one statement, so one round trip: the session
// when its id is new, then its points, given as one array per column. Its
// one value is 1 when the session was written, 0 when one with its id was
// there already.
QString pushSessionQuery()
{
    const QStringList columns = serverSessionColumns();
    const QStringList pointColumns = ResultsSchema::PointColumns.mid(1);
    QStringList arrays;
    for (const QString &type : PointTypes)
        arrays << QStringLiteral("?::%1[]").arg(type);
    return QStringLiteral("WITH s AS (INSERT INTO sessions (%1) VALUES (%2)"
                          " ON CONFLICT (id) DO NOTHING RETURNING id),"
                          " p AS (INSERT INTO points (%3) SELECT s.id, x.*"
                          " FROM s CROSS JOIN unnest(%4) AS x (%5))"
                          " SELECT count(*) FROM s")
        .arg(columns.join(QStringLiteral(", ")), placeholders(int(columns.size())),
             ResultsSchema::PointColumns.join(QStringLiteral(", ")),
             arrays.join(QStringLiteral(", ")), pointColumns.join(QStringLiteral(", ")));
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

// The points' values after session_id, one array's text form per column.
QStringList pointArrays(const QString &sessionId, const QList<VerificationPoint> &points)
{
    QStringList arrays(PointTypes.size(), QStringLiteral("{"));
    for (const VerificationPoint &p : points) {
        const QList<QVariant> values = pointValues(sessionId, p);
        for (int i = 0; i < arrays.size(); ++i) {
            if (arrays[i].size() > 1)
                arrays[i] += u',';
            appendElement(arrays[i], values[i + 1]);
        }
    }
    for (QString &a : arrays)
        a += u'}';
    return arrays;
}

// The session as the server keeps it: a withdrawal is not part of it, and
// its points in order.
VerificationSession asPushed(VerificationSession s)
{
    if (s.state == SessionState::Withdrawn)
        s.state = SessionState::Finished;
    s.withdrawnUtc = QDateTime();
    s.withdrawalReason.clear();
    std::sort(
        s.points.begin(), s.points.end(),
        [](const VerificationPoint &a, const VerificationPoint &b) { return a.number < b.number; });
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
// as written, every point.
bool sameContent(const VerificationSession &pushed, const VerificationSession &there)
{
    const VerificationSession a = asPushed(pushed);
    const VerificationSession b = asPushed(there);
    if (!sameValues(sessionValues(a), sessionValues(b)) || a.points.size() != b.points.size())
        return false;
    const QString id = idText(a.id);
    for (int i = 0; i < a.points.size(); ++i) {
        if (!sameValues(pointValues(id, a.points[i]), pointValues(id, b.points[i])))
            return false;
    }
    return true;
}

// The statements that bring the server's schema from version `to - 1` to
// `to`, run in one transaction. Version 1 is schema.sql, less its own BEGIN
// and COMMIT; a version 2 adds its own statements here (and schema.sql
// becomes the whole of version 2, for a new server).
QStringList migration(int to, QString *error)
{
    if (to != 1)
        return {};
    QFile file(SchemaFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QStringList statements = SqlScript::statements(QString::fromUtf8(file.readAll()));
    statements.removeIf([](const QString &s) {
        return s.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0;
    });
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
}

bool LabStore::fail(Failure failure, const QString &what, const QString &reason)
{
    m_failure = failure;
    m_error = reason.isEmpty() ? what : what + QLatin1Char(' ') + reason;
    return false;
}

bool LabStore::failed(const QString &what, const QSqlError &error)
{
    // By SQLSTATE: none (no answer at all), a connection exception (08), an
    // operator's intervention such as a shutdown (57), too few resources
    // (53) or a transaction to run again (40001, 40P01).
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

QSqlQuery *LabStore::prepared(const QString &sql, QSqlError *error)
{
    auto found = m_statements->queries.find(sql);
    if (found != m_statements->queries.end())
        return found->second.get();
    auto q = std::make_unique<QSqlQuery>(m_db);
    if (!q->prepare(sql)) {
        *error = q->lastError();
        return nullptr;
    }
    return m_statements->queries.emplace(sql, std::move(q)).first->second.get();
}

QSqlError LabStore::execute(const QString &sql, QVariant *value)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return q.lastError();
    if (value) {
        if (!q.next())
            return QSqlError(QString(), tr("no answer"), QSqlError::StatementError,
                             QStringLiteral("XX000"));
        *value = q.value(0);
    }
    return QSqlError();
}

bool LabStore::open(const QString &connInfo)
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
        return fail(Failure::Unreachable, cannot,
                    tr("Qt's PostgreSQL driver is not installed (Debian package "
                       "libqt6sql6-psql)."));
    }
    // Host, database and user come from the connection string alone.
    m_db.setConnectOptions(ConnInfo::forDriver(connInfo));
    if (!m_db.open())
        return failed(cannot, m_db.lastError());
    m_statements = std::make_unique<Statements>();
    if (!ensureSchema()) {
        close();
        return false;
    }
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

bool LabStore::ensureSchema()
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
    int version = 0;
    if (!readVersion(&version, cannot))
        return false;
    if (version == SchemaVersion)
        return true;
    if (version > SchemaVersion)
        return newer(version);

    // Created or migrated in one transaction, the version read again under
    // a lock: another bench may be doing it at the same moment.
    QSqlError error = execute(QStringLiteral("BEGIN"));
    if (!error.isValid())
        error = execute(SchemaLock);
    if (error.isValid())
        return failed(cannot, error);
    bool ok = readVersion(&version, cannot) && (version <= SchemaVersion || newer(version));
    for (int v = version + 1; ok && v <= SchemaVersion; ++v) {
        QString missing;
        const QStringList statements = migration(v, &missing);
        if (statements.isEmpty()) {
            ok = fail(Failure::Schema, cannot, missing);
            break;
        }
        for (const QString &sql : statements) {
            error = execute(sql);
            if (!error.isValid())
                continue;
            if (error.nativeErrorCode() == QLatin1String("42501"))
                ok = fail(Failure::Schema,
                          tr("The lab's results server has no tables of VRC Panel's schema "
                             "version %1, and this role may not create them (%2). Have the "
                             "database's owner run packaging/postgresql/schema.sql (README, "
                             "section \"Lab results server\").")
                              .arg(SchemaVersion)
                              .arg(reasonOf(error).trimmed()),
                          QString());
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

bool LabStore::pushSession(const VerificationSession &session, const QString &bench)
{
    const QString id = idText(session.id);
    const QString cannot
        = tr("The session %1 cannot be pushed to the lab's results server:").arg(id);
    if (!usable(cannot))
        return false;
    if (session.state == SessionState::Open)
        return fail(Failure::Refused, cannot, tr("it is still open."));
    if (bench.trimmed().isEmpty())
        return fail(Failure::Refused, cannot, tr("the bench has no name."));
    const VerificationSession s = asPushed(session);
    QSqlError error;
    QSqlQuery *push = prepared(pushSessionQuery(), &error);
    if (!push)
        return failed(cannot, error);
    QSqlQuery &q = *push;
    QList<QVariant> values = sessionValues(s);
    values.remove(values.size() - 2, 2); // the withdrawal's time and reason
    int i = 0;
    for (const QVariant &v : std::as_const(values))
        q.bindValue(i++, v);
    q.bindValue(i++, bench);
    q.bindValue(i++, int(s.points.size()));
    for (const QString &array : pointArrays(id, s.points))
        q.bindValue(i++, array);
    if (!q.exec() || !q.next())
        return failed(cannot, q.lastError());
    const bool written = q.value(0).toInt() == 1;
    q.finish();
    if (written)
        return true;
    // There already: pushed before (its answer lost), or a different session.
    std::optional<VerificationSession> there;
    if (!loadSession(session.id, there))
        return false;
    if (!there)
        return fail(Failure::Refused, cannot, tr("the server neither took it nor holds it."));
    if (!sameContent(s, *there))
        return fail(Failure::Conflict, cannot,
                    tr("the server holds a different session under the same id, and it is left "
                       "as it is."));
    return true;
}

bool LabStore::pushWithdrawal(const QUuid &session, const QDateTime &withdrawnUtc,
                              const QString &reason, const QString &bench)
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
    if (bench.trimmed().isEmpty())
        return fail(Failure::Refused, cannot, tr("the bench has no name."));
    QSqlError error;
    QSqlQuery *insert = prepared(
        QStringLiteral("INSERT INTO withdrawals (session_id, withdrawn_utc, withdrawal_reason,"
                       " bench) VALUES (?, ?, ?, ?) ON CONFLICT (session_id) DO NOTHING"),
        &error);
    if (!insert)
        return failed(cannot, error);
    insert->bindValue(0, id);
    insert->bindValue(1, timeText(withdrawnUtc));
    insert->bindValue(2, reason);
    insert->bindValue(3, bench);
    if (!insert->exec())
        return failed(cannot, insert->lastError());
    if (insert->numRowsAffected() == 1)
        return true;
    QSqlQuery *there = prepared(QStringLiteral("SELECT withdrawn_utc, withdrawal_reason"
                                               " FROM withdrawals WHERE session_id = ?"),
                                &error);
    if (!there)
        return failed(cannot, error);
    there->bindValue(0, id);
    if (!there->exec() || !there->next())
        return failed(cannot, there->lastError());
    const bool same = there->value(0).toString() == timeText(withdrawnUtc)
        && there->value(1).toString() == reason;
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
    if (!q.exec())
        return failed(cannot, q.lastError());
    const int verdictColumn = int(ResultsSchema::SessionColumns.size()) + 1;
    while (q.next()) {
        page.append({sessionFrom(q), verdictFrom(q.value(verdictColumn)),
                     q.value(verdictColumn + 1).toString(), false});
    }
    q.finish();
    return true;
}

bool LabStore::readPoints(VerificationSession &session, const QString &what)
{
    QSqlError error;
    QSqlQuery *found = prepared(ResultsSchema::readQuery(Read::PointsOfSession), &error);
    if (!found)
        return failed(what, error);
    QSqlQuery &q = *found;
    q.bindValue(0, idText(session.id));
    if (!q.exec())
        return failed(what, q.lastError());
    session.points.clear();
    while (q.next())
        session.points.append(pointFrom(q));
    q.finish();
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
    if (!q.exec())
        return failed(cannot, q.lastError());
    if (!q.next())
        return true;
    VerificationSession s = sessionFrom(q);
    const QString by = q.value(int(ResultsSchema::SessionColumns.size()) + 1).toString();
    q.finish();
    if (!readPoints(s, cannot))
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
    if (!q.exec())
        return failed(cannot, q.lastError());
    while (q.next())
        ids.append(QUuid::fromString(q.value(0).toString()));
    q.finish();
    return true;
}
