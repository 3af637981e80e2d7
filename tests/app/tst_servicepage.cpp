// The Service page, the option menus, the version dialog, help and the
// settings backups. The service password is accepted once per run, so these
// tests have a process of their own and the gate is tried first.
#include "hostilefiles.h"
#include "settingsfile.h"
#include "testmain.h"
#include "windowrig.h"

#include "app/qversiondialog.h"
#include "device/devicetype.h"
#include "device/settingsbackup.h"
#include "panel/qmylineedit.h"
#include "programs/qreditor.h"
#include "programs/resistancerules.h"
#include "service/coefficienttables.h"
#include "service/servicepassword.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <memory>

using Direction = SimulatedTransport::Direction;

namespace {

// Ten characters, the length the command-line tool insists on. passwordGate types it in lower case
// as well, since matching ignores case.
const QString Password = QStringLiteral("SERVICE123");

// A window wired to a simulated instrument, with shortcuts for the two places a test looks after
// an action: the prompts the user was shown and what reached the instrument. stored() reads the
// instrument's own memory, while rig.held() is the copy in the link. The two differ after a failed
// write, so it matters which one a test compares.
struct ServiceWindow : Window
{
    // deviceType is the code in the simulated instrument's image. The tests below rely on 7 being
    // VRC-R3 with R1 to R19 in use and on 8 being VRC-R4.
    explicit ServiceWindow(int deviceType = 1)
        : Window(deviceType, SourceTexts)
    {
    }

