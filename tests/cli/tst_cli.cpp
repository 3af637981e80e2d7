/*
 * Runs the command line tool as a separate process and checks its exit status, both output streams
 * and the files it writes. A test function makes its own Bench, whose temporary directory keeps
 * the simulated instrument's image, so what one run writes a later run of the same test reads
 * back, and the next test starts afresh. The service password is shared instead: it is stored once
 * in the user settings before the tests. Status 0 means done, 1 refused, 2 a wrong command line
 * and 3 no such device.
 */
#include "clibench.h"
#include "common/applocations.h"
#include "testmain.h"

#include "device/calibratorsettings.h"
#include "device/settingsbackup.h"
#include "service/servicepassword.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What slot 1 of a fresh simulated instrument holds. The P line carries the name, and the R lines
// after a U line belong to that voltage: three under U500, two under U1000. Output is compared
// byte for byte, so the CRLF line ends count.
const QByteArray SampleProgram = "PINSUL-TEST\r\nU500\r\nR100\r\nR1000\r\nR10000\r\nU1000\r\n"
                                 "R100000\r\nR1000000\r\n";

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The tool runs in another process and can see the password only once it is stored.
        // QSettings writes pending changes when destroyed, here at the end of the function, before
        // the first run.
        QSettings settings = AppLocations::settings();
        // Stored in capitals but typed in small letters by backupAndRestore, so that test also
        // requires letter case not to matter.
        ServicePassword::store(settings, QStringLiteral("SERVICE123"));
    }

    void infoAndStatus()
    {
        Bench bench;
        const Run text = bench.run({"info"});
        QCOMPARE(text.status, 0);
        QVERIFY(text.out.contains("serial number: 251204\n"));
        QVERIFY(text.out.contains("firmware: 2.63\n"));
        QVERIFY(text.out.contains("R29: "));

        const Run json = bench.run({"info", "--json"});
        QCOMPARE(json.status, 0);
        const QJsonObject info = QJsonDocument::fromJson(json.out).object();
        QCOMPARE(info.value("serialNumber").toInt(), 251204);
        QCOMPARE(info.value("type").toString(), QStringLiteral("VRC-R1"));
        QCOMPARE(info.value("firmware").toString(), QStringLiteral("2.63"));
        QCOMPARE(info.value("sleepMinutes").toInt(), 10);
        // The same number of coefficients as in the text form, whose R29 is checked above.
        QCOMPARE(info.value("coefficientsKOhm").toArray().size(), 29);

        const Run status = bench.run({"status", "--json"});
        QCOMPARE(status.status, 0);
        const QJsonObject report = QJsonDocument::fromJson(status.out).object();
        QCOMPARE(report.value("modeName").toString(), QStringLiteral("working"));
        QCOMPARE(report.value("pageName").toString(), QStringLiteral("entry"));
        QCOMPARE(report.value("screen").toObject().value("lines").toArray().first().toString(),
                 QStringLiteral("Set necessary value"));

        const Run list = bench.run({"list"});
        QCOMPARE(list.status, 0);
        QCOMPARE(list.out, QByteArray("sim:1\t251204\tVRC-R1\t2.63\n"));
    }

    void programsGoInAndOut()
    {
        Bench bench;
        Run read = bench.run({"program", "read", "1"});
        QCOMPARE(read.status, 0);
        QCOMPARE(read.out, SampleProgram);

        // R123456 is accepted here although it is no multiple of 5, while R7 is refused as off the
        // grid in the malformed programs: the permitted step is not the same for all sizes.
        const QByteArray program = "PDUT-7\r\nU1000\r\nR5\r\nR150\r\nU2500\r\nR123456\r\n";
        QVERIFY(writeAll(bench.path("dut.qx"), program));
        const Run write = bench.run({"program", "write", "3", bench.path("dut.qx")});
        QCOMPARE(write.status, 0);
        QCOMPARE(write.out, QByteArray("Wrote DUT-7 to P3.\n"));
        QCOMPARE(bench.run({"program", "read", "3", bench.path("back.qx")}).status, 0);
        QCOMPARE(readAll(bench.path("back.qx")), program);

        QCOMPARE(bench.run({"program", "erase", "3"}).status, 0);
        // An erased slot still reads as a program, a bare P line with neither name nor voltages.
        QCOMPARE(bench.run({"program", "read", "3"}).out, QByteArray("P\r\n"));
    }

    void malformedProgramsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no name") << QByteArray("U1000\r\nR5\r\n");
        QTest::newRow("off the grid") << QByteArray("PDUT\r\nU1000\r\nR7\r\n");
        QTest::newRow("empty voltage") << QByteArray("PDUT\r\nU0\r\nR5\r\nU100\r\nR5\r\n");
        QTest::newRow("six voltages")
            << QByteArray("PDUT\r\n").append(QByteArray("U100\r\nR5\r\n").repeated(6));
        // The hyphen in DUT-7 is accepted by programsGoInAndOut; the underscore is not.
        QTest::newRow("name with other characters") << QByteArray("PDUT_1\r\nU100\r\nR5\r\n");
        QTest::newRow("voltage over 5 kV") << QByteArray("PDUT\r\nU6000\r\nR5\r\n");
        // The byte 0xff occurs nowhere in valid UTF-8.
        QTest::newRow("not text") << QByteArray(3000, '\xff');
    }

    // Runs once for each row above. The command line itself is well formed, so the status is 1 and
    // not 2.
    void malformedProgramsAreRefused()
    {
        QFETCH(QByteArray, file);
        Bench bench;
        QVERIFY(writeAll(bench.path("bad.qx"), file));
        QCOMPARE(bench.run({"program", "write", "1", bench.path("bad.qx")}).status, 1);
        // Refused before the instrument was reached: slot 1 keeps its program.
        QCOMPARE(bench.run({"program", "read", "1"}).out, SampleProgram);
    }

    // The steps share one instrument and their order matters: the forced restore changes the
    // serial number to 777, and the last check relies on it.
    void backupAndRestore()
    {
        Bench bench;
        const Run backup = bench.run({"backup", bench.path("kept.vrcimg")});
        QCOMPARE(backup.status, 0);
        CalibratorSettings kept {};
        QString reason;
        QVERIFY2(SettingsBackup::read(bench.path("kept.vrcimg"), kept, &reason),
                 qPrintable(reason));
        CalibratorSettings held {};
        // The simulator's image has the format of a backup, so the same reader gives the
        // instrument's real contents to compare with.
        QVERIFY(SettingsBackup::read(bench.image(), held, &reason));
        QVERIFY(kept == held);

        // Another instrument's backup: refused without --force, after the password.
        CalibratorSettings other = kept;
        // Encoding the changed settings anew gives a sound file, so only the foreign serial number
        // stands in its way. Coefficient 0 is shown as R1, hence the line "R1: 50 kOhm -> 55 kOhm"
        // below.
        setImageU32(other.data(), ImageLayout::SerialNumber, 777);
        setImageU32(other.data(), ImageLayout::coefficientOffset(0), 55);
        QVERIFY(writeAll(bench.path("other.vrcimg"), SettingsBackup::encode(other.data())));
        const QStringList restore {"restore", "--password-stdin", bench.path("other.vrcimg")};
        QCOMPARE(bench.run(restore, "wrong\n").status, 1);
        const Run refused = bench.run(restore, "service123\n");
        QCOMPARE(refused.status, 1);
        // The differences are printed even when the restore is then refused.
        QVERIFY(refused.out.contains("serial number: 251204 -> 777"));
        QVERIFY(refused.out.contains("R1: 50 kOhm -> 55 kOhm"));
        QVERIFY(refused.err.contains("--force"));
        QCOMPARE(bench.run({"info", "--json"}).out.contains("\"serialNumber\": 251204"), true);

        const Run forced = bench.run(restore + QStringList {"--force"}, "service123\n");
        QCOMPARE(forced.status, 0);
        QVERIFY(forced.out.contains("read back unchanged"));
        QVERIFY(bench.run({"info"}).out.contains("serial number: 777\n"));

        // A damaged backup is refused and nothing is written.
        QVERIFY(
            writeAll(bench.path("damaged.vrcimg"), readAll(bench.path("kept.vrcimg")).chopped(1)));
        const Run damaged = bench.run({"restore", "--password-stdin", bench.path("damaged.vrcimg")},
                                      "service123\n");
        QCOMPARE(damaged.status, 1);
        QVERIFY(damaged.err.contains("cannot be restored"));
        // The damaged file was cut from the backup with serial number 251204, so a write would
        // have replaced 777.
        QVERIFY(bench.run({"info"}).out.contains("serial number: 777\n"));
    }

    void firmwareUpdate()
    {
        Bench bench;
        QVERIFY(writeAll(bench.path("damaged.vfw"),
                         readAll(QStringLiteral(VRC_SAMPLE_FIRMWARE)).chopped(1)));
        const Run damaged = bench.run({"firmware", bench.path("damaged.vfw")});
        QCOMPARE(damaged.status, 1);
        QVERIFY(damaged.err.contains("nothing was sent"));
        // The file has to be checked before the transfer begins, not during it.
        QVERIFY(!damaged.out.contains("Sending"));

        const Run update = bench.run({"firmware", QStringLiteral(VRC_SAMPLE_FIRMWARE)});
        QCOMPARE(update.status, 0);
        QVERIFY(update.out.endsWith("Firmware 2.64 is running.\n"));
        // Progress goes to standard error, which leaves standard output to the messages.
        QVERIFY(update.err.contains("100 %"));
        // A new process reads the version from the image, so the update must outlast the run that
        // made it.
        QVERIFY(bench.run({"info"}).out.contains("firmware: 2.64\n"));
    }

    void usageAndAbsence_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("no command") << QStringList {} << 2;
        QTest::newRow("unknown command") << QStringList {"calibrate"} << 2;
        QTest::newRow("unknown option") << QStringList {"info", "--colour"} << 2;
        QTest::newRow("slot 11") << QStringList {"program", "read", "11"} << 2;
        QTest::newRow("unknown key") << QStringList {"keys", "1", "enter"} << 2;
        QTest::newRow("keys") << QStringList {"keys", "1", "comma", "5", "range2", "start", "stop"}
                              << 0;
        // Bench puts --simulate before these arguments, yet a --device that does not exist must
        // still end with 3 and not fall back to the simulated instrument.
        QTest::newRow("absent device") << QStringList {"--device", "/nonexistent", "info"} << 3;
        QTest::newRow("absent simulated device") << QStringList {"--device", "sim:2", "list"} << 3;
        QTest::newRow("named device") << QStringList {"--device", "sim:1", "info"} << 0;
        QTest::newRow("a command word alone") << QStringList {"program"} << 2;
        QTest::newRow("unknown subcommand") << QStringList {"program", "frob", "3"} << 2;
        QTest::newRow("extra argument") << QStringList {"info", "extra"} << 2;
        QTest::newRow("extra file") << QStringList {"program", "read", "1", "a.qx", "b.qx"} << 2;
        QTest::newRow("extra slot") << QStringList {"program", "erase", "3", "4"} << 2;
        QTest::newRow("unknown simulated fault")
            << QStringList {"--sim-fault", "frob", "info"} << 2;
        QTest::newRow("help") << QStringList {"--help"} << 0;
        QTest::newRow("command help") << QStringList {"restore", "--help"} << 0;
    }

    // Success must leave standard error empty, so a command that reports progress there, as
    // firmware does, would not fit this table.
    void usageAndAbsence()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        Bench bench;
        const Run run = bench.run(args);
        QCOMPARE(run.status, status);
        // A failure names its cause in one line; success says nothing there.
        if (status != 0)
            QVERIFY(run.err.startsWith("vrc-cli: ") || run.err.startsWith("Usage: vrc-cli"));
        else
            QVERIFY(run.err.isEmpty());
    }

    void versionNeedsNoInstrument()
    {
        // Started directly because Bench would add --simulate and an image.
        QProcess process;
        process.start(QStringLiteral(VRC_CLI_PATH), {"--version"});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().startsWith("vrc-cli "));
    }
};

VRC_TEST(TestCli)
#include "tst_cli.moc"
