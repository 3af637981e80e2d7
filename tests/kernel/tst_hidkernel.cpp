#include "device/hidapitransport.h"
#include "device/programrecord.h"
#include "device/qcalibrator.h"
#include "scriptedprompts.h"
#include "uhidinstrument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <hidapi.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Protocol;

// Runs inside the hid_kernel virtual machine (run-vm.sh), as root, with the
// hid, hid-generic and uhid modules loaded: the instruments here are real
// kernel HID devices, reached through hidraw and hidapi as on a user's machine.
namespace {

constexpr uid_t Nobody = 65534;

CalibratorSettings heldImage(const QCalibrator &calibrator)
{
    CalibratorSettings image;
    std::copy_n(calibrator.settingsImage(), image.size(), image.begin());
    return image;
}

CalibratorSettings storedImage(UhidInstrument &device)
{
    return device.withInstrument([](VirtualInstrument &v) { return v.storedImage(); });
}

// Entries hidapi itself lists for a path: one per top-level collection.
int enumeratedEntries(const QByteArray &path)
{
    int entries = 0;
    hid_device_info *all = hid_enumerate(0, 0);
    for (const hid_device_info *info = all; info; info = info->next)
        entries += path == info->path ? 1 : 0;
    hid_free_enumeration(all);
    return entries;
}

// Drops root for a scope, as a user at the console would run the program.
class AsNobody
{
public:
    AsNobody() { m_ok = setegid(Nobody) == 0 && seteuid(Nobody) == 0; }
    ~AsNobody()
    {
        if (seteuid(0) != 0 || setegid(0) != 0)
            std::abort(); // every later check would run with the wrong rights
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// An instrument on the kernel's bus and a link to it through hidapi.
struct Rig
{
    explicit Rig(const QByteArray &uniq)
        : device(uniq)
        , node(device.hidrawPath())
    {
        LinkPauses none;
        none.afterImageChunk = none.afterChecksumMismatch = none.afterFirmwareChunk = {};
        calibrator.setPauses(none);
    }

    UhidInstrument device;
    QByteArray node;
    HidapiTransport transport;
    QCalibrator calibrator {&transport};
};

} // namespace

class TestHidKernel : public QObject
{
    Q_OBJECT
    ScriptedPrompts m_prompts;

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists("/dev/uhid"), "the uhid module is not loaded");
        QCOMPARE(geteuid(), uid_t(0));
    }

    void cleanup()
    {
        const QList<ScriptedPrompts::Shown> shown = std::exchange(m_prompts.shown, {});
        for (const ScriptedPrompts::Shown &box : shown)
            qWarning("unexpected %s box: %s", qPrintable(box.kind), qPrintable(box.text));
        QVERIFY(shown.isEmpty());
    }

    void connectsAndReadsTheImage()
    {
        Rig rig("vrc-read");
        QVERIFY(!rig.node.isEmpty());
        QSignalSpy connected(&rig.calibrator, &QCalibrator::connected);

        QVERIFY(rig.calibrator.connect());

        QCOMPARE(connected.count(), 1);
        QCOMPARE(rig.transport.candidatePath(0), rig.node);
        QVERIFY(
            rig.device.withInstrument([](VirtualInstrument &v) { return v.hostAcknowledged(); }));
        // The handshake, then 387 chunks and the checksum.
        QCOMPARE(rig.device.takeLog(), QStringList({"get 5", "set 5", "get 7 x387", "get 11"}));
        QCOMPARE(heldImage(rig.calibrator), storedImage(rig.device));
        QCOMPARE(rig.calibrator.serialNumber(), VirtualInstrument::DefaultSerialNumber);
    }

