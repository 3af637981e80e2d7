/*
 * Drives verification sessions from a bench's local SQLite store through its outbox to the lab's
 * PostgreSQL server, and reads them back through the lab's history, while that server is stopped,
 * killed, silent or shared. One server serves the whole run, but each test starts with its own
 * temporary directory and its own empty database. Pushing is exercised three ways: LabSync working
 * behind the event loop, OutboxPusher called directly, and the command-line tool run as separate
 * processes. Sessions recorded from fixed sample data are turned into one string each on both
 * sides, so that a single comparison covers every recorded field.
 */
#include "labserver/labstore.h"
#include "labsync/labhistory.h"
#include "labsync/labreader.h"
#include "labsync/labsync.h"
#include "labsync/labthreads.h"
#include "pgserver.h"
#include "testmain.h"
#include "verification/resultsstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {
// The 250 milliseconds are there to be lost: a side that kept whole seconds only would give a
// different fingerprint.
const QDateTime Start(QDate(2026, 5, 4), QTime(8, 0, 0, 250), Qt::UTC);
// All three pauses stay under half a second, against test timeouts of 10 to 60 seconds, so a
// pusher has many tries before a test gives up on it.
constexpr PushPauses QuickPauses {std::chrono::milliseconds(50), std::chrono::milliseconds(400),
                                  std::chrono::milliseconds(100)};

// The same n gives the same content every time, which the tests use to place sessions in time and
// to repeat a UUT. Starts lie one minute apart, so n = 20 starts at 08:20:00.250. The serial
// repeats every seven sessions: 0, 7 and 14 are all MG-0.
VerificationSession sampleSession(int n)
{
    VerificationSession s;
    s.startedUtc = Start.addSecs(60 * n);
    s.operatorName = QStringLiteral("Petrov");
    s.labName = QStringLiteral("Lab 1");
    s.uutModel = QStringLiteral("ES0202/2");
    s.uutSerial = QStringLiteral("MG-%1").arg(n % 7);
    s.customer = n % 2 ? QStringLiteral("Energo") : QStringLiteral("Volt");
    s.temperatureC = QStringLiteral("21,5");
    s.humidityPercent = QStringLiteral("48");
    s.vrcSerial = 900123;
    s.vrcType = 9;
    s.vrcDesignation = QStringLiteral("VRC-R5");
    s.vrcFirmware = QStringLiteral("2.63");
    s.vrcImageSum = 0x1234;
    s.tolerancePercent = QStringLiteral("1.5");
    s.toleranceDigits = 2;
    s.uncertaintyPercent = QStringLiteral("0.05");
    return s;
}

// The tool of this build, or the one VRC_CLI names (the Windows build's
// unpacked zip, run on the DLLs it carries).
QString cliPath()
{
    const QString other = qEnvironmentVariable("VRC_CLI");
    return other.isEmpty() ? QStringLiteral(VRC_CLI_PATH) : other;
}

// Records `count` finished sessions of `points` points each; their ids in order.
QList<QUuid> recordSessions(ResultsStore &store, int count, int points, int first = 0)
{
    // An empty list means that some step failed, even if earlier sessions were already stored.
    // Callers therefore compare the size of the list, or compare content that an empty list could
    // not match.
    QList<QUuid> ids;
    for (int n = first; n < first + count; ++n) {
        VerificationSession s = sampleSession(n);
        if (!store.startSession(s))
            return {};
        for (int p = 0; p < points; ++p) {
            // Readings run from 9.90 to 10.19 and differ from point to point, so points swapped or
            // stored under the wrong session show up. Session 3, point 2 gives 9.9 + 0.05, written
            // as "9.95".
            const QString reading = QString::number(9.9 + 0.01 * ((n + p) % 30), 'f', 2);
            // The result is dereferenced without a check, so the arguments must be ones that
            // evaluatePoint accepts.
            VerificationPoint point
                = *evaluatePoint(s, 1000, 1000, reading, 6, s.startedUtc.addSecs(p + 1));
            point.source = PointSource::Entry;
            if (!store.recordPoint(s.id, point))
                return {};
        }
        // The last point is taken `points` seconds after the start, so the finish comes five
        // seconds after it. With 60 points that is 65 seconds, which runs past the start of the
        // next session.
        if (!store.finishSession(s.id, s.startedUtc.addSecs(points + 5)))
            return {};
        // The id is read from the session after startSession has had it, and the list keeps the
        // order of recording, which is also the order of the start times.
        ids << s.id;
    }
    return ids;
}

