/*
 * Runs the main window against a simulated instrument, from a click to the report the transport
 * receives and back to what the screen shows. Each case starts with a new rig and window,
 * connected and on the entry page. The screen follows the instrument when the status poller runs,
 * so the cases run it by hand after an input, and the rig's clock is moved instead of waiting.
 * Answers for dialogs are put into the rig's prompts before the step that asks for them, and the
 * messages shown are read back from there.
 */
#include "simrig.h"
#include "testmain.h"

#include "app/mainwindow.h"
#include "device/programrecord.h"
#include "device/protocol.h"
#include "firmware/qfwupdatedialog.h"
#include "panel/measureresultsmodel.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "panel/qmypanel.h"
#include "panel/qmyscreen.h"
#include "programs/qreditor.h"
#include "programs/queditor.h"
#include "ui_fwupdate.h"
#include "ui_mainwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace Faces;

// The whole program against the simulated instrument, driven by clicks.
class TestEndToEnd : public QObject
{
    Q_OBJECT

    SimRig *rig = nullptr;
    // Holds a pointer to the rig's link, so cleanup() has to delete the window before the rig.
    MainWindow *window = nullptr;

    QMyScreen *screen() const { return window->form()->screen; }
    QMyButton *key(Key k) const { return window->panelKeys()[k]; }

    // A click on a panel key, then the poll that follows it.
    void click(Key k)
    {
        QTest::mouseClick(key(k), Qt::LeftButton);
        window->statusPoller()->run();
    }

private slots:
    void init()
    {
        rig = new SimRig(1);
        window = new MainWindow(nullptr);
        window->setCalibrator(&rig->link);
        window->show();
        QVERIFY(rig->connectInstrument());
        rig->clock.advance(2000); // past the start-up logo
        window->statusPoller()->run();
    }

    void cleanup()
    {
        delete window;
        delete rig;
    }

    void typedKeyReachesTheInstrumentAndTheScreenFollows()
    {
        QCOMPARE(screen()->view(), int(QMyScreen::ViewLinesUnit)); // the entry page
        QVERIFY(window->form()->background->isEnabled());

        // Drops the traffic of the connection, so that the log holds exactly what one click sends.
        rig->transport.clearLog();
        click(Key5);
        QCOMPARE(rig->transport.sent(Protocol::CommandReport),
                 QList<QByteArray>({bytes({9, 0, 0, 14, 0, 0, 0})}));
        QCOMPARE(screen()->view(), int(QMyScreen::ViewValueUnit));
        QCOMPARE(screen()->valueText(), QStringLiteral("5"));
        // With a number typed the Shift key deletes; without one it turns the page, which the
        // later cases rely on.
        QCOMPARE(key(KeyShift)->imagePath(), QStringLiteral(":/images/delete.png"));
    }

    void resistanceIsTypedAppliedAndStopped()
    {
        for (Key k : {Key1, Key2, KeyComma, Key5, KeyG})
            click(k);
        QCOMPARE(screen()->valueText(), QStringLiteral("12.5"));
        QCOMPARE(screen()->unit(), 1);
        QCOMPARE(key(KeyStart)->imagePath(), QStringLiteral(":/images/start_ru.png"));

        click(KeyStart);
        QVERIFY(screen()->alert());
        // While a value is applied this key stops it and must not type a 0, so the number stays
        // 12.5.
        click(Key0); // STOP
        QVERIFY(!screen()->alert());
        QCOMPARE(screen()->valueText(), QStringLiteral("12.5"));

        // Removes one character at a time, so the decimal point is left at the end.
        click(KeyShift); // backspace
        QCOMPARE(screen()->valueText(), QStringLiteral("12."));
    }