    void writesTheImageAndReadsAProgramBack()
    {
        Rig rig("vrc-write");
        QVERIFY(rig.calibrator.connect());
        const CalibratorSettings before = storedImage(rig.device);
        QCalibrator &link = rig.calibrator;
        link.setSerialNumber(654321);
        QVERIFY(link.setCoefficient(ImageLayout::CoefficientCount - 1, 4294967295u));
        const int slot = 6;
        QVERIFY(link.beginProgram(slot, "KERNEL-HID"));
        QVERIFY(link.pushVoltage(2500));
        QVERIFY(link.pushResistance(5));
        QVERIFY(link.pushResistance(123456789));
        QVERIFY(link.pushVoltage(5000));
        QVERIFY(link.pushResistance(100000000));
        const CalibratorSettings written = heldImage(link);
        QVERIFY(written != before);
        rig.device.takeLog();

        QVERIFY(link.writeSettings());

        QCOMPARE(rig.device.takeLog(), QStringList({"set 7 x387", "set 9"}));
        QCOMPARE(storedImage(rig.device), written);

        // A fresh link finds the program in the instrument.
        HidapiTransport transport;
        QCalibrator reader(&transport);
        QVERIFY(reader.connect());
        QCOMPARE(heldImage(reader), written);
        const unsigned char *record = programRecord(reader.settingsImage(), slot);
        QCOMPARE(recordName(record), QStringLiteral("KERNEL-HID"));
        QCOMPARE(recordVoltage(record, 0), 2500);
        QCOMPARE(recordResistanceCount(record, 0), 2);
        QCOMPARE(recordResistance(record, 0, 1), 123456789);
        QCOMPARE(recordVoltage(record, 1), 5000);
        QCOMPARE(recordResistanceCount(record, 1), 1);
        QCOMPARE(recordResistance(record, 1, 0), 100000000);
        QCOMPARE(recordVoltage(record, 2), 0);
        QCOMPARE(reader.serialNumber(), 654321);
    }

    // What the instrument refuses or cuts short comes back as a failed
    // transfer, with nothing stale left in the buffer.
    void refusedAndShortTransfersFail_data()
    {
        QTest::addColumn<bool>("get");
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("shortenTo"); // -1: a whole reply
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("after"); // the buffer after a get

        const QByteArray hello("\x05\x00\x00\x00\x00", HelloLength);
        QTest::newRow("whole hello")
            << true << hello << -1 << true << QByteArray("\x55\x01\x01\x00\x00", HelloLength);
        QTest::newRow("hello cut short")
            << true << hello << 3 << false << QByteArray("\x55\x01\x01\x00\x00", HelloLength);
        QTest::newRow("empty reply") << true << hello << 0 << false << QByteArray(HelloLength, 0);
        QTest::newRow("get refused")
            << true << QByteArray("\x0c", 1) + QByteArray(FirmwareEndLength - 1, 0) << -1 << false
            << QByteArray(FirmwareEndLength, 0);
        QTest::newRow("set refused")
            << false << QByteArray("\x09\x63\x00\x00\x00\x00\x00", CommandLength) << -1 << false
            << QByteArray();
    }

    void refusedAndShortTransfersFail()
    {
        QFETCH(bool, get);
        QFETCH(QByteArray, report);
        QFETCH(int, shortenTo);
        QFETCH(bool, ok);
        QFETCH(QByteArray, after);
        Rig rig("vrc-errors");
        QCOMPARE(rig.transport.hidFindDevices(), 1);
        QVERIFY(rig.transport.hidOpen(0));
        if (shortenTo >= 0)
            rig.device.shortenNextReply(shortenTo);

        const int reportId = report.at(0);
        // Past byte 0, a get's buffer holds what a stale one would.
        if (get)
            report.replace(1, report.size() - 1, QByteArray(report.size() - 1, '\x5a'));
        auto *buffer = reinterpret_cast<unsigned char *>(report.data());
        if (get) {
            QCOMPARE(rig.transport.hidGetFeature(buffer, int(report.size())), ok);
            QCOMPARE(report, after);
        } else {
            QCOMPARE(rig.transport.hidSetFeature(buffer, int(report.size())), ok);
        }
        QCOMPARE(rig.device.takeLog(),
                 QStringList(QStringLiteral("%1 %2").arg(get ? "get" : "set").arg(reportId)));
    }

    // A device that goes away, or stops answering, in the middle of an image
    // write fails the write within the kernel's 5 s, and the link lets it go.
    void deviceLostDuringWriteFailsTheWrite_data()
    {
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        // Unplugging ends the wait at once; silence costs one timeout, never one per chunk.
        QTest::newRow("unplugged") << true << 0 << 4000;
        QTest::newRow("silent") << false << 4000 << 9500;
    }

