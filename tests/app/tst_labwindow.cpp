// The window with the lab's results server: a session finished on the
// Verification page arrives on a server of the test's own, the status bar
// says where the outbox stands, and the history reads every bench's
// sessions without holding up the window.

#include "windowrig.h"

#include "app/historydialog.h"
#include "app/pointstablemodel.h"
#include "app/resultsserverdialog.h"
#include "app/sessionlistmodel.h"
#include "app/verificationcontroller.h"
#include "labserver/labstore.h"
#include "labsync/labsettings.h"
#include "labsync/labsync.h"
#include "labsync/labthreads.h"
#include "panel/modelmanager.h"
#include "pgserver.h"
#include "testmain.h"
#include "verification/resultsstore.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestLabWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer> m_server;
    QString m_conn;
    QString m_others; // another bench's login

    static void setServer(const QString &conn)
    {
        QSettings settings = userSettings();
        settings.setValue(QString::fromLatin1(SettingsKeys::ResultsServer), conn);
        settings.sync();
    }

    static QLabel *statusLabel(Window &w)
    {
        return w.window.statusBar()->findChild<QLabel *>(QStringLiteral("resultsServerStatus"));
    }

    // A session of another bench, straight onto the server, `days` after
    // the first; its points err by `reading` against 1 MOhm.
    QUuid pushOthers(int days, const QString &reading)
    {
        VerificationSession s;
        s.id = QUuid::createUuid();
        s.state = SessionState::Finished;
        s.startedUtc = QDateTime(QDate(2026, 1, 5).addDays(days), QTime(9, 0), Qt::UTC);
        s.finishedUtc = s.startedUtc.addSecs(120);
        s.uutSerial = QStringLiteral("OTHER-1");
        s.uutModel = QStringLiteral("MIC-30");
        s.operatorName = QStringLiteral("Sidorov");
        s.tolerancePercent = QStringLiteral("2");
        s.vrcFirmware = QStringLiteral("2.63");
        s.points.append(*evaluatePoint(s, 500, 100, reading, 6, s.startedUtc));
        s.points.last().number = 1;
        s.points.last().source = PointSource::Entry;
        LabStore lab;
        if (!lab.open(m_others) || !lab.pushSession(s))
            return {};
        return s.id;
    }

