// vrc-cli results with the lab's results server: run as a user runs it,
// against a PostgreSQL server of the test's own that is down, stalls or
// answers; never longer than its time limits, one line on standard error.
#include "pgserver.h"
#include "testmain.h"

#include "labserver/labstore.h"
#include "labsync/outboxpusher.h"
#include "verification/resultsstore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A fixed time with half a second in it. The sessions count from here in whole minutes: number 0
// starts at 10:00:00.500, number 10 at 10:10:00.500.
const QDateTime Start(QDate(2026, 4, 6), QTime(10, 0, 0, 500), Qt::UTC);

// One finished run of the tool. Besides its output it keeps the elapsed time, since a right answer
// that comes too late is a failure here.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
};

// Finished sessions of UUT MG-1, one point each: their report numbers.
QStringList recordSessions(ResultsStore &store, int count, int first = 0)
{
    // An empty list tells the caller that the store refused something. Session n starts n minutes
    // after Start, so a higher `first` makes sessions that are newer than those recorded before.
    QStringList numbers;
    for (int n = first; n < first + count; ++n) {
        VerificationSession s;
        s.startedUtc = Start.addSecs(60 * n);
        s.operatorName = QStringLiteral("Ivanova");
        s.uutModel = QStringLiteral("ES0202/2");
        s.uutSerial = QStringLiteral("MG-1");
        s.vrcFirmware = QStringLiteral("2.63");
        s.tolerancePercent = QStringLiteral("1.5");
        if (!store.startSession(s))
            return {};
        // The nominal value counts in steps of 10 kOhm: 1000 of them are 10 MOhm. The reading "10"
        // with unit power 6 is the same value, so the point has no error.
        VerificationPoint p = *evaluatePoint(s, 1000, 1000, QStringLiteral("10"), 6, s.startedUtc);
        p.source = PointSource::Entry;
        if (!store.recordPoint(s.id, p) || !store.finishSession(s.id, s.startedUtc.addSecs(30)))
            return {};
        // The report number is formed here again by the tool's rule. Id128 gives the UUID as 32
        // hex digits without dashes, and the first ten go in capitals: 1a2b3c4d-5e01... becomes
        // VR-1A2B3C4D5E.
        numbers << QStringLiteral("VR-")
                + QString::fromLatin1(s.id.toByteArray(QUuid::Id128)).left(10).toUpper();
    }
    return numbers;
}

} // namespace

// One PostgreSQL server serves the whole class, while init gives each test and data row a database
// without tables and a home folder with two finished sessions. The tests bring the server into the
// state they need, start the tool against it and check status, output and time. A test may leave
// the server stopped, as init starts it again.
class TestCliLab : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer> m_server;
    // Replaced in init; the folder of the previous test is removed with the object.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_db;
    QStringList m_mine; // this bench's report numbers, oldest first
    // Counts up over the whole class, so no database name comes twice: clilab_1, clilab_2 and so
    // on.
    int m_databases = 0;

    // Where the tool looks below XDG_DATA_HOME, which start() points at m_home. If the two parted,
    // the tool would find no sessions of this bench.
    QString localPath() const
    {
        return m_home->filePath(QStringLiteral("Kavrin/QX/results.sqlite"));
    }
    // Names the database of the current test, so it is of use only once init has set m_db.
    QString connInfo() const { return m_server->connInfo(QStringLiteral("postgres"), m_db); }

    // The tool, with the server `server` and the statement limit `timeout`;
    // started, not waited for.
    std::unique_ptr<QProcess> start(const QString &server, const QStringList &args, int timeout = 4)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = PgServer::environment();
        // Both folders lead away from the data and settings of the user who runs the tests. The
        // fixed time zone keeps printed times the same everywhere.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->path());
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("VRC_LAB_TIMEOUT"), QString::number(timeout));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(VRC_CLI_PATH),
                       QStringList {QStringLiteral("--results-server"), server} + args);
        // The process may still be running. The caller has to keep the pointer until finish() is
        // done, because destroying a QProcess kills its program.
        return process;
    }

    // The caller starts the clock before the tool, so the time covers the start and whatever the
    // test did while the tool was running.
    static Run finish(QProcess &process, const QElapsedTimer &clock)
    {
        // Two minutes, well above the 30 seconds the tests allow: a slow tool then fails on its
        // time, with its output at hand to explain it.
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError(),
                clock.elapsed()};
    }

    Run run(const QString &server, const QStringList &args, int timeout = 4)
    {
        QElapsedTimer clock;
        clock.start();
        const auto process = start(server, args, timeout);
        return finish(*process, clock);
    }

