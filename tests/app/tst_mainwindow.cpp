/*
 * Runs the main window against a simulated instrument and checks both what the user sees and which
 * commands reach the instrument. A test of the window builds its own Window rig: the transport
 * plugs, unplugs and fails the instrument, the link carries the connection, and the prompts record
 * the boxes shown. A typical test connects, works the tabs, keys or menus, then compares widget
 * states with the codes sent. The stored user settings outlive a window, so they are cleared
 * before each test, and the language tests rely on them to carry a choice from one window to the
 * next.
 */
#include "hostilefiles.h"
#include "testmain.h"
#include "windowrig.h"

#include "app/mainwindow.h"
#include "common/settingskeys.h"
#include "device/protocol.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "programs/qreditor.h"
#include "ui_mainwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace Faces;
using Direction = SimulatedTransport::Direction;

namespace {

// What depends on the instrument being there, as the window shows it.
QList<bool> deviceControls(Ui::MainWindow *ui)
{
    // Callers ask contains(true) for "none may be enabled" and contains(false) for "none may be
    // disabled", so a control belongs here only if the connection alone switches it. menu_prg also
    // depends on the page and is checked apart.
    return {ui->background->isEnabled(),
            ui->saveCoeffs->isEnabled(),
            ui->pushButton->isEnabled(),
            ui->eraseProgBtn->isEnabled(),
            ui->readProgBtn->isEnabled(),
            ui->doCalibrate->isEnabled(),
            ui->saveSNbtn->isEnabled(),
            ui->saveType_btn->isEnabled(),
            ui->menu_4->isEnabled(),
            ui->menu_6->isEnabled(),
            ui->fwUpdateOpenAction->isEnabled()};
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so a language stored by one
    // test cannot decide how the next window starts.
    void init() { userSettings().clear(); }

    void startsWithTheFormsInitialState()
    {
        Window w;
        auto *ui = w.ui();
        QCOMPARE(w.window.size(), QSize(849, 531));
        // Equal minimum and maximum sizes are what makes the window impossible to resize.
        QCOMPARE(w.window.minimumSize(), w.window.maximumSize());
        QCOMPARE(ui->tabs->count(), 5);
        QCOMPARE(ui->tabs->indexOf(ui->tab_4), -1);
        // Pages are selected through these enum values as tab indexes, so the enum has to agree
        // with the order of the tabs once tab_4 is out.
        QCOMPARE(ui->tabs->indexOf(ui->verifyPage), int(MainWindow::VerificationPage));
        QCOMPARE(ui->tabs->currentIndex(), 0);
        QVERIFY(ui->service_widget->isHidden());
        QVERIFY(ui->p1->isChecked());
        QVERIFY(!ui->menu_prg->isEnabled());
        QVERIFY(!ui->uaddBtn->isEnabled());
        QVERIFY(ui->resetCoeffs->isEnabled());
        QVERIFY(ui->action_5->isChecked() && ui->action10->isChecked());
        QVERIFY(!deviceControls(ui).contains(true));
        // With no stored language the window starts in Russian, hence the _ru pictures on the
        // keys.
        QCOMPARE(w.window.panelKeys()[KeyStart]->code(), 10);
        QCOMPARE(w.window.panelKeys()[Key0]->imagePath(), QStringLiteral(":/images/0_ru.png"));
    }

    void connectionEnablesAndDisablesTheDeviceControls()
    {
        Window w(8);
        auto *ui = w.ui();
        QVERIFY(w.connect());
        QVERIFY(!deviceControls(ui).contains(false));
        QVERIFY(w.window.isCalibratorConnected());
        QVERIFY(!ui->menu_prg->isEnabled()); // not on the programming page
        QCOMPARE(w.window.panelKeys()[KeyM]->imagePath(), QStringLiteral(":/images/k.png"));
        // Connecting sends exactly one mode command, 0, which is manual mode.
        QCOMPARE(w.modeCommands(), QList<quint32>({0}));

        // These tests lose the instrument in two steps: it is pulled from the transport, then the
        // link is asked to connect again and finds nothing there.
        w.rig.transport.unplug(&w.rig.instrument);
        w.rig.link.connect();
        QVERIFY(!deviceControls(ui).contains(true));
        QVERIFY(!w.window.isCalibratorConnected());
    }

    void programmingSubmenuFollowsThePage()
    {
        Window w;
        auto *ui = w.ui();
        ui->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
        // The page alone is not enough; the submenu needs the Programming page and an instrument
        // together, as the next two checks show.
        QVERIFY(!ui->menu_prg->isEnabled());
        QVERIFY(w.connect());
        QVERIFY(ui->menu_prg->isEnabled());
        w.rig.transport.unplug(&w.rig.instrument);
        w.rig.link.connect();
        QVERIFY(ui->menu_prg->isEnabled()); // a disconnect leaves it
        ui->tabs->setCurrentIndex(MainWindow::ServicePage);
        QVERIFY(!ui->menu_prg->isEnabled());
    }

    // Both tabs share one panel, tab_1. Selecting the second tab swaps the two pages, so tab_1
    // moves to index 1 and tab_5 to index 0, while the titles and the current index stay where the
    // user put them. Going back swaps them again.
    void tuningTabTakesThePanel()
    {
        Window w;
        auto *ui = w.ui();
        QVERIFY(w.connect());

        ui->tabs->setCurrentIndex(MainWindow::TuningPage);
        QCOMPARE(ui->tabs->widget(0), ui->tab_5);
        QCOMPARE(ui->tabs->widget(1), ui->tab_1);
        QCOMPARE(ui->tabs->currentIndex(), 1);
        QCOMPARE(ui->tabs->tabText(0), QStringLiteral("Ручной"));
        QCOMPARE(ui->tabs->tabText(1), QStringLiteral("Подстройка"));
        QVERIFY(ui->tab_1->isVisible());

        ui->tabs->setCurrentIndex(MainWindow::ManualPage);
        QCOMPARE(ui->tabs->widget(0), ui->tab_1);
        QCOMPARE(ui->tabs->widget(1), ui->tab_5);
        // One command for each change: 0 on connecting, 1 on entering Tuning, 0 on returning to
        // Manual. The swap of pages must not add commands of its own.
        QCOMPARE(w.modeCommands(), QList<quint32>({0, 1, 0}));

        // Connecting while Tuning is shown still starts in manual mode.
        ui->tabs->setCurrentIndex(MainWindow::TuningPage);
        w.rig.transport.unplug(&w.rig.instrument);
        w.rig.link.connect();
        QVERIFY(w.connect());
        // Continuing the list above: 1 for entering Tuning again, then 0 from the new connection,
        // although the Tuning tab stays selected.
        QCOMPARE(w.modeCommands(), QList<quint32>({0, 1, 0, 1, 0}));
        QCOMPARE(ui->tabs->currentIndex(), 1);
    }

    // The first tab is always Manual and the second Tuning, whichever page
    // sits under them when the language changes.
    void languageSwitchOnTheTuningPageKeepsTheTabTitles()
    {
        Window w;
        auto *ui = w.ui();
        QVERIFY(w.connect());
        ui->tabs->setCurrentIndex(MainWindow::TuningPage);
        // The pages are swapped at this moment, so titles taken from the page instead of from the
        // position would come out exchanged.
        ui->actionEnglish->trigger();
        QCOMPARE(ui->tabs->tabText(0), QStringLiteral("Manual"));
        QCOMPARE(ui->tabs->tabText(1), QStringLiteral("Tuning"));
        ui->action_10->trigger();
        QCOMPARE(ui->tabs->tabText(0), QStringLiteral("Ручной"));
        QCOMPARE(ui->tabs->tabText(1), QStringLiteral("Подстройка"));

        ui->tabs->setCurrentIndex(0);
        QCOMPARE(ui->tabs->widget(0), ui->tab_1);
        // Neither change of language may send a mode command: the list holds just the connection,
        // Tuning and the return to Manual.
        QCOMPARE(w.modeCommands(), QList<quint32>({0, 1, 0}));
    }

    void pcKeysPressPanelKeys_data()
    {
        QTest::addColumn<int>("pcKey");
        QTest::addColumn<int>("code");
        // Pairs of a PC key and the panel code it must send. Several PC keys may share a code: 0
        // and Escape both give 2, comma and period 11, Up and F3 9. Codes start at 0, so 0 is a
        // real key and not "nothing".
        const QList<QPair<int, int>> table {
            {Qt::Key_0, 2},       {Qt::Key_Escape, 2},  {Qt::Key_1, 12},     {Qt::Key_2, 4},
            {Qt::Key_3, 3},       {Qt::Key_4, 15},      {Qt::Key_5, 14},     {Qt::Key_6, 13},
            {Qt::Key_7, 7},       {Qt::Key_8, 6},       {Qt::Key_9, 5},      {Qt::Key_Comma, 11},
            {Qt::Key_Period, 11}, {Qt::Key_Return, 10}, {Qt::Key_Enter, 10}, {Qt::Key_Left, 8},
            {Qt::Key_F1, 8},      {Qt::Key_Right, 0},   {Qt::Key_F2, 0},     {Qt::Key_Up, 9},
            {Qt::Key_F3, 9},      {Qt::Key_Down, 1},    {Qt::Key_Shift, 1},
        };
        // The key's own name labels the row, so a failure tells which key is wrong.
        for (const auto &[key, code] : table)
            QTest::addRow("%s", qPrintable(QKeySequence(key).toString())) << key << code;
    }

    void pcKeysPressPanelKeys()
    {
        QFETCH(int, pcKey);
        QFETCH(int, code);
        Window w;
        QVERIFY(w.connect());
        QTest::keyPress(&w.window, Qt::Key(pcKey));
        // The last argument marks the event as auto-repeat, as the system sends it for a key held
        // down.
        QKeyEvent repeat(QEvent::KeyPress, pcKey, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&w.window, &repeat); // auto-repeat sends nothing
        // Comparing the whole list, and not just its first entry, is what proves that the repeat
        // added no second code.
        QCOMPARE(w.keyCodes(), QList<quint32>({quint32(code)}));
        // Releasing the PC key must also let go of the panel key it pressed; a key left in another
        // state would keep looking pressed.
        QTest::keyRelease(&w.window, Qt::Key(pcKey));
        for (QMyButton *key : w.window.panelKeys())
            QCOMPARE(key->state(), int(QMyButton::Normal));
    }

    void keyboardIsIgnoredWhereItDoesNotBelong()
    {
        Window w;
        // No instrument: the panel is disabled.
        QTest::keyPress(&w.window, Qt::Key_5);
        // Looks for command reports of any kind, not just key codes, so nothing at all may have
        // gone out.
        QVERIFY(w.rig.transport.sent(Protocol::CommandReport).isEmpty());

        QVERIFY(w.connect());
        // Here the repeat comes without a press before it, and must still not count as one.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(&w.window, &repeat);
        QTest::keyPress(&w.window, Qt::Key_A);
        w.ui()->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
        QTest::keyPress(&w.window, Qt::Key_5);
        // One check covers three cases since connecting: a lone auto-repeat, a key without a panel
        // code, and a mapped key typed on the Programming page.
        QVERIFY(w.keyCodes().isEmpty());
    }

    // A QTabBar normally takes Left and Right to change the tab. They must go to the panel
    // instead, as codes 8 and 0. Right is the telling one, since from the first tab Left has
    // nowhere to go.
    void arrowKeysOnTheTabBarReachThePanel()
    {
        Window w;
        QVERIFY(w.connect());
        QTabBar *bar = w.ui()->tabs->tabBar();
        QTest::keyClick(bar, Qt::Key_Left);
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(w.keyCodes(), QList<quint32>({8, 0}));
        QCOMPARE(w.ui()->tabs->currentIndex(), 0);
    }

    void clickedKeysSendTheirCodes()
    {
        Window w;
        QVERIFY(w.connect());
        QTest::mousePress(w.window.panelKeys()[Key5], Qt::LeftButton);
        // The right mouse button presses a panel key too, and KeyG's code is 0.
        QTest::mousePress(w.window.panelKeys()[KeyG], Qt::RightButton);
        QCOMPARE(w.keyCodes(), QList<quint32>({14, 0}));
    }

    void deviceNameAcceptsLatinLettersDigitsSpaceAndHyphen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The accepted text mixes the permitted kinds in eight characters, so length plays no
        // part. Each refused row breaks the rule with one kind of character.
        QTest::newRow("letters of either case, digits, space, hyphen")
            << QStringLiteral("Ab 1-z9") << true;
        QTest::newRow("Cyrillic") << QStringLiteral("Прибор") << false;
        QTest::newRow("underscore") << QStringLiteral("a_b") << false;
        QTest::newRow("punctuation") << QStringLiteral("a!") << false;
        // Case folding would take these for "k" and "s".
        QTest::newRow("Kelvin sign") << QStringLiteral("\u212a") << false;
        QTest::newRow("long s") << QStringLiteral("\u017f") << false;
    }

