#include "verification/resultsschema.h"

#include "verification/sessionfilter.h"

namespace ResultsSchema {

const QStringList SessionColumns = {
    QStringLiteral("state"),
    QStringLiteral("started_utc"),
    QStringLiteral("finished_utc"),
    QStringLiteral("operator"),
    QStringLiteral("lab_name"),
    QStringLiteral("uut_model"),
    QStringLiteral("uut_serial"),
    QStringLiteral("customer"),
    QStringLiteral("temperature_c"),
    QStringLiteral("humidity_percent"),
    QStringLiteral("vrc_serial"),
    QStringLiteral("vrc_type"),
    QStringLiteral("vrc_designation"),
    QStringLiteral("vrc_firmware"),
    QStringLiteral("vrc_image_sum"),
    QStringLiteral("method"),
    QStringLiteral("program_slot"),
    QStringLiteral("program_name"),
    QStringLiteral("tolerance_percent"),
    QStringLiteral("tolerance_digits"),
    QStringLiteral("uncertainty_percent"),
    QStringLiteral("decision_rule"),
    QStringLiteral("withdrawn_utc"),
    QStringLiteral("withdrawal_reason"),
};

const QStringList PointColumns = {
    QStringLiteral("session_id"),    QStringLiteral("number"),
    QStringLiteral("voltage_v"),     QStringLiteral("nominal_10k"),
    QStringLiteral("reading_text"),  QStringLiteral("reading_unit_power"),
    QStringLiteral("reading_ohms"),  QStringLiteral("error_percent"),
    QStringLiteral("limit_percent"), QStringLiteral("pass"),
    QStringLiteral("struck"),        QStringLiteral("taken_utc"),
};

namespace {

// "NEW.a IS OLD.a AND NEW.b IS OLD.b ..." over `columns` but `except`.
QString unchanged(const QStringList &columns, const QStringList &except)
{
    QStringList terms;
    for (const QString &c : columns) {
        if (!except.contains(c))
            terms.append(QStringLiteral("NEW.%1 IS OLD.%1").arg(c));
    }
    return terms.join(QStringLiteral(" AND "));
}

QString abort(const char *message)
{
    return QStringLiteral("SELECT RAISE(ABORT, '%1');").arg(QLatin1String(message));
}

QStringList firstVersion()
{
    const QStringList allSession = QStringList {QStringLiteral("id")} + SessionColumns;
    return {
        QStringLiteral(
            "CREATE TABLE sessions ("
            " id TEXT PRIMARY KEY NOT NULL,"
            " state TEXT NOT NULL CHECK (state IN ('open', 'finished', 'abandoned', 'withdrawn')),"
            " started_utc TEXT NOT NULL,"
            " finished_utc TEXT,"
            " operator TEXT NOT NULL,"
            " lab_name TEXT NOT NULL,"
            " uut_model TEXT NOT NULL,"
            " uut_serial TEXT NOT NULL,"
            " customer TEXT NOT NULL,"
            " temperature_c TEXT NOT NULL,"
            " humidity_percent TEXT NOT NULL,"
            " vrc_serial INTEGER NOT NULL,"
            " vrc_type INTEGER NOT NULL,"
            " vrc_designation TEXT NOT NULL,"
            " vrc_firmware TEXT NOT NULL,"
            " vrc_image_sum INTEGER NOT NULL,"
            " method TEXT NOT NULL CHECK (method IN ('program', 'manual')),"
            " program_slot INTEGER"
            " CHECK ((method = 'program') = coalesce(program_slot BETWEEN 1 AND 10, 0)),"
            " program_name TEXT,"
            " tolerance_percent TEXT NOT NULL,"
            " tolerance_digits INTEGER NOT NULL CHECK (tolerance_digits >= 0),"
            " uncertainty_percent TEXT NOT NULL,"
            " decision_rule TEXT NOT NULL,"
            " withdrawn_utc TEXT,"
            " withdrawal_reason TEXT,"
            " CHECK ((state = 'withdrawn') = (coalesce(length(trim(withdrawal_reason)), 0) > 0)))"),
        QStringLiteral("CREATE TABLE points ("
                       " session_id TEXT NOT NULL REFERENCES sessions (id),"
                       " number INTEGER NOT NULL CHECK (number >= 1),"
                       " voltage_v INTEGER,"
                       " nominal_10k INTEGER NOT NULL CHECK (nominal_10k > 0),"
                       " reading_text TEXT NOT NULL,"
                       " reading_unit_power INTEGER NOT NULL,"
                       " reading_ohms REAL NOT NULL,"
                       " error_percent REAL NOT NULL,"
                       " limit_percent REAL NOT NULL,"
                       " pass INTEGER NOT NULL CHECK (pass IN (0, 1)),"
                       " struck INTEGER NOT NULL DEFAULT 0 CHECK (struck IN (0, 1)),"
                       " taken_utc TEXT NOT NULL,"
                       " PRIMARY KEY (session_id, number))"),
        // The history of one UUT, newest first.
        QStringLiteral("CREATE INDEX sessions_by_uut ON sessions (uut_serial, started_utc)"),
        // At most one open session, and the start-up lookup of it.
        QStringLiteral(
            "CREATE UNIQUE INDEX one_open_session ON sessions (state) WHERE state = 'open'"),

        // Nothing is ever deleted. A REPLACE would delete without firing a
        // delete trigger, so inserts may not take an existing key either.
        QStringLiteral("CREATE TRIGGER sessions_never_deleted BEFORE DELETE ON sessions BEGIN ")
            + abort("sessions are never deleted") + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER points_never_deleted BEFORE DELETE ON points BEGIN ")
            + abort("points are never deleted") + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER sessions_insert_new BEFORE INSERT ON sessions"
                       " WHEN EXISTS (SELECT 1 FROM sessions WHERE id = NEW.id)"
                       " OR (NEW.state = 'open' AND EXISTS"
                       " (SELECT 1 FROM sessions WHERE state = 'open')) BEGIN ")
            + abort("a session is never replaced, and only one is open at a time")
            + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER points_insert_open BEFORE INSERT ON points"
                       " WHEN (SELECT state FROM sessions WHERE id = NEW.session_id) IS NOT 'open'"
                       " OR EXISTS (SELECT 1 FROM points"
                       " WHERE session_id = NEW.session_id AND number = NEW.number) BEGIN ")
            + abort("points are added only to an open session, never over another point")
            + QStringLiteral(" END"),