    // Returned by reference so that a test can clear the list between steps and then count only
    // the prompts of the next one.
    QList<ScriptedPrompts::Shown> &shown() { return rig.prompts.shown; }
    QString lastText() const
    {
        // With no prompt shown this gives an empty string, so a missing message fails the
        // comparison instead of calling last() on an empty list.
        return rig.prompts.shown.isEmpty() ? QString() : rig.prompts.shown.last().text;
    }
    const QList<QREditor *> &rows() const { return window.coefficientRows(); }
    // Counts from the creation of the window, since nothing here resets the record. A test that
    // saves twice has to expect the sum.
    int commits() const
    {
        int n = 0;
        // sent[] yields a char, which can be signed. The cast gives the command code the same
        // type, so a code above 127 would still compare equal.
        for (const QByteArray &sent : rig.transport.sent(Protocol::CommandReport))
            n += sent[Protocol::CommandCodeAt] == char(Protocol::CommitImageCommand);
        return n;
    }
    // Taken from what the instrument received, in order of arrival and with repeats kept, so a
    // test can check the sequence as well as the values.
    QList<quint32> commandArguments(int code) const
    {
        QList<quint32> arguments;
        for (const auto &c : rig.instrument.commands())
            if (c.code == code)
                arguments.append(c.argument);
        return arguments;
    }
    // offset is a byte position in the image, as ImageLayout gives it, not the index of a
    // coefficient.
    quint32 stored(int offset) const
    {
        return imageU32(rig.instrument.storedImage().data(), offset);
    }
    // Opens the Service page; the password is accepted by then.
    void openService()
    {
        // Changing the tab runs the gate. The unlocked state belongs to the process and not to a
        // window, so a new window gets in without a prompt once passwordGate has passed. A test
        // run by name without passwordGate stops at the next check. A failed check returns from
        // this helper only, and the calling test goes on.
        ui()->tabs->setCurrentIndex(MainWindow::ServicePage);
        QVERIFY(MainWindow::isServiceUnlocked());
        QCOMPARE(ui()->tabs->currentIndex(), int(MainWindow::ServicePage));
    }
};

// The backups written so far, oldest first.
QStringList backups()
{
    // The folder is looked up on each call because init() and one of the tests change
    // XDG_DATA_HOME while the process runs. A folder that does not exist lists as empty, which the
    // tests count as zero backups.
    QDir dir(SettingsBackup::folder());
    QStringList paths;
    // Sorted by name, so "oldest first" holds as long as the file names sort in the order they
    // were written. backupAndRestore depends on this when it takes last() as the newest.
    for (const QString &name : dir.entryList({QStringLiteral("*.vrcimg")}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

// A file that cannot be read or decoded gives an empty array, which equals no real image, so the
// caller's comparison fails. The reason is dropped.
QByteArray backupImage(const QString &path)
{
    CalibratorSettings image {};
    QString reason;
    if (!SettingsBackup::read(path, image, &reason))
        return {};
    // This constructor copies the bytes, which is needed because image is a local that ends with
    // the function.
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}

} // namespace

// Stands in for the desktop's viewer.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Filled in the order of the calls; it stays empty when the program opens nothing.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, given as the string "open", so it has to remain a
    // slot that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// Qt Test runs the slots in the order they are declared, and passwordGate has to stay first: it
// needs a process in which the password has not been accepted yet, and the tests that call
// openService() need the state it leaves behind. init() gives each test empty settings and an
// empty backup folder; the unlocked state is the one thing carried over on purpose.
class TestServicePage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;

private slots:
    void init()
    {
        // Clears a password left by an earlier test or run; passwordGate starts from a computer
        // that has none.
        userSettings().clear();
        // Backups go to a folder of the test's own.
        QVERIFY(m_data.isValid());
        // Set before folder() is asked for on the next line, so that the removal hits the
        // temporary folder and not the user's own backups. It also puts the path back after
        // aServiceWriteWithoutBackupDoesNotHappen has pointed it at a file.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        // m_data is shared by the whole run. Without this the backups of one test would be counted
        // in the next.
        QDir(SettingsBackup::folder()).removeRecursively();
    }

    void cleanup()
    {
        // The password stays stored for the tests after the gate.
        QSettings settings = userSettings();
        ServicePassword::store(settings, Password);
    }

    // Goes through the gate's outcomes in one window: no password set, prompt cancelled, wrong
    // password, right password, and a second visit once unlocked. They share a test because the
    // last step cannot be undone within the process.
    void passwordGate()
    {
        ServiceWindow w;
        auto *ui = w.ui();
        QVERIFY(w.connect());
        ui->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
        // The baseline for the two comparisons below. Equal lists at the end mean that neither the
        // refused visits nor the accepted ones sent the instrument a mode command.
        const QList<quint32> modes = w.modeCommands();

        // No password on this computer: told how to set one, never asked.
        ui->tabs->setCurrentIndex(MainWindow::ServicePage);
        QCOMPARE(ui->tabs->currentIndex(), int(MainWindow::ProgrammingPage));
        QCOMPARE(w.shown().size(), 1);
        QCOMPARE(w.shown()[0].title, QStringLiteral("Error"));
        QVERIFY(w.lastText().contains(QStringLiteral("--set-service-password")));

        // Stored while the window is already open, so the next attempt passes only if the gate
        // reads the settings at that moment and not when the window is built.
        QSettings settings = userSettings();
        ServicePassword::store(settings, Password);
        w.shown().clear();
        // Cancelled, then wrong: back to the page before each time.
        w.rig.prompts.answers = {false, true};
        // One password for two prompts, because the cancelled one takes none. It differs from the
        // stored one in its last digit; the lower case is not why it fails, as the accepted
        // attempt below shows.
        w.rig.prompts.passwords = {QStringLiteral("service124")};
        ui->tabs->setCurrentIndex(MainWindow::ServicePage);
        QCOMPARE(ui->tabs->currentIndex(), int(MainWindow::ProgrammingPage));
        ui->tabs->setCurrentIndex(MainWindow::ServicePage);
        QCOMPARE(ui->tabs->currentIndex(), int(MainWindow::ProgrammingPage));
        // One entry for the cancelled prompt, then two for the wrong password: the prompt and the
        // error message.
        QCOMPARE(w.shown().size(), 3);
        QCOMPARE(w.shown()[0].kind, QStringLiteral("password"));
        QCOMPARE(w.shown()[2].text, QStringLiteral("Password is incorrect"));
        // isHidden() reports an explicit hide. isVisible() would also be false merely because
        // another tab is in front, and would prove nothing about the gate.
        QVERIFY(ui->service_widget->isHidden());
        // Restoring settings is locked along with the page, even though an instrument is connected
        // here.
        QVERIFY(!ui->action_restoreSettings->isEnabled());
        QCOMPARE(w.modeCommands(), modes);

        // Lower case is accepted; afterwards the page never asks again.
        w.rig.prompts.answers = {true};
        w.rig.prompts.passwords = {QStringLiteral("service123")};
        ui->tabs->setCurrentIndex(MainWindow::ServicePage);
        QCOMPARE(ui->tabs->currentIndex(), int(MainWindow::ServicePage));
        QVERIFY(!ui->service_widget->isHidden());
        QVERIFY(ui->action_restoreSettings->isEnabled());
        ui->tabs->setCurrentIndex(MainWindow::ProgrammingPage);
        // Cleared so that an empty list after the next visit proves that no password was asked
        // for.
        w.shown().clear();
        ui->tabs->setCurrentIndex(MainWindow::ServicePage);
        QCOMPARE(ui->tabs->currentIndex(), int(MainWindow::ServicePage));
        QVERIFY(w.shown().isEmpty());
        QCOMPARE(w.modeCommands(), modes);
    }

    // The exit status tells the cases apart: 0 for stored, 2 for input that is refused, 1 for good
    // input that could not be written.
    void passwordIsSetFromStandardInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("room"); // bytes a file may grow to; -1 for no limit
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("well formed, lower case")
            << QByteArray("abcde12345\n") << -1 << 0 << QByteArray("Service password stored");
        // Nine characters, one short of the required ten.
        QTest::newRow("too short")
            << QByteArray("abcde1234\n") << -1 << 2 << QByteArray("must be 10 characters");
        // Two bytes that form one character, then nine more: ten characters in all, so the length
        // is right and the first character is the reason for the refusal. The literal is split
        // because a hex escape takes in every hex digit that follows, and "bcde12345" would
        // otherwise become part of it.
        QTest::newRow("not Latin") << QByteArray("\xd0\x96"
                                                 "bcde12345\n")
                                   << -1 << 2 << QByteArray("must be 10 characters");
        // End of input with no line at all. It has to give the same answer as the empty line in
        // the next row.
        QTest::newRow("nothing") << QByteArray() << -1 << 2 << QByteArray("No service password");
        QTest::newRow("empty line")
            << QByteArray("\n") << -1 << 2 << QByteArray("No service password");
        // 100 bytes are enough for the 18 bytes the settings file starts with, but not for the
        // file with a password in it.
        QTest::newRow("full disk")
            << QByteArray("abcde12345\n") << 100 << 1 << QByteArray("could not be stored");
    }

    // Starts the real program as a child process, since the input channel, the exit status and the
    // two output channels are what is being tested.
    void passwordIsSetFromStandardInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, room);
        QFETCH(int, status);
        QFETCH(QByteArray, said);
        QTemporaryDir config;
        // What the file held before stays whatever fails.
        const QString file = settingsFileUnder(config.path());
        // QFile does not create missing folders, so the path below the temporary folder is made
        // first.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        const QByteArray before("[Settings]\nlang=1\n");
        {
            // The inner scope closes the file, and so flushes it, before the tool starts and reads
            // it.
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        QProcess tool;
        // The limit is set on the child process, not on the test itself. A system without such
        // limits skips this row and still runs the others.
        if (room >= 0) {
            VRC_SKIP_WITHOUT_FULL_DISK();
            HostileFiles::fillTheDiskFor(tool, room);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the tool's settings to the temporary folder; without it the run would change the
        // settings of whoever runs the tests.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // With these two gone the tool has no display and no platform chosen for it. Setting the
        // password has to work from a plain terminal.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(VRC_PANEL_PATH), {QStringLiteral("--set-service-password")});
        QVERIFY(tool.waitForStarted());
        tool.write(input);
        // Gives the tool its end of input. The row with no input depends on it: with the channel
        // left open, the tool could wait for a line until the time limit.
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), status);

