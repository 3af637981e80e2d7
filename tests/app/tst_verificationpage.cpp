// The Verification page driven as an operator drives it, against the
// simulated instrument running its factory program P1.

#include "windowrig.h"

#include "app/historydialog.h"
#include "app/labdialog.h"
#include "app/pointstablemodel.h"
#include "app/sessionlistmodel.h"
#include "app/verificationcontroller.h"
#include "panel/modelmanager.h"
#include "reports/errorchartview.h"
#include "verification/pointtext.h"
#include "verification/resultsstore.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int ShiftKey = 1;
constexpr int FirstProgramKey = 8;
constexpr int StopKey = 2;

// A fresh results database for each test.
void removeResults()
{
    QFile::remove(ResultsStore::defaultPath());
    QFile::remove(ResultsStore::defaultPath() + QStringLiteral("-wal"));
    QFile::remove(ResultsStore::defaultPath() + QStringLiteral("-shm"));
}
} // namespace

class TestVerificationPage : public QObject
{
    Q_OBJECT

    // Presses keys on the instrument through the link and lets the panel poll.
    static void press(Window &w, std::initializer_list<int> codes)
    {
        for (int code : codes) {
            QVERIFY(w.rig.link.sendButtonPress(code));
            w.rig.clock.advance(1000);
        }
        poll(w);
    }
    static void poll(Window &w)
    {
        w.rig.clock.advance(200);
        w.window.statusPoller()->run();
    }
    static VerificationController *page(Window &w) { return w.window.verification(); }

    static void fillSession(Window &w)
    {
        w.ui()->uutModelEdit->setText(QStringLiteral("MIC-2510"));
        w.ui()->uutSerialEdit->setText(QStringLiteral("A-17"));
        w.ui()->operatorEdit->setText(QStringLiteral("Ivanova"));
        w.ui()->tolerancePercentEdit->setText(QStringLiteral("3"));
        w.ui()->toleranceDigitsEdit->setText(QStringLiteral("2"));
    }

    // Types the presented nominal exactly, in kOhm, and presses Enter.
    static void typeExactReading(Window &w)
    {
        const qint64 kOhm = page(w)->presentedPoint()->nominal10k * 10;
        w.ui()->readingUnitBox->setCurrentIndex(0);
        QTest::keyClicks(w.ui()->readingEdit, QString::number(kOhm));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
    }

private slots:
    void init() { removeResults(); }

    void runsAProgramToAFinishedRecord()
    {
        Window w(1, Window::SourceTexts);
        QVERIFY(w.connect());
        poll(w);
        fillSession(w);
        w.ui()->startSessionBtn->click();
        QVERIFY2(w.rig.prompts.shown.isEmpty(), qPrintable(w.rig.prompts.shown.value(0).text));
        QVERIFY(page(w)->session());
        const QList<quint32> modesBefore = w.modeCommands();
        w.ui()->tabs->setCurrentWidget(w.ui()->verifyPage);
        QCOMPARE(w.modeCommands(), modesBefore); // choosing the page sends no mode

        press(w, {ShiftKey, FirstProgramKey, Protocol::StartKeyCode});
        QVERIFY(page(w)->presentedPoint());
        const PresentedPoint first = *page(w)->presentedPoint();
        QCOMPARE(first.source, PresentedPoint::Program);
        QCOMPARE(first.programSlot, 1);

        // Recorded against the point shown, then START goes on by itself.
        w.ui()->advanceCheck->setChecked(true);
        typeExactReading(w);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 1);
        const VerificationPoint recorded = page(w)->pointsModel()->points().first();
        QCOMPARE(recorded.nominal10k, first.nominal10k);
        QCOMPARE(recorded.voltageV, first.voltageV);
        QVERIFY(recorded.pass);
        QVERIFY(w.ui()->readingEdit->text().isEmpty());
        QCOMPARE(w.keyCodes().last(), quint32(Protocol::StartKeyCode));
        poll(w);
        QVERIFY(page(w)->presentedPoint() != first);