private slots:
    void initTestCase()
    {
        if (const QString missing = PgServer::missingReason(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_server = std::make_unique<PgServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QVERIFY(m_server->exec(QStringLiteral("CREATE DATABASE lab")));
        m_conn = m_server->connInfo(QStringLiteral("postgres"), QStringLiteral("lab"));
        LabStore schema;
        QVERIFY2(schema.open(m_conn), qPrintable(schema.lastError()));
        QVERIFY(m_server->exec(QStringLiteral("CREATE ROLE bench_b LOGIN IN ROLE vrc_bench")));
        m_others = m_server->connInfo(QStringLiteral("bench_b"), QStringLiteral("lab"));
        QFile::remove(ResultsStore::defaultPath());
    }

    // The connection keeps no password, the login's or the client key's: it
    // is refused and the setting kept as it was.
    void settingsRefuseAPassword()
    {
        setServer(QString());
        QSettings settings = userSettings();
        ScriptedPrompts prompts;
        ResultsServerDialog dialog(settings);
        for (const char *text :
             {"host=lab-db user=b password=secret", "host=lab-db user=b sslpassword=secret"}) {
            dialog.connectionEdit()->setText(QLatin1String(text));
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(LabSettings::connInfo(settings).isEmpty());
        }
        QCOMPARE(prompts.shown.size(), 2);
        dialog.connectionEdit()->setText(QStringLiteral(" service=vrclab "));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(LabSettings::connInfo(settings), QStringLiteral("service=vrclab"));
    }

    void finishedSessionReachesTheServer()
    {
        setServer(m_conn);
        const QUuid older = pushOthers(0, QStringLiteral("1,01"));
        const QUuid others = pushOthers(1, QStringLiteral("1"));
        QVERIFY(!older.isNull() && !others.isNull());

        Window w(1, Window::SourceTexts);
        QVERIFY(w.connect());
        w.rig.clock.advance(200);
        w.window.statusPoller()->run();
        w.window.configureLabSync();
        QTRY_VERIFY(statusLabel(w) && statusLabel(w)->isVisible());

        w.ui()->uutModelEdit->setText(QStringLiteral("MIC-2510"));
        w.ui()->uutSerialEdit->setText(QStringLiteral("A-17"));
        w.ui()->operatorEdit->setText(QStringLiteral("Ivanova"));
        w.ui()->tolerancePercentEdit->setText(QStringLiteral("3"));
        w.ui()->toleranceDigitsEdit->setText(QStringLiteral("2"));
        w.ui()->startSessionBtn->click();
        VerificationController *page = w.window.verification();
        QVERIFY(page->session());
        // P1 of the instrument: SHIFT, its key, START.
        for (int code : {1, 8, Protocol::StartKeyCode}) {
            QVERIFY(w.rig.link.sendButtonPress(code));
            w.rig.clock.advance(1000);
        }
        w.rig.clock.advance(200);
        w.window.statusPoller()->run();
        QVERIFY(page->presentedPoint());
        const qint64 kOhm = page->presentedPoint()->nominal10k * 10;
        w.ui()->readingUnitBox->setCurrentIndex(0);
        QTest::keyClicks(w.ui()->readingEdit, QString::number(kOhm));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        w.rig.prompts.answers = {true};
        w.ui()->finishSessionBtn->click();
        QVERIFY2(page->session()->state == SessionState::Finished,
                 qPrintable(w.rig.prompts.shown.value(0).text));
        const QUuid mine = page->session()->id;

        // Not "all sent" before the pusher has taken it; then pushed at once,
        // not at the next look.
        QVERIFY(w.window.labSync()->status().state != LabSyncStatus::State::AllSent);
        QTRY_COMPARE_WITH_TIMEOUT(w.window.labSync()->status().state, LabSyncStatus::State::AllSent,
                                  10000);
        QTRY_COMPARE(statusLabel(w)->text(), QStringLiteral("Results server: all sent"));
        LabStore lab;
        QVERIFY(lab.open(m_conn));
        std::optional<VerificationSession> there;
        QString bench;
        QVERIFY(lab.loadSession(mine, there, &bench));
        QVERIFY(there);
        QCOMPARE(there->points.size(), 1);
        // The server names the bench by the login it connects as.
        QCOMPARE(bench, QStringLiteral("postgres"));

        // The lab's history: both benches, read away from the window.
        HistoryDialog history(page->store(), false, nullptr, {page->store()->path(), m_conn});
        SessionListModel *list = history.sessions();
        QVERIFY(list->isLab());
        QTRY_COMPARE(list->rowCount(), 3);
        QVERIFY(list->error().isEmpty());
        QVERIFY(history.outageLine()->isHidden());
        QVERIFY(!history.sessionsView()->isColumnHidden(SessionListModel::Bench));
        const auto rowOf = [&](const QUuid &id) {
            for (int row = 0; row < list->rowCount(); ++row)
                if (list->summary(row).session.id == id)
                    return row;
            return -1;
        };
        const int otherRow = rowOf(others);
        const int mineRow = rowOf(mine);
        QCOMPARE(list->index(otherRow, SessionListModel::Bench).data().toString(),
                 QStringLiteral("bench_b"));
        QCOMPARE(list->index(mineRow, SessionListModel::Bench).data().toString(),
                 QStringLiteral("postgres"));
        QCOMPARE(list->index(mineRow, SessionListModel::Server).data().toString(),
                 QStringLiteral("sent"));
        // Another bench's session is read from the server; it is withdrawn there, not here.
        history.sessionsView()->selectRow(otherRow);
        QTRY_COMPARE(history.points()->rowCount(), 1);
        QVERIFY(!history.withdrawButton()->isEnabled());

        // Its report measures the drift against its UUT's previous
        // verification in the lab's record, which this bench never held.
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("others.pdf"));
        w.rig.prompts.fileNames = {pdf};
        w.rig.prompts.shown.clear();
        QSignalSpy saved(&history, &HistoryDialog::reportSaved);
        history.saveReport();
        QVERIFY(!saved.isEmpty() || saved.wait(20000));
        QCOMPARE(w.rig.prompts.shown.last().kind, QStringLiteral("information"));
        QVERIFY(QFile::exists(pdf));
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished());
            const QString words = QString::fromUtf8(text.readAllStandardOutput());
            const QString olderNumber = QStringLiteral("VR-")
                + QString::fromLatin1(older.toByteArray(QUuid::Id128)).left(10).toUpper();
            QVERIFY2(words.contains(olderNumber), qPrintable(words));
        }

        history.sessionsView()->selectRow(mineRow);
        QVERIFY(history.withdrawButton()->isEnabled());
    }

    // The server gone: the window says so and keeps what waits, and the
    // history still shows this bench's own sessions, saying why only those.
    void unreachableServerIsShown()
    {
        const QString gone
            = QStringLiteral("host=127.0.0.1 port=1 dbname=x user=x connect_timeout=2");
        setServer(gone);
        Window w(1, Window::SourceTexts);
        w.window.configureLabSync();
        QTRY_COMPARE_WITH_TIMEOUT(w.window.labSync()->status().state, LabSyncStatus::State::Waiting,
                                  10000);
        QVERIFY(statusLabel(w)->text().startsWith(QStringLiteral("Results server not reached")));
        QVERIFY(!statusLabel(w)->toolTip().isEmpty());

        ResultsStore *store = w.window.verification()->store();
        QVERIFY(store);
        HistoryDialog history(store, false, nullptr, {store->path(), gone});
        QTRY_VERIFY_WITH_TIMEOUT(!history.outageLine()->isHidden(), 10000);
        QVERIFY2(history.outageLine()->text().startsWith(
                     QStringLiteral("Only this bench's sessions are shown: ")),
                 qPrintable(history.outageLine()->text()));
        QCOMPARE(history.sessions()->rowCount(), 1);
        QVERIFY(history.sessions()->error().isEmpty());
    }

    // A read the history started as it closed ends before the next test,
    // and before the program's exit would cut it off.
    void cleanup() { QVERIFY(LabThreads::waitForAll(std::chrono::seconds(30))); }

    void cleanupTestCase() { setServer(QString()); }
};

VRC_TEST(TestLabWindow)
#include "tst_labwindow.moc"