        // An open session may change its details and end as finished or
        // abandoned; its identity, start and reference stay.
        QStringLiteral(
            "CREATE TRIGGER sessions_open_update BEFORE UPDATE ON sessions"
            " WHEN OLD.state = 'open' AND NOT (NEW.state IN ('open', 'finished', 'abandoned') AND ")
            + unchanged(allSession,
                        {QStringLiteral("state"), QStringLiteral("finished_utc"),
                         QStringLiteral("operator"), QStringLiteral("lab_name"),
                         QStringLiteral("uut_model"), QStringLiteral("uut_serial"),
                         QStringLiteral("customer"), QStringLiteral("temperature_c"),
                         QStringLiteral("humidity_percent"), QStringLiteral("method"),
                         QStringLiteral("program_slot"), QStringLiteral("program_name"),
                         QStringLiteral("tolerance_percent"), QStringLiteral("tolerance_digits"),
                         QStringLiteral("uncertainty_percent")})
            + QStringLiteral(") BEGIN ")
            + abort("an open session keeps its identity, start and reference, and ends finished or "
                    "abandoned")
            + QStringLiteral(" END"),
        // A closed session is never changed; a finished one may be withdrawn
        // with a reason, and nothing else of it changes.
        QStringLiteral("CREATE TRIGGER sessions_closed_update BEFORE UPDATE ON sessions"
                       " WHEN OLD.state <> 'open' AND NOT (OLD.state = 'finished'"
                       " AND NEW.state = 'withdrawn' AND NEW.withdrawn_utc IS NOT NULL"
                       " AND coalesce(length(trim(NEW.withdrawal_reason)), 0) > 0 AND ")
            + unchanged(allSession,
                        {QStringLiteral("state"), QStringLiteral("withdrawn_utc"),
                         QStringLiteral("withdrawal_reason")})
            + QStringLiteral(") BEGIN ")
            + abort("a finished, abandoned or withdrawn session is never changed, "
                    "except that a finished one may be withdrawn with a reason")
            + QStringLiteral(" END"),
        QStringLiteral(
            "CREATE TRIGGER points_closed_update BEFORE UPDATE ON points"
            " WHEN (SELECT state FROM sessions WHERE id = OLD.session_id) IS NOT 'open' BEGIN ")
            + abort("the points of a finished, abandoned or withdrawn session are never changed")
            + QStringLiteral(" END"),
        // A point of an open session is only ever struck out.
        QStringLiteral("CREATE TRIGGER points_open_update BEFORE UPDATE ON points"
                       " WHEN NOT (NEW.struck = 1 AND ")
            + unchanged(PointColumns, {QStringLiteral("struck")}) + QStringLiteral(") BEGIN ")
            + abort("a recorded point is only ever struck out") + QStringLiteral(" END"),
    };
}