    void storedProgramRunsToItsEnd()
    {
        click(KeyShift); // no number: next page
        QCOMPARE(key(KeyM)->imagePath(), QStringLiteral(":/images/P1_ru.png"));
        QCOMPARE(screen()->view(), int(QMyScreen::ViewLinesUnit));

        click(KeyM); // P1
        // The expected name, voltage and number of values come from the held image, so no
        // particular program is written into the test.
        const uchar *record = programRecord(rig->link.settingsImage(), 0);
        QCOMPARE(screen()->view(), int(QMyScreen::ViewValue));
        QCOMPARE(screen()->valueText(),
                 recordName(record) + QStringLiteral(" %1 V").arg(recordVoltage(record, 0)));

        int applied = 0;
        // The limit of 400 clicks turns a program that never reaches its end into a failed check
        // below instead of an endless loop.
        for (int i = 0; i < 400 && screen()->valueText() != QStringLiteral("END"); ++i) {
            click(KeyStart);
            // A click counts only if a value is applied after it.
            if (screen()->alert()) {
                ++applied;
                QCOMPARE(screen()->view(), int(QMyScreen::ViewValueUnit));
            }
        }
        QCOMPARE(screen()->valueText(), QStringLiteral("END"));
        QVERIFY(!screen()->alert());
        int expected = 0;
        // A resistance of zero is an unused place in the record. The others must be applied once
        // each, over all voltage steps.
        for (int step = 0; step < RecordLayout::MaxVoltages; ++step)
            for (int e = 0; e < RecordLayout::MaxResistances; ++e)
                expected += recordResistance(record, step, e) != 0;
        QCOMPARE(applied, expected);

        click(Key0); // STOP leaves the program
        QCOMPARE(key(Key0)->imagePath(), QStringLiteral(":/images/na.png"));
    }

    void valuesAreRecordedAndExported()
    {
        // Taken before the pages change, to show later that only the numeric keys give way to the
        // list.
        const QRect rangeKey = key(KeyM)->geometry();
        const QRect startKey = key(KeyStart)->geometry();
        for (int page = 1; page <= 5; ++page)
            click(KeyShift);
        QVERIFY(key(Key5)->isHidden());
        QMyPanel *values = window->statusPoller()->resultsPanel();
        QVERIFY(values->isVisible());
        // The values lie over the numeric keys; the other keys stay where they were.
        QCOMPARE(key(KeyM)->geometry(), rangeKey);
        QCOMPARE(key(KeyStart)->geometry(), startKey);
        QVERIFY(values->geometry().contains(key(Key7)->geometry()));
        QVERIFY(values->geometry().contains(key(KeyComma)->geometry()));

        // The digit keys are hidden here; the PC keyboard still types.
        for (Qt::Key k : {Qt::Key_4, Qt::Key_2}) {
            // Sent to the window, since a hidden key can take no click.
            QTest::keyClick(window, k);
            window->statusPoller()->run();
        }
        QCOMPARE(screen()->valueText(), QStringLiteral("42"));
        click(KeyStart);
        click(KeyM); // plus
        click(KeyStart);
        // Values are kept in hundredths of M: 42 becomes 4200, and the plus key raises it by one M
        // to 43, kept as 4300.
        QCOMPARE(window->statusPoller()->results()->values(), QList<int>({4200, 4300}));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("values.csv"));
        rig->prompts.fileNames = {path};
        QTest::mouseClick(window->statusPoller()->resultsPanel()->exportButton(), Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each line holds its number, the value as text and the value as kept, and ends in CR LF,
        // the last line too.
        QCOMPARE(file.readAll(), QByteArray("1;42.00 M;4200\r\n2;43.00 M;4300\r\n"));

        // From 43 the first five clicks give 33, 23, 13, 3 and 0; the sixth finds nothing left to
        // lower and turns the page.
        for (int i = 0; i < 6; ++i)
            click(KeyShift); // minus ten down to zero, then back to the entry page
        QVERIFY(!key(Key5)->isHidden());
        QVERIFY(!window->statusPoller()->resultsPanel()->isVisible());
    }

    void programWrittenFromTheEditorRunsOnThePanel()
    {
        auto *ui = window->form();
        ui->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
        ui->deviceNameText->setText(QStringLiteral("DUT"));
        const auto &group = window->voltageGroups().first();
        group.line->valueField()->setText(QStringLiteral("700"));
        // Counts in steps of 10 k, so 250 is 2.50 M, the text the panel shows at the end.
        group.rows.first()->setValue10k(250);
        group.rows.first()->setValid();
        ui->p3->setChecked(true);
        // Must be set before the click, because the button's action asks a question before it
        // saves.
        rig->prompts.answers = {true};
        QTest::mouseClick(ui->pushButton, Qt::LeftButton);
        QCOMPARE(rig->prompts.shown.last().text, QStringLiteral("Saving completed."));

        ui->tabs->setCurrentIndex(MainWindow::ManualPage);
        click(KeyShift); // the first program page
        click(KeyT); // P3
        QCOMPARE(screen()->valueText(), QStringLiteral("DUT 700 V"));
        click(KeyStart);
        QCOMPARE(screen()->valueText(), QStringLiteral("2.50"));
        QCOMPARE(screen()->unit(), 0);
        QVERIFY(screen()->alert());
    }