    void deviceLostDuringWriteFailsTheWrite()
    {
        QFETCH(bool, unplug);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        Rig rig("vrc-lost");
        QVERIFY(rig.calibrator.connect());
        const CalibratorSettings before = storedImage(rig.device);
        rig.calibrator.setSerialNumber(111111);
        rig.device.takeLog();
        if (unplug)
            rig.device.unplugOnSet(ImageChunkReport, 100);
        else
            rig.device.ignoreSet(ImageChunkReport, 100);

        QElapsedTimer took;
        took.start();
        QVERIFY(!rig.calibrator.writeSettings());
        QVERIFY2(took.elapsed() >= minMs && took.elapsed() <= maxMs,
                 qPrintable(QStringLiteral("took %1 ms").arg(took.elapsed())));

        // No chunk after the failed one, no commit.
        QCOMPARE(rig.device.takeLog(), QStringList("set 7 x100"));
        QCOMPARE(storedImage(rig.device), before);
        QCOMPARE(rig.device.isPlugged(), !unplug);
        if (unplug) {
            QSignalSpy disconnected(&rig.calibrator, &QCalibrator::disconnected);
            QVERIFY(!rig.calibrator.connect());
            QCOMPARE(disconnected.count(), 1);
            QCOMPARE(rig.transport.hidFindDevices(), 0);
        }
    }

    void listsEachInstrumentOnce()
    {
        UhidInstrument first("vrc-first");
        const QByteArray firstNode = first.hidrawPath();
        QVERIFY(!firstNode.isEmpty());
        HidapiTransport transport;
        QCOMPARE(transport.hidFindDevices(), 1);

        // The second splits its reports over two collections of the vendor
        // usage, so hidapi lists its node twice.
        UhidInstrument second("vrc-second", UhidInstrument::Layout::TwoCollections);
        const QByteArray secondNode = second.hidrawPath();
        QVERIFY(!secondNode.isEmpty());
        QCOMPARE(enumeratedEntries(secondNode), 2);

        QCOMPARE(transport.hidFindDevices(), 2);
        QCOMPARE(QSet<QByteArray>({transport.candidatePath(0), transport.candidatePath(1)}),
                 QSet<QByteArray>({firstNode, secondNode}));
        QCOMPARE(transport.inaccessibleCount(), 0);

        transport.restrictToPath(secondNode);
        QCOMPARE(transport.hidFindDevices(), 1);
        QCOMPARE(transport.candidatePath(0), secondNode);
        // The split instrument works like any other.
        QCalibrator calibrator(&transport);
        QVERIFY(calibrator.connect());
        QCOMPARE(heldImage(calibrator), storedImage(second));
    }

    // hidraw nodes are root's alone (0600) unless a rule opens them.
    void countsInterfacesItCannotOpen_data()
    {
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("inaccessible");
        QTest::newRow("both root's") << false << 0 << 2;
        QTest::newRow("first opened to all") << true << 1 << 1;
    }

    void countsInterfacesItCannotOpen()
    {
        QFETCH(bool, openFirst);
        QFETCH(int, found);
        QFETCH(int, inaccessible);
        UhidInstrument first("vrc-open");
        UhidInstrument second("vrc-closed", UhidInstrument::Layout::TwoCollections);
        const QByteArray firstNode = first.hidrawPath();
        QVERIFY(!firstNode.isEmpty() && !second.hidrawPath().isEmpty());
        if (openFirst)
            QCOMPARE(chmod(firstNode.constData(), 0666), 0);

        HidapiTransport transport;
        {
            AsNobody user;
            QVERIFY(user.ok());
            QCOMPARE(transport.hidFindDevices(), found);
            QCOMPARE(transport.inaccessibleCount(), inaccessible);
            if (openFirst)
                QCOMPARE(transport.candidatePath(0), firstNode);
        }
        QCOMPARE(transport.hidFindDevices(), 2);
        QCOMPARE(transport.inaccessibleCount(), 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // It creates HID devices and changes their nodes: never on a real machine.
    if (qEnvironmentVariableIsEmpty("VRC_KERNEL_GUEST")) {
        std::fputs("hid_kernel_guest runs inside the virtual machine of tests/kernel/run-vm.sh\n",
                   stderr);
        return 2;
    }
    // The console is all that comes out of the machine, also when it hangs.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TestHidKernel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidkernel.moc"