// Every field the session and its points were recorded with.
QString fingerprint(const VerificationSession &s)
{
    // The state and the withdrawal are part of the string too, so a session withdrawn on one side
    // only does not compare equal. Times are written with milliseconds for the same reason.
    QStringList parts {s.id.toString(),
                       stateName(s.state),
                       s.startedUtc.toString(Qt::ISODateWithMs),
                       s.finishedUtc.toString(Qt::ISODateWithMs),
                       s.operatorName,
                       s.labName,
                       s.uutModel,
                       s.uutSerial,
                       s.customer,
                       s.temperatureC,
                       s.humidityPercent,
                       QString::number(s.vrcSerial),
                       QString::number(s.vrcType),
                       s.vrcDesignation,
                       s.vrcFirmware,
                       QString::number(s.vrcImageSum),
                       QString::number(s.programSlot),
                       s.programName,
                       s.tolerancePercent,
                       QString::number(s.toleranceDigits),
                       s.uncertaintyPercent,
                       s.decisionRule,
                       s.withdrawnUtc.toString(Qt::ISODateWithMs),
                       s.withdrawalReason};
    // The points are joined in the order in which the store returned them, so a wrong order counts
    // as a difference. An absent voltage is written as -1 to keep it apart from a measured zero.
    // Seventeen significant digits are enough to tell any two doubles apart, so even a rounding in
    // the last bit on the way through a database is seen.
    for (const VerificationPoint &p : s.points) {
        parts << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(p.number)
                     .arg(p.voltageV.value_or(-1))
                     .arg(p.nominal10k)
                     .arg(p.readingText)
                     .arg(p.readingUnitPower)
                     .arg(p.readingOhms, 0, 'g', 17)
                     .arg(p.errorPercent, 0, 'g', 17)
                     .arg(p.limitPercent, 0, 'g', 17)
                     .arg(p.pass)
              << QString::number(p.struck) << p.takenUtc.toString(Qt::ISODateWithMs);
    }
    return parts.join(u'/');
}
} // namespace

// Qt Test calls init before each test slot, and the helpers read m_dir and m_db, so they give the
// right paths and connections only once init has run.
class TestLabSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer> m_server;
    // Replacing the pointer deletes the previous test's directory with its databases. Stores and
    // pushers are locals of the tests, so they are gone by then.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    // Counts up and is never reset, so no database name comes twice on the one server.
    int m_databases = 0;

    // A different bench name gives a different results file, which is how one test plays several
    // benches. Only the path is built here; the directory is not created.
    QString localPath(const QString &bench = QStringLiteral("bench1")) const
    {
        return m_dir->filePath(bench + QStringLiteral("/results.sqlite"));
    }
    // Logs in as the superuser, for tests where it does not matter which bench a session came
    // from. Tests that check the bench's name need benchConnInfo instead.
    QString connInfo() const { return m_server->connInfo(QStringLiteral("postgres"), m_db); }
    // A bench's own login on the server, which takes its name from it; the
    // schema made first by the superuser, as a bench may not make it.
    QString benchConnInfo(const QString &bench)
    {
        // If the schema cannot be opened, the error text is returned in place of connection
        // settings, and the failure appears when the caller tries to connect with it.
        LabStore schema;
        if (!schema.open(connInfo()))
            return schema.lastError();
        // Roles belong to the whole server and not to one database, so a login may be left from an
        // earlier test; the exception handler makes creating it again harmless. The name goes into
        // the SQL unquoted, where PostgreSQL folds it to lower case, so it must be a plain
        // lower-case word to match the login asked for afterwards.
        m_server->exec(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN IN ROLE vrc_bench;"
                                      " EXCEPTION WHEN duplicate_object THEN NULL; END $$")
                           .arg(bench));
        return m_server->connInfo(bench, m_db);
    }
    // The outbox's entries as "kind attempts last_error", in their order.
    QStringList outbox(const QString &path)
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outbox"));
        // The inner block ends the query's life before removeDatabase is called, and the handle is
        // then replaced by an empty one. Qt requires both, as a connection still referred to by a
        // query or a handle cannot be removed properly. The other helpers that open a named
        // connection follow the same pattern.
        QStringList rows;
        {
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            // An entry without an error shows "-", so one never tried reads "session 0 -".
            q.exec(QStringLiteral("SELECT kind, attempts, coalesce(last_error, '-') FROM outbox"
                                  " ORDER BY seq"));
            while (q.next())
                rows << QStringLiteral("%1 %2 %3")
                            .arg(q.value(0).toString(), q.value(1).toString(),
                                 q.value(2).toString());
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outbox"));
        return rows;
    }

    // The sessions on the server, each with its points, in the order of their ids.
    QStringList serverFingerprints(const QList<QUuid> &ids)
    {
        // Reads over a connection of its own, so it sees only what the pusher has committed. A
        // failure gives a list holding just the error text, which then appears in the failed
        // comparison.
        LabStore lab;
        if (!lab.open(connInfo()))
            return {lab.lastError()};
        QStringList out;
        for (const QUuid &id : ids) {
            std::optional<VerificationSession> s;
            if (!lab.loadSession(id, s))
                return {lab.lastError()};
            // The id is added here but not in the local counterpart, so a session missing on both
            // sides still makes the comparison fail.
            out << (s ? fingerprint(*s) : QStringLiteral("missing ") + id.toString());
        }
        return out;
    }
    QStringList localFingerprints(ResultsStore &store, const QList<QUuid> &ids)
    {
        QStringList out;
        for (const QUuid &id : ids) {
            std::optional<VerificationSession> s;
            // The result is not looked at: a failed load that leaves `s` empty comes out as
            // "missing".
            store.loadSession(id, s);
            out << (s ? fingerprint(*s) : QStringLiteral("missing"));
        }
        return out;
    }
    int serverCount(const QString &table)
    {
        QString error;
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("count"));
        // Stays -1 when the connection or the query fails, so a failure cannot pass for an empty
        // table where a test expects 0.
        int n = -1;
        {
            // The PostgreSQL driver adds these options to the string it connects with, so the
            // whole connection string can be handed over here without setting host, user and
            // database one by one.
            db.setConnectOptions(connInfo());
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next())
                    n = q.value(0).toInt();
            }
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return n;
    }
    // Whether the outbox was worked in its order: pushed times never go back.
    bool pushedInOrder(const QString &path)
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("order"));
        bool ordered = true;
        int pushed = 0;
        {
            db.setDatabaseName(path);
            db.open();
            QSqlQuery q(db);
            // Rows come in the order they were queued, and each time is compared as text with the
            // one before it, which works while the times share one fixed format. Equal times pass,
            // as two entries may go within the same tick. An entry not yet pushed has an empty
            // time and fails the check.
            q.exec(QStringLiteral("SELECT pushed_utc FROM outbox ORDER BY seq"));
            QString last;
            while (q.next()) {
                const QString t = q.value(0).toString();
                ordered = ordered && !t.isEmpty() && t >= last;
                last = t;
                ++pushed;
            }
            db.close();
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("order"));
        // An outbox without rows would otherwise count as ordered and hide that nothing had been
        // queued.
        return ordered && pushed > 0;
    }

