// The reason the link gives beside a failed operation's false, for each way
// an operation can fail.
#include "simrig.h"
#include "testmain.h"

#include <QTest>

#include <functional>

using Direction = SimulatedTransport::Direction;
using LinkError = QCalibrator::LinkError;

namespace {

constexpr int Forever = SimulatedTransport::Forever;

// One way of failing: the fault, set once the instrument is plugged (and
// connected, when `connected`), then the operation that meets it.
struct Failure
{
    const char *name;
    bool connected;
    // Both functions receive the rig as an argument, because the table is built once while each
    // test row has a rig of its own.
    std::function<void(SimRig &)> fault;
    std::function<bool(SimRig &)> operation;
    LinkError reason;
};

// A monitor tick counts as failed when it leaves no instrument connected.
bool tick(SimRig &rig)
{
    // The outcome is read from the link's state afterwards, so the rows can treat connecting like
    // other operations that return a bool.
    rig.link.connect();
    return rig.link.isConnected();
}

// Sends a single command report, which is what the rows that fail CommandReport rely on.
bool pressKey(SimRig &rig)
{
    return rig.link.sendButtonPress(5);
}

// A vendor-page device that refuses the hello; it keeps no state.
ForeignHidDevice &foreignDevice()
{
    // The transport is given the device's address, so the device must outlive each rig it is
    // plugged into.
    static ForeignHidDevice device;
    return device;
}

// Builds the table on the first call and returns the same one afterwards, so the row numbers made
// by the data function stay valid in the test. The helper lambdas capture by value, since the
// functions they return outlive this call.
const QList<Failure> &failures()
{
    // For rows in which the operation is refused by itself, with the transport working.
    auto none = [](SimRig &) {
    };
    // Fails each Get of this report from the first one on, so an operation that tries again cannot
    // recover.
    auto failGets = [](int report) {
        return [report](SimRig &rig) {
            rig.transport.failTransfers(Direction::Get, report, 1, Forever);
        };
    };
    // Fails one Set, the nth of this report. One is enough because the sends tested with it are
    // not repeated: a single refused chunk, the 100th, already makes writeSettings() fail.
    auto failSets = [](int report, int nth = 1) {
        return [report, nth](SimRig &rig) {
            rig.transport.failTransfers(Direction::Set, report, nth);
        };
    };
    // Changes the replies instead of failing the transfer, so the link gets an answer and has to
    // find the fault in its content.
    auto tamper = [](int report, SimulatedTransport::Tamper tamper) {
        return [report, tamper](SimRig &rig) {
            rig.transport.tamperReplies(report, tamper);
        };
    };
    auto readSettings = [](SimRig &rig) {
        return rig.link.readSettings();
    };
    auto writeSettings = [](SimRig &rig) {
        return rig.link.writeSettings();
    };
    // The report's content is thrown away; only the result and the reason matter here.
    auto readStatus = [](SimRig &rig) {
        unsigned char report[Protocol::StatusLength];
        return rig.link.readStatus(report);
    };
    // Slots count from 0, so slot 10 is the eleventh. The name is kept as a pointer and must be a
    // literal, or something else that lives as long as the table.
    auto program = [](int slot, const char *name, int voltages, int resistances) {
        return [=](SimRig &rig) {
            bool ok = rig.link.beginProgram(slot, name);
            // The push stands before `&& ok`, so it is made even after a refused one. The rows
            // place the refused call last, because the reason is read after the whole sequence:
            // with 6 voltages, five are accepted and the sixth is refused.
            for (int v = 0; v < voltages; ++v)
                ok = rig.link.pushVoltage(100) && ok;
            for (int r = 0; r < resistances; ++r)
                ok = rig.link.pushResistance(5) && ok;
            return ok;
        };
    };

    // Rows with `connected` false either test connecting itself or need update mode, where the
    // fault does the connecting. That is why failing the checksum report appears twice, once with
    // a tick and once with a plain read.
    static const QList<Failure> table {
        // Connecting.
        {"nothing on the bus", false, [](SimRig &rig) { rig.transport.unplug(&rig.instrument); },
         tick, LinkError::NoInstrument},
        {"only a device refusing the hello", false,
         [](SimRig &rig) {
             rig.transport.unplug(&rig.instrument);
             rig.transport.plug(&foreignDevice());
         },
         tick, LinkError::NoInstrument},
        {"an interface that cannot be opened", false,
         [](SimRig &rig) { rig.transport.setAccessible(&rig.instrument, false); }, tick,
         LinkError::NoInstrument},
        {"another protocol", false,
         [](SimRig &rig) {
             // The marker is the right one and only the version differs; the next row keeps the
             // version and changes the marker. Either alone must count as a mismatch.
             rig.instrument.setHello({Protocol::HelloMarker, 2, Protocol::FullyCompatible});
             // A tick nested in the warning must not clear the reason.
             rig.prompts.whileOpen = [&rig] {
                 rig.link.connect();
             };
         },
         tick, LinkError::ProtocolMismatch},
        {"another hello marker", false,
         [](SimRig &rig) {
             rig.instrument.setHello({0x54, Protocol::ProtocolVersion, 1});
         },
         tick, LinkError::ProtocolMismatch},
        {"another protocol, then a device refusing the hello", false,
         [](SimRig &rig) {
             rig.instrument.setHello({Protocol::HelloMarker, 2, Protocol::FullyCompatible});
             // The refusing device is plugged second, so it is met after the mismatch. The reason
             // it would give alone, NoInstrument, must not replace the more telling one.
             rig.transport.plug(&foreignDevice());
         },
         tick, LinkError::ProtocolMismatch},
        {"hello answer not taken", false, failSets(Protocol::HelloReport), tick,
         LinkError::TransferFailed},
        {"settings unanswered while connecting", false, failGets(Protocol::ChecksumReport), tick,
         LinkError::TransferFailed},
        {"settings checksum never matches while connecting", false,
         tamper(Protocol::ChecksumReport, Tampers::checksumOffBy(1)), tick,
         LinkError::ChecksumMismatch},
        {"the instrument left", true, [](SimRig &rig) { rig.transport.unplug(&rig.instrument); },
         tick, LinkError::NoInstrument},

        // The settings image.
        {"read: no checksum reply", true, failGets(Protocol::ChecksumReport), readSettings,
         LinkError::TransferFailed},
        {"read: chunks unanswered", true, failGets(Protocol::ImageChunkReport), readSettings,
         LinkError::TransferFailed},
        {"read: checksum never matches", true,
         tamper(Protocol::ChecksumReport, Tampers::checksumOffBy(1)), readSettings,
         LinkError::ChecksumMismatch},
        {"read: wrong checksum markers", true,
         tamper(Protocol::ChecksumReport, Tampers::wrongChecksumMarkers()), readSettings,
         LinkError::MalformedReply},
        {"read: chunk outside the image", true,
         tamper(Protocol::ImageChunkReport, Tampers::chunkPlacedAt(ImageLayout::ImageSize - 8, 32)),
         readSettings, LinkError::MalformedReply},
        {"write: a chunk not taken", true, failSets(Protocol::ImageChunkReport, 100), writeSettings,
         LinkError::TransferFailed},
        {"write: commit not taken", true, failSets(Protocol::CommandReport), writeSettings,
         LinkError::TransferFailed},

        // Commands and status.
        {"key press not taken", true, failSets(Protocol::CommandReport), pressKey,
         LinkError::TransferFailed},
        {"update mode entry not taken", true, failSets(Protocol::CommandReport),
         [](SimRig &rig) { return rig.link.enterFirmwareUpdate(); }, LinkError::TransferFailed},
        {"status unanswered", true, failGets(Protocol::StatusReportId), readStatus,
         LinkError::TransferFailed},
        {"status in update mode", false,
         [](SimRig &rig) {
             // Update mode has to be set before connecting, since the link learns the mode when it
             // connects. Hence this row does not use `connected`.
             rig.instrument.powerUpInUpdateMode();
             rig.link.connect();
         },
         readStatus, LinkError::InUpdateMode},

        // Firmware transfer.
        {"firmware chunk not taken", false,
         [](SimRig &rig) {
             rig.instrument.powerUpInUpdateMode();
             rig.link.connect();
             // Set after connecting, so that the fault meets the chunk and leaves the connection
             // alone.
             rig.transport.failTransfers(Direction::Set, Protocol::FirmwareDataReport);
         },
         [](SimRig &rig) {
             const unsigned char chunk[Protocol::FirmwareChunkSize] = {};
             return rig.link.sendFirmwareChunk(chunk, false);
         },
         LinkError::TransferFailed},
        {"firmware end not taken", false,
         [](SimRig &rig) {
             rig.instrument.powerUpInUpdateMode();
             rig.link.connect();
             rig.transport.failTransfers(Direction::Set, Protocol::FirmwareEndReport);
         },
         [](SimRig &rig) { return rig.link.sendFirmwareEnd(); }, LinkError::TransferFailed},

        // What the held image cannot take.
        {"program slot 11", true, none, program(10, "DUT", 0, 0), LinkError::InvalidValue},
        {"program name of 12 characters", true, none, program(0, "ABCDEFGHIJKL", 0, 0),
         LinkError::InvalidValue},
        {"resistance before a voltage", true, none, program(0, "DUT", 0, 1),
         LinkError::InvalidValue},
        {"sixth voltage", true, none, program(0, "DUT", 6, 0), LinkError::InvalidValue},
        {"sixtieth resistance", true, none, program(0, "DUT", 1, 60), LinkError::InvalidValue},
        {"coefficient R30", true, none,
         [](SimRig &rig) { return rig.link.setCoefficient(ImageLayout::CoefficientCount, 5); },
         LinkError::InvalidValue},
        {"coefficient of 0", true, none, [](SimRig &rig) { return rig.link.setCoefficient(0, 0); },
         LinkError::InvalidValue},
    };
    return table;
}

} // namespace