        // The instrument moves on between the keystrokes: nothing is attached.
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("1"));
        press(w, {Protocol::StartKeyCode});
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("0"));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 1);
        QCOMPARE(w.ui()->readingEdit->text(), QStringLiteral("10"));
        QVERIFY(w.ui()->pointHintLabel->text().contains(QStringLiteral("moved on")));
        // Retyped, it belongs to the point shown now: far off, so it fails.
        w.ui()->readingEdit->clear();
        w.ui()->readingUnitBox->setCurrentIndex(3);
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("9,5"));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 2);
        QVERIFY(!page(w)->pointsModel()->points().last().pass);
        QVERIFY(w.ui()->verdictLabel->text().contains(QStringLiteral("FAIL")));

        // Struck out, the failing point no longer decides the verdict.
        w.ui()->pointsView->selectRow(1);
        w.rig.prompts.answers = {true, true};
        w.ui()->strikePointBtn->click();
        QVERIFY(page(w)->pointsModel()->points().last().struck);
        w.ui()->finishSessionBtn->click();
        QCOMPARE(page(w)->session()->state, SessionState::Finished);
        QVERIFY(!w.ui()->finishSessionBtn->isEnabled());

        ResultsStore again;
        QVERIFY2(again.open(), qPrintable(again.lastError()));
        std::optional<VerificationSession> kept;
        QVERIFY(again.loadSession(page(w)->session()->id, kept) && kept);
        QCOMPARE(kept->state, SessionState::Finished);
        QCOMPARE(kept->programSlot, 1);
        QCOMPARE(kept->points.size(), 2);
        QVERIFY(kept->points.at(1).struck);
        QCOMPARE(kept->vrcSerial, quint32(VirtualInstrument::DefaultSerialNumber));

        // The same UUT again: each point shows its error of last time.
        QCOMPARE(page(w)->pointsModel()->columnCount(), int(PointsTableModel::Previous));
        w.ui()->startSessionBtn->click();
        QCOMPARE(page(w)->session()->state, SessionState::Open);
        QCOMPARE(page(w)->pointsModel()->columnCount(), int(PointsTableModel::ColumnCount));
        press(w, {StopKey, FirstProgramKey, Protocol::StartKeyCode}); // P1 from its start
        QVERIFY(page(w)->presentedPoint() == first);
        typeExactReading(w);
        QVERIFY2(page(w)->pointsModel()->rowCount() == 1,
                 qPrintable(w.ui()->pointHintLabel->text()));
        const QModelIndex drift = page(w)->pointsModel()->index(0, PointsTableModel::Previous);
        QCOMPARE(drift.data().toString(), PointText::percentText(recorded.errorPercent, true));
    }

    void goesOnOnlyWithItsOwnInstrument()
    {
        Window w(1, Window::SourceTexts);
        QVERIFY(w.connect());
        poll(w);
        fillSession(w);
        w.ui()->startSessionBtn->click();
        QVERIFY(page(w)->session());
        press(w, {ShiftKey, FirstProgramKey, Protocol::StartKeyCode});

        w.rig.transport.unplug(&w.rig.instrument);
        QVERIFY(w.rig.tickUntil(&QCalibrator::disconnected));
        QVERIFY(w.ui()->currentPointLabel->text().contains(QStringLiteral("left")));
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("1"));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 0);

        // Another serial number: refused, the session stays open.
        setImageU32(w.rig.instrument.storedImage().data(), ImageLayout::SerialNumber, 4242);
        w.rig.transport.plug(&w.rig.instrument);
        QVERIFY(w.rig.tickUntil(&QCalibrator::connected));
        poll(w);
        QVERIFY(w.ui()->currentPointLabel->text().contains(QStringLiteral("4242")));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 0);

        // Its own again: the session goes on.
        w.rig.transport.unplug(&w.rig.instrument);
        QVERIFY(w.rig.tickUntil(&QCalibrator::disconnected));
        setImageU32(w.rig.instrument.storedImage().data(), ImageLayout::SerialNumber,
                    VirtualInstrument::DefaultSerialNumber);
        w.rig.transport.plug(&w.rig.instrument);
        QVERIFY(w.rig.tickUntil(&QCalibrator::connected));
        poll(w);
        QVERIFY(page(w)->presentedPoint()); // the program went on running meanwhile
        w.ui()->readingEdit->clear();
        typeExactReading(w);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 1);
    }

    void anOpenSessionIsOfferedAtStart()
    {
        QUuid id;
        {
            ResultsStore store;
            QVERIFY(store.open());
            VerificationSession session;
            session.uutSerial = QStringLiteral("B-2");
            session.operatorName = QStringLiteral("Petrov");
            session.tolerancePercent = QStringLiteral("1");
            session.vrcSerial = VirtualInstrument::DefaultSerialNumber;
            session.vrcFirmware = QStringLiteral("2.63");
            QVERIFY2(store.startSession(session), qPrintable(store.lastError()));
            id = session.id;
            for (int i = 0; i < 3; ++i) {
                VerificationPoint point = *evaluatePoint(session, 500, 100, QStringLiteral("1"), 6,
                                                         QDateTime::currentDateTimeUtc());
                QVERIFY(store.recordPoint(id, point));
            }
        }
        Window w(1, Window::SourceTexts);
        w.rig.prompts.answers = {true};
        QTRY_VERIFY(page(w)->session().has_value());
        QCOMPARE(page(w)->session()->id, id);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 3);
        QCOMPARE(w.ui()->tabs->currentWidget(), w.ui()->verifyPage);
        QCOMPARE(w.ui()->uutSerialEdit->text(), QStringLiteral("B-2"));
        QVERIFY(w.ui()->uutSerialEdit->isReadOnly());
    }

    // The laboratory is kept for the sessions; a session records its name.
    void laboratoryIsKept()
    {
        QSettings settings = userSettings();
        {
            LabDialog dialog(settings);
            dialog.nameEdit()->setText(QStringLiteral("  Metrology lab 3 "));
            dialog.addressEdit()->setText(QStringLiteral("Tverskaya 1, Moscow"));
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        LabDialog again(settings);
        QCOMPARE(again.nameEdit()->text(), QStringLiteral("Metrology lab 3"));
        QCOMPARE(again.addressEdit()->text(), QStringLiteral("Tverskaya 1, Moscow"));

        Window w(1, Window::SourceTexts);
        QVERIFY(w.connect());
        fillSession(w);
        w.ui()->startSessionBtn->click();
        QVERIFY(page(w)->session());
        QCOMPARE(page(w)->session()->labName, QStringLiteral("Metrology lab 3"));
    }

    // Finished sessions of several UUTs, the newest last, and one still open.
    static QList<QUuid> fillHistory(ResultsStore &store, int finished)
    {
        QList<QUuid> ids;
        for (int i = 0; i < finished + 1; ++i) {
            VerificationSession session;
            session.uutSerial = QStringLiteral("S-%1").arg(i % 3);
            session.customer = i % 2 ? QStringLiteral("Odd") : QStringLiteral("Even");
            session.operatorName = QStringLiteral("Petrov");
            session.tolerancePercent = QStringLiteral("1");
            session.vrcFirmware = QStringLiteral("2.63");
            session.startedUtc = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC).addSecs(60 * i);
            if (!store.startSession(session))
                return {};
            // Every fifth reading is far off: that session fails.
            const QString reading = i % 5 == 4 ? QStringLiteral("2") : QStringLiteral("1");
            VerificationPoint point
                = *evaluatePoint(session, 500, 100, reading, 6, session.startedUtc.addSecs(10));
            if (!store.recordPoint(session.id, point))
                return {};
            if (i < finished && !store.finishSession(session.id, session.startedUtc.addSecs(30)))
                return {};
            ids.append(session.id);
        }
        return ids;
    }

    void historyFindsAndWithdraws()
    {
        ResultsStore store;
        QVERIFY(store.open());
        const QList<QUuid> ids = fillHistory(store, SessionListModel::PageSize + 49);
        QCOMPARE(ids.size(), SessionListModel::PageSize + 50);
        ScriptedPrompts prompts;
        HistoryDialog history(&store, false);
        SessionListModel *list = history.sessions();
        // The first page only, newest first; the rest as the view scrolls.
        QCOMPARE(list->rowCount(), SessionListModel::PageSize);
        QCOMPARE(list->summary(0).session.id, ids.last());
        QVERIFY(list->canFetchMore({}));
        list->fetchMore({});
        QCOMPARE(list->rowCount(), SessionListModel::PageSize + 50);
        QVERIFY(!list->canFetchMore({}));

        history.serialFilter()->setText(QStringLiteral("S-1"));
        history.applyFilter();
        QCOMPARE(list->rowCount(), 83); // i = 1, 4, ... 247
        history.serialFilter()->clear();
        history.verdictFilter()->setCurrentIndex(2); // fail
        history.applyFilter();
        QCOMPARE(list->rowCount(), 49); // i = 4, 9, ... 244
        history.verdictFilter()->setCurrentIndex(3); // open
        history.applyFilter();
        QCOMPARE(list->rowCount(), 1);
        history.sessionsView()->selectRow(0);
        QVERIFY(!history.withdrawButton()->isEnabled());
        QVERIFY(!history.reportButton()->isEnabled()); // an open session has no report
        QVERIFY(history.csvButton()->isEnabled());

        // A finished session withdrawn, with its reason kept.
        history.verdictFilter()->setCurrentIndex(1); // pass
        history.applyFilter();
        history.sessionsView()->selectRow(0);
        QCOMPARE(history.points()->rowCount(), 1);
        QVERIFY(history.withdrawButton()->isEnabled());
        const QUuid chosen = list->summary(0).session.id;

        // Its report and its points, saved where the user says.
        QTemporaryDir out;
        prompts.fileNames
            = {out.filePath(QStringLiteral("report")), out.filePath(QStringLiteral("points"))};
        history.saveReport();
        history.saveCsv();
        QFile pdf(out.filePath(QStringLiteral("report.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("points.csv"))).size() > 0);
        QCOMPARE(prompts.shown.last().kind, QStringLiteral("information"));
        prompts.shown.clear();

        history.withdrawChosen(); // no reason: refused
        QCOMPARE(prompts.shown.size(), 1);
        history.reasonEdit()->setText(QStringLiteral("Wrong tolerance entered"));
        prompts.answers = {true};
        history.withdrawChosen();
        std::optional<VerificationSession> kept;
        QVERIFY(store.loadSession(chosen, kept) && kept);
        QCOMPARE(kept->state, SessionState::Withdrawn);
        QCOMPARE(kept->withdrawalReason, QStringLiteral("Wrong tolerance entered"));
    }

    // The chart beside the points is the chosen session's, and empty while
    // none is chosen.
    void historyChartFollowsTheChoice()
    {
        ResultsStore store;
        QVERIFY(store.open());
        QVERIFY(!fillHistory(store, 5).isEmpty()); // the fifth fails
        HistoryDialog history(&store, false);
        auto *chart = history.findChild<ErrorChartView *>();
        QVERIFY(chart);
        QVERIFY(chart->minimumWidth() >= 360 && chart->minimumHeight() >= 300);
        QVERIFY(!chart->chart());

        history.verdictFilter()->setCurrentIndex(2); // fail
        history.applyFilter();
        history.sessionsView()->selectRow(0);
        QVERIFY(chart->chart());
        QCOMPARE(chart->chart()->series.size(), 1);
        QCOMPARE(chart->chart()->series[0].name, QStringLiteral("500 V"));
        QCOMPARE(chart->chart()->outside.size(), 1);

        history.sessionsView()->clearSelection();
        QVERIFY(!chart->chart());
    }
};

QTEST_MAIN(TestVerificationPage)
#include "tst_verificationpage.moc"