private slots:
    void initTestCase()
    {
        // A skip here skips every test of the class, so none of them runs with m_server still
        // null.
        if (const QString missing = PgServer::missingReason(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_server = std::make_unique<PgServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = QStringLiteral("vrc_%1").arg(++m_databases);
        // Some tests end with the server stopped; it must run again before the next database can
        // be created.
        if (!m_server->isRunning())
            QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QVERIFY2(m_server->exec(QStringLiteral("CREATE DATABASE %1").arg(m_db)),
                 qPrintable(m_server->lastError()));
    }

    // The server down while sessions are finished: each arrives once, in
    // order, with identical points, when it is back; the window's side
    // only ever waited for a signal.
    void sessionsWaitForAStoppedServer()
    {
        // Stopped only after init has created the database, so the pusher finds it there once the
        // server is back.
        QVERIFY(m_server->stop());
        ResultsStore store;
        QVERIFY(store.open(localPath()));
        LabSync sync;
        LabSyncStatus last;
        // With `this` as the context the lambda runs in the test's own thread, so `last` needs no
        // lock. It changes only while the event loop turns, which is why the checks that follow
        // wait with the QTRY macros.
        connect(&sync, &LabSync::statusChanged, this, [&](const LabSyncStatus &s) { last = s; });
        sync.configure(localPath(), connInfo(), QuickPauses);
        QList<QUuid> ids = recordSessions(store, 3, 4);
        QCOMPARE(ids.size(), 3);
        QVERIFY(store.withdrawSession(ids[1], QStringLiteral("wrong UUT"), Start.addDays(1)));
        // The pusher was configured while the outbox was still empty, so it has to be told of the
        // new entries.
        sync.wake();
        // Three sessions and one withdrawal make four entries, because a withdrawal is queued as
        // an entry of its own.
        QTRY_VERIFY_WITH_TIMEOUT(last.state == LabSyncStatus::State::Waiting && last.unpushed == 4,
                                 10000);
        QVERIFY(!last.error.isEmpty());
        QVERIFY(last.nextTry.isValid());

        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        // Nothing calls wake after the restart: the pusher has to find the server again by its own
        // retries.
        QTRY_VERIFY_WITH_TIMEOUT(last.state == LabSyncStatus::State::AllSent && last.unpushed == 0,
                                 20000);
        QCOMPARE(serverFingerprints(ids), localFingerprints(store, ids));
        QCOMPARE(serverCount(QStringLiteral("sessions")), 3);
        QCOMPARE(serverCount(QStringLiteral("withdrawals")), 1);
        QVERIFY(pushedInOrder(localPath()));
        QVERIFY(sync.stop());
    }

    // Killed in the middle of a push: nothing lost or doubled, and the
    // session cut short arrives whole after the restart.
    void serverKilledInTheMiddle()
    {
        ResultsStore store;
        QVERIFY(store.open(localPath()));
        // Recorded before the pusher is configured, so the whole queue of 120 sessions and 7200
        // points is waiting at once and takes long enough to be interrupted.
        const QList<QUuid> ids = recordSessions(store, 120, 60);
        QCOMPARE(ids.size(), 120);
        LabSync sync;
        LabSyncStatus last;
        connect(&sync, &LabSync::statusChanged, this, [&](const LabSyncStatus &s) { last = s; });
        sync.configure(localPath(), connInfo(), QuickPauses);
        // Below 110 of 120 means that at least 11 sessions have arrived and a push is under way.
        // If the queue emptied before the kill, the check for remaining entries further down would
        // fail instead of passing for nothing.
        QTRY_VERIFY_WITH_TIMEOUT(last.state == LabSyncStatus::State::Sending && last.unpushed < 110,
                                 20000);
        QVERIFY(m_server->kill());
        QTRY_COMPARE_WITH_TIMEOUT(last.state, LabSyncStatus::State::Waiting, 10000);
        QVERIFY(last.unpushed > 0);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QTRY_VERIFY_WITH_TIMEOUT(last.state == LabSyncStatus::State::AllSent && last.unpushed == 0,
                                 60000);
        QCOMPARE(serverCount(QStringLiteral("sessions")), 120);
        // A session stored only in part would lower this count and one stored twice would raise
        // it, so exactly 7200 points rules out either on its own.
        QCOMPARE(serverCount(QStringLiteral("points")), 120 * 60);
        QCOMPARE(serverFingerprints(ids), localFingerprints(store, ids));
        QVERIFY(pushedInOrder(localPath()));
    }

    // Content the server holds otherwise under a session's id is refused,
    // told, and never overwritten; what follows goes on, but the refused
    // session's withdrawal does not.
    void otherContentIsRefused()
    {
        ResultsStore first;
        QVERIFY(first.open(localPath(QStringLiteral("a"))));
        const QList<QUuid> ids = recordSessions(first, 1, 3);
        {
            LabStore lab;
            QVERIFY(lab.open(connInfo()));
            std::optional<VerificationSession> s;
            QVERIFY(first.loadSession(ids[0], s));
            // Pushed straight through the store, past the outbox, so the server holds the first
            // version before the second bench tries.
            QVERIFY(lab.pushSession(*s));
        }
        // A second bench's database holding the same id with other points.
        ResultsStore second;
        QVERIFY(second.open(localPath(QStringLiteral("b"))));
        VerificationSession clash = sampleSession(0);
        // The same id and start, but one point reading 12 where the first bench recorded three
        // points, so the two versions cannot be taken for the same session.
        clash.id = ids[0];
        QVERIFY(second.startSession(clash));
        VerificationPoint p = *evaluatePoint(clash, 1000, 1000, QStringLiteral("12"), 6, Start);
        p.source = PointSource::Entry;
        QVERIFY(second.recordPoint(clash.id, p));
        QVERIFY(second.finishSession(clash.id, Start.addSecs(30)));
        QVERIFY(second.withdrawSession(clash.id, QStringLiteral("typo"), Start.addSecs(40)));
        // Queued behind the refused session and its withdrawal, so it arrives only if the pusher
        // goes on past them.
        const QList<QUuid> later = recordSessions(second, 1, 2, 5);

        OutboxPusher pusher(localPath(QStringLiteral("b")), connInfo());
        // True although entries are refused: the return value tells that the run got through, and
        // status() tells what was left behind. The call works in this thread and the status can be
        // read as soon as it returns.
        QVERIFY(pusher.pushNow());
        // Of three entries only the later session goes through. The other two, the clashing
        // session and its withdrawal, count both as refused and as unpushed.
        QCOMPARE(pusher.status().refused, 2);
        QCOMPARE(pusher.status().unpushed, 2);
        QVERIFY(!pusher.status().error.isEmpty());
        QStringList expected = localFingerprints(first, ids);
        QCOMPARE(serverFingerprints(ids), expected);
        QCOMPARE(serverCount(QStringLiteral("withdrawals")), 0);
        QCOMPARE(serverFingerprints(later), localFingerprints(second, later));
        // Asked again, nothing changes.
        QVERIFY(pusher.pushNow());
        QCOMPARE(pusher.status().refused, 2);
        QCOMPARE(serverFingerprints(ids), expected);
    }

    // The lab's history: the server's sessions of every bench and this
    // bench's not yet there, once each, newest first, page after page.
    void labHistoryMergesBothSides()
    {
        ResultsStore other;
        QVERIFY(other.open(localPath(QStringLiteral("other"))));
        const QList<QUuid> theirs = recordSessions(other, 3, 1, 0);
        OutboxPusher pusher(localPath(QStringLiteral("other")),
                            benchConnInfo(QStringLiteral("other")));
        QVERIFY(pusher.pushNow());

        ResultsStore mine;
        QVERIFY(mine.open(localPath()));
        const QList<QUuid> pushed = recordSessions(mine, 2, 1, 10);
        const QString myLogin = benchConnInfo(QStringLiteral("bench1"));
        OutboxPusher mePusher(localPath(), myLogin);
        QVERIFY(mePusher.pushNow());
        // Withdrawn after the push and not pushed again, so the server still holds the session as
        // not withdrawn while this bench knows better.
        QVERIFY(mine.withdrawSession(pushed[0], QStringLiteral("wrong UUT"), Start.addDays(2)));
        const QList<QUuid> waiting = recordSessions(mine, 2, 1, 20);
        VerificationSession open = sampleSession(30);
        QVERIFY(mine.startSession(open));

        LabStore lab;
        QVERIFY(lab.open(myLogin, LabStore::Mode::ReadOnly));
        LabHistory history(mine, &lab);
        QList<SessionSummary> all;
        // Empty for the first page, then the key of the last row seen. The id goes with the start
        // time so that sessions started at the same moment still have a definite place between two
        // pages.
        std::optional<SessionKey> after;
        QList<SessionSummary> page;
        // A page shorter than asked for ends the list. Eight rows fill four pages of two, so a
        // fifth, empty page is what stops the loop, and the key is left alone for it.
        do {
            QVERIFY2(history.listSessions({}, after, 2, page), qPrintable(history.lastError()));
            all += page;
            if (!page.isEmpty())
                after = SessionKey {page.last().session.startedUtc, page.last().session.id};
        } while (page.size() == 2);

        // The two pushed sessions exist on both sides; without merging by id the list would have
        // ten rows instead of eight.
        QCOMPARE(all.size(), 3 + 2 + 2 + 1);
        for (int i = 1; i < all.size(); ++i)
            QVERIFY(all[i - 1].session.startedUtc >= all[i].session.startedUtc);
        // An id not in the list gives a default-built summary, so a pending flag alone proves
        // little unless another check shows that the row was found.
        auto row = [&](const QUuid &id) {
            for (const SessionSummary &r : std::as_const(all))
                if (r.session.id == id)
                    return r;
            return SessionSummary {};
        };
        QCOMPARE(row(theirs[0]).bench, QStringLiteral("other"));
        QVERIFY(!row(theirs[0]).pending);
        // This bench's, pushed or not, by the login the server knows it by.
        QCOMPARE(row(pushed[1]).bench, QStringLiteral("bench1"));
        QCOMPARE(row(waiting[0]).bench, QStringLiteral("bench1"));
        // Withdrawn here, waiting to say so: shown as this bench holds it.
        QCOMPARE(row(pushed[0]).session.state, SessionState::Withdrawn);
        QVERIFY(row(pushed[0]).pending);
        QVERIFY(!row(pushed[1]).pending);
        QVERIFY(row(waiting[0]).pending);
        QVERIFY(row(open.id).pending);

        std::optional<VerificationSession> s;
        QString bench;
        QVERIFY(history.loadSession(theirs[1], s, &bench));
        QVERIFY(s);
        QCOMPARE(bench, QStringLiteral("other"));
        QList<QUuid> found;
        // Id128 writes the id as 32 hex digits without braces or dashes, and the first 12 serve as
        // the prefix. The session was recorded by the other bench, so this bench can find it only
        // through the server.
        QVERIFY(history.findSessionsByIdPrefix(theirs[2].toString(QUuid::Id128).left(12), found));
        QCOMPARE(found, QList<QUuid> {theirs[2]});
    }

    // A server that takes the connection and never answers holds the
    // pusher's thread only: the window's loop keeps turning.
    void windowKeepsTurningWhileTheServerIsSilent()
    {
        // The connection is accepted at the TCP level but nothing is ever written back, so the
        // client waits for the first answer of the PostgreSQL protocol until connect_timeout ends
        // the attempt after three seconds.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ResultsStore store;
        QVERIFY(store.open(localPath()));
        QCOMPARE(recordSessions(store, 1, 1).size(), 1);
        const QString conn = QStringLiteral("host=127.0.0.1 port=%1 dbname=x user=x "
                                            "connect_timeout=3")
                                 .arg(silent.serverPort());
        LabSync sync;
        LabSyncStatus last;
        connect(&sync, &LabSync::statusChanged, this, [&](const LabSyncStatus &s) { last = s; });
        QElapsedTimer clock;
        clock.start();
        sync.configure(localPath(), conn, QuickPauses);
        qint64 longestGap = 0;
        qint64 previous = clock.elapsed();
        // Ends after 1.5 seconds, well inside the three-second timeout, so the pusher must still
        // be connecting when its state is checked. Each gap holds one 10 ms wait plus whatever
        // kept the loop from turning.
        while (clock.elapsed() < 1500) {
            QTest::qWait(10);
            longestGap = std::max(longestGap, clock.elapsed() - previous);
            previous = clock.elapsed();
        }
        QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap)));
        QCOMPARE(last.state, LabSyncStatus::State::Connecting);
        // Asked to stop, it gives up waiting rather than hold the window.
        clock.restart();
        // False says that the thread had not ended within the 200 ms. It is left to finish by
        // itself, and LabThreads still counts it.
        QVERIFY(!sync.stop(std::chrono::milliseconds(200)));
        QVERIFY(clock.elapsed() < 1000);
        // The program's end waits for it, as long as it is held; the
        // connection's own timeout ends it.
        QVERIFY(!LabThreads::waitForAll(std::chrono::milliseconds(100)));
        QVERIFY(LabThreads::waitForAll(std::chrono::seconds(20)));
    }

    // Two benches pushing to one server at once, each as its own process;
    // the second checks the server's certificate, as a lab's bench over the
    // network would.
    void twoBenchesPushAtOnce()
    {
        // Called only to create the schema and the login; the string is dropped because this bench
        // connects with the certificate-checking settings built below.
        benchConnInfo(QStringLiteral("two"));
        const QStringList logins = {benchConnInfo(QStringLiteral("one")),
                                    m_server->verifiedConnInfo(QStringLiteral("two"), m_db)};
        QList<QUuid> all;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString &bench : {QStringLiteral("one"), QStringLiteral("two")}) {
            const QString data = m_dir->filePath(bench);
            const QString path = data + QStringLiteral("/Kavrin/QX/results.sqlite");
            {
                // The store goes out of scope before the tool is started, so the tool opens a
                // results file that this process no longer holds. Numbers 0 to 39 and 100 to 139
                // keep the start times of the two benches apart.
                ResultsStore store;
                QVERIFY(store.open(path));
                all += recordSessions(store, 40, 10, bench == QLatin1String("one") ? 0 : 100);
            }
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = PgServer::environment();
            // Each process gets its own data and configuration directory, so it finds the bench's
            // file recorded above and reads neither the other bench's data nor the user's own
            // settings.
            env.insert(QStringLiteral("XDG_DATA_HOME"), data);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), data);
            process->setProcessEnvironment(env);
            process->setProgram(cliPath());
            process->setArguments({QStringLiteral("--results-server"),
                                   logins[bench == QLatin1String("one") ? 0 : 1],
                                   QStringLiteral("results"), QStringLiteral("push")});
            processes.push_back(std::move(process));
        }
        // Started in a loop of their own, after both benches have recorded, so that the two pushes
        // overlap instead of running one after the other.
        for (auto &p : processes)
            p->start();
        for (auto &p : processes) {
            QVERIFY(p->waitForFinished(60000));
            // The exit code means something only after a normal exit, so a crash is checked for
            // first.
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
        }
        QCOMPARE(all.size(), 80);
        QCOMPARE(serverCount(QStringLiteral("sessions")), 80);
        QCOMPARE(serverCount(QStringLiteral("points")), 800);

        // The lab's list through the tool: every bench's, each once.
        QProcess list;
        QProcessEnvironment env = PgServer::environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("one")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("one")));
        list.setProcessEnvironment(env);
        list.start(cliPath(),
                   {QStringLiteral("--results-server"), logins[0], QStringLiteral("results"),
                    QStringLiteral("list"), QStringLiteral("--json")});
        QVERIFY(list.waitForFinished(30000));
        QCOMPARE(list.exitCode(), 0);
        QCOMPARE(list.readAllStandardError(), QByteArray());
        const QByteArray out = list.readAllStandardOutput();
        // The text is matched exactly, so the tool must write its JSON without spaces after the
        // colons. Bench one's sessions are in its local file as well as on the server, and 80
        // shows that they were not listed twice.
        QCOMPARE(out.count("\"bench\":\"two\""), 40);
        QCOMPARE(out.count("\"onServer\":true"), 80);
    }

    // A push that could not even connect counts as an attempt on its entry,
    // with the reason; one that reached the server and was cut short too.
    void failedPushesAreNotedOnTheEntry()
    {
        ResultsStore store;
        QVERIFY(store.open(localPath()));
        QCOMPARE(recordSessions(store, 2, 1).size(), 2);
        QVERIFY(m_server->stop());
        OutboxPusher pusher(localPath(), connInfo());
        // Each call makes one attempt and returns, without waiting for a later retry, so two calls
        // give exactly two attempts.
        QVERIFY(!pusher.pushNow());
        QVERIFY(!pusher.pushNow());
        const QStringList entries = outbox(localPath());
        QCOMPARE(entries.size(), 2);
        QVERIFY2(entries[0].startsWith(QLatin1String("session 2 The lab's results server cannot "
                                                     "be reached")),
                 qPrintable(entries[0]));
        // The run stops at the first entry it cannot send, so the one behind it is charged no
        // attempt and keeps its place.
        QCOMPARE(entries[1], QStringLiteral("session 0 -"));
        QCOMPARE(pusher.status().state, LabSyncStatus::State::Waiting);
        QCOMPARE(pusher.status().unpushed, 2);
    }

    // A server that took the push and went silent: the window's status says
    // it does not answer rather than wait for ever, and where the pusher
    // stands again once it answers.
    void pushHeldByASilentServerIsTold()
    {
        // Set before the pusher is configured, so that its connection is made under the short
        // limit. The guard takes it away again even when a check fails, or later tests would run
        // with it too.
        qputenv("VRC_LAB_TIMEOUT", "1");
        const auto unset = qScopeGuard([] { qunsetenv("VRC_LAB_TIMEOUT"); });
        ResultsStore store;
        QVERIFY(store.open(localPath()));
        QCOMPARE(recordSessions(store, 1, 1).size(), 1);
        LabSync sync;
        LabSyncStatus last;
        connect(&sync, &LabSync::statusChanged, this, [&](const LabSyncStatus &s) { last = s; });
        sync.configure(localPath(), connInfo(), QuickPauses);
        // The first push has to succeed, so that a connection is open and there is a server
        // process to pause.
        QTRY_COMPARE_WITH_TIMEOUT(last.state, LabSyncStatus::State::AllSent, 10000);
        const qint64 backend = m_server->programBackend(m_db, false);
        QVERIFY(backend > 0);
        QVERIFY2(m_server->pauseBackend(backend), qPrintable(m_server->lastError()));
        // Declared after the pusher and so run before its destructor: if a check fails, the server
        // process wakes first and a push held by it can end. On the normal path it is resumed a
        // second time, after the explicit call below.
        const auto resume = qScopeGuard([&] { m_server->resumeBackend(backend); });
        // Recorded while the server process is paused, so this is the one session the status line
        // must count as not yet sent.
        QCOMPARE(recordSessions(store, 1, 1, 5).size(), 1);
        sync.wake();
        QTRY_COMPARE_WITH_TIMEOUT(last.state, LabSyncStatus::State::NotAnswering, 10000);
        QCOMPARE(LabSyncText::line(last),
                 QStringLiteral("Results server does not answer: 1 not yet sent"));
        QVERIFY(!last.error.isEmpty());
        m_server->resumeBackend(backend);
        QTRY_VERIFY_WITH_TIMEOUT(last.state == LabSyncStatus::State::AllSent && last.unpushed == 0,
                                 20000);
        QCOMPARE(serverCount(QStringLiteral("sessions")), 2);
        QVERIFY(sync.stop());
    }

    // The server down: the lab's history still holds this bench's own
    // sessions, and says why it holds no more.
    void readerShowsThisBenchWhileTheServerIsDown()
    {
        ResultsStore store;
        QVERIFY(store.open(localPath()));
        const QList<QUuid> ids = recordSessions(store, 2, 1);
        QVERIFY(m_server->stop());
        bool answered = false;
        QList<SessionSummary> rows;
        QString error, outage;
        LabReader::listSessions(
            {localPath(), connInfo()}, {}, std::nullopt, 10, this,
            [&](const QList<SessionSummary> &page, const QString &e, const QString &o) {
                answered = true;
                rows = page;
                error = e;
                outage = o;
            });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        // An unreachable server is not an error of the read, because this bench's rows can still
        // be given; the reason comes separately in the outage text.
        QCOMPARE(error, QString());
        QVERIFY2(outage.contains(QLatin1String("cannot be reached")), qPrintable(outage));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].session.id, ids[1]);
        QVERIFY(rows[0].pending);
    }

    // A server that took the read and went silent: the read answers with an
    // error in bounded time, past the server's own limits.
    void readerAnswersWhenTheServerGoesSilent()
    {
        qputenv("VRC_LAB_TIMEOUT", "4");
        const auto unset = qScopeGuard([] { qunsetenv("VRC_LAB_TIMEOUT"); });
        {
            // Opened once and closed again, so that the sessions table exists before it is locked
            // below.
            LabStore schema;
            QVERIFY(schema.open(connInfo()));
        }
        QSqlDatabase holder
            = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
        // Guards run in reverse order of declaration, and the query declared below is destroyed
        // before this one runs, as removing the connection requires.
        const auto drop = qScopeGuard([&] {
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        });
        holder.setConnectOptions(connInfo());
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // LOCK TABLE works only within a transaction and holds until its end. An exclusive lock
        // blocks even plain reads, so the reader's query hangs in the server long enough to be
        // found and paused.
        QVERIFY(lock.exec(QStringLiteral("BEGIN")));
        QVERIFY(lock.exec(QStringLiteral("LOCK TABLE sessions IN ACCESS EXCLUSIVE MODE")));

        bool answered = false;
        QString error;
        QElapsedTimer clock;
        clock.start();
        LabReader::listSessions(
            {localPath(), connInfo()}, {}, std::nullopt, 10, this,
            [&](const QList<SessionSummary> &, const QString &e, const QString &) {
                answered = true;
                error = e;
            });
        qint64 backend = 0;
        // The assignment is part of the condition, so each try asks again until the reader's
        // server process appears, and the last value is kept for pausing it.
        QTRY_VERIFY_WITH_TIMEOUT((backend = m_server->programBackend(m_db, true)) > 0, 10000);
        QVERIFY2(m_server->pauseBackend(backend), qPrintable(m_server->lastError()));
        const auto resume = qScopeGuard([&] { m_server->resumeBackend(backend); });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        QVERIFY2(error.contains(QLatin1String("does not answer")), qPrintable(error));
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        // The read's thread is still held: the program's end would wait for
        // it, and then not cut it off.
        QVERIFY(!LabThreads::waitForAll(std::chrono::milliseconds(100)));
        // Waking the process is not enough, as its query still waits for the table lock. Only
        // after the rollback can the read end and its thread finish.
        m_server->resumeBackend(backend);
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QVERIFY(LabThreads::waitForAll(std::chrono::seconds(20)));
    }

    // A report of another bench's session measures its drift against the
    // UUT's previous verification in the lab's record, not in this bench's.
    void previousVerificationFromTheLabsRecord()
    {
        ResultsStore other;
        QVERIFY(other.open(localPath(QStringLiteral("other"))));
        // MG-0 at sessions 0 and 7; session 14 later on this bench.
        const QList<QUuid> theirs = recordSessions(other, 8, 2, 0);
        OutboxPusher pusher(localPath(QStringLiteral("other")), connInfo());
        QVERIFY(pusher.pushNow());
        ResultsStore mine;
        QVERIFY(mine.open(localPath()));
        QCOMPARE(recordSessions(mine, 1, 1, 14).size(), 1);

        std::optional<VerificationSession> latest;
        // The report's subject is session 7, started at 08:07. Its predecessor is session 0 at
        // 08:00; session 14 has the same serial but started at 08:14, so it must not be taken.
        QVERIFY(other.loadSession(theirs[7], latest));
        bool answered = false;
        std::optional<VerificationSession> previous;
        QString error;
        LabReader::previousVerification(
            {localPath(), connInfo()}, *latest, this,
            [&](const std::optional<VerificationSession> &p, const QString &e) {
                answered = true;
                previous = p;
                error = e;
            });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QCOMPARE(error, QString());
        QVERIFY(previous);
        QCOMPARE(previous->id, theirs[0]);
        // The previous session must come with its points, since drift is measured between readings
        // and a bare header would not do.
        QCOMPARE(previous->points.size(), 2);
    }

    // Does nothing if the run was skipped, as the pointer is then still null.
    void cleanupTestCase() { m_server.reset(); }
};

// The include after this line brings in the meta-object code, which is needed because a class with
// Q_OBJECT is defined here in a source file and not in a header.
VRC_TEST(TestLabSync)
#include "tst_labsync.moc"
