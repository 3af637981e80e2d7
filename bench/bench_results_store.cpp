// The results database against bare SQL on the same file, in thread CPU time
// (the waits for the disk are nobody's code), both sides in turn in each
// iteration (sidebyside.h):
// - RecordPoint: ResultsStore::recordPoint (its own transaction, the next
//   number looked up, the point inserted, committed) against a prepared
//   INSERT of the same point with its BEGIN and COMMIT on a second connection
//   with the same settings (write-ahead log, synchronous FULL, foreign keys);
//   the triggers run on both. Budget: ratio <= 1.5.
// - OpenAndList: opening the store on a database of 100,000 sessions and
//   3,000,000 points and listing one UUT's sessions, against opening a bare
//   connection and running the same indexed query, reading every column.
//   Budget: ratio <= 1.2. The database is built once per run in a temporary
//   folder, in one transaction, through the store's own schema.

#include "sidebyside.h"
#include "verification/resultsschema.h"
#include "verification/resultsstore.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <cstdio>

namespace {

constexpr int Sessions = 100000;
constexpr int PointsPerSession = 30;
// Sessions has to stay a multiple of this, because openAndList expects exactly Sessions / UutCount
// rows, 100000 / 10000 = 10, for the one serial it lists.
constexpr int UutCount = 10000; // ten sessions of each
// Must match the five-digit, zero-padded form the bulk insert writes: sessions 5000, 15000 and so
// on up to 95000 get this serial.
const QString Listed = QStringLiteral("UUT-05000");

// Leaves the id and the start time unset; callers here read them only after startSession() has
// taken the session.
VerificationSession sampleSession(const QString &uutSerial)
{
    VerificationSession s;
    s.operatorName = QStringLiteral("Ivanova");
    s.labName = QStringLiteral("Lab 3");
    s.uutModel = QStringLiteral("ES0202/2");
    s.uutSerial = uutSerial;
    s.customer = QStringLiteral("Energo");
    s.temperatureC = QStringLiteral("21.5");
    s.humidityPercent = QStringLiteral("48");
    s.vrcSerial = 251204;
    s.vrcType = 1;
    s.vrcDesignation = QStringLiteral("VRC-R1");
    s.vrcFirmware = QStringLiteral("2.63");
    s.vrcImageSum = 1234567;
    s.tolerancePercent = QStringLiteral("1.5");
    s.toleranceDigits = 2;
    s.uncertaintyPercent = QStringLiteral("0.05");
    return s;
}

// A connection of its own, removed with it.
class Connection
{
public:
    // The counter gives each object a connection name of its own, since Qt replaces an existing
    // connection when a name is added twice.
    explicit Connection(const QString &path)
        : m_name(QStringLiteral("bench-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // Waits up to 5000 ms for a lock held by another connection: in recordPoint the store is
        // open on the same file.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    ~Connection()
    {
        // Qt wants no query or handle left on a connection when it is removed. Queries must
        // therefore be declared after their Connection, so that they are destroyed before it; the
        // handle used here is a temporary that dies with its statement.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // A failing statement is only printed; the caller is not told and carries on.
    void exec(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// One positional mark per column, in the order of PointColumns. bindPoint fills them by position
// with twelve values, so a column added or moved in the schema needs the same change there.
QString insertPointSql()
{
    QStringList marks;
    for (int i = 0; i < ResultsSchema::PointColumns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO points (") + ResultsSchema::PointColumns.join(u',')
        + QStringLiteral(") VALUES (") + marks.join(u',') + u')';
}

// The session and number come apart from the point, because one evaluated point is reused for many
// rows. Its voltage is dereferenced unchecked, so it must hold a value.
void bindPoint(QSqlQuery &q, const QString &session, int number, const VerificationPoint &p)
{
    int i = 0;
    for (const QVariant &v :
         {QVariant(session), QVariant(number), QVariant(*p.voltageV), QVariant(p.nominal10k),
          QVariant(p.readingText), QVariant(p.readingUnitPower), QVariant(p.readingOhms),
          QVariant(p.errorPercent), QVariant(p.limitPercent), QVariant(p.pass ? 1 : 0), QVariant(0),
          QVariant(p.takenUtc.toString(Qt::ISODateWithMs))})
        q.bindValue(i++, v);
}

void recordPoint(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.sqlite"));
    ResultsStore store;
    VerificationSession session = sampleSession(QStringLiteral("UUT-1"));
    if (!store.open(path) || !store.startSession(session)) {
        state.SkipWithError(qPrintable(store.lastError()));
        return;
    }
    // Evaluated once, before the loop, so that neither side's time includes it.
    const VerificationPoint point = *evaluatePoint(session, 1000, 1000, QStringLiteral("10.02"), 6,
                                                   QDateTime::currentDateTimeUtc());
    // The same text form as the store's own id, without braces: with foreign keys on, the bare
    // inserts must name the session's row exactly.
    const QString id = session.id.toString(QUuid::WithoutBraces);

    Connection bare(path);
    // SQLite keeps these two settings per connection, not in the file, so the bare connection has
    // to set them for itself. The write-ahead log is a property of the file and needs no
    // repeating.
    bare.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    bare.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Prepared once, so the baseline pays for running its statements and not for parsing them.
    QSqlQuery begin(bare.db()), insert(bare.db()), commit(bare.db());
    begin.prepare(QStringLiteral("BEGIN IMMEDIATE"));
    insert.prepare(insertPointSql());
    commit.prepare(QStringLiteral("COMMIT"));

    // The number last used in the session, shared by both sides because they add to the same one.
    // If the store has just written point 10, the bare side writes 11, and the store's next lookup
    // continues after that.
    int last = 0;
    bool ok = true;
    SideBySide run(state, 10);
    for (auto _ : state) {
        run.iteration(
            [&] {
                VerificationPoint p = point;
                // The call stands before "&& ok" so that it still runs after an earlier failure,
                // while one failure keeps ok false to the end. The store writes the number it
                // chose into p, hence the copy.
                ok = store.recordPoint(session.id, p) && ok;
                last = p.number;
            },
            [&] {
                bindPoint(insert, id, ++last, point);
                ok = begin.exec() && insert.exec() && commit.exec() && ok;
            });
    }
    if (!ok)
        state.SkipWithError("a point was not recorded");
    run.report(1.5);
}

// The large database, built once per run.
class LargeDatabase
{
public:
    // The local static is built on the first call and shared by openAndList and historyFirstPage.
    // Both call this before their loops, so the long build is in no measured time.
    static const QString &path()
    {
        static LargeDatabase db;
        return db.m_path;
    }

private:
    LargeDatabase()
    {
        m_path = m_dir.filePath(QStringLiteral("results.sqlite"));
        // The first session goes through the store, which makes the schema as
        // the program does; the others copy its fields.
        VerificationSession first = sampleSession(QStringLiteral("UUT-00000"));
        const VerificationPoint point = *evaluatePoint(first, 1000, 1000, QStringLiteral("10.02"),
                                                       6, QDateTime::currentDateTimeUtc());
        {
            // The block closes the store before the journal mode changes below: SQLite cannot
            // leave write-ahead logging while another connection has the file open.
            ResultsStore store;
            bool ok = store.open(m_path) && store.startSession(first);
            for (int n = 0; ok && n < PointsPerSession; ++n) {
                VerificationPoint p = point;
                ok = store.recordPoint(first.id, p);
            }
            if (!ok || !store.finishSession(first.id, first.startedUtc))
                std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
        }

        Connection c(m_path);
        // Both settings must precede BEGIN, as neither can be changed inside a transaction. Not
        // syncing risks only a temporary file that each run builds anew.
        c.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        c.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        c.exec(QStringLiteral("BEGIN"));
        QSqlQuery insertSession(c.db()), insertPoint(c.db()), finish(c.db());
        // Copies the first session's row, replacing only what differs. The marks are, in order,
        // the new id, the start time, the UUT's serial and the id of the row copied. The SELECT
        // list must follow the order of SessionColumns. The row goes in as open and is finished
        // after its points, the same order as through the store.
        insertSession.prepare(QStringLiteral("INSERT INTO sessions (id, ")
                              + ResultsSchema::SessionColumns.join(u',')
                              + QStringLiteral(") SELECT ?, 'open', ?, NULL, operator, lab_name,"
                                               " uut_model, ?, customer, temperature_c,"
                                               " humidity_percent, vrc_serial, vrc_type,"
                                               " vrc_designation, vrc_firmware, vrc_image_sum,"
                                               " 'manual', NULL, NULL, tolerance_percent,"
                                               " tolerance_digits, uncertainty_percent,"
                                               " decision_rule, NULL, NULL FROM sessions"
                                               " WHERE id = ?"));
        insertPoint.prepare(insertPointSql());
        finish.prepare(QStringLiteral(
            "UPDATE sessions SET state = 'finished', finished_utc = ? WHERE id = ?"));
        const QString template_ = first.id.toString(QUuid::WithoutBraces);
        // Starts lie ten minutes apart, so no two copied sessions share one: i = 1 starts at 08:10
        // on 1 January 2020, i = 144 at 08:00 the next day.
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 1; i < Sessions; ++i) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString when = start.addSecs(qint64(i) * 600).toString(Qt::ISODateWithMs);
            insertSession.bindValue(0, id);
            insertSession.bindValue(1, when);
            // For i = 15000 the remainder is 5000, which is written as UUT-05000.
            insertSession.bindValue(
                2, QStringLiteral("UUT-%1").arg(i % UutCount, 5, 10, QLatin1Char('0')));
            insertSession.bindValue(3, template_);
            insertSession.exec();
            for (int n = 1; n <= PointsPerSession; ++n) {
                bindPoint(insertPoint, id, n, point);
                insertPoint.exec();
            }
            finish.bindValue(0, when);
            finish.bindValue(1, id);
            finish.exec();
        }
        c.exec(QStringLiteral("COMMIT"));
        // Possible only after the COMMIT. The mode stays in the file, so later connections find it
        // in write-ahead logging.
        c.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        QSqlQuery count(c.db());
        // A full build prints 100000 sessions, the first one included, and 3000000 points; smaller
        // figures mean that inserts failed.
        count.exec(QStringLiteral(
            "SELECT (SELECT count(*) FROM sessions), (SELECT count(*) FROM points)"));
        count.next();
        std::fprintf(stderr, "built %s: %lld sessions, %lld points\n", qPrintable(m_path),
                     count.value(0).toLongLong(), count.value(1).toLongLong());
    }

    QTemporaryDir m_dir;
    QString m_path;
};

void openAndList(benchmark::State &state)
{
    const QString &path = LargeDatabase::path();
    const QString listing = ResultsSchema::readQuery(ResultsSchema::Read::SessionsOfUut);
    qsizetype listed = 0;
    qsizetype bareListed = 0;
    SideBySide run(state, 20);
    for (auto _ : state) {
        run.iteration(
            [&] {
                // Made anew each time, so that opening and closing are measured along with the
                // listing, as they are for the bare connection.
                ResultsStore store;
                QList<VerificationSession> sessions;
                if (store.open(path) && store.sessionsOfUut(Listed, sessions))
                    listed = sessions.size();
            },
            [&] {
                Connection c(path);
                QSqlQuery q(c.db());
                // Keeps Qt from caching rows for backward steps; it has to be set before the query
                // is prepared.
                q.setForwardOnly(true);
                q.prepare(listing);
                q.addBindValue(Listed);
                q.exec();
                qsizetype rows = 0;
                const int columns = q.record().count();
                while (q.next()) {
                    for (int i = 0; i < columns; ++i)
                        benchmark::DoNotOptimize(q.value(i));
                    ++rows;
                }
                bareListed = rows;
            });
    }
    // Guards against timing a side that read nothing or too little.
    if (listed != Sessions / UutCount || bareListed != listed)
        state.SkipWithError("the listing is not the UUT's ten sessions");
    run.report(1.2);
}

// The history window's first page: the newest 200 sessions of the whole
// store with their verdicts, what it shows when it opens. Budget: within one
// frame at 60 Hz (ratio = median / 16.7 ms); the rest is read as it scrolls.
void historyFirstPage(benchmark::State &state)
{
    constexpr double FrameMs = 1000.0 / 60;
    const QString &path = LargeDatabase::path();
    // Opened once outside the loop: only the listing is timed.
    ResultsStore store;
    if (!store.open(path)) {
        state.SkipWithError("the large database does not open");
        return;
    }
    std::vector<double> times;
    qsizetype rows = 0;
    for (auto _ : state) {
        // Wall time, unlike the two benchmarks above, because the budget is a frame the user waits
        // for.
        const auto start = std::chrono::steady_clock::now();
        QList<SessionSummary> page;
        if (!store.listSessions(SessionFilter(), std::nullopt, 200, page)) {
            state.SkipWithError("the history cannot be listed");
            return;
        }
        rows = page.size();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        state.SetIterationTime(took.count());
    }
    if (rows != 200)
        state.SkipWithError("the first page is not 200 sessions");
    // With 50 iterations this takes the 26th smallest time. A median of 8.35 ms would give a ratio
    // of about 0.5.
    std::sort(times.begin(), times.end());
    const double medianMs = times[times.size() / 2] * 1000;
    state.counters["page_ms"] = medianMs;
    state.counters["ratio"] = medianMs / FrameMs;
    state.counters["budget"] = 1;
}

} // namespace

// The session grows with every point, so a fixed count keeps its final size the same from run to
// run.
BENCHMARK(recordPoint)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(openAndList)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(historyFirstPage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

int main(int argc, char **argv)
{
    // Qt needs the application object to load its SQL driver plugins.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
