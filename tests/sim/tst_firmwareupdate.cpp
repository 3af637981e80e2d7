/*
 * Runs firmware updates against a simulated instrument on a manual clock, from the request for
 * update mode to the restart with the new version. Data goes out in chunks of 32 bytes while the
 * link keeps a sum and a count, and an end report with both lets the instrument accept or refuse
 * the whole. When chunks are sent by hand, resetFirmwareSum() comes before the first one. The
 * cases after the full cycle each break a condition: a wrong end report, a failed chunk or normal
 * mode.
 */
#include "firmware/firmwaretransfer.h"
#include "firmwarefiles.h"
#include "simrig.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using Direction = SimulatedTransport::Direction;

class TestFirmwareUpdate : public QObject
{
    Q_OBJECT
private slots:
    void fullUpdateCycle()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        rig.instrument.setVersionAfterUpdate(270);

        // The instrument announces the update, leaves the bus and returns in update mode.
        QVERIFY(rig.link.enterFirmwareUpdate());
        unsigned char status[28];
        QVERIFY(rig.link.readStatus(status));
        // Read before any tick: the instrument is still on the bus here and leaves it only during
        // the ticks below.
        QCOMPARE(status[4], PanelState::ReadyForUpdate);
        QVERIFY(rig.tickUntil(&QCalibrator::disconnected));
        QVERIFY(rig.tickUntil(&QCalibrator::connected));
        QVERIFY(rig.link.isUpdateMode());

        const QByteArray firmware = firmwarePayload(64);
        // Created after the first disconnect, so it counts only the one that follows the transfer.
        QSignalSpy gone(&rig.link, &QCalibrator::disconnected);
        QCOMPARE(FirmwareTransfer::send(rig.link, firmware), FirmwareTransfer::Result::Sent);
        QCOMPARE(rig.instrument.installedFirmware(), firmware);
        // The link lets it go at once: it restarts, perhaps between two ticks.
        QCOMPARE(gone.count(), 1);
        QVERIFY(!rig.link.isConnected());

        // It returns in normal mode with the new version, which the next read shows,
        // though no tick saw it leave.
        rig.clock.advance(VirtualInstrument::RestartMs + 100);
        QVERIFY(rig.tickUntil(&QCalibrator::connected, 0));
        QVERIFY(!rig.link.isUpdateMode());
        QCOMPARE(rig.link.firmwareVersion(), 270);
    }

    void badEndReportIsRefused_data()
    {
        QTest::addColumn<int>("sumDelta");
        QTest::addColumn<int>("count");
        // Each row breaks one thing. The payload is 64 bytes, so 64 + 32 * 9 = 352 claims more
        // than arrived and 32 only half of it; with a sumDelta of 0 the sum itself is right.
        QTest::newRow("sum off by one") << 1 << 64;
        QTest::newRow("count not a multiple of 32") << 0 << 63;
        QTest::newRow("count beyond what arrived") << 0 << 64 + 32 * 9;
        QTest::newRow("count leaves data uncounted") << 0 << 32;
    }

    void badEndReportIsRefused()
    {
        QFETCH(int, sumDelta);
        QFETCH(int, count);
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        const QByteArray firmware = firmwarePayload(64);
        rig.link.resetFirmwareSum();
        for (int at = 0; at < firmware.size(); at += 32)
            rig.link.sendFirmwareChunk(
                reinterpret_cast<const unsigned char *>(firmware.constData() + at), false);
        // Built by hand because sendFirmwareEnd() fills in the link's own sum and count. Byte 0 is
        // the report number 12, bytes 1 to 4 hold the sum and bytes 5 to 8 the count, both
        // little-endian.
        QByteArray end(9, '\0');
        end[0] = 12;
        qToLittleEndian<quint32>(FirmwareFile::byteSum(firmware) + sumDelta, end.data() + 1);
        qToLittleEndian<quint32>(quint32(count), end.data() + 5);
        QVERIFY(!rig.instrument.setFeature(reinterpret_cast<const uchar *>(end.constData()), 9));
        QVERIFY(rig.instrument.isUpdateMode());
        QVERIFY(rig.instrument.installedFirmware().isEmpty());
        // A refused report must not start a restart, so the instrument still has to be on the bus
        // ten seconds later.
        rig.clock.advance(10000);
        QVERIFY(rig.instrument.isOnBus());
    }

    void failedChunkIsReported()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        // The third chunk is the one that fails, after two that go through.
        rig.transport.failTransfers(Direction::Set, 10, 3);
        rig.link.resetFirmwareSum();
        // The bytes add up to 6, so three chunks give a sum of 18 and a count of 3 * 32 = 96.
        const unsigned char chunk[32] = {1, 2, 3};
        QVERIFY(rig.link.sendFirmwareChunk(chunk, false));
        QVERIFY(rig.link.sendFirmwareChunk(chunk, false));
        QVERIFY(!rig.link.sendFirmwareChunk(chunk, false));
        // The sum and count include the failed chunk, as the end report must say.
        QVERIFY(rig.link.sendFirmwareEnd() == false);
        // sent(12) lists the end report although it was refused. Its count of 96 is more than the
        // 64 bytes that arrived.
        const QByteArray end = rig.transport.sent(12).last();
        QCOMPARE(qFromLittleEndian<quint32>(end.constData() + 1), 18u);
        QCOMPARE(qFromLittleEndian<quint32>(end.constData() + 5), 96u);
    }

    // The instrument is connected but was not asked to enter update mode, so it must refuse the
    // chunk and the end report alike.
    void normalModeRefusesFirmwareReports()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        const unsigned char chunk[32] = {};
        rig.link.resetFirmwareSum();
        QVERIFY(!rig.link.sendFirmwareChunk(chunk, false));
        QVERIFY(!rig.link.sendFirmwareEnd());
    }
};

VRC_TEST(TestFirmwareUpdate)
#include "tst_firmwareupdate.moc"
