// Pushing the outbox to the lab's results server against inserting the same
// rows directly, in wall time (the work is the server's and the network's as
// much as ours), on a server of the benchmark's own started durable (fsync
// and synchronous commits on), both sides in turn in each iteration:
// - figure: OutboxPusher::pushNow() on a bench database of 1,000 finished
//   sessions of 60 points (each read from the bench's database, pushed in
//   its own transaction, and marked pushed there);
// - baseline: the same sessions, already in memory, each inserted on a bare
//   connection in a transaction of its own: the session's row, its 60 points
//   in one INSERT, COMMIT.
// Each side writes into a fresh database of the server's schema. Budget:
// ratio <= 1.5.

#include "labserver/labstore.h"
#include "labsync/outboxpusher.h"
#include "pgserver.h"
#include "verification/resultsschema.h"
#include "verification/resultsstore.h"
#include "verification/sessionrow.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int Sessions = 1000;
constexpr int PointsPerSession = 60;

VerificationSession sampleSession(int n)
{
    VerificationSession s;
    s.startedUtc = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(600 * n);
    s.operatorName = QStringLiteral("Ivanova");
    s.labName = QStringLiteral("Lab 3");
    s.uutModel = QStringLiteral("ES0202/2");
    s.uutSerial = QStringLiteral("UUT-%1").arg(n % 100, 3, 10, QLatin1Char('0'));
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

// The bench's database, built once: the sessions recorded and finished as
// the window records them, so that each waits in the outbox.
bool buildBenchDatabase(const QString &path, QList<VerificationSession> &sessions)
{
    ResultsStore store;
    store.relaxCommits(); // building it is not what is measured
    if (!store.open(path))
        return false;
    for (int n = 0; n < Sessions; ++n) {
        VerificationSession s = sampleSession(n);
        if (!store.startSession(s))
            return false;
        for (int p = 0; p < PointsPerSession; ++p) {
            VerificationPoint point
                = *evaluatePoint(s, 1000, 1000 + p, QString::number(10.0 + 0.01 * (p % 40), 'f', 2),
                                 6, s.startedUtc.addSecs(p + 1));
            point.source = PointSource::Entry;
            if (!store.recordPoint(s.id, point))
                return false;
        }
        if (!store.finishSession(s.id, s.startedUtc.addSecs(PointsPerSession + 10)))
            return false;
        std::optional<VerificationSession> whole;
        if (!store.loadSession(s.id, whole) || !whole)
            return false;
        sessions.append(*whole);
    }
    return true;
}

// A fresh database with the server's schema, made by the store's first contact.
QString freshDatabase(PgServer &server, const QString &name)
{
    if (!server.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
        return QString();
    const QString conn = server.connInfo(QStringLiteral("postgres"), name);
    LabStore schema;
    return schema.open(conn) ? conn : QString();
}

// The baseline's inserts, prepared once on a bare connection.
class DirectInsert
{
public:
    explicit DirectInsert(const QString &conn)
        : m_name(QStringLiteral("direct-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setConnectOptions(conn);
        m_ok = db.open();
        m_session = std::make_unique<QSqlQuery>(db);
        m_points = std::make_unique<QSqlQuery>(db);
        // No withdrawal columns on the server; the bench is the login's.
        QStringList sessionColumns {QStringLiteral("id")};
        for (const QString &c : ResultsSchema::SessionColumns) {
            if (!c.startsWith(QLatin1String("withdraw")))
                sessionColumns << c;
        }
        sessionColumns << QStringLiteral("point_count");
        m_ok = m_ok
            && m_session->prepare(QStringLiteral("INSERT INTO sessions (%1) VALUES (%2)")
                                      .arg(sessionColumns.join(u','),
                                           SessionRow::placeholders(int(sessionColumns.size()))));
        QStringList rows;
        const QString row
            = u'(' + SessionRow::placeholders(int(ResultsSchema::PointColumns.size())) + u')';
        for (int i = 0; i < PointsPerSession; ++i)
            rows << row;
        m_ok = m_ok
            && m_points->prepare(QStringLiteral("INSERT INTO points (%1) VALUES %2")
                                     .arg(ResultsSchema::PointColumns.join(u','), rows.join(u',')));
    }
    ~DirectInsert()
    {
        m_session.reset();
        m_points.reset();
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }

    bool insert(const VerificationSession &s)
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!db.transaction())
            return false;
        const QList<QVariant> all = SessionRow::sessionValues(s);
        QList<QVariant> values {all.first()};
        for (int i = 0; i < ResultsSchema::SessionColumns.size(); ++i) {
            if (!ResultsSchema::SessionColumns[i].startsWith(QLatin1String("withdraw")))
                values << all[i + 1];
        }
        values << int(s.points.size());
        for (int i = 0; i < values.size(); ++i)
            m_session->bindValue(i, values[i]);
        int at = 0;
        const QString id = SessionRow::idText(s.id);
        for (const VerificationPoint &p : s.points) {
            for (const QVariant &v : SessionRow::pointValues(id, p))
                m_points->bindValue(at++, v);
        }
        if (!m_session->exec() || !m_points->exec()) {
            db.rollback();
            return false;
        }
        return db.commit();
    }

private:
    static inline int s_count = 0;
    QString m_name;
    bool m_ok = false;
    std::unique_ptr<QSqlQuery> m_session;
    std::unique_ptr<QSqlQuery> m_points;
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void pushSessions(benchmark::State &state)
{
    if (const QString missing = PgServer::missingReason(); !missing.isEmpty()) {
        state.SkipWithError(qPrintable(missing));
        return;
    }
    PgServer server(true);
    QTemporaryDir dir;
    const QString built = dir.filePath(QStringLiteral("built.sqlite"));
    QList<VerificationSession> sessions;
    if (!server.start() || !buildBenchDatabase(built, sessions)) {
        state.SkipWithError("the server or the bench database cannot be made");
        return;
    }
    std::vector<double> figures;
    std::vector<double> baselines;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const QString bench = dir.filePath(QStringLiteral("bench-%1.sqlite").arg(round));
        const QString pushTo = freshDatabase(server, QStringLiteral("push_%1").arg(round));
        const QString directTo = freshDatabase(server, QStringLiteral("direct_%1").arg(round));
        if (!QFile::copy(built, bench) || pushTo.isEmpty() || directTo.isEmpty()) {
            state.SkipWithError("a database for the round cannot be made");
            return;
        }
        const auto push = [&] {
            OutboxPusher pusher(bench, pushTo);
            const auto start = std::chrono::steady_clock::now();
            const bool empty = pusher.pushNow();
            const double took = seconds(start);
            return empty && pusher.status().unpushed == 0 ? took : -1.0;
        };
        const auto direct = [&] {
            DirectInsert insert(directTo);
            if (!insert.ok())
                return -1.0;
            const auto start = std::chrono::steady_clock::now();
            for (const VerificationSession &s : std::as_const(sessions)) {
                if (!insert.insert(s))
                    return -1.0;
            }
            return seconds(start);
        };
        double figure = 0;
        double baseline = 0;
        if (round % 2) {
            figure = push();
            baseline = direct();
        } else {
            baseline = direct();
            figure = push();
        }
        if (figure < 0 || baseline < 0) {
            state.SkipWithError("a side failed");
            return;
        }
        figures.push_back(figure);
        baselines.push_back(baseline);
        state.SetIterationTime(figure);
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < figures.size(); ++i)
        ratios.push_back(figures[i] / baselines[i]);
    std::sort(ratios.begin(), ratios.end());
    std::sort(figures.begin(), figures.end());
    std::sort(baselines.begin(), baselines.end());
    state.counters["push_ms"] = figures[figures.size() / 2] * 1000;
    state.counters["direct_ms"] = baselines[baselines.size() / 2] * 1000;
    state.counters["ratio"] = ratios[ratios.size() / 2];
    state.counters["budget"] = 1.5;
}

} // namespace

BENCHMARK(pushSessions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