    // From the Settings menu to the instrument running the sample firmware,
    // and the window saying whether the instrument took it.
    void firmwareUpdateEndsVerified_data()
    {
        QTest::addColumn<int>("versionAfterUpdate");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("warning");
        // With -1 the instrument comes back with the version from the file; with 263 it restarts
        // on 2.63, as after a rejected update.
        QTest::newRow("installed") << -1 << "Firmware 2.64 is running"
                                   << "";
        QTest::newRow("rejected") << 263 << ""
                                  << "The VRC is running firmware 2.63, not 2.64 from the update "
                                     "file: it may have rejected the update. Check the file and "
                                     "update again.";
    }

    void firmwareUpdateEndsVerified()
    {
        QFETCH(int, versionAfterUpdate);
        QFETCH(QString, statusText);
        QFETCH(QString, warning);
        rig->instrument.setVersionAfterUpdate(versionAfterUpdate);
        QFWUpdateDialog *dialog = window->firmwareDialog();
        window->form()->fwUpdateOpenAction->trigger();
        QVERIFY(dialog->isVisible());
        rig->prompts.fileNames = QStringList {QStringLiteral(VRC_SAMPLE_FIRMWARE)};
        QTest::mouseClick(dialog->form()->browseBtn, Qt::LeftButton);
        QCOMPARE(dialog->form()->label_4->text(), QStringLiteral("2.64"));
        QCOMPARE(dialog->form()->label_5->text(), QStringLiteral("2.63"));
        QTest::mouseClick(dialog->form()->applyBtn, Qt::LeftButton);

        // The instrument leaves, returns in its update mode and takes the firmware.
        QVERIFY(rig->tickUntil(&QCalibrator::disconnected));
        QVERIFY(rig->tickUntil(&QCalibrator::connected));
        QVERIFY(rig->link.isUpdateMode());
        QCOMPARE(rig->prompts.shown.last().title, QStringLiteral("Update."));
        QVERIFY(!dialog->isVisible());
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
        QVERIFY(!window->form()->background->isEnabled());

        // It restarts in normal mode; the window compares its version with the file's.
        rig->prompts.shown.clear();
        QVERIFY(rig->tickUntil(&QCalibrator::connected));
        QVERIFY(!rig->link.isUpdateMode());
        QCOMPARE(window->statusBar()->currentMessage(), statusText);
        // The result appears in one place only: a status text without a message, or a message with
        // an empty status bar.
        if (warning.isEmpty()) {
            QVERIFY(rig->prompts.shown.isEmpty());
        } else {
            QCOMPARE(rig->prompts.shown.size(), 1);
            QCOMPARE(rig->prompts.shown[0].title, QStringLiteral("Firmware update"));
            QCOMPARE(rig->prompts.shown[0].text, warning);
        }

        // Said once: the next connection is not compared again.
        rig->prompts.shown.clear();
        rig->transport.unplug(&rig->instrument);
        rig->link.connect();
        // Losing the instrument removes the status text, so a second comparison after plugging in
        // again would show.
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
        rig->transport.plug(&rig->instrument);
        rig->link.connect();
        QVERIFY(rig->prompts.shown.isEmpty());
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
    }

    void unpluggingGreysThePanel()
    {
        rig->transport.unplug(&rig->instrument);
        // Here connect() finds the instrument gone, and this is what disables the panel.
        rig->link.connect();
        QVERIFY(!window->form()->background->isEnabled());
        QCOMPARE(key(Key5)->state(), int(QMyButton::Disabled));
        rig->transport.clearLog();
        // Clicked without a poll, as only the absence of a report matters.
        QTest::mouseClick(key(Key5), Qt::LeftButton);
        QVERIFY(rig->transport.sent(Protocol::CommandReport).isEmpty());
    }
};

VRC_TEST(TestEndToEnd)
#include "tst_endtoend.moc"
