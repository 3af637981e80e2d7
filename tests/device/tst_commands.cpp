/*
 * Checks the commands and status polls that QCalibrator sends, against a simulated instrument.
 * Each test builds its own SimRig, mostly connects it, and clears the transport log so that what
 * follows can be counted exactly. Reports are compared byte for byte, and the refusals in update
 * mode and without an open device are covered as well.
 */
#include "simrig.h"
#include "testmain.h"

#include <QTest>

#include <cstring>

using Direction = SimulatedTransport::Direction;

class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void commandReportIsByteExact_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("key 12") << 0 << bytes({9, 0, 0, 12, 0, 0, 0});
        // The argument starts at the fourth byte with its low byte first: 9999 is 0x270F and goes
        // out as 0x0F, 0x27. The first byte is the report number, and the second tells the kinds
        // of command apart.
        QTest::newRow("key 9999") << 1 << bytes({9, 0, 0, 0x0F, 0x27, 0, 0});
        QTest::newRow("key lock on") << 2 << bytes({9, 4, 0, 1, 0, 0, 0});
        QTest::newRow("key lock off") << 3 << bytes({9, 4, 0, 0, 0, 0, 0});
        QTest::newRow("sleep 30") << 4 << bytes({9, 8, 0, 30, 0, 0, 0});
        QTest::newRow("tuning") << 5 << bytes({9, 10, 0, 1, 0, 0, 0});
        QTest::newRow("manual") << 6 << bytes({9, 10, 0, 0, 0, 0, 0});
        QTest::newRow("firmware update") << 7 << bytes({9, 1, 0, 0, 0, 0, 0});
        QTest::newRow("self-test") << 8 << bytes({9, 3, 0, 0, 0, 0, 0});
    }

    void commandReportIsByteExact()
    {
        QFETCH(int, command);
        QFETCH(QByteArray, expected);
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // Connecting has its own exchanges; with those gone, a log of one entry means that the
        // command took a single transfer.
        rig.transport.clearLog();
        const QByteArray heldBefore = rig.held();

        QCalibrator &link = rig.link;
        // Turns the row's number into a call; the numbers must match those in the data function,
        // and 8 falls to the default branch.
        const bool sent = [&] {
            switch (command) {
            case 0:
                return link.sendButtonPress(12);
            case 1:
                return link.sendButtonPress(9999);
            case 2:
                return link.setKeyLock(true);
            case 3:
                return link.setKeyLock(false);
            case 4:
                return link.setSleepTimeout(30);
            case 5:
                return link.setTuningMode(1);
            case 6:
                return link.setTuningMode(0);
            case 7:
                return link.enterFirmwareUpdate();
            default:
                return link.startSelfTest();
            }
        }();
        QVERIFY(sent);
        QCOMPARE(rig.transport.log().size(), 1);
        QCOMPARE(rig.transport.sent(9), QList<QByteArray> {expected});
        // Commands act on the instrument alone; the held image is untouched.
        QCOMPARE(rig.held(), heldBefore);
    }

    void commandFailsWhenTransferFails()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // The failure is used up by the first press. That the second one succeeds shows that a
        // failed command does not drop the link.
        rig.transport.failTransfers(Direction::Set, 9);
        QVERIFY(!rig.link.sendButtonPress(5));
        QVERIFY(rig.link.sendButtonPress(5));
    }

    void readStatusReturnsTheWholeReport()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // Moves the simulated clock past the logo time, after which the panel state in byte 4
        // reads as Working.
        rig.clock.advance(FrontPanel::LogoMs);
        rig.transport.clearLog();

        unsigned char status[28];
        // A filler that stands out: any byte from 1 to 26 that the read does not fill would still
        // hold it.
        std::memset(status, 0xEE, sizeof status);
        QVERIFY(rig.link.readStatus(status));
        QCOMPARE(rig.transport.log().size(), 1);
        QCOMPARE(status[0], 6);
        QCOMPARE(status[4], PanelState::Working);
        // Nothing of the caller's old buffer survives in the summed bytes.
        for (int i = 1; i < 27; ++i)
            QVERIFY2(status[i] != 0xEE, qPrintable(QString::number(i)));
    }

    void readStatusInUpdateModeSendsNothing()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        QVERIFY(rig.link.isUpdateMode());
        rig.transport.clearLog();

        unsigned char status[28] = {};
        QVERIFY(!rig.link.readStatus(status));
        // The refusal comes before any transfer, not from a failed one.
        QVERIFY(rig.transport.log().isEmpty());
    }

    void commandsWithNoDeviceOpenFail()
    {
        SimRig rig;
        QVERIFY(!rig.link.sendButtonPress(1));
        unsigned char status[28] = {};
        QVERIFY(!rig.link.readStatus(status));
    }
};

VRC_TEST(TestCommands)
#include "tst_commands.moc"
