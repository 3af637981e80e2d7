#include "verification/resultsschema.h"

#include "verification/sessionfilter.h"
#include "verification/sessionrow.h"

#include <algorithm>

namespace ResultsSchema {

namespace {
// The columns of the first version, which its triggers name: a migration
// never changes with the program's later columns.
const QStringList FirstSessionColumns = {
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

const QStringList FirstPointColumns = {
    QStringLiteral("session_id"),    QStringLiteral("number"),
    QStringLiteral("voltage_v"),     QStringLiteral("nominal_10k"),
    QStringLiteral("reading_text"),  QStringLiteral("reading_unit_power"),
    QStringLiteral("reading_ohms"),  QStringLiteral("error_percent"),
    QStringLiteral("limit_percent"), QStringLiteral("pass"),
    QStringLiteral("struck"),        QStringLiteral("taken_utc"),
};
} // namespace

// Version 4 added the laboratory's address, and each point's source and
// the record of its striking out.
const QStringList SessionColumns
    = FirstSessionColumns + QStringList {QStringLiteral("lab_address")};

const QStringList PointColumns = FirstPointColumns
    + QStringList {QStringLiteral("source"),        QStringLiteral("program_slot"),
                   QStringLiteral("program_name"),  QStringLiteral("struck_utc"),
                   QStringLiteral("struck_reason"), QStringLiteral("struck_by")};

const QStringList Tables = {QStringLiteral("sessions"), QStringLiteral("points"),
                            QStringLiteral("outbox"), QStringLiteral("session_events")};

const QStringList EventColumns
    = {QStringLiteral("session_id"), QStringLiteral("number"), QStringLiteral("kind"),
       QStringLiteral("at_utc"), QStringLiteral("detail")};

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

// An open session may change `changeable` of its `columns` and end as
// finished or abandoned; nothing else of it changes.
QString openSessionTrigger(const QStringList &columns, const QStringList &changeable,
                           const char *message)
{
    return QStringLiteral("CREATE TRIGGER sessions_open_update BEFORE UPDATE ON sessions"
                          " WHEN OLD.state = 'open' AND NOT (NEW.state IN ('open', 'finished', "
                          "'abandoned') AND ")
        + unchanged(QStringList {QStringLiteral("id")} + columns,
                    QStringList {QStringLiteral("state"), QStringLiteral("finished_utc")}
                        + changeable)
        + QStringLiteral(") BEGIN ") + abort(message) + QStringLiteral(" END");
}

// A closed session is never changed; a finished one may be withdrawn with a
// reason, and nothing else of it changes.
QString closedSessionTrigger(const QStringList &columns)
{
    return QStringLiteral("CREATE TRIGGER sessions_closed_update BEFORE UPDATE ON sessions"
                          " WHEN OLD.state <> 'open' AND NOT (OLD.state = 'finished'"
                          " AND NEW.state = 'withdrawn' AND NEW.withdrawn_utc IS NOT NULL"
                          " AND coalesce(length(trim(NEW.withdrawal_reason)), 0) > 0 AND ")
        + unchanged(QStringList {QStringLiteral("id")} + columns,
                    {QStringLiteral("state"), QStringLiteral("withdrawn_utc"),
                     QStringLiteral("withdrawal_reason")})
        + QStringLiteral(") BEGIN ")
        + abort("a finished, abandoned or withdrawn session is never changed, "
                "except that a finished one may be withdrawn with a reason")
        + QStringLiteral(" END");
}

QStringList firstVersion()
{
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

        // An open session may change its details; its identity, start and
        // reference stay.
        openSessionTrigger(FirstSessionColumns,
                           {QStringLiteral("operator"), QStringLiteral("lab_name"),
                            QStringLiteral("uut_model"), QStringLiteral("uut_serial"),
                            QStringLiteral("customer"), QStringLiteral("temperature_c"),
                            QStringLiteral("humidity_percent"), QStringLiteral("method"),
                            QStringLiteral("program_slot"), QStringLiteral("program_name"),
                            QStringLiteral("tolerance_percent"), QStringLiteral("tolerance_digits"),
                            QStringLiteral("uncertainty_percent")},
                           "an open session keeps its identity, start and reference, and ends "
                           "finished or abandoned"),
        closedSessionTrigger(FirstSessionColumns),
        QStringLiteral(
            "CREATE TRIGGER points_closed_update BEFORE UPDATE ON points"
            " WHEN (SELECT state FROM sessions WHERE id = OLD.session_id) IS NOT 'open' BEGIN ")
            + abort("the points of a finished, abandoned or withdrawn session are never changed")
            + QStringLiteral(" END"),
        // A point of an open session is only ever struck out.
        QStringLiteral("CREATE TRIGGER points_open_update BEFORE UPDATE ON points"
                       " WHEN NOT (NEW.struck = 1 AND ")
            + unchanged(FirstPointColumns, {QStringLiteral("struck")}) + QStringLiteral(") BEGIN ")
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

// The outbox of the lab's results server: what is to be pushed, in order,
// queued in the transaction that closes or withdraws a session. Sessions
// closed before this version are queued by the migration, oldest first, so
// a bench joining a server later brings its whole history. Rows are never
// deleted; a push or a refusal is noted on its row.
QStringList thirdVersion()
{
    return {
        QStringLiteral("CREATE TABLE outbox ("
                       " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " kind TEXT NOT NULL CHECK (kind IN ('session', 'withdrawal')),"
                       " session_id TEXT NOT NULL REFERENCES sessions (id),"
                       " queued_utc TEXT NOT NULL,"
                       " attempts INTEGER NOT NULL DEFAULT 0 CHECK (attempts >= 0),"
                       " last_error TEXT,"
                       " pushed_utc TEXT,"
                       " refused_utc TEXT,"
                       " CHECK (pushed_utc IS NULL OR refused_utc IS NULL))"),
        // The queue in order, and what is not yet pushed, found by a range of
        // an index rather than a scan (NULL is a key like any other).
        QStringLiteral("CREATE INDEX outbox_waiting ON outbox (pushed_utc, refused_utc, seq)"),
        QStringLiteral("CREATE INDEX outbox_by_session ON outbox (session_id, pushed_utc)"),
        QStringLiteral("CREATE TRIGGER outbox_never_deleted BEFORE DELETE ON outbox BEGIN ")
            + abort("the outbox is never emptied by deleting") + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER outbox_kept BEFORE UPDATE ON outbox"
                       " WHEN NOT (NEW.seq IS OLD.seq AND NEW.kind IS OLD.kind"
                       " AND NEW.session_id IS OLD.session_id AND NEW.queued_utc IS OLD.queued_utc"
                       " AND OLD.pushed_utc IS NULL AND OLD.refused_utc IS NULL) BEGIN ")
            + abort("an outbox entry keeps what it queued, and a push or refusal stays noted")
            + QStringLiteral(" END"),
        QStringLiteral("INSERT INTO outbox (kind, session_id, queued_utc)"
                       " SELECT 'session', id, coalesce(finished_utc, started_utc) FROM sessions"
                       " WHERE state <> 'open' ORDER BY coalesce(finished_utc, started_utc), id"),
        QStringLiteral("INSERT INTO outbox (kind, session_id, queued_utc)"
                       " SELECT 'withdrawal', id, withdrawn_utc FROM sessions"
                       " WHERE state = 'withdrawn' ORDER BY withdrawn_utc, id"),
    };
}

// The laboratory's address, each point's source and the record of its
// striking out, the events of a session (taking it up again after a crash),
// and one open session per window rather than one in all: a window holds its
// open session by a lock beside the database. Once started, what decides a
// session's verdict (tolerance, uncertainty, decision rule) and the
// laboratory stay as recorded. The triggers that name columns are made anew
// with this version's columns.
QStringList fourthVersion()
{
    return {
        QStringLiteral("ALTER TABLE sessions ADD COLUMN lab_address TEXT"),
        QStringLiteral("ALTER TABLE points ADD COLUMN source TEXT"
                       " CHECK (source IS NULL OR source IN ('program', 'entry'))"),
        QStringLiteral("ALTER TABLE points ADD COLUMN program_slot INTEGER"
                       " CHECK (program_slot IS NULL OR program_slot BETWEEN 1 AND 10)"),
        QStringLiteral("ALTER TABLE points ADD COLUMN program_name TEXT"),
        QStringLiteral("ALTER TABLE points ADD COLUMN struck_utc TEXT"),
        QStringLiteral("ALTER TABLE points ADD COLUMN struck_reason TEXT"),
        QStringLiteral("ALTER TABLE points ADD COLUMN struck_by TEXT"),
        QStringLiteral("CREATE TABLE session_events ("
                       " session_id TEXT NOT NULL REFERENCES sessions (id),"
                       " number INTEGER NOT NULL CHECK (number >= 1),"
                       " kind TEXT NOT NULL CHECK (kind IN ('resumed')),"
                       " at_utc TEXT NOT NULL,"
                       " detail TEXT NOT NULL,"
                       " PRIMARY KEY (session_id, number))"),

        QStringLiteral("DROP INDEX one_open_session"),
        QStringLiteral("CREATE INDEX open_sessions ON sessions (state) WHERE state = 'open'"),
        QStringLiteral("DROP TRIGGER sessions_insert_new"),
        QStringLiteral("CREATE TRIGGER sessions_insert_new BEFORE INSERT ON sessions"
                       " WHEN EXISTS (SELECT 1 FROM sessions WHERE id = NEW.id) BEGIN ")
            + abort("a session is never replaced") + QStringLiteral(" END"),
        QStringLiteral("DROP TRIGGER sessions_open_update"),
        openSessionTrigger(SessionColumns,
                           {QStringLiteral("operator"), QStringLiteral("uut_model"),
                            QStringLiteral("uut_serial"), QStringLiteral("customer"),
                            QStringLiteral("temperature_c"), QStringLiteral("humidity_percent"),
                            QStringLiteral("method"), QStringLiteral("program_slot"),
                            QStringLiteral("program_name")},
                           "an open session keeps its identity, start, reference, laboratory and "
                           "tolerance, and ends finished or abandoned"),
        QStringLiteral("DROP TRIGGER sessions_closed_update"),
        closedSessionTrigger(SessionColumns),
        // A point is struck out only after it was recorded, and a program
        // names its slot.
        QStringLiteral("CREATE TRIGGER points_insert_whole BEFORE INSERT ON points"
                       " WHEN NEW.struck <> 0 OR NEW.struck_utc IS NOT NULL"
                       " OR NEW.struck_reason IS NOT NULL OR NEW.struck_by IS NOT NULL"
                       " OR (NEW.source IS 'program') <> (NEW.program_slot IS NOT NULL) BEGIN ")
            + abort("a point is recorded whole with its source, and struck out only afterwards")
            + QStringLiteral(" END"),
        // Striking out says when, by whom and why.
        QStringLiteral("DROP TRIGGER points_open_update"),
        QStringLiteral("CREATE TRIGGER points_open_update BEFORE UPDATE ON points"
                       " WHEN NOT (OLD.struck = 0 AND NEW.struck = 1 AND NEW.struck_utc IS NOT NULL"
                       " AND coalesce(length(trim(NEW.struck_reason)), 0) > 0"
                       " AND NEW.struck_by IS NOT NULL AND ")
            + unchanged(PointColumns,
                        {QStringLiteral("struck"), QStringLiteral("struck_utc"),
                         QStringLiteral("struck_reason"), QStringLiteral("struck_by")})
            + QStringLiteral(") BEGIN ")
            + abort("a recorded point is only ever struck out, with its time, operator and "
                    "reason")
            + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER events_never_deleted BEFORE DELETE ON session_events BEGIN ")
            + abort("session events are never deleted") + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER events_never_changed BEFORE UPDATE ON session_events BEGIN ")
            + abort("session events are never changed") + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER events_insert_open BEFORE INSERT ON session_events"
                       " WHEN (SELECT state FROM sessions WHERE id = NEW.session_id) IS NOT 'open'"
                       " OR EXISTS (SELECT 1 FROM session_events"
                       " WHERE session_id = NEW.session_id AND number = NEW.number) BEGIN ")
            + abort("events are added only to an open session, never over another")
            + QStringLiteral(" END"),
    };
}

// What sessionVerdict() decides, over the points of the session `s`.
const QString ClosedWithVerdict = QStringLiteral("s.state IN ('finished', 'withdrawn')");
const QString AnyFailing = QStringLiteral(
    "EXISTS (SELECT 1 FROM points p WHERE p.session_id = s.id AND p.struck = 0 AND p.pass = 0)");
const QString AnyCounted
    = QStringLiteral("EXISTS (SELECT 1 FROM points p WHERE p.session_id = s.id AND p.struck = 0)");

// Not yet on the lab's server: waiting in the outbox, or refused there.
const QString Unpushed = QStringLiteral(
    "EXISTS (SELECT 1 FROM outbox o WHERE o.session_id = s.id AND o.pushed_utc IS NULL)");

} // namespace