        // Success is reported on standard output and failure on standard error, so the text is
        // looked for in one of them only.
        QVERIFY((status == 0 ? tool.readAllStandardOutput() : tool.readAllStandardError())
                    .contains(said));
        QSettings stored(file, QSettings::IniFormat);
        // The file is opened after the tool has ended, so this reads what reached the disk. The
        // language setting has to survive a successful store as well as a failed one.
        QCOMPARE(ServicePassword::isSet(stored), status == 0);
        QCOMPARE(stored.value(QStringLiteral("Settings/lang")).toInt(), 1);
        // Typed as abcde12345 and matched as ABCDE12345, which shows that case is ignored here
        // too. After a failure the file must still be 18 bytes long.
        if (status == 0)
            QVERIFY(ServicePassword::matches(stored, QStringLiteral("ABCDE12345")));
        else
            QCOMPARE(QFile(file).size(), before.size());
    }

    void fieldsFollowTheImageOnConnect()
    {
        // Type 7 leaves R20 to R29 unused, so the loop below meets both enabled and disabled rows.
        ServiceWindow w(7);
        w.openService();
        QVERIFY(w.connect());
        auto *ui = w.ui();
        QCOMPARE(w.rows().size(), 29);
        // i counts from 0 and the labels from 1: i = 18 is R19, the last enabled row, and i = 19
        // is R20, the first disabled one.
        for (int i = 0; i < 29; ++i) {
            QCOMPARE(w.rows()[i]->label()->text(), QStringLiteral("R%1").arg(i + 1));
            QCOMPARE(w.rows()[i]->valueField()->isEnabled(), i < 19); // type 7 uses R1 to R19
            // Disabled rows are compared too: they show the value in the image although it cannot
            // be edited. The image keeps coefficients in kOhm.
            QCOMPARE(w.rows()[i]->valueKOhm(),
                     quint64(w.stored(ImageLayout::coefficientOffset(i))));
        }
        QCOMPARE(ui->devType_cb->currentText(), QStringLiteral("VRC-R3"));
        QCOMPARE(ui->snLineEdit->text(), QString::number(VirtualInstrument::DefaultSerialNumber));

        // A type outside the table selects nothing and disables no row.
        w.rig.link.setDeviceType(3);
        // Called directly because a new connection would read the image again and replace the type
        // just set in the link.
        w.window.onCalibratorConnected();
        QCOMPARE(ui->devType_cb->currentIndex(), -1);
        // Index 28 is R29, which was disabled under type 7 a moment ago, so this also shows that
        // rows are enabled again.
        QVERIFY(w.rows()[28]->valueField()->isEnabled());
    }

    void serialNumberIsSavedAfterABackup_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("chunkFails");
        QTest::addColumn<QString>("report");
        QTest::newRow("no") << false << false << QString();
        QTest::newRow("yes") << true << false << QStringLiteral("Saving completed.");
        // The user agrees and the backup is made, but the instrument does not take the image.
        QTest::newRow("write fails")
            << true << true << QStringLiteral("An error while saving serial number occured!");
    }

    void serialNumberIsSavedAfterABackup()
    {
        QFETCH(bool, yes);
        QFETCH(bool, chunkFails);
        QFETCH(QString, report);
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        // Taken before the new number is typed: this is the image the backup has to contain.
        const QByteArray before = w.rig.held();
        w.ui()->snLineEdit->setText(QStringLiteral("654321"));
        w.rig.prompts.answers = {yes};
        if (chunkFails)
            w.rig.transport.failTransfers(Direction::Set, Protocol::ImageChunkReport, 5);
        w.ui()->saveSNbtn->click();

        // After "no" nothing follows the question, so the question itself is the last text shown.
        QCOMPARE(w.lastText(), yes ? report : QStringLiteral("Save new serial number?"));
        QCOMPARE(w.stored(ImageLayout::SerialNumber),
                 quint32(yes && !chunkFails ? 654321 : VirtualInstrument::DefaultSerialNumber));
        // The held image keeps the new number either way; the backup the old one.
        QCOMPARE(w.rig.link.serialNumber(), yes ? 654321 : VirtualInstrument::DefaultSerialNumber);
        // A failed write leaves its backup in place, because the backup is made before the first
        // transfer.
        QCOMPARE(backups().size(), yes ? 1 : 0);
        if (yes)
            QCOMPARE(backupImage(backups().first()), before);
    }

    void deviceTypeSave_data()
    {
        QTest::addColumn<int>("listPosition");
        // The first answer is for saving the type, the second for resetting the coefficients to
        // that type's defaults. A "no" to the first ends the dialogue, so that row has one answer.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("coefficientsReset");
        QTest::addColumn<QString>("report");
        // The instrument is a VRC-R4 (code 8); position 1 is code 4.
        QTest::newRow("no keeps everything") << 1 << QList<bool> {false} << 8 << false << false
                                             << QStringLiteral("Save new device type?");
        // The type changes and the 29 coefficients must stay as they were.
        QTest::newRow("type only") << 1 << QList<bool> {true, false} << 4 << true << false
                                   << QStringLiteral("Saving completed.");
        QTest::newRow("type and its defaults") << 1 << QList<bool> {true, true} << 4 << true << true
                                               << QStringLiteral("Saving completed.");
        QTest::newRow("no selection stores type 1") << -1 << QList<bool> {true, false} << 1 << true
                                                    << false << QStringLiteral("Saving completed.");
        // Type 1's R26 default, 9.6 TOhm, does not fit the image: nothing is written.
        QTest::newRow("defaults the image cannot hold")
            << 0 << QList<bool> {true, true} << 8 << false << false
            << QStringLiteral(
                   "R26: the value is too large for the instrument (at most 4.294967295 TOhm).");
    }

    void deviceTypeSave()
    {
        QFETCH(int, listPosition);
        QFETCH(QList<bool>, answers);
        QFETCH(int, storedType);
        QFETCH(bool, written);
        QFETCH(bool, coefficientsReset);
        QFETCH(QString, report);
        ServiceWindow w(8);
        w.openService();
        QVERIFY(w.connect());
        // Read from the instrument and not from the link, as the loop below checks what the
        // instrument kept.
        const QByteArray before = w.rig.stored();
        w.ui()->devType_cb->setCurrentIndex(listPosition);
        w.rig.prompts.answers = answers;
        w.ui()->saveType_btn->click();

        QCOMPARE(w.lastText(), report);
        QCOMPARE(w.stored(ImageLayout::DeviceType), quint32(storedType));
        // Type 4 is enough for all rows: the table is used only when coefficientsReset is true,
        // and the one row that sets it saves type 4.
        const std::optional<Coefficients::Defaults> defaults = Coefficients::defaults(4);
        for (int i = 0; i < 29; ++i) {
            // The default tables count in units of 10 kOhm and the image in kOhm. A table entry of
            // 100 is therefore stored as 1000.
            const quint32 expected = coefficientsReset
                ? quint32(*(*defaults)[i] * 10)
                : imageU32(reinterpret_cast<const uchar *>(before.constData()),
                           ImageLayout::coefficientOffset(i));
            QCOMPARE(w.stored(ImageLayout::coefficientOffset(i)), expected);
        }
        QCOMPARE(w.commits(), written ? 1 : 0);
        // No backup for the defaults that do not fit, although both questions were answered with
        // yes: the range check comes before the backup.
        QCOMPARE(backups().size(), written ? 1 : 0);
        // Whatever happened, the window shows the image as it now stands.
        QCOMPARE(w.ui()->devType_cb->currentIndex(), deviceTypeListPosition(storedType));
    }

    // Leaving during the questions: the save fails and reports, and the
    // refresh does not bring back controls for an instrument that is gone.
    void instrumentLeavingDuringATypeSave()
    {
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        w.rig.prompts.answers = {true, false};
        // Runs while a question is on the screen. Unplugging alone does not tell the link
        // anything; the connection attempt after it is what makes the link find the instrument
        // gone.
        w.rig.prompts.whileOpen = [&w] {
            w.rig.transport.unplug(&w.rig.instrument);
            w.rig.link.connect();
        };
        w.ui()->saveType_btn->click();
        QCOMPARE(w.lastText(), QStringLiteral("An error while saving device type occured!"));
        // The save refreshes the window when it ends, and that refresh must not enable controls
        // which the disconnection has just switched off.
        QVERIFY(!w.ui()->saveType_btn->isEnabled());
        QVERIFY(!w.ui()->background->isEnabled());
    }

    void coefficientSave()
    {
        ServiceWindow w(7);
        w.openService();
        QVERIFY(w.connect());
        const auto &rows = w.rows();

        // An empty row blocks the save, a disabled one too.
        rows[25]->valueField()->clear();
        // Index 25 is R26, one of the rows type 7 disables. It is checked because a save writes
        // all 29 rows.
        w.ui()->saveCoeffs->click();
        QCOMPARE(w.shown().last().title, QStringLiteral("Error"));
        QCOMPARE(w.lastText(), QStringLiteral("Please fill empty resistance fields!"));

        // A value beyond 32 bits of kOhm is refused before anything is asked.
        rows[25]->setValueKOhm(1000);
        // 5 TOhm is 5,000,000,000 kOhm, above the 4,294,967,295 that 32 bits can hold. R26 has
        // been filled again just before, so R3 is the only row at fault.
        rows[2]->setRange(Resistance::TOhm);
        rows[2]->valueField()->setText(QStringLiteral("5"));
        w.ui()->saveCoeffs->click();
        QCOMPARE(w.lastText(),
                 QStringLiteral("R3: the value is too large for the instrument (at "
                                "most 4.294967295 TOhm)."));
        QCOMPARE(w.commits(), 0);
        // The refusal comes before the backup as well as before the question, so no file is left
        // behind.
        QVERIFY(backups().isEmpty());

        // All 29, the disabled rows included, byte-exact; the old ones in a backup.
        const QByteArray before = w.rig.held();
        for (int i = 0; i < 29; ++i)
            rows[i]->setValueKOhm(1000u * (i + 1) + (i == 28 ? 4294966000u : 0));
        w.rig.prompts.answers = {true};
        w.ui()->saveCoeffs->click();
        QCOMPARE(w.lastText(), QStringLiteral("Saving completed"));
        // The offsets are given as numbers: R1 at 12260, R2 at 12264, up to R29 at 12372. The
        // check does not go through coefficientOffset(), so a shift in the layout would show up
        // here.
        for (int i = 0; i < 29; ++i)
            QCOMPARE(w.stored(12260 + 4 * i), 1000u * (i + 1) + (i == 28 ? 4294966000u : 0));
        QCOMPARE(backups().size(), 1);
        QCOMPARE(backupImage(backups().first()), before);
    }

    // The rows cover the ways a default can be missing: no table for the type, no entry for a row,
    // and an entry of 0.
    void resetFillsTheDefaultsOfTheHeldType_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("type 9 fills all 29") << 9;
        QTest::newRow("type 10 leaves R26 to R29") << 10;
        QTest::newRow("type 7 keeps R20 to R29, whose defaults are 0") << 7;
        QTest::newRow("unknown type changes nothing") << 3;
    }

    void resetFillsTheDefaultsOfTheHeldType()
    {
        QFETCH(int, type);
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        // Changes the type in the link only, after connecting, because connecting loads the image.
        // The instrument itself stays at type 1, so the reset has to go by the held type.
        w.rig.link.setDeviceType(type);
        // A GOhm value: a row left alone keeps its range as well as its digits.
        constexpr quint32 Kept = 19988000;
        // All rows start from one value, 19.988 GOhm, so a row that the reset left alone can be
        // told from one it filled.
        for (QREditor *row : w.rows())
            row->setValueKOhm(Kept);
        w.rig.prompts.answers = {true};
        w.ui()->resetCoeffs->click();
        const std::optional<Coefficients::Defaults> table = Coefficients::defaults(type);
        for (int i = 0; i < 29; ++i) {
            // Empty both when the type has no table, as with type 3, and when the table has no
            // entry, as with R26 of type 10. An entry of 0, as with R20 of type 7, counts as not
            // filled as well.
            const std::optional<qint32> value = table ? (*table)[i] : std::nullopt;
            const bool filled = value && *value != 0;
            QCOMPARE(w.rows()[i]->valueKOhm(), filled ? quint64(*value) * 10 : Kept);
            if (!filled)
                QCOMPARE(w.rows()[i]->range(), int(Resistance::GOhm));
        }
        // The reset changes the fields on the page and nothing else; the instrument is written
        // only by a save.
        QCOMPARE(w.commits(), 0);
    }

    // A type save with reset writes the defaults where the new type has them,
    // and what the instrument held everywhere else, byte for byte.
    void typeResetKeepsTheRowsWithoutDefaults()
    {
        ServiceWindow w(1);
        auto &stored = w.rig.instrument.storedImage();
        // Written into the instrument before it connects, so the link reads these values as its
        // own. The first is 19,988,123 kOhm; R21, at i = 20, gets 20,008,000 kOhm.
        for (int i = 19; i < 29; ++i) // GOhm values, one with seven significant digits
            qToLittleEndian<quint32>(i == 19 ? 19988123u : 19988000u + 1000u * i,
                                     stored.data() + ImageLayout::coefficientOffset(i));
        w.openService();
        QVERIFY(w.connect());
        const QByteArray before = w.rig.stored();
        w.ui()->devType_cb->setCurrentIndex(deviceTypeListPosition(7));
        // Yes to saving the type and yes to resetting the coefficients.
        w.rig.prompts.answers = {true, true};
        w.ui()->saveType_btn->click();
        QCOMPARE(w.lastText(), QStringLiteral("Saving completed."));
        QCOMPARE(w.stored(ImageLayout::DeviceType), 7u);
        const Coefficients::Defaults defaults = *Coefficients::defaults(7);
        for (int i = 0; i < 29; ++i) {
            const int at = ImageLayout::coefficientOffset(i);
            // Type 7 has defaults for R1 to R19. From i = 19 on the entries are 0, and writing
            // them would wipe the values the instrument held.
            const quint32 expected = i < 19
                ? quint32(*defaults[i] * 10)
                : imageU32(reinterpret_cast<const uchar *>(before.constData()), at);
            QCOMPARE(w.stored(at), expected);
        }
    }

    void serialNumbersOfAnyLengthAreKeptWhole_data()
    {
        QTest::addColumn<qint32>("held");
        QTest::addColumn<QString>("typed"); // empty: saved as shown
        QTest::addColumn<bool>("saved");
        QTest::addColumn<quint32>("stored");
        QTest::newRow("seven digits") << 2512047 << QString() << true << 2512047u;
        // The largest signed 32-bit value, which still has to be saved.
        QTest::newRow("ten digits") << 2147483647 << QString() << true << 2147483647u;
        // All bits set reads as -1 when signed. The field shows "-1", and saving it unchanged must
        // put the same four bytes back.
        QTest::newRow("an erased field") << -1 << QString() << true << 0xFFFFFFFFu;
        // One more than the largest signed 32-bit value. It is refused and the old number stays.
        QTest::newRow("typed beyond 32 bits") << 2512047 << "2147483648" << false << 2512047u;
    }

    void serialNumbersOfAnyLengthAreKeptWhole()
    {
        QFETCH(qint32, held);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(quint32, stored);
        ServiceWindow w;
        // Placed in the instrument before the connection, so the number takes the whole way
        // through the link to the field.
        qToLittleEndian<qint32>(held,
                                w.rig.instrument.storedImage().data() + ImageLayout::SerialNumber);
        w.openService();
        QVERIFY(w.connect());
        QCOMPARE(w.ui()->snLineEdit->text(), QString::number(held));
        if (!typed.isEmpty())
            w.ui()->snLineEdit->setText(typed);
        // The field accepts the number that is too large as well, so it is the save that has to
        // refuse it and say so.
        QCOMPARE(w.ui()->snLineEdit->hasAcceptableInput(), true);
        w.rig.prompts.answers = {true};
        w.ui()->saveSNbtn->click();
        QCOMPARE(w.shown().last().title, saved ? QStringLiteral("Save") : QStringLiteral("Error"));
        QCOMPARE(w.stored(ImageLayout::SerialNumber), stored);
        QCOMPARE(w.commits(), saved ? 1 : 0);
    }

    // An instrument waiting for its firmware has sent no settings: nothing on
    // the Service page may write them, and the window says why.
    void serviceWritesAreOffInUpdateMode()
    {
        ServiceWindow w;
        // The page is open and unlocked, which leaves update mode as the reason the controls below
        // are off.
        w.openService();
        w.rig.instrument.powerUpInUpdateMode();
        // Connecting succeeds in update mode, so a check for a connection alone would not keep
        // these writes off.
        QVERIFY(w.connect());
        QVERIFY(w.rig.link.isUpdateMode());
        const std::initializer_list<QWidget *> writes {w.ui()->saveSNbtn, w.ui()->saveType_btn,
                                                       w.ui()->saveCoeffs, w.ui()->doCalibrate};
        // The message carries the name of the control; without it a failure in this loop would not
        // tell which button was enabled.
        for (QWidget *control : writes)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(!w.ui()->action_backupSettings->isEnabled());
        QVERIFY(!w.ui()->action_restoreSettings->isEnabled());
        QVERIFY(w.window.statusBar()->currentMessage().contains(QStringLiteral("update mode")));
        // The firmware update has to stay within reach, as it is what the instrument is waiting
        // for.
        QVERIFY(w.ui()->fwUpdateOpenAction->isEnabled());
    }

    void selfTestAsksFirst()
    {
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        // No answer is prepared for this click, so the question is not confirmed and no command
        // may go out.
        w.ui()->doCalibrate->click();
        QVERIFY(w.commandArguments(Protocol::SelfTestCommand).isEmpty());
        w.rig.prompts.answers = {true};
        w.ui()->doCalibrate->click();
        QCOMPARE(w.shown().last().title, QStringLiteral("Calibrate"));
        // Exactly one command after two clicks: the unconfirmed one has not been saved up and sent
        // later.
        QCOMPARE(w.commandArguments(Protocol::SelfTestCommand).size(), 1);
    }

    void aServiceWriteWithoutBackupDoesNotHappen()
    {
        QTemporaryDir dir;
        // A plain file where a folder is expected. Creating a folder below it fails for any user,
        // while one made read-only could still be written by an administrator.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit()); // no folder can be made here
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        w.ui()->snLineEdit->setText(QStringLiteral("1"));
        w.rig.prompts.answers = {true};
        w.ui()->saveSNbtn->click();
        QCOMPARE(w.shown().last().title, QStringLiteral("Error"));
        QVERIFY(w.lastText().startsWith(QStringLiteral("The VRC settings could not be backed up")));
        QCOMPARE(w.commits(), 0);
        // The held number is unchanged too, so the backup comes before the new number is put into
        // the link. When the write itself fails, the held image keeps the new number instead.
        QCOMPARE(w.rig.link.serialNumber(), VirtualInstrument::DefaultSerialNumber);
    }

    // A full disk: the kept copy cannot be written, so the instrument is not.
    void aFullDiskStopsAServiceWrite()
    {
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        w.ui()->snLineEdit->setText(QStringLiteral("1"));
        w.rig.prompts.answers = {true};
        {
            // Checked before the limit is set, so a skipped test leaves nothing behind.
            VRC_SKIP_WITHOUT_FULL_DISK();
            // Files can grow to 1000 bytes while this object lives, far less than an image whose
            // last coefficient ends at byte 12376. The scope lifts the limit before anything else
            // has to be written.
            const FileSizeLimit full {1000};
            w.ui()->saveSNbtn->click();
        }
        QVERIFY(w.lastText().startsWith(QStringLiteral("The VRC settings could not be backed up")));
        QCOMPARE(w.commits(), 0);
        QVERIFY(backups().isEmpty()); // no empty or partial backup left behind
    }

    void optionMarksFollowTheStoredBytes_data()
    {
        QTest::addColumn<int>("keyLock");
        QTest::addColumn<int>("sleep");
        QTest::addColumn<QString>("marks"); // lock, unlock, off, 10, 30, 60
        // Read in column order, "010100" means unlock and 10 minutes are marked and the other four
        // are not.
        QTest::newRow("unlocked, 10 min") << 0 << 10 << "010100";
        // A lock byte of 2 marks the lock entry just as 1 does in the last row.
        QTest::newRow("lock byte 2, 30 min") << 2 << 30 << "100010";
        QTest::newRow("60 min") << 0 << 60 << "010001";
        QTest::newRow("0 min is off") << 0 << 0 << "011000";
        // The menu has no entry for 45 minutes, so "off" is marked although the stored byte is not
        // 0.
        QTest::newRow("45 min is off") << 1 << 45 << "101000";
    }

    void optionMarksFollowTheStoredBytes()
    {
        QFETCH(int, keyLock);
        QFETCH(int, sleep);
        QFETCH(QString, marks);
        ServiceWindow w;
        // Set before connecting, because the marks are taken from the image that is read then.
        w.rig.instrument.storedImage()[ImageLayout::KeyLock] = uchar(keyLock);
        w.rig.instrument.storedImage()[ImageLayout::SleepMinutes] = uchar(sleep);
        QVERIFY(w.connect());
        auto *ui = w.ui();
        QString shown;
        // The order of this list has to match the digits in the marks column: lock, unlock, off,
        // then 10, 30 and 60 minutes.
        for (QAction *a :
             {ui->action_4, ui->action_5, ui->action_6, ui->action10, ui->action30, ui->action60})
            shown += a->isChecked() ? u'1' : u'0';
        QCOMPARE(shown, marks);
    }

    void optionEntriesSendTheirCommands()
    {
        ServiceWindow w;
        // The menus need an instrument to send to, so they are off until one is connected.
        QVERIFY(!w.ui()->menu_4->isEnabled());
        QVERIFY(w.connect());
        auto *ui = w.ui();
        QVERIFY(ui->menu_4->isEnabled() && ui->menu_6->isEnabled());
        const QByteArray held = w.rig.held();
        ui->action_4->trigger();
        // The two lock entries exclude each other, as do the four sleep entries checked below.
        QVERIFY(ui->action_4->isChecked() && !ui->action_5->isChecked());
        ui->action30->trigger();
        ui->action_6->trigger();
        QVERIFY(ui->action_6->isChecked() && !ui->action10->isChecked()
                && !ui->action30->isChecked());
        // An entry already checked clears its own mark and still sends.
        ui->action_6->trigger();
        QVERIFY(!ui->action_6->isChecked());
        ui->action_5->trigger();
        // One entry for each trigger: lock sends 1 and unlock sends 0. The sleep entries send
        // their minutes, and "off" sends 0, twice here because it was triggered twice.
        QCOMPARE(w.commandArguments(Protocol::KeyLockCommand), QList<quint32>({1, 0}));
        QCOMPARE(w.commandArguments(Protocol::SleepTimeoutCommand), QList<quint32>({30, 0, 0}));
        // The commands leave the held image alone.
        QCOMPARE(w.rig.held(), held);
    }

    void versionDialogShowsTheConnectedInstrument()
    {
        ServiceWindow w(8);
        // The window keeps one dialog and fills it again, so this pointer is good for the whole
        // test.
        auto *dialog = w.window.versionDialog();
        w.ui()->action_showVersion->trigger();
        QVERIFY(dialog->isVisible() && dialog->isModal());
        // Opening the dialog without an instrument is allowed; the fields then show a dash.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("sn"))->text(), QStringLiteral("-"));
        dialog->hide();

        QVERIFY(w.connect());
        w.ui()->action_showVersion->trigger();
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("fwVersion"))->text(),
                 QStringLiteral("2.63"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("sn"))->text(),
                 QString::number(VirtualInstrument::DefaultSerialNumber));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("type"))->text(),
                 QStringLiteral("VRC-R4"));

        w.rig.transport.unplug(&w.rig.instrument);
        w.rig.link.connect();
        // The dialog was not opened again after the instrument left, so the fields have to be
        // cleared by the disconnection itself.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("fwVersion"))->text(),
                 QStringLiteral("-"));
    }

    void helpOpensTheGuideBesideTheProgram()
    {
        ServiceWindow w;
        UrlCatcher catcher;
        // Registered for the whole process, so it also has to be taken back at the end: catcher is
        // a local object. Until then, opening a file reaches it and starts no viewer.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/help.pdf");
        // A guide left in the folder would make the first half of the test open something.
        QFile::remove(path);
        w.ui()->action_help->trigger();
        QVERIFY(catcher.opened.isEmpty()); // nothing to open, nothing happens

        QFile guide(path);
        // An empty file will do, since the program only hands its address over and does not read
        // it.
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.close();
        w.ui()->action_help->trigger();
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl::fromLocalFile(path)}));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QFile::remove(path);
    }

    // Backups by hand: said when done; on a full disk said too, and the file
    // it would have replaced keeps every byte.
    void manualBackupTellsTheOutcome()
    {
        QTemporaryDir dir;
        ServiceWindow w;
        QVERIFY(w.connect());
        // The name already carries the suffix, and both backups go to this same file.
        const QString path = dir.filePath(QStringLiteral("kept.vrcimg"));
        w.rig.prompts.fileNames = {path};
        w.ui()->action_backupSettings->trigger();
        QCOMPARE(w.shown().last().kind, QStringLiteral("information"));
        QVERIFY(w.lastText().contains(QDir::toNativeSeparators(path)));
        const QByteArray first = backupImage(path);
        QCOMPARE(first, w.rig.held());

        // Makes the held image differ from the first backup. Otherwise the last comparison would
        // pass even if the file had been replaced.
        w.rig.link.setSerialNumber(42);
        w.rig.prompts.fileNames = {path};
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // Limits the second backup only. The scope ends before the checks, which read the
            // first one back.
            const FileSizeLimit full {1000};
            w.ui()->action_backupSettings->trigger();
        }
        QCOMPARE(w.shown().last().kind, QStringLiteral("warning"));
        QVERIFY(w.lastText().startsWith(QStringLiteral("The VRC settings could not be saved")));
        QCOMPARE(backupImage(path), first);
    }

    // A pipe is refused at once; a backup that no instrument could hold (a
    // zeroed image with a sound checksum) only on the user's word.
    void restoreRefusesWhatCannotBeRight()
    {
        QTemporaryDir dir;
        ServiceWindow w;
        w.openService();
        QVERIFY(w.connect());
        const QString fifo = dir.filePath(QStringLiteral("pipe.vrcimg"));
        VRC_SKIP_WITHOUT_FIFOS();
        // Opening a pipe that nobody writes to can wait forever, so the file's kind has to be
        // checked before it is opened for reading.
        QVERIFY(HostileFiles::makeFifo(fifo));
        w.rig.prompts.fileNames = {fifo};
        w.ui()->action_restoreSettings->trigger();
        QCOMPARE(w.shown().last().kind, QStringLiteral("warning"));
        QVERIFY(w.lastText().endsWith(QStringLiteral("It is not a regular file.")));

        // encode() adds a matching checksum, so the file passes as undamaged and only its contents
        // can give it away.
        const CalibratorSettings zeros {};
        const QString zeroed = dir.filePath(QStringLiteral("zeros.vrcimg"));
        QFile file(zeroed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SettingsBackup::encode(zeros.data()));
        file.close();
        for (const bool confirmed : {false, true}) {
            w.shown().clear();
            w.rig.prompts.fileNames = {zeroed};
            // The first answer is for the unlikely contents, the second for the restore itself.
            // The second is "no" both times, so nothing is written in either round.
            w.rig.prompts.answers = {confirmed, false};
            w.ui()->action_restoreSettings->trigger();
            // Index 0 is the choice of the file; the question about the contents comes right after
            // it.
            QCOMPARE(w.shown()[1].kind, QStringLiteral("confirm"));
            QVERIFY(w.shown()[1].text.contains(QStringLiteral("device type code 0")));
            QVERIFY(w.shown()[1].text.contains(QStringLiteral("R1, R2")));
            // Refused: nothing more is asked. Confirmed: the usual questions follow.
            QCOMPARE(w.shown().size(), confirmed ? 4 : 2);
            QCOMPARE(w.commits(), 0);
        }
    }

    void backupAndRestore()
    {
        QTemporaryDir dir;
        ServiceWindow w;
        w.openService();
        // The page is unlocked but nothing is connected, so there is no image to back up.
        QVERIFY(!w.ui()->action_backupSettings->isEnabled());
        QVERIFY(w.connect());
        QVERIFY(w.ui()->action_backupSettings->isEnabled());
        QVERIFY(w.ui()->action_restoreSettings->isEnabled());

        // Backed up by hand, the suffix added.
        const QByteArray original = w.rig.held();
        w.rig.prompts.fileNames = {dir.filePath(QStringLiteral("before"))};
        w.ui()->action_backupSettings->trigger();
        const QString saved = dir.filePath(QStringLiteral("before.vrcimg"));
        QCOMPARE(backupImage(saved), original);

        // A damaged file is refused and nothing is written.
        QFile damaged(dir.filePath(QStringLiteral("damaged.vrcimg")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        QByteArray bytes = SettingsBackup::encode(w.rig.link.settingsImage());
        // Flips one bit, the smallest damage there is, which the file's checksum has to notice.
        bytes[100] = char(bytes[100] ^ 1);
        damaged.write(bytes);
        damaged.close();
        w.rig.prompts.fileNames = {damaged.fileName()};
        w.ui()->action_restoreSettings->trigger();
        QCOMPARE(w.shown().last().kind, QStringLiteral("warning"));
        QCOMPARE(w.commits(), 0);

        // Another instrument's serial number: warned, then asked; the restore
        // is written, read back and reported.
        w.ui()->snLineEdit->setText(QStringLiteral("777"));
        w.rig.prompts.answers = {true};
        w.ui()->saveSNbtn->click();
        // What the instrument holds just before the restore, and so what the restore has to back
        // up.
        const QByteArray changed = w.rig.stored();
        w.shown().clear();
        w.rig.prompts.fileNames = {saved};
        w.rig.prompts.answers = {true};
        w.ui()->action_restoreSettings->trigger();
        QCOMPARE(w.shown().size(), 4); // file, warning, confirmation, report
        QCOMPARE(w.shown()[1].kind, QStringLiteral("warning"));
        QVERIFY(
            w.shown()[1].text.contains(QString::number(VirtualInstrument::DefaultSerialNumber)));
        QCOMPARE(w.shown()[2].kind, QStringLiteral("confirm"));
        QCOMPARE(w.shown()[3].kind, QStringLiteral("information"));
        // The whole image is compared, so the restore brings back the old serial number and leaves
        // the rest of the bytes right.
        QCOMPARE(w.rig.stored(), original);
        QCOMPARE(w.ui()->snLineEdit->text(),
                 QString::number(VirtualInstrument::DefaultSerialNumber));
        // The image it replaced is in the newest backup.
        QCOMPARE(backupImage(backups().last()), changed);

        // What reads back differs from the backup: the restore failed.
        w.shown().clear();
        // One data byte read back changed, under a checksum that agrees.
        auto delta = std::make_shared<int>(0);
        w.rig.transport.tamperReplies(
            Protocol::ImageChunkReport,
            [delta](unsigned char *reply, int) {
                // Steps up by one, except that 0xFF steps down to 0xFE. Adding one there would
                // wrap to 0 and change the sum by -255, which would not match the recorded amount.
                unsigned char &byte = reply[Protocol::ChunkReplyDataAt];
                *delta = byte == 0xFF ? -1 : 1;
                byte = static_cast<unsigned char>(byte + *delta);
            },
            1, 1);
        w.rig.transport.tamperReplies(
            Protocol::ChecksumReport,
            [delta](unsigned char *reply, int length) {
                // *delta is read when the reply arrives. Read while the handler is being set up,
                // it would still be 0.
                Tampers::checksumOffBy (*delta)(reply, length);
            },
            1, 1);
        w.rig.prompts.fileNames = {saved};
        w.rig.prompts.answers = {true};
        w.ui()->action_restoreSettings->trigger();
        QCOMPARE(w.shown().last().kind, QStringLiteral("warning"));
        // The checksum agrees with the altered data, so the transfer looks sound and the
        // difference is found by comparing the image read back with the backup.
        QVERIFY(w.lastText().contains(QStringLiteral("differ")));
    }
};

VRC_TEST(TestServicePage)
#include "tst_servicepage.moc"