private slots:
    void initTestCase()
    {
        // A skip here skips the whole class, so the tests need not ask for the server programs
        // themselves.
        if (const QString missing = PgServer::missingReason(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_server = std::make_unique<PgServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // A row that tests a closed server stops it, and the next one needs it back.
        if (!m_server->isRunning())
            QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        m_db = QStringLiteral("clilab_%1").arg(++m_databases);
        // The database stays without tables. The "no schema" row depends on that; tests that need
        // the tables make them.
        QVERIFY(m_server->exec(QStringLiteral("CREATE DATABASE %1").arg(m_db)));
        ResultsStore store;
        // The store lives only until the end of init, so it is closed before the tool opens the
        // same file.
        QVERIFY(store.open(localPath()));
        m_mine = recordSessions(store, 2);
        QCOMPARE(m_mine.size(), 2);
    }

    // The server out of reach: this bench's own sessions, one line that
    // says the lab's were not read, and success where they answered.
    void serverDownLeavesThisBenchsSessions_data()
    {
        QTest::addColumn<QString>("server"); // "closed", "silent", or "no schema"
        QTest::addColumn<QStringList>("args"); // "MINE" is this bench's newest
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // a part of standard output
        QTest::addColumn<QString>("err"); // a part of the one line on standard error
        const QStringList list {QStringLiteral("results"), QStringLiteral("list")};
        QTest::newRow("list, nothing listens") << "closed" << list << 0 << "MINE"
                                               << "cannot be reached";
        QTest::newRow("list, a peer that never answers") << "silent" << list << 0 << "MINE"
                                                         << "cannot be reached";
        // Reading never makes the schema, superuser or not.
        QTest::newRow("list, no schema") << "no schema" << list << 0 << "MINE"
                                         << "packaging/postgresql/schema.sql";
        QTest::newRow("show") << "closed"
                              << QStringList {QStringLiteral("results"), QStringLiteral("show"),
                                              QStringLiteral("MINE")}
                              << 0 << "MINE"
                              << "cannot be reached";
        // The list of this bench does not have the ID, and the server cannot be asked, so the one
        // line must say both. The empty text expected on standard output is found in any output
        // and asks for nothing.
        QTest::newRow("show another bench's")
            << "closed"
            << QStringList {QStringLiteral("results"), QStringLiteral("show"),
                            QStringLiteral("abcdef")}
            << 1 << ""
            << "No session";
    }

    void serverDownLeavesThisBenchsSessions()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTcpServer silent;
        QString conn;
        if (server == QLatin1String("closed")) {
            // The connection text is still that of the stopped server, so the tool meets a port
            // where nobody listens.
            QVERIFY(m_server->stop());
            conn = connInfo();
        } else if (server == QLatin1String("silent")) {
            // Takes the connection and never says a word.
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            conn
                = QStringLiteral("host=127.0.0.1 port=%1 dbname=x user=x").arg(silent.serverPort());
        } else {
            conn = connInfo();
        }
        // The rows are built before init records the sessions, so "MINE" can be replaced only
        // here.
        args.replaceInStrings(QStringLiteral("MINE"), m_mine.last());
        out.replace(QLatin1String("MINE"), m_mine.last());
        // A shorter limit than the usual 4, since one row has to wait it out.
        const Run r = run(conn, args, 2);
        QVERIFY2(r.status == status, r.err.constData());
        QVERIFY2(r.out.contains(out.toUtf8()), r.out.constData());
        QVERIFY2(r.err.startsWith("vrc-cli: ") && r.err.count('\n') == 1
                     && r.err.contains(err.toUtf8()),
                 r.err.constData());
        // Success needs the warning that the lab's sessions are missing. A failure must still give
        // the server as a reason, since the session might be there.
        if (status == 0)
            QVERIFY2(r.err.contains("Only this bench's sessions were read"), r.err.constData());
        else
            QVERIFY(r.err.contains("cannot be reached"));
        QVERIFY2(r.ms < 30000, qPrintable(QString::number(r.ms)));
        // Counts the relations in the public schema: zero means that the reading command created
        // nothing.
        if (server == QLatin1String("no schema"))
            QCOMPARE(m_server->valueIn(m_db,
                                       QStringLiteral("SELECT count(*) FROM pg_class c JOIN"
                                                      " pg_namespace n ON n.oid ="
                                                      " c.relnamespace WHERE nspname ="
                                                      " 'public'")),
                     QStringLiteral("0"));
    }

    // A server that takes the command and then holds it: a table another
    // connection keeps locked ends it by the server's limit; a server
    // process stopped meanwhile, by the tool's own watchdog. Either way
    // status 1 and one line, in bounded time.
    void stalledServerEndsTheTool_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("err");
        QTest::newRow("table locked") << false << "lock";
        QTest::newRow("server process stopped") << true << "stopped answering";
    }

    void stalledServerEndsTheTool()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, err);
        {
            // Opening the store makes the tables, which LOCK TABLE needs. The block closes this
            // connection again before the lock is taken.
            LabStore schema;
            QVERIFY(schema.open(connInfo()));
        }
        const QString holderName = QStringLiteral("holder");
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), holderName);
        // Qt wants a connection unused when it is removed, so the handle is emptied first. The
        // query below is declared after this guard and is therefore gone before it runs.
        const auto drop = qScopeGuard([&] {
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(holderName);
        });
        holder.setConnectOptions(connInfo());
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // A table lock lasts until its transaction ends. Without BEGIN there would be none to hold
        // it.
        QVERIFY(lock.exec(QStringLiteral("BEGIN")));
        // This mode conflicts with every other lock, also with the one a plain SELECT takes, so
        // the tool's first read of the table has to wait.
        QVERIFY(lock.exec(QStringLiteral("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE")));

        QElapsedTimer clock;
        clock.start();
        // Started without waiting, because the second row has to act while the tool is held up.
        const auto tool = start(connInfo(), {QStringLiteral("results"), QStringLiteral("list")});
        qint64 backend = 0;
        if (stopped) {
            // Asks until the server process that works for the tool is found; one that is not
            // there yet cannot be paused. 0 means that none was paused.
            QTRY_VERIFY_WITH_TIMEOUT((backend = m_server->programBackend(m_db, true)) > 0, 10000);
            QVERIFY2(m_server->pauseBackend(backend), qPrintable(m_server->lastError()));
        }
        // Wakes the process also when a check below fails and returns early. Declared after the
        // guard of the holder, it runs before the holder's connection is closed.
        const auto resume = qScopeGuard([&] {
            if (backend > 0)
                m_server->resumeBackend(backend);
        });
        const Run r = finish(*tool, clock);
        // In the first row the server itself gives up waiting for the lock. In the second its
        // process stands still and cannot do so, and the tool must end by its own clock.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith("vrc-cli: ") && r.err.count('\n') == 1
                     && r.err.contains(err.toUtf8()),
                 r.err.constData());
        QVERIFY2(r.ms < 30000, qPrintable(QString::number(r.ms)));
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }

    // The list marks what is not yet on the server, and says what the mark
    // means only when a row carries it.
    void starExplainedOnlyWhenARowHasIt()
    {
        // Pushes the two sessions of init, so that no row of the first list has a reason for a
        // star.
        OutboxPusher pusher(localPath(), connInfo());
        QVERIFY(pusher.pushNow());
        const QStringList list {QStringLiteral("results"), QStringLiteral("list")};
        Run r = run(connInfo(), list);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QVERIFY2(r.out.contains("BENCH") && r.out.contains(" postgres\n"), r.out.constData());
        QVERIFY2(!r.out.contains('*'), r.out.constData());

        ResultsStore store;
        QVERIFY(store.open(localPath()));
        // Starts ten minutes after Start, later than the two of init, and so must be the first row
        // below the heading. It is recorded after the push and is on this bench alone.
        const QStringList later = recordSessions(store, 1, 10);
        r = run(connInfo(), list);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QList<QByteArray> lines = r.out.split('\n');
        QVERIFY2(lines.size() > 2 && lines[1].startsWith(later.first().toUtf8())
                     && lines[1].endsWith(" postgres *"),
                 r.out.constData());
        // The explanation closes the output on a line of its own, after the rows.
        QVERIFY2(r.out.endsWith("\n* not yet on the results server\n"), r.out.constData());
    }

    // After a skip in initTestCase there is no server, and reset then does nothing.
    void cleanupTestCase() { m_server.reset(); }
};

VRC_TEST(TestCliLab)
#include "tst_clilab.moc"