QStringList migration(int from)
{
    switch (from) {
    case 1:
        return firstVersion();
    case 2:
        return secondVersion();
    case 3:
        return thirdVersion();
    case 4:
        return fourthVersion();
    default:
        return {};
    }
}

QString readQuery(Read which)
{
    const QString session = QStringLiteral("SELECT id, ")
        + SessionColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM sessions");
    switch (which) {
    case Read::OpenSessions:
        // The literal lets the partial index open_sessions answer it.
        return session + QStringLiteral(" WHERE state = 'open' ORDER BY started_utc, id");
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
    case Read::EventsOfSession:
        return QStringLiteral("SELECT ") + EventColumns.join(QStringLiteral(", "))
            + QStringLiteral(" FROM session_events WHERE session_id = ? ORDER BY number");
    case Read::NextEventNumber:
        return QStringLiteral(
            "SELECT coalesce(max(number), 0) + 1 FROM session_events WHERE session_id = ?");
    case Read::SessionsByIdRange:
        return QStringLiteral("SELECT id FROM sessions WHERE id >= ? AND id < ? ORDER BY id");
    case Read::NextInOutbox:
        return QStringLiteral("SELECT seq, kind, session_id, attempts FROM outbox"
                              " WHERE pushed_utc IS NULL AND refused_utc IS NULL"
                              " ORDER BY seq LIMIT 1");
    case Read::OutboxCounts:
        return QStringLiteral("SELECT count(*), count(refused_utc) FROM outbox"
                              " WHERE pushed_utc IS NULL");
    case Read::SessionPushed:
        return QStringLiteral("SELECT 1 FROM outbox WHERE session_id = ? AND kind = 'session'"
                              " AND pushed_utc IS NOT NULL");
    case Read::LastRefusal:
        return QStringLiteral("SELECT last_error FROM outbox"
                              " WHERE pushed_utc IS NULL AND refused_utc IS NOT NULL"
                              " ORDER BY seq DESC LIMIT 1");
    }
    return QString();
}