// Runs the table first, one fresh rig per row, then follows the reason over several operations,
// candidates or attempts on one link.
class TestLinkError : public QObject
{
    Q_OBJECT
private slots:
    void eachFailureNamesItsReason_data()
    {
        // Only the index travels through the test data; the test looks up the same table for the
        // functions.
        QTest::addColumn<int>("row");
        for (int row = 0; row < failures().size(); ++row)
            QTest::newRow(failures()[row].name) << row;
    }

    void eachFailureNamesItsReason()
    {
        QFETCH(int, row);
        const Failure &failure = failures()[row];
        SimRig rig;
        // The fault is set after this step, so for a connected row it meets the operation and not
        // the connection. In the other rows the instrument is merely plugged, and the link has not
        // looked for it yet.
        if (failure.connected)
            QVERIFY(rig.connectInstrument());
        else
            rig.transport.plug(&rig.instrument);
        failure.fault(rig);
        QVERIFY(!failure.operation(rig));
        // The reason is read straight after the operation, as a later successful transfer would
        // clear it.
        QCOMPARE(rig.link.lastError(), failure.reason);
    }

    void aSucceedingTransferClearsTheReason()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // With the default arguments one transfer fails, so the same key press goes through the
        // second time.
        rig.transport.failTransfers(Direction::Set, Protocol::CommandReport);
        QVERIFY(!pressKey(rig));
        QCOMPARE(rig.link.lastError(), LinkError::TransferFailed);
        QVERIFY(pressKey(rig));
        QCOMPARE(rig.link.lastError(), LinkError::None);

