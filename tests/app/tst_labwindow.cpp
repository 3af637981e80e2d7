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
#include "panel/modelmanager.h"
#include "pgserver.h"
#include "verification/resultsstore.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include <memory>

class TestLabWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<PgServer> m_server;
    QString m_conn;

    static void setServer(const QString &conn, const QString &bench)
    {
        QSettings settings = userSettings();
        settings.setValue(QString::fromLatin1(SettingsKeys::ResultsServer), conn);
        settings.setValue(QString::fromLatin1(SettingsKeys::BenchName), bench);
        settings.sync();
    }

    static QLabel *statusLabel(Window &w)
    {
        return w.window.statusBar()->findChild<QLabel *>(QStringLiteral("resultsServerStatus"));
    }

    // A session of another bench, straight onto the server.
    QUuid pushOthers()
    {
        VerificationSession s;
        s.id = QUuid::createUuid();
        s.state = SessionState::Finished;
        s.startedUtc = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        s.finishedUtc = s.startedUtc.addSecs(120);
        s.uutSerial = QStringLiteral("OTHER-1");
        s.uutModel = QStringLiteral("MIC-30");
        s.operatorName = QStringLiteral("Sidorov");
        s.tolerancePercent = QStringLiteral("2");
        s.vrcFirmware = QStringLiteral("2.63");
        s.points.append(*evaluatePoint(s, 500, 100, QStringLiteral("1"), 6, s.startedUtc));
        s.points.last().number = 1;
        LabStore lab;
        if (!lab.open(m_conn) || !lab.pushSession(s, QStringLiteral("bench-b")))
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
        QFile::remove(ResultsStore::defaultPath());
    }

    // The connection keeps no password: it is refused and the setting kept as it was.
    void settingsRefuseAPassword()
    {
        setServer(QString(), QString());
        QSettings settings = userSettings();
        ScriptedPrompts prompts;
        ResultsServerDialog dialog(settings);
        QCOMPARE(dialog.benchEdit()->placeholderText(), LabSettings::defaultBenchName());
        dialog.connectionEdit()->setText(QStringLiteral("host=lab-db user=b password=secret"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(LabSettings::connInfo(settings).isEmpty());
        dialog.connectionEdit()->setText(QStringLiteral(" service=vrclab "));
        dialog.benchEdit()->setText(QStringLiteral("Bench 3"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(LabSettings::connInfo(settings), QStringLiteral("service=vrclab"));
        QCOMPARE(LabSettings::benchName(settings), QStringLiteral("Bench 3"));
    }

    void finishedSessionReachesTheServer()
    {
        setServer(m_conn, QStringLiteral("bench-a"));
        const QUuid others = pushOthers();
        QVERIFY(!others.isNull());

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

        // Pushed at once, not at the next look.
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
        QCOMPARE(bench, QStringLiteral("bench-a"));

        // The lab's history: both benches, read away from the window.
        HistoryDialog history(page->store(), false, nullptr,
                              {page->store()->path(), m_conn, QStringLiteral("bench-a")});
        SessionListModel *list = history.sessions();
        QVERIFY(list->isLab());
        QTRY_COMPARE(list->rowCount(), 2);
        QVERIFY(list->error().isEmpty());
        QVERIFY(!history.sessionsView()->isColumnHidden(SessionListModel::Bench));
        int otherRow = list->summary(0).session.id == others ? 0 : 1;
        QCOMPARE(list->index(otherRow, SessionListModel::Bench).data().toString(),
                 QStringLiteral("bench-b"));
        QCOMPARE(list->index(1 - otherRow, SessionListModel::Server).data().toString(),
                 QStringLiteral("sent"));
        // Another bench's session is read from the server; it is withdrawn there, not here.
        history.sessionsView()->selectRow(otherRow);
        QTRY_COMPARE(history.points()->rowCount(), 1);
        QVERIFY(!history.withdrawButton()->isEnabled());
        history.sessionsView()->selectRow(1 - otherRow);
        QVERIFY(history.withdrawButton()->isEnabled());
    }

    // The server gone: the window says so and keeps what waits.
    void unreachableServerIsShown()
    {
        setServer(QStringLiteral("host=127.0.0.1 port=1 dbname=x user=x connect_timeout=2"),
                  QStringLiteral("bench-a"));
        Window w(1, Window::SourceTexts);
        w.window.configureLabSync();
        QTRY_COMPARE_WITH_TIMEOUT(w.window.labSync()->status().state, LabSyncStatus::State::Waiting,
                                  10000);
        QVERIFY(statusLabel(w)->text().startsWith(QStringLiteral("Results server not reached")));
        QVERIFY(!statusLabel(w)->toolTip().isEmpty());
    }

    void cleanupTestCase() { setServer(QString(), QString()); }
};

QTEST_MAIN(TestLabWindow)
#include "tst_labwindow.moc"