// The history list: every session newest first, or those of one UUT or one
// customer, a page at a time from where the last one ended (start, then id
// for sessions started in the same millisecond); and each listed session's
// verdict from its points without reading them.
QStringList secondVersion()
{
    return {
        QStringLiteral("DROP INDEX sessions_by_uut"),
        QStringLiteral("CREATE INDEX sessions_by_uut ON sessions (uut_serial, started_utc, id)"),
        QStringLiteral("CREATE INDEX sessions_by_start ON sessions (started_utc, id)"),
        QStringLiteral("CREATE INDEX sessions_by_customer ON sessions (customer, started_utc, id)"),
        QStringLiteral("CREATE INDEX points_by_verdict ON points (session_id, struck, pass)"),
    };
}

// What sessionVerdict() decides, over the points of the session `s`.
const QString ClosedWithVerdict = QStringLiteral("s.state IN ('finished', 'withdrawn')");
const QString AnyFailing = QStringLiteral(
    "EXISTS (SELECT 1 FROM points p WHERE p.session_id = s.id AND p.struck = 0 AND p.pass = 0)");
const QString AnyCounted
    = QStringLiteral("EXISTS (SELECT 1 FROM points p WHERE p.session_id = s.id AND p.struck = 0)");

} // namespace

QStringList migration(int from)
{
    switch (from) {
    case 1:
        return firstVersion();
    case 2:
        return secondVersion();
    default:
        return {};
    }
}

QString readQuery(Read which)
{
    const QString session = QStringLiteral("SELECT id, ")
        + SessionColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM sessions");
    switch (which) {
    case Read::OpenSession:
        // The literal lets the partial index one_open_session answer it.
        return session + QStringLiteral(" WHERE state = 'open'");
    case Read::SessionById:
        return session + QStringLiteral(" WHERE id = ?");
    case Read::SessionsOfUut:
        return session + QStringLiteral(" WHERE uut_serial = ? ORDER BY started_utc DESC");
    case Read::LatestOfUut:
        return session + QStringLiteral(" WHERE uut_serial = ? ORDER BY started_utc DESC LIMIT 1");
    case Read::PointsOfSession:
        return QStringLiteral("SELECT ") + PointColumns.join(QStringLiteral(", "))
            + QStringLiteral(" FROM points WHERE session_id = ? ORDER BY number");
    case Read::NextPointNumber:
        return QStringLiteral(
            "SELECT coalesce(max(number), 0) + 1 FROM points WHERE session_id = ?");
    case Read::SessionsByIdRange:
        return QStringLiteral("SELECT id FROM sessions WHERE id >= ? AND id < ? ORDER BY id");
    }
    return QString();
}

QString listQuery(const SessionFilter &filter, const QString &relation,
                  const QStringList &extraColumns)
{
    QStringList where;
    if (!filter.uutSerial.isEmpty())
        where << QStringLiteral("s.uut_serial = ?");
    if (!filter.customer.isEmpty())
        where << QStringLiteral("s.customer = ?");
    if (filter.startedFrom.isValid())
        where << QStringLiteral("s.started_utc >= ?");
    if (filter.startedBefore.isValid())
        where << QStringLiteral("s.started_utc < ?");
    switch (filter.verdict) {
    case SessionFilter::Verdict::Any:
        break;
    case SessionFilter::Verdict::Pass:
        where << ClosedWithVerdict << QStringLiteral("NOT ") + AnyFailing << AnyCounted;
        break;
    case SessionFilter::Verdict::Fail:
        where << ClosedWithVerdict << AnyFailing;
        break;
    case SessionFilter::Verdict::Open:
        // The literal lets the partial index one_open_session answer it.
        where << QStringLiteral("s.state = 'open'");
        break;
    }
    // Always a range of an index, the first page's too (bound above every start).
    where << QStringLiteral("(s.started_utc, s.id) < (?, ?)");
    QStringList columns {QStringLiteral("s.id")};
    for (const QString &c : SessionColumns)
        columns << QStringLiteral("s.") + c;
    columns << QStringLiteral("CASE WHEN %1 THEN CASE WHEN %2 THEN 'fail' WHEN %3 THEN 'pass'"
                              " END END")
                   .arg(ClosedWithVerdict, AnyFailing, AnyCounted)
            << extraColumns;
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + relation + QStringLiteral(" s WHERE ") + where.join(QStringLiteral(" AND "))
        + QStringLiteral(" ORDER BY s.started_utc DESC, s.id DESC LIMIT ?");
}

} // namespace ResultsSchema