        // A read makes up to 51 attempts, so tampering with 51 replies spoils the whole first read
        // and leaves the second one an untouched reply.
        rig.transport.tamperReplies(Protocol::ChecksumReport, Tampers::checksumOffBy(1), 1, 51);
        QVERIFY(!rig.link.readSettings());
        QCOMPARE(rig.link.lastError(), LinkError::ChecksumMismatch);
        QVERIFY(rig.link.readSettings());
        QCOMPARE(rig.link.lastError(), LinkError::None);
    }

    // An instrument found behind one that failed connects with no reason left.
    void aLaterCandidateThatConnectsClearsAnEarlierReason()
    {
        SimRig rig;
        VirtualInstrument good(&rig.clock);
        // The instrument with the other protocol is plugged first, so the search meets it before
        // the good one and has a reason to clear when that connects.
        rig.instrument.setHello({Protocol::HelloMarker, 2, Protocol::FullyCompatible});
        rig.transport.plug(&rig.instrument);
        rig.transport.plug(&good);
        QVERIFY(tick(rig));
        QCOMPARE(rig.prompts.shown.size(), 1); // the other protocol was told
        QCOMPARE(rig.link.lastError(), LinkError::None);
    }

    // The last attempt of a read that fails on every one names the reason.
    void aFailedReadNamesItsLastAttempt()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // Replies 1 to 50 carry a wrong checksum and reply 51 wrong markers. The 51st attempt is
        // the last, so its MalformedReply must replace the ChecksumMismatch of the fifty before
        // it.
        rig.transport.tamperReplies(Protocol::ChecksumReport, Tampers::checksumOffBy(1), 1, 50);
        rig.transport.tamperReplies(Protocol::ChecksumReport, Tampers::wrongChecksumMarkers(), 51,
                                    1);
        QVERIFY(!rig.link.readSettings());
        QCOMPARE(rig.link.lastError(), LinkError::MalformedReply);
    }
};

VRC_TEST(TestLinkError)
#include "tst_linkerror.moc"