QString pendingColumn()
{
    return QStringLiteral("s.state = 'open' OR ") + Unpushed;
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
    if (filter.pendingOnly)
        where << QStringLiteral("(s.state = 'open' OR %1)").arg(Unpushed);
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
        // The literal lets the partial index open_sessions answer it.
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

QVariantList listValues(const SessionFilter &filter, const std::optional<SessionKey> &after,
                        int limit)
{
    using namespace SessionRow;
    // Above every start time the stores write: its digits sort below '~'.
    static const QString AfterEveryStart = QStringLiteral("~");
    QVariantList values;
    if (!filter.uutSerial.isEmpty())
        values << filter.uutSerial;
    if (!filter.customer.isEmpty())
        values << filter.customer;
    if (filter.startedFrom.isValid())
        values << timeText(filter.startedFrom);
    if (filter.startedBefore.isValid())
        values << timeText(filter.startedBefore);
    values << (after ? textValue(timeText(after->startedUtc)) : QVariant(AfterEveryStart))
           << (after ? textValue(idText(after->id)) : textValue(QString())) << limit;
    return values;
}

std::optional<std::pair<QString, QString>> idRange(const QString &hexPrefix)
{
    // ASCII only: QChar::isDigit() takes the digits of every script.
    const auto hex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (hexPrefix.isEmpty() || hexPrefix.size() > 32
        || !std::all_of(hexPrefix.cbegin(), hexPrefix.cend(), hex))
        return std::nullopt;
    // The dashes of the 8-4-4-4-12 groups put in, lower case as ids are
    // written; the ids that begin so are [from, from + 'g'): 'g' sorts above
    // every hex digit and the dash.
    QString from;
    for (int i = 0; i < hexPrefix.size(); ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            from += u'-';
        from += hexPrefix.at(i).toLower();
    }
    return std::make_pair(from, from + u'g');
}

} // namespace ResultsSchema
