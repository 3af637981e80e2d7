/*
 * Exercises a simulated HID bus at two levels. The first four tests plug devices in and call the
 * bus's own hid functions, in the order a session needs: find the devices, open one by its index
 * in that listing, then exchange reports. The last two go through the link of a connected SimRig
 * and inject faults by report number, then check both what the link returns and what the bus
 * logged. Delays pass when a test advances the ManualClock.
 */
#include "simrig.h"
#include "testmain.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

using Direction = SimulatedTransport::Direction;

class TestSimulatedTransport : public QObject
{
    Q_OBJECT
private slots:
    void listsOnlyOpenableVendorCollections()
    {
        ManualClock clock;
        SimulatedTransport bus(&clock);
        // Of the three devices, the one with usage 0x0002 is filtered out and the locked one is
        // only counted, so the vendor device gets index 0 although it was plugged second.
        ForeignHidDevice otherUsage(0x0002), vendor, locked;
        bus.plug(&otherUsage);
        bus.plug(&vendor);
        bus.plug(&locked);
        bus.setAccessible(&locked, false);
        QCOMPARE(bus.hidFindDevices(), 1);
        QCOMPARE(bus.inaccessibleCount(), 1);
        char text[8];
        // Eight bytes hold seven characters and the terminator, so the product string arrives cut
        // to "Vendor ", still terminated.
        QVERIFY(bus.hidGetProductString(0, text, int(sizeof text)));
        QCOMPARE(QByteArray(text), QByteArray("Vendor "));
        QVERIFY(!bus.hidGetProductString(1, text, int(sizeof text)));
    }

    void listsAtMostTenInPlugOrder()
    {
        ManualClock clock;
        SimulatedTransport bus(&clock);
        // The bus is given raw pointers, so each device sits in its own allocation and keeps its
        // address while the vector grows.
        std::vector<std::unique_ptr<ForeignHidDevice>> others;
        for (int i = 0; i < 10; ++i) {
            others.push_back(std::make_unique<ForeignHidDevice>());
            bus.plug(others.back().get());
        }
        VirtualInstrument instrument(&clock);
        bus.plug(&instrument);
        QCOMPARE(bus.hidFindDevices(), 10);
        QVERIFY(bus.hidOpen(9));
        unsigned char hello[5] = {5};
        QVERIFY(!bus.hidGetFeature(hello, 5)); // the eleventh, the instrument, is not reached
    }

    void delayedPlugAppearsOnTime()
    {
        ManualClock clock;
        SimulatedTransport bus(&clock);
        VirtualInstrument instrument(&clock);
        // The arrival time is inclusive: nothing is listed at 0 ms, and the device is there at
        // exactly 1500 ms.
        bus.plug(&instrument, 1500);
        QCOMPARE(bus.hidFindDevices(), 0);
        clock.advance(1500);
        QCOMPARE(bus.hidFindDevices(), 1);
    }

    void handleGoesStaleWhenTheDeviceLeaves()
    {
        ManualClock clock;
        SimulatedTransport bus(&clock);
        VirtualInstrument instrument(&clock);
        bus.plug(&instrument);
        QCOMPARE(bus.hidFindDevices(), 1);
        QVERIFY(bus.hidOpen(0));
        unsigned char hello[5] = {5};
        QVERIFY(bus.hidGetFeature(hello, 5));

        bus.unplug(&instrument);
        bus.plug(&instrument);
        // The earlier reply went into this same buffer, so the report number is written again
        // before asking.
        hello[0] = 5;
        QVERIFY(!bus.hidGetFeature(hello, 5)); // an unplugged device needs opening again
        QCOMPARE(bus.hidFindDevices(), 1);
        QVERIFY(bus.hidOpen(0));
        QVERIFY(bus.hidGetFeature(hello, 5));
        bus.hidClose();
        QVERIFY(!bus.hidGetFeature(hello, 5));
    }

    void shortReplyFailsWithTheRestZeroed_data()
    {
        QTest::addColumn<int>("replyBytes");
        QTest::newRow("one byte short") << 27;
        QTest::newRow("cut to 10") << 10;
        QTest::newRow("nothing") << 0;
    }

    void shortReplyFailsWithTheRestZeroed()
    {
        QFETCH(int, replyBytes);
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // The instrument's reply is all 0xAB, so zeros can only come from the cut.
        rig.transport.tamperReplies(
            6, [](unsigned char *reply, int length) { std::memset(reply, 0xAB, size_t(length)); });
        // The last argument picks the second reply from now: the first read below succeeds, the
        // second is cut, the third is whole again.
        rig.transport.cutReplies(6, replyBytes, 2);
        unsigned char status[28];
        QVERIFY(rig.link.readStatus(status));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(status), 28), QByteArray(28, '\xAB'));

        std::memset(status, 0xEE, sizeof status); // the link clears only bytes 0..26
        QVERIFY(!rig.link.readStatus(status));
        // For the row 27 this is 27 bytes of 0xAB and one zero. That last byte would still be 0xEE
        // if the transport did not zero it.
        const QByteArray expected
            = QByteArray(replyBytes, '\xAB') + QByteArray(28 - replyBytes, '\0');
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(status), 28), expected);
        QCOMPARE(rig.transport.log().last().bytes, expected);
        QVERIFY(!rig.transport.log().last().ok);
        QVERIFY(rig.link.readStatus(status)); // only the one reply was cut
    }

    void faultsCountFromNow()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        // Counted from this call, the second press is the first to fail and two fail in a row, so
        // presses 1, 4 and 5 get through.
        rig.transport.failTransfers(Direction::Set, 9, 2, 2);
        const QList<bool> expected {true, false, false, true, true};
        QList<bool> results;
        for (int i = 0; i < 5; ++i)
            results.append(rig.link.sendButtonPress(1));
        QCOMPARE(results, expected);
        // Failed transfers never reach the instrument.
        QCOMPARE(rig.instrument.commands().size(), 3);
        const auto log = rig.transport.log();
        // Failed transfers are logged too: the five presses follow the 390 entries of connecting,
        // and the third from the end is press 3.
        QCOMPARE(log.size(), 388 + 2 + 5);
        QVERIFY(!log[log.size() - 3].ok);
    }
};

VRC_TEST(TestSimulatedTransport)
#include "tst_simulatedtransport.moc"