    void deviceNameAcceptsLatinLettersDigitsSpaceAndHyphen()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Window w;
        const QValidator *validator = w.ui()->deviceNameText->validator();
        QVERIFY(validator);
        int pos = 0;
        // A validator may also answer Intermediate for unfinished text. Comparing with Acceptable
        // counts that as refused, like Invalid. validate() takes both arguments by reference,
        // which is why pos needs a variable.
        QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, accepted);
    }

    void languageIsStoredAndApplied()
    {
        {
            // The inner scope destroys this window before the next one is built, so the second can
            // learn of English only through the stored settings.
            Window w;
            QCOMPARE(w.window.language(), int(MainWindow::Russian));
            QVERIFY(w.ui()->action_10->isChecked());
            QCOMPARE(userSettings().value(QString::fromLatin1(SettingsKeys::Language)).toInt(), 0);
            QCOMPARE(w.window.windowTitle(), QStringLiteral("Калибратор ЖВ"));
            // The coefficient rows exist before the language is applied, and follow it.
            const QComboBox *ranges = w.window.coefficientRows().first()->rangeSelector();
            // The range texts are given time to follow through the event loop, hence the retrying
            // comparison. The title and the key pictures must be right as soon as trigger()
            // returns.
            QTRY_COMPARE(ranges->itemText(0), QStringLiteral("КОм"));
            w.ui()->actionEnglish->trigger();
            QCOMPARE(w.window.windowTitle(), QStringLiteral("VRC"));
            QTRY_COMPARE(ranges->itemText(0), QStringLiteral("KOhm"));
            QCOMPARE(w.window.panelKeys()[KeyStart]->imagePath(),
                     QStringLiteral(":/images/start_en.png"));
        }
        Window again;
        QCOMPARE(again.window.language(), int(MainWindow::English));
        QVERIFY(again.ui()->actionEnglish->isChecked());
        QVERIFY(!again.ui()->action_10->isChecked());
        QCOMPARE(again.ui()->tabs->tabText(0), QStringLiteral("Manual"));
        QCOMPARE(again.window.panelKeys()[Key0]->imagePath(), QStringLiteral(":/images/0_en.png"));
        QVERIFY(again.connect());
        // Runs one poll by hand instead of waiting for the timer; afterwards the comma key must
        // still carry its English picture.
        again.window.statusPoller()->run();
        QCOMPARE(again.window.panelKeys()[KeyComma]->imagePath(),
                 QStringLiteral(":/images/comma_en.png"));
        // Translators are installed on the application as a whole, not on a window, so the English
        // one is taken out before the test ends.
        QCoreApplication::removeTranslator(&again.translator);
    }

    // A start applies the stored language without writing the settings file
    // again (each write syncs it to disk); a change of language is written.
    void startLeavesTheStoredLanguageUnwritten()
    {
        const QString path = userSettings().fileName();
        // QFile does not create folders, and after clear() there may be no settings folder yet.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The first line is the probe: QSettings does not keep comments when it writes an INI
        // file, so equal bytes at the end mean that nothing was written.
        const QByteArray content = "; gone if the file is rewritten\n[Settings]\nlang=1\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        {
            Window w;
            QCOMPARE(w.window.language(), int(MainWindow::English));
            QCOMPARE(w.window.windowTitle(), QStringLiteral("VRC"));
        }
        // Read only after the window is gone, so that a write put off until its destruction would
        // show as well.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        file.close();

        Window w;
        w.ui()->action_10->trigger();
        // Compared as a QVariant because toInt() would give 0 for a missing entry too; an invalid
        // value does not equal 0.
        QCOMPARE(userSettings().value(QString::fromLatin1(SettingsKeys::Language)), QVariant(0));
    }

    // The buttons of Qt's own boxes and dialogs speak the interface's language.
    void qtOwnTextsFollowTheLanguage()
    {
        Window w;
        // Makes a new box on each call, because the button gets its text in the language in force
        // when it is created. The box is never shown.
        const auto yesText = [] {
            QMessageBox box;
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            return box.button(QMessageBox::Yes)->text();
        };
        // The label may contain an & that marks the shortcut letter; it is dropped so that only
        // the word is compared.
        QCOMPARE(yesText().remove(u'&'), QStringLiteral("Да"));
        w.ui()->actionEnglish->trigger();
        QCOMPARE(yesText().remove(u'&'), QStringLiteral("Yes"));
        w.ui()->action_10->trigger();
        QCOMPARE(yesText().remove(u'&'), QStringLiteral("Да"));
    }

    // A full disk: the choice is applied, the user is told it was not kept,
    // and the settings file keeps what it held.
    void languageThatCannotBeSavedIsReported()
    {
        const QString path = userSettings().fileName();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray content = "[Settings]\nlang=0\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        // Built before the limit is set, so that only the change of language meets the full disk.
        Window w;
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // The limit of 5 is below the 18 bytes already in the file, so a rewrite cannot
            // succeed. It ends with this scope, before the file is read back.
            const FileSizeLimit full {5};
            w.ui()->actionEnglish->trigger();
        }
        QCOMPARE(w.window.language(), int(MainWindow::English));
        // Exactly one box: the failure is reported once, and the text must name the file in the
        // platform's own notation.
        QCOMPARE(w.rig.prompts.shown.size(), 1);
        QCOMPARE(w.rig.prompts.shown.first().kind, QStringLiteral("warning"));
        QVERIFY(w.rig.prompts.shown.first().text.contains(QDir::toNativeSeparators(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // Help and version need no display.
    void helpWithoutADisplay()
    {
        QProcess panel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables a GUI application finds no X11 or Wayland display, nor a
        // platform chosen for the tests. The options therefore have to be answered before anything
        // needs a display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        panel.setProcessEnvironment(env);
        for (const QString &option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            panel.start(QStringLiteral(VRC_PANEL_PATH), {option});
            // The limit of 30 seconds turns a program that hangs into a failure. The exit status
            // is checked ahead of the code, since the code means nothing after a crash.
            QVERIFY(panel.waitForFinished(30000));
            QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
            QCOMPARE(panel.exitCode(), 0);
            QVERIFY(panel.readAllStandardOutput().contains("vrc-panel"));
        }
    }

    // The status poll runs only while an instrument is connected: every 30 ms
    // after connecting, a key press or a change of the display, slower once
    // the panel has been quiet for a while.
    void statusPollFollowsTheConnectionAndThePanel()
    {
        Window w;
        // A reference to the window's own timer, so each interval() below reads its current value.
        const QTimer &poll = w.window.pollTimer();
        QVERIFY(!poll.isActive());
        QVERIFY(w.connect());
        QVERIFY(poll.isActive());
        QCOMPARE(poll.interval(), MainWindow::PollIntervalMs);

        // The simulated instrument's clock stands: nothing changes on its own.
        QTRY_COMPARE_WITH_TIMEOUT(poll.interval(), MainWindow::IdlePollIntervalMs, 5000);
        QTest::keyPress(&w.window, Qt::Key_5); // through the panel key
        QCOMPARE(w.keyCodes(), QList<quint32>({14}));
        // No retry here: the key press itself must restore the short interval, without waiting for
        // a poll to see the display change.
        QCOMPARE(poll.interval(), MainWindow::PollIntervalMs);
        QTest::keyRelease(&w.window, Qt::Key_5);

        QTRY_COMPARE_WITH_TIMEOUT(poll.interval(), MainWindow::IdlePollIntervalMs, 5000);
        // Sent through the link, past the window's keys, so only a poll that finds the display
        // changed can bring the short interval back. That poll comes at the idle pace, hence the
        // retry.
        w.rig.link.sendButtonPress(12); // a 1 typed on the instrument itself
        QTRY_COMPARE_WITH_TIMEOUT(poll.interval(), MainWindow::PollIntervalMs, 1000);

        w.rig.transport.unplug(&w.rig.instrument);
        w.rig.link.connect();
        QVERIFY(!poll.isActive());
    }

    // The poller gives the range keys up with the link after ten failed polls,
    // and the next connection counts its failures afresh.
    void nextConnectionCountsFailedPollsAfresh()
    {
        Window w(9);
        QVERIFY(w.connect());
        ModelManager *poller = w.window.statusPoller();
        poller->run();
        QCOMPARE(w.window.panelKeys()[KeyM]->imagePath(), QStringLiteral(":/images/na.png"));
        // Ten failing status reads, one for each run() of the loop below.
        w.rig.transport.failTransfers(Direction::Get, Protocol::StatusReportId, 1, 10);
        for (int i = 0; i < 10; ++i)
            poller->run();
        QVERIFY(!w.rig.link.isConnected());
        QCOMPARE(w.window.panelKeys()[KeyM]->imagePath(), QStringLiteral(":/images/m.png"));
        // Lets work queued by the disconnect finish before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(poller->failedPolls(), 0);

        QVERIFY(w.rig.tickUntil(&QCalibrator::connected));
        w.rig.transport.failTransfers(Direction::Get, Protocol::StatusReportId);
        poller->run();
        // One failure after the new connection must count as 1, not as the eleventh in a row.
        QCOMPARE(poller->failedPolls(), 1);
    }

    // A settings read at connection and an image write show the wait cursor
    // while they run, and only then: the boxes around them come without it.
    void waitCursorOnlyWhileTheImageIsTransferred()
    {
        Window w(1, Window::SourceTexts);
        // overrideCursor() returns null when none is set, so the pointer is tested before its
        // shape.
        const auto waiting = [] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            return cursor && cursor->shape() == Qt::WaitCursor;
        };
        QList<bool> seen;
        // The hook changes nothing in the reply; it serves to sample the cursor at the moment when
        // an image chunk arrives during the connection.
        w.rig.transport.tamperReplies(
            Protocol::ImageChunkReport, [&](uchar *, int) { seen.append(waiting()); }, 1, 1);
        QVERIFY(w.connect());
        QCOMPARE(seen, QList<bool>({true}));
        QVERIFY(!QGuiApplication::overrideCursor());

        seen.clear();
        // Samples the cursor in the pauses of the write. The replacement returns at once, so the
        // test does not spend the waiting time either.
        LinkPauses pauses = w.rig.link.pauses();
        pauses.wait = [&](std::chrono::milliseconds) {
            seen.append(waiting());
        };
        w.rig.link.setPauses(pauses);
        w.rig.prompts.whileOpen = [&] {
            seen.append(waiting());
        };
        w.rig.prompts.answers = {true};
        w.window.eraseProgramFromCalibrator(); // a question, the write, a report
        QCOMPARE(w.rig.prompts.shown.last().text, QStringLiteral("Erasing completed."));
        QVERIFY(seen.size() > 3);
        // The two samples without the wait cursor are the question and the report. With the first
        // and last known to be false, those in between must be true, as in {false, true, true,
        // false}.
        QCOMPARE(seen.count(true), seen.size() - 2);
        QVERIFY(!seen.first() && !seen.last());
        QVERIFY(!QGuiApplication::overrideCursor());

        // Nested transfers take it away once the outer one ends; an end without
        // a start leaves alone a cursor that someone else set.
        emit w.rig.link.imageTransferStarted();
        emit w.rig.link.imageTransferStarted();
        emit w.rig.link.imageTransferFinished();
        // Two starts and one finish leave one transfer running, so the cursor stays.
        QVERIFY(waiting());
        emit w.rig.link.imageTransferFinished();
        QVERIFY(!QGuiApplication::overrideCursor());
        // Override cursors form a stack and restoring pops the top one, so an unmatched finish
        // that restored blindly would remove this cross.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        emit w.rig.link.imageTransferFinished();
        const QCursor *other = QGuiApplication::overrideCursor();
        QVERIFY(other && other->shape() == Qt::CrossCursor);
        // Takes back the test's own cursor, which belongs to the application and would otherwise
        // stay for later tests.
        QGuiApplication::restoreOverrideCursor();
    }

    void unopenableInstrumentIsNamedInTheStatusBar()
    {
        Window w;
        w.rig.transport.plug(&w.rig.instrument);
        w.rig.transport.setAccessible(&w.rig.instrument, false);
        w.rig.link.connect();
        // Nothing runs between this call and the next check, so setting the access check must
        // evaluate it at once and show the hint.
        w.window.setAccessCheck([&] { return w.rig.transport.inaccessibleCount(); });
        QVERIFY(w.window.statusBar()->currentMessage().contains(QStringLiteral("README")));
        w.rig.transport.setAccessible(&w.rig.instrument, true);
        QVERIFY(w.connect());
        QVERIFY(w.window.statusBar()->currentMessage().isEmpty());
    }
};

// The class declares Q_OBJECT in a .cpp file, so the generated .moc is included after it.
VRC_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
