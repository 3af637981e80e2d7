// The tool against what a careless or hostile world hands it: a full disk,
// pipes, two runs on one instrument, files from other editors, odd images.
#include "clibench.h"
#include "common/applocations.h"
#include "hostilefiles.h"
#include "testmain.h"

#include "device/calibratorsettings.h"
#include "device/settingsbackup.h"
#include "firmware/firmwarefile.h"
#include "service/servicepassword.h"

#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QTest>

namespace {
} // namespace

// The cases share one shape: a test builds a Bench of its own, prepares files while the tool still
// runs unhindered, makes the run under test, and judges it by exit status, standard output and
// standard error. Status 2 stands for a command line or simulator image that cannot be used, 1 for
// a command that was refused or failed, 0 for success. Where nothing may have been written, a file
// is compared byte for byte or a second, unhindered run asks the instrument. The restore tests
// rely on the password that initTestCase stores.
class TestCliHostile : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the tests. The restore tests type this password in lower case with a line
    // end, and implausibleBackupsNeedForce expects it to be accepted in that form.
    void initTestCase()
    {
        QSettings settings = AppLocations::settings();
        QVERIFY(ServicePassword::store(settings, QStringLiteral("SERVICE123")));
    }

    // Every save fails loudly on a full disk and leaves the file it would
    // have replaced as it was.
    void fullDiskKeepsEveryFile()
    {
        Bench bench;
        // A good backup first, without a limit, so that the later failed one has a real file to
        // replace.
        QCOMPARE(bench.run({"backup", bench.path("kept.vrcimg")}).status, 0);
        QVERIFY(writeAll(bench.path("kept.qx"), "Pold\r\n"));
        // The program is 545 bytes: 7 for its name line, 7 for the voltage line and 59 times 9 for
        // the resistances. Reading it back needs far more than the 200 bytes allowed below, so the
        // save must break off.
        QVERIFY(writeAll(bench.path("long.qx"),
                         "PLONG\r\nU1000\r\n" + QByteArray("R100000\r\n").repeated(59)));
        QCOMPARE(bench.run({"program", "write", "2", bench.path("long.qx")}).status, 0);
        // Both copies are taken after the last run that may write. A later difference can then
        // come only from the runs on the full disk.
        const QByteArray backup = readAll(bench.path("kept.vrcimg"));
        const QByteArray image = readAll(bench.image());

        // Room for the lock of the image, not for a program or a backup.
        VRC_SKIP_WITHOUT_FULL_DISK();
        // Set after the preparation, whose runs have to save more than 200 bytes; it holds for the
        // runs that follow.
        bench.fullDiskAt = 200;
        const Run backedUp = bench.run({"backup", bench.path("kept.vrcimg")});
        QCOMPARE(backedUp.status, 1);
        QVERIFY(backedUp.err.contains("could not be saved"));
        // A success line printed before the save is complete would mislead the user even with the
        // right exit status.
        QVERIFY(!backedUp.out.contains("Backed up"));
        const Run read = bench.run({"program", "read", "2", bench.path("kept.qx")});
        QCOMPARE(read.status, 1);
        QVERIFY(read.err.contains("could not be saved"));

        // The program file is the plainest case: 6 old bytes must still be there, neither emptied
        // nor overwritten with the first 200 bytes of the new text.
        QCOMPARE(readAll(bench.path("kept.vrcimg")), backup);
        QCOMPARE(readAll(bench.path("kept.qx")), QByteArray("Pold\r\n"));
        QCOMPARE(readAll(bench.image()), image);
    }

    // The settings a restore replaces are kept first; when that fails,
    // nothing is written.
    void restoreStopsWhenItsBackupFails()
    {
        Bench bench;
        QCOMPARE(bench.run({"backup", bench.path("kept.vrcimg")}).status, 0);
        // The backup to restore is the bench's own with one coefficient changed to 55. It still
        // looks like the settings of a real instrument, so the run passes the plausibility check
        // and gets as far as keeping the old settings.
        CalibratorSettings other {};
        QString reason;
        QVERIFY(SettingsBackup::read(bench.path("kept.vrcimg"), other, &reason));
        setImageU32(other.data(), ImageLayout::coefficientOffset(0), 55);
        QVERIFY(writeAll(bench.path("other.vrcimg"), SettingsBackup::encode(other.data())));
        VRC_SKIP_WITHOUT_FULL_DISK();
        // The limit comes only now, because both files above had to be written whole. The one save
        // left to fail is the tool's copy of the settings it is about to replace.
        bench.fullDiskAt = 200;
        const Run run = bench.run({"restore", "--password-stdin", bench.path("other.vrcimg")},
                                  "service123\n");
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains("could not be backed up, so nothing was written"));
        QVERIFY(!run.out.contains("Restored"));
    }

    // Opening a named pipe for reading waits until somebody opens it for writing, and nobody does
    // here. The tool has to look at the kind of file before it opens it; otherwise these runs
    // would hang instead of ending with a message.
    void pipesAreRefusedAtOnce()
    {
        Bench bench;
        const QString fifo = bench.path("pipe");
        VRC_SKIP_WITHOUT_FIFOS();
        QVERIFY(HostileFiles::makeFifo(fifo));
        const Run write = bench.run({"program", "write", "1", fifo});
        QCOMPARE(write.status, 1);
        QVERIFY(write.err.contains("It is not a regular file."));
        // The password is given, so a missing one cannot be what ends this run.
        const Run restore = bench.run({"restore", "--password-stdin", fifo}, "service123\n");
        QCOMPARE(restore.status, 1);
        QVERIFY(restore.err.contains("It is not a regular file."));

        // Started directly, since here the simulator image itself is the pipe. It belongs to the
        // global options, and the expected status is 2, not the 1 of a command's own file.
        QProcess onPipe;
        onPipe.start(QStringLiteral(VRC_CLI_PATH), {"--simulate", "--sim-image", fifo, "info"});
        // Returns false after 20 seconds, which is how a tool blocked on the pipe would show.
        QVERIFY(onPipe.waitForFinished(20000));
        QCOMPARE(onPipe.exitCode(), 2);
        QVERIFY(onPipe.readAllStandardError().contains("It is not a regular file."));
    }

    // One image, one process at a time: a second is refused, naming the
    // first, and nothing either of them wrote is lost.
    void twoProcessesOnOneImage()
    {
        Bench bench;
        {
            // The test process plays the first user by holding the lock under the name the tool
            // uses, the image's name with ".lock" added. The block ends before the next runs,
            // because the lock is released with the QLockFile and the writes below need it.
            QLockFile holder(bench.image() + QStringLiteral(".lock"));
            QVERIFY(holder.tryLock());
            const Run refused = bench.run({"program", "erase", "2"});
            QCOMPARE(refused.status, 1);
            QVERIFY(refused.err.contains("is in use by"));
            // The holder is this test, so its own process number must stand in the message.
            QVERIFY(refused.err.contains(QByteArray::number(QCoreApplication::applicationPid())));
        }

        QVERIFY(writeAll(bench.path("a.qx"), "PFIRST\r\nU100\r\nR5\r\n"));
        QVERIFY(writeAll(bench.path("b.qx"), "PSECOND\r\nU200\r\nR10\r\n"));
        // Whether the two runs overlap depends on timing, so the race is tried three times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Both are started before either is waited for; with bench.run the second would begin
            // only after the first had ended.
            const auto first = bench.start({"program", "write", "4", bench.path("a.qx")});
            const auto second = bench.start({"program", "write", "5", bench.path("b.qx")});
            const Run a = Bench::finish(*first);
            const Run b = Bench::finish(*second);
            // Two outcomes are right: the runs followed one another and both succeeded, or one met
            // the lock and said so. Any other failure shows its standard error.
            for (const Run *run : {&a, &b})
                QVERIFY2(run->status == 0 || (run->status == 1 && run->err.contains("in use by")),
                         run->err.constData());
            // A slot is read back only if its writer reported success. If the later writer had
            // saved an image it loaded too early, the other slot would have lost its program.
            if (a.status == 0)
                QVERIFY(bench.run({"program", "read", "4"}).out.startsWith("PFIRST"));
            if (b.status == 0)
                QVERIFY(bench.run({"program", "read", "5"}).out.startsWith("PSECOND"));
            // Empties both slots, so that a program left from this round cannot satisfy the checks
            // of the next. Erasing must succeed also for a slot whose write was refused.
            QCOMPARE(bench.run({"program", "erase", "4"}).status, 0);
            QCOMPARE(bench.run({"program", "erase", "5"}).status, 0);
        }
    }

    // A refused firmware file is named with its cause in one line, before
    // the instrument is reached.
    void firmwareRefusalNamesItsCause_data()
    {
        // Chooses how the test makes the file: as a pipe, or as a firmware file with one byte
        // altered.
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QString>("cause");
        QTest::newRow("named pipe") << true << "It is not a regular file.";
        QTest::newRow("bad sum") << false << "The checksum does not match.";
    }

    // Standard error is compared whole, so a second line, another path or a missing cause fails
    // the test.
    void firmwareRefusalNamesItsCause()
    {
        QFETCH(bool, pipe);
        QFETCH(QString, cause);
        Bench bench;
        const QString path = bench.path(QStringLiteral("update.vfw"));
        if (pipe) {
            // Skips inside the branch, so the row with the bad checksum still runs on a system
            // without named pipes.
            VRC_SKIP_WITHOUT_FIFOS();
            QVERIFY(HostileFiles::makeFifo(path));
        } else {
            // A well-formed file whose checksum byte is then raised by one. A byte that wraps
            // around still differs from the right sum, and the rest stays as composed, so the
            // checksum is the one thing to complain of.
            QByteArray file = FirmwareFile::compose(264, QByteArray(100, '\x9c'));
            file[FirmwareFile::ChecksumAt] = char(file[FirmwareFile::ChecksumAt] + 1);
            QVERIFY(writeAll(path, file));
        }
        const Run run = bench.run({"firmware", path});
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("vrc-cli: %1 is not a sound firmware file; nothing was sent: %2\n")
                     .arg(QDir::toNativeSeparators(path), cause));
        QVERIFY(run.out.isEmpty());
    }

    // Some editors put the three bytes EF BB BF before UTF-8 text. Left in place, they would stand
    // before the P and the first line would no longer be a name line.
    void programFileWithByteOrderMark()
    {
        Bench bench;
        // A hex escape takes in as many hex digits as follow it. The P ends the last one here; a
        // letter from A to F in its place would become part of the escape.
        QVERIFY(writeAll(bench.path("bom.qx"), "\xEF\xBB\xBFPDUT-7\r\nU1000\r\nR5\r\n"));
        const Run write = bench.run({"program", "write", "3", bench.path("bom.qx")});
        QCOMPARE(write.status, 0);
        QCOMPARE(write.out, QByteArray("Wrote DUT-7 to P3.\n"));
    }

    // An input that ends at once and one that holds just a line end reach the tool differently but
    // must give the same message.
    void aMissingPasswordIsNamed_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("end of input") << QByteArray();
        QTest::newRow("empty line") << QByteArray("\n");
    }

    void aMissingPasswordIsNamed()
    {
        QFETCH(QByteArray, input);
        Bench bench;
        // The file to restore is a sound backup of this very bench, so nothing but the password is
        // left to refuse.
        QCOMPARE(bench.run({"backup", bench.path("kept.vrcimg")}).status, 0);
        const Run run
            = bench.run({"restore", "--password-stdin", bench.path("kept.vrcimg")}, input);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("No service password was given."), run.err.constData());
    }

    // An erased or zeroed image has a sound checksum; only --force writes it.
    void implausibleBackupsNeedForce()
    {
        Bench bench;
        // The braces set the settings to zero; encode then makes a backup file of them, which
        // carries the type code 0 named in the refusal.
        const CalibratorSettings zeros {};
        QVERIFY(writeAll(bench.path("zeros.vrcimg"), SettingsBackup::encode(zeros.data())));
        const QStringList restore {"restore", "--password-stdin", bench.path("zeros.vrcimg")};
        const Run refused = bench.run(restore, "service123\n");
        QCOMPARE(refused.status, 1);
        QVERIFY(refused.err.contains("does not look like the settings of a VRC"));
        QVERIFY(refused.err.contains("device type code 0"));
        QVERIFY(refused.err.contains("--force"));
        // The bench's own serial number is still there, so the refused run wrote nothing. After
        // the forced run the same question must give 0, which shows that --force did write.
        QVERIFY(bench.run({"info"}).out.contains("serial number: 251204\n"));
        QCOMPARE(bench.run(restore + QStringList {"--force"}, "service123\n").status, 0);
        QVERIFY(bench.run({"info"}).out.contains("serial number: 0\n"));
    }

    // Fields of all ones are erased fields, not negative numbers.
    void erasedFieldsShowUnsigned()
    {
        Bench bench;
        // The backup goes onto the simulator's own image file. That file can then be read with
        // SettingsBackup, changed and put back for the next run to load.
        QCOMPARE(bench.run({"backup", bench.image()}).status, 0);
        CalibratorSettings image {};
        QString reason;
        QVERIFY(SettingsBackup::read(bench.image(), image, &reason));
        // All 32 bits set read as 4294967295 when unsigned and as -1 when signed; the checks below
        // tell the two apart.
        setImageU32(image.data(), ImageLayout::DeviceType, 0xFFFFFFFF);
        QVERIFY(writeAll(bench.image(), SettingsBackup::encode(image.data())));
        const Run info = bench.run({"info"});
        QCOMPARE(info.status, 0);
        QVERIFY2(info.out.contains("type: 4294967295 4294967295\n"), info.out.constData());
        QVERIFY(!info.out.contains("-1"));
    }

    // An instrument that answers wrongly ends the run with status 1 and one
    // line naming why; nothing reaches its settings.
    void faultyInstrumentIsNamedInOneLine_data()
    {
        // The fault is passed to --sim-fault. Reading commands are paired with ones that would
        // write, and the firmware row uses a sample file so that the run gets past the file check
        // and reaches the instrument.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("line");
        const QByteArray protocol = "This VRC uses another protocol. No communication is possible.";
        const QByteArray unreadable
            = "Cannot read settings from VRC: they never matched their checksum.";
        QTest::newRow("another protocol, info") << "protocol" << QStringList {"info"} << protocol;
        QTest::newRow("another protocol, firmware")
            << "protocol" << QStringList {"firmware", VRC_SAMPLE_FIRMWARE} << protocol;
        QTest::newRow("unreadable settings, info")
            << "checksum" << QStringList {"info"} << unreadable;
        QTest::newRow("unreadable settings, erase")
            << "checksum" << QStringList {"program", "erase", "1"} << unreadable;
    }

    void faultyInstrumentIsNamedInOneLine()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, line);
        Bench bench;
        // Global options stand before the command, so the fault goes in front of the row's
        // arguments.
        const Run run = bench.run(QStringList {"--sim-fault", fault} + args);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, "vrc-cli: " + line + '\n');
        QVERIFY(run.out.isEmpty());
        // The same bench without the fault. For the erase row this shows that program 1 outlived
        // the refused command.
        QVERIFY(bench.run({"program", "read", "1"}).out.startsWith("PINSUL-TEST\r\n"));
    }

    // What the link tells about an instrument it did connect to still goes out.
    void aNoticeOnAWorkingConnectionIsTold()
    {
        // Unlike the protocol fault, this one leaves the connection usable: the command does its
        // work with status 0, and the notice goes to standard error, apart from the data.
        Bench bench;
        const Run run = bench.run({"--sim-fault", "compatibility", "info"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains("serial number: 251204\n"));
        QCOMPARE(run.err,
                 QByteArray("vrc-cli: This VRC is not fully compatible with the software. Only "
                            "firmware update feature is guaranteed to be working.\n"));
    }

    // A command's arguments and files are checked before the instrument is
    // reached: against one that cannot be talked to, the refusal still names
    // the argument or file.
    void argumentsAreCheckedBeforeTheInstrument_data()
    {
        // What can be judged from the words alone ends with 2, such as slot 11, the first past the
        // range 1..10. A file that is not there ends with 1. The restore row gives no password, so
        // its file must be looked at before one is asked for.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("cause");
        QTest::newRow("key") << QStringList {"keys", "1", "enter"} << 2
                             << QByteArray("keys: no key is named \"enter\"");
        QTest::newRow("slot") << QStringList {"program", "read", "11"} << 2
                              << QByteArray("program read: give a slot 1..10");
        QTest::newRow("program file") << QStringList {"program", "write", "1", "missing.qx"} << 1
                                      << QByteArray("missing.qx cannot be read");
        QTest::newRow("backup file") << QStringList {"restore", "missing.vrcimg"} << 1
                                     << QByteArray("missing.vrcimg cannot be restored");
        QTest::newRow("firmware file") << QStringList {"firmware", "missing.vfw"} << 1
                                       << QByteArray("missing.vfw is not a sound firmware file");
    }

    void argumentsAreCheckedBeforeTheInstrument()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, cause);
        Bench bench;
        const Run run = bench.run(QStringList {"--sim-fault", "protocol"} + args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.startsWith("vrc-cli: " + cause), run.err.constData());
        // Had the instrument been reached first, its complaint about another protocol would stand
        // here.
        QVERIFY2(!run.err.contains("protocol"), run.err.constData());
    }

    void usageErrorsNameTheirCause_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("cause");
        // The expected text runs on into the usage line, to show that the cause comes first and
        // the usage after it. The test compares only the beginning, so the rest of the usage may
        // change.
        QTest::newRow("a command word alone")
            << QStringList {"program"}
            << QByteArray("program: give a subcommand.\nUsage: vrc-cli [global options] program");
        QTest::newRow("unknown subcommand")
            << QStringList {"program", "frob", "3"}
            << QByteArray("program: no subcommand \"frob\" (read, write, erase).");
        QTest::newRow("extra argument")
            << QStringList {"status", "now"} << QByteArray("status: unexpected argument \"now\".");
    }

    void usageErrorsNameTheirCause()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, cause);
        Bench bench;
        const Run run = bench.run(args);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("vrc-cli: " + cause), run.err.constData());
    }
};

VRC_TEST(TestCliHostile)
#include "tst_clihostile.moc"
