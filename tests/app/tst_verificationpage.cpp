// The Verification page driven as an operator drives it, against the
// simulated instrument running its factory program P1.

#include "hostilefiles.h"
#include "windowrig.h"

#include "app/historydialog.h"
#include "app/labdialog.h"
#include "app/lineslabel.h"
#include "app/pointstablemodel.h"
#include "app/sessionlistmodel.h"
#include "app/verificationcontroller.h"
#include "panel/modelmanager.h"
#include "reports/errorchartview.h"
#include "reports/reportnumber.h"
#include "reports/sessioncsv.h"
#include "verification/pointtext.h"
#include "verification/resultsstore.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
constexpr int ShiftKey = 1;
constexpr int FirstProgramKey = 8;
constexpr int SecondProgramKey = 0;
constexpr int StopKey = 2;
constexpr int OneKey = 12;

// A fresh results database for each test.
void removeResults()
{
    QFile::remove(ResultsStore::defaultPath());
    QFile::remove(ResultsStore::defaultPath() + QStringLiteral("-wal"));
    QFile::remove(ResultsStore::defaultPath() + QStringLiteral("-shm"));
    const QFileInfo database(ResultsStore::defaultPath());
    const QDir folder = database.absoluteDir();
    for (const QString &lock :
         folder.entryList({database.fileName() + QStringLiteral(".*.lock")}, QDir::Files))
        QFile::remove(folder.filePath(lock));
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

    // Connected, polled, filled in and started.
    static bool startSession(Window &w)
    {
        if (!w.connect())
            return false;
        poll(w);
        fillSession(w);
        w.ui()->startSessionBtn->click();
        return page(w)->session().has_value();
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
        QVERIFY(w.ui()->pointHintLabel->fullText().contains(QStringLiteral("moved on")));
        // Retyped, it belongs to the point shown now: far off, so it is
        // asked about, and recorded only when the operator says so; it fails.
        w.ui()->readingEdit->clear();
        w.ui()->readingUnitBox->setCurrentIndex(3);
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("9,5"));
        w.rig.prompts.answers = {false};
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 1);
        QVERIFY(w.rig.prompts.shown.last().text.contains(QStringLiteral("9,5 TOhm")));
        w.rig.prompts.answers = {true};
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 2);
        QVERIFY(!page(w)->pointsModel()->points().last().pass);
        QVERIFY(w.ui()->verdictLabel->text().contains(QStringLiteral("FAIL")));

        // Struck out only with a reason; then the failing point no longer
        // decides the verdict.
        w.ui()->pointsView->selectRow(1);
        w.rig.prompts.answers = {true};
        w.ui()->strikePointBtn->click(); // the reason's prompt cancelled
        QVERIFY(!page(w)->pointsModel()->points().last().struck);
        w.ui()->pointsView->selectRow(1);
        w.rig.prompts.answers = {true, true};
        w.rig.prompts.texts = {QStringLiteral("  read on the wrong range ")};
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
        QCOMPARE(kept->points.at(1).struckReason, QStringLiteral("read on the wrong range"));
        QCOMPARE(kept->points.at(1).struckBy, QStringLiteral("Ivanova"));
        QVERIFY(kept->points.at(1).struckUtc.isValid());
        // Each point names the program that presented it.
        for (const VerificationPoint &p : kept->points) {
            QCOMPARE(p.source, PointSource::Program);
            QCOMPARE(p.programSlot, 1);
            QCOMPARE(p.programName, QStringLiteral("INSUL-TEST"));
        }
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
                 qPrintable(w.ui()->pointHintLabel->fullText()));
        const QModelIndex drift = page(w)->pointsModel()->index(0, PointsTableModel::Previous);
        QCOMPARE(drift.data().toString(), PointText::percentText(recorded.errorPercent, true));
    }

    // A step whose bytes change in ways that cancel out in the byte sum is
    // still a new point: the reading goes to the point presented.
    void aStepOfTheSameSumIsANewPoint()
    {
        Window w(1, Window::SourceTexts);
        QVERIFY(startSession(w));
        w.ui()->advanceCheck->setChecked(false);
        // P2 "HV 5KV": 2500 V with 10 and 100 GOhm, then 5000 V with 1 and 10 TOhm.
        press(w, {ShiftKey, SecondProgramKey, Protocol::StartKeyCode, Protocol::StartKeyCode});
        QVERIFY(page(w)->presentedPoint());
        QCOMPARE(page(w)->presentedPoint()->step, 0);
        QCOMPARE(page(w)->presentedPoint()->entry, 1);
        QByteArray before(reinterpret_cast<const char *>(w.window.statusPoller()->lastReport()),
                          Protocol::StatusLength);
        // The operator starts typing here, then the program goes on twice
        // between two polls: step 0, resistance 1 -> step 1, resistance 0.
        press(w, {Protocol::StartKeyCode, Protocol::StartKeyCode});
        const QByteArray after(
            reinterpret_cast<const char *>(w.window.statusPoller()->lastReport()),
            Protocol::StatusLength);
        QVERIFY(after != before);
        QCOMPARE(sumBytes(reinterpret_cast<const unsigned char *>(after.constData()),
                          Protocol::Status::ComparedBytes),
                 sumBytes(reinterpret_cast<const unsigned char *>(before.constData()),
                          Protocol::Status::ComparedBytes));
        QVERIFY(page(w)->presentedPoint());
        QCOMPARE(page(w)->presentedPoint()->step, 1);
        QCOMPARE(page(w)->presentedPoint()->voltageV, std::optional<int>(5000));
        QCOMPARE(page(w)->presentedPoint()->nominal10k, qint64(100000000)); // 1 TOhm
        QVERIFY(w.ui()->currentPointLabel->fullText().contains(QStringLiteral("5000 V")));
        w.ui()->readingUnitBox->setCurrentIndex(3); // TOhm
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("1.01"));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 1);
        const VerificationPoint recorded = page(w)->pointsModel()->points().first();
        QCOMPARE(recorded.voltageV, std::optional<int>(5000));
        QCOMPARE(recorded.nominal10k, qint64(100000000));
        QCOMPARE(recorded.errorPercent, 1.0);
        QCOMPARE(recorded.programSlot, 2);
    }

    // Another program writing to the database holds no reading up: the page
    // says so at once, keeps the reading and nothing of the step is
    // written; Enter again records it once the database is free.
    void aBusyDatabaseKeepsTheReading()
    {
        Window w(1, Window::SourceTexts);
        QVERIFY(startSession(w));
        w.ui()->advanceCheck->setChecked(false);
        press(w, {ShiftKey, FirstProgramKey, Protocol::StartKeyCode});
        const QString database = ResultsStore::defaultPath();
        {
            // sqlite3 holding a write transaction open.
            const QString name = QStringLiteral("other-program");
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                other.setDatabaseName(database);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
                typeExactReading(w);
                QCOMPARE(page(w)->pointsModel()->rowCount(), 0);
                QVERIFY(!w.ui()->readingEdit->text().isEmpty());
                QVERIFY2(w.ui()->pointHintLabel->fullText().contains(QStringLiteral("try again")),
                         qPrintable(w.ui()->pointHintLabel->fullText()));
                QVERIFY(w.rig.prompts.shown.isEmpty()); // no box to click away
                // The method was not written either: the step stopped whole.
                QVERIFY(page(w)->session()->isManual());
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
                other.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 1);
        QCOMPARE(page(w)->session()->programSlot, 1);
    }

    // A second window on the same data folder leaves the first window's
    // session alone and says who holds it; it records a session of its own.
    // Once the first window is gone, its session is offered, and taking it
    // up is kept in its record.
    void aSecondWindowLeavesTheFirstsSessionAlone()
    {
        QUuid first;
        {
            auto a = std::make_unique<Window>(1, Window::SourceTexts);
            QVERIFY(a->connect());
            poll(*a);
            fillSession(*a);
            a->ui()->startSessionBtn->click();
            QVERIFY(page(*a)->session());
            first = page(*a)->session()->id;
            a->ui()->advanceCheck->setChecked(false);
            press(*a, {ShiftKey, FirstProgramKey, Protocol::StartKeyCode});
            typeExactReading(*a);
            QCOMPARE(page(*a)->pointsModel()->rowCount(), 1);
            {
                Window b(1, Window::SourceTexts);
                b.rig.prompts.answers = {true, true}; // would take it up, or abandon it
                QTRY_VERIFY(
                    b.ui()->pointHintLabel->fullText().contains(QStringLiteral("elsewhere")));
                QVERIFY(b.ui()->pointHintLabel->fullText().contains(
                    QStringLiteral("process %1").arg(QCoreApplication::applicationPid())));
                for (const ScriptedPrompts::Shown &shown : std::as_const(b.rig.prompts.shown))
                    QVERIFY2(shown.kind != QLatin1String("question"), qPrintable(shown.text));
                QVERIFY(!page(b)->session());
                QVERIFY(b.connect());
                poll(b);
                fillSession(b);
                b.ui()->uutSerialEdit->setText(QStringLiteral("B-9"));
                b.ui()->startSessionBtn->click();
                QVERIFY2(page(b)->session(), qPrintable(b.rig.prompts.shown.value(0).text));
                QVERIFY(page(b)->session()->id != first);
            }
            // The first window goes on recording.
            press(*a, {Protocol::StartKeyCode});
            a->ui()->readingEdit->clear();
            typeExactReading(*a);
            QCOMPARE(page(*a)->pointsModel()->rowCount(), 2);
        }
        // Both left open; the first is taken up again by the next window.
        Window c(1, Window::SourceTexts);
        c.rig.prompts.answers = {true};
        QTRY_VERIFY(page(c)->session().has_value());
        QCOMPARE(page(c)->session()->id, first);
        QCOMPARE(page(c)->pointsModel()->rowCount(), 2);
        ResultsStore store;
        QVERIFY(store.open(ResultsStore::defaultPath(), ResultsStore::Mode::ReadOnly));
        std::optional<VerificationSession> kept;
        QVERIFY(store.loadSession(first, kept) && kept);
        QCOMPARE(kept->events.size(), 1);
        QCOMPARE(kept->events[0].kind, SessionEvent::Kind::Resumed);
        QList<VerificationSession> open;
        QVERIFY(store.openSessions(open));
        QCOMPARE(open.size(), 2);
    }

    // Starting the window and reading its history make no database: only
    // the first session does.
    void readingMakesNoDatabase()
    {
        Window w(1, Window::SourceTexts);
        QTest::qWait(50); // the first frame, and what follows it
        w.window.verification()->offerOpenSession();
        w.ui()->action_history->trigger();
        QCOMPARE(w.rig.prompts.shown.size(), 1);
        QCOMPARE(w.rig.prompts.shown.first().kind, QStringLiteral("information"));
        QVERIFY(!QFileInfo::exists(ResultsStore::defaultPath()));
        QVERIFY(startSession(w));
        QVERIFY(QFileInfo::exists(ResultsStore::defaultPath()));
    }

    // A damaged database is named at start and left as it is; a database that
    // could not be made at start (a full disk) is tried again when the
    // operator starts a session.
    void aDamagedDatabaseIsNamedAndKept()
    {
        {
            ResultsStore store;
            QVERIFY(store.open());
            QVERIFY(!fillHistory(store, 60).isEmpty());
        }
        QFile file(ResultsStore::defaultPath());
        QVERIFY(file.resize(file.size() / 2));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        {
            Window w(1, Window::SourceTexts);
            QTRY_VERIFY(!w.rig.prompts.shown.isEmpty());
            const ScriptedPrompts::Shown shown = w.rig.prompts.shown.first();
            QCOMPARE(shown.kind, QStringLiteral("warning"));
            QVERIFY2(
                shown.text.contains(QStringLiteral("damaged"))
                    && shown.text.contains(QDir::toNativeSeparators(ResultsStore::defaultPath())),
                qPrintable(shown.text));
            QVERIFY(!page(w)->session());
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == before);
        file.close();
        removeResults();

        Window w(1, Window::SourceTexts);
        QVERIFY(w.connect());
        poll(w);
        fillSession(w);
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            const FileSizeLimit full(0);
            w.ui()->startSessionBtn->click();
            QVERIFY(!page(w)->session());
            QVERIFY(!w.rig.prompts.shown.isEmpty());
        }
        w.rig.prompts.shown.clear();
        w.ui()->startSessionBtn->click();
        QVERIFY2(page(w)->session(), qPrintable(w.rig.prompts.shown.value(0).text));
    }

    void goesOnOnlyWithItsOwnInstrument()
    {
        Window w(1, Window::SourceTexts);
        QVERIFY(startSession(w));
        press(w, {ShiftKey, FirstProgramKey, Protocol::StartKeyCode});

        w.rig.transport.unplug(&w.rig.instrument);
        QVERIFY(w.rig.tickUntil(&QCalibrator::disconnected));
        QVERIFY(w.ui()->waitLabel->fullText().contains(QStringLiteral("left")));
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("1"));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 0);

        // Another serial number: refused, the session stays open.
        setImageU32(w.rig.instrument.storedImage().data(), ImageLayout::SerialNumber, 4242);
        w.rig.transport.plug(&w.rig.instrument);
        QVERIFY(w.rig.tickUntil(&QCalibrator::connected));
        poll(w);
        QVERIFY(w.ui()->waitLabel->fullText().contains(QStringLiteral("4242")));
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

    // The operator is told each next step and presses START and STOP on the
    // page; the reading field stays where it is whatever the page says.
    void guidesTheOperatorStepByStep()
    {
        Window w(1, Window::SourceTexts);
        w.ui()->tabs->setCurrentWidget(w.ui()->verifyPage);
        const auto fieldAt = [&] {
            QCoreApplication::sendPostedEvents();
            QRect r = w.ui()->readingEdit->geometry();
            r.moveTopLeft(w.ui()->readingEdit->mapTo(&w.window, QPoint(0, 0)));
            return r;
        };
        const QRect field = fieldAt();
        QVERIFY(startSession(w));
        QCOMPARE(fieldAt(), field);
        w.ui()->advanceCheck->setChecked(false);
        const auto waits = [&](const char *text) {
            return w.ui()->waitLabel->fullText().contains(QLatin1String(text));
        };
        QVERIFY(waits("Type a resistance on the VRC"));
        QVERIFY(!w.ui()->startKeyBtn->isEnabled());
        QVERIFY(!w.ui()->stopKeyBtn->isEnabled()); // the key would type a 0

        // A value typed on the VRC but not applied: a reading is refused
        // saying why, until a resistance is presented.
        press(w, {OneKey});
        QVERIFY(waits("not applied"));
        QTest::keyClicks(w.ui()->readingEdit, QStringLiteral("1"));
        QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
        QCOMPARE(page(w)->pointsModel()->rowCount(), 0);
        QVERIFY(w.ui()->pointHintLabel->fullText().contains(QStringLiteral("not applied")));
        QCOMPARE(fieldAt(), field);
        w.ui()->readingEdit->clear();
        w.ui()->startKeyBtn->click();
        QCOMPARE(w.keyCodes().last(), quint32(Protocol::StartKeyCode));
        poll(w);
        QVERIFY(page(w)->presentedPoint());
        QVERIFY(w.ui()->pointHintLabel->fullText().isEmpty());
        QVERIFY(w.ui()->stopKeyBtn->isEnabled());
        w.ui()->stopKeyBtn->click();
        QCOMPARE(w.keyCodes().last(), quint32(Protocol::StopKeyCode));
        poll(w);
        QVERIFY(!page(w)->presentedPoint());

        // A program: START at its voltage, its points numbered as it runs them,
        // the reading's unit at the nominal's.
        press(w, {ShiftKey, ShiftKey}); // the digit, then to the programs
        QVERIFY(waits("Choose a program"));
        press(w, {FirstProgramKey});
        QVERIFY2(waits("500 V"), qPrintable(w.ui()->waitLabel->fullText()));
        w.ui()->startKeyBtn->click();
        poll(w);
        QVERIFY2(w.ui()->currentPointLabel->fullText().startsWith(QStringLiteral("Point 1 of 5:")),
                 qPrintable(w.ui()->currentPointLabel->fullText()));
        QVERIFY(waits("Type the UUT's reading"));
        QCOMPARE(w.ui()->readingUnitBox->currentText(), QStringLiteral("MOhm"));
        QCOMPARE(fieldAt(), field);

        // Refused naming the cause; CR, LF and TAB pasted become spaces.
        const struct
        {
            const char *typed;
            int unit;
            const char *said;
        } refused[] = {{"1234567890123456", 1, "more digits"},
                       {"20000", 3, "above 10 000 TOhm"},
                       {"1 MOhm", 1, "is not a reading"}};
        for (const auto &r : refused) {
            w.ui()->readingEdit->clear();
            w.ui()->readingUnitBox->setCurrentIndex(r.unit);
            QTest::keyClicks(w.ui()->readingEdit, QLatin1String(r.typed));
            QTest::keyClick(w.ui()->readingEdit, Qt::Key_Return);
            QCOMPARE(page(w)->pointsModel()->rowCount(), 0);
            QVERIFY2(w.ui()->pointHintLabel->fullText().contains(QLatin1String(r.said)),
                     qPrintable(w.ui()->pointHintLabel->fullText()));
            QCOMPARE(fieldAt(), field);
        }
        w.ui()->readingEdit->clear();
        w.ui()->readingEdit->insert(QStringLiteral("1\t0\r\n2"));
        QCOMPARE(w.ui()->readingEdit->text(), QStringLiteral("1 0  2"));

        // The fields that decide the verdict are locked, and look it.
        QVERIFY(w.ui()->customerEdit->isReadOnly());
        QCOMPARE(w.ui()->customerEdit->palette().color(QPalette::Base),
                 w.window.palette().color(QPalette::Window));
        w.rig.prompts.answers = {true};
        w.ui()->abandonSessionBtn->click();
        QVERIFY(!w.ui()->customerEdit->isReadOnly());
        QCOMPARE(w.ui()->customerEdit->palette().color(QPalette::Base),
                 w.window.palette().color(QPalette::Base));
        QCOMPARE(fieldAt(), field);
    }

    // A label of fixed lines shows what fits and ends in "…" where more
    // would follow; the whole text is its tooltip.
    void linesLabelKeepsItsLines()
    {
        const QFont font;
        const QString words = QStringLiteral("word ").repeated(60).trimmed();
        const QString two = LinesLabel::fitted(words, font, 200, 2);
        QCOMPARE(two.count(u'\n'), 1);
        QVERIFY(two.endsWith(QChar(0x2026)));
        for (const QString &line : two.split(u'\n'))
            QVERIFY(QFontMetrics(font).horizontalAdvance(line) <= 200);
        QCOMPARE(LinesLabel::fitted(QStringLiteral("short"), font, 200, 2),
                 QStringLiteral("short"));

        LinesLabel label;
        label.setLines(2);
        const int height = label.height();
        label.resize(200, height);
        label.setText(words);
        QCOMPARE(label.height(), height);
        QCOMPARE(label.toolTip(), words);
        QCOMPARE(label.fullText(), words);
        label.setText(QStringLiteral("short"));
        QVERIFY(label.toolTip().isEmpty());
        QCOMPARE(label.minimumSizeHint().width(), 0);
    }

    // Dates, the status bar and the page follow the interface's language.
    void followsTheLanguage()
    {
        Window w(1, Window::Translated);
        w.ui()->action_10->trigger(); // Russian
        QCOMPARE(QLocale().language(), QLocale::Russian);
        w.window.setAccessCheck([] { return 1; });
        const QString russian = w.window.statusBar()->currentMessage();
        QVERIFY(!russian.isEmpty());
        w.ui()->actionEnglish->trigger();
        QCOMPARE(QLocale().language(), QLocale::English);
        QVERIFY(w.window.statusBar()->currentMessage().contains(QStringLiteral("permission")));
        QVERIFY(russian != w.window.statusBar()->currentMessage());
        QCOMPARE(w.ui()->advanceCheck->text(), QStringLiteral("Then START"));
        w.ui()->action_10->trigger();
        QCOMPARE(w.window.statusBar()->currentMessage(), russian);
        QCOMPARE(w.ui()->advanceCheck->text(), QStringLiteral("Затем ПУСК"));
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
        QVERIFY(startSession(w));
        QCOMPARE(page(w)->session()->labName, QStringLiteral("Metrology lab 3"));
        press(w, {ShiftKey, FirstProgramKey, Protocol::StartKeyCode});
        typeExactReading(w);
        w.rig.prompts.answers = {true};
        w.ui()->finishSessionBtn->click();
        QCOMPARE(page(w)->session()->state, SessionState::Finished);

        // The lab moves: what was recorded stays, and is printed again as it was.
        {
            LabDialog moved(settings);
            moved.nameEdit()->setText(QStringLiteral("Metrology lab 4"));
            moved.addressEdit()->setText(QStringLiteral("Arbat 2, Moscow"));
            moved.accept();
        }
        ResultsStore store;
        QVERIFY(store.open(ResultsStore::defaultPath(), ResultsStore::Mode::ReadOnly));
        std::optional<VerificationSession> kept;
        QVERIFY(store.loadSession(page(w)->session()->id, kept) && kept);
        QCOMPARE(kept->labName, QStringLiteral("Metrology lab 3"));
        QCOMPARE(kept->labAddress, std::optional<QString>(QStringLiteral("Tverskaya 1, Moscow")));
        const QByteArray csv = sessionCsv(*kept);
        QVERIFY(csv.contains("\r\n# Laboratory,Metrology lab 3\r\n"));
        QVERIFY(csv.contains("\r\n# Laboratory address,\"Tverskaya 1, Moscow\"\r\n"));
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
        // Listed by its report number, its points beside the UUT's errors of
        // the verification before.
        QCOMPARE(list->index(0, SessionListModel::Report).data().toString(), reportNumber(chosen));
        QCOMPARE(history.points()->columnCount(), int(PointsTableModel::ColumnCount));
        QCOMPARE(history.points()->index(0, PointsTableModel::Previous).data().toString(),
                 PointText::percentText(0, true));
        VerificationSession initials = list->summary(0).session;
        initials.operatorName = QStringLiteral("Petrov P.P.");
        const QString summary = HistoryDialog::summaryText(initials, SessionVerdict::Pass);
        QVERIFY2(summary.startsWith(QStringLiteral("Report ") + reportNumber(chosen) + u'.')
                     && summary.contains(QStringLiteral("Petrov P.P. "))
                     && !summary.contains(QStringLiteral("..")),
                 qPrintable(summary));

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
