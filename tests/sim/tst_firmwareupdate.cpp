#include "simrig.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <numeric>

using Direction = SimulatedTransport::Direction;

namespace {

QByteArray payload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x80 + (i * 7) % 120);
    return bytes;
}

quint32 byteSum(const QByteArray &bytes)
{
    return std::accumulate(bytes.cbegin(), bytes.cend(), quint32(0),
                           [](quint32 sum, char c) { return sum + quint8(c); });
}

// The transfer as the firmware dialog makes it: zero-filled 32-byte chunks,
// eight uncounted zero chunks, then the end report.
bool sendFirmware(QCalibrator &link, const QByteArray &firmware)
{
    link.resetFirmwareSum();
    for (int at = 0; at < firmware.size(); at += 32) {
        QByteArray chunk = firmware.mid(at, 32);
        chunk.resize(32, '\0');
        if (!link.sendFirmwareChunk(reinterpret_cast<const unsigned char *>(chunk.constData()),
                                    false))
            return false;
    }
    const unsigned char zeros[32] = {};
    for (int i = 0; i < 8; ++i)
        link.sendFirmwareChunk(zeros, true);
    return link.sendFirmwareEnd();
}

// Runs monitor ticks every 100 ms until the link emits `signal` or time runs out.
template<typename Signal> bool tickUntil(SimRig &rig, Signal signal, qint64 withinMs = 5000)
{
    QSignalSpy spy(&rig.link, signal);
    for (qint64 t = 0; t <= withinMs && spy.isEmpty(); t += 100) {
        rig.link.connect();
        rig.clock.advance(100);
    }
    return !spy.isEmpty();
}

} // namespace

class TestFirmwareUpdate : public QObject
{
    Q_OBJECT
private slots:
    void reportsAreByteExact()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        rig.transport.clearLog();
        rig.waits.clear();

        const QByteArray firmware = payload(33);
        QVERIFY(sendFirmware(rig.link, firmware));
        const QList<QByteArray> data = rig.transport.sent(10);
        QCOMPARE(data.size(), 2 + 8);
        QCOMPARE(data[0], QByteArray(1, '\x0a') + firmware.left(32));
        QCOMPARE(data[1], QByteArray(1, '\x0a') + firmware.mid(32) + QByteArray(31, '\0'));
        for (int i = 2; i < 10; ++i)
            QCOMPARE(data[i], QByteArray(1, '\x0a') + QByteArray(32, '\0'));
        QCOMPARE(rig.waits, QList<int>(10, 30));

        QByteArray end(9, '\0');
        end[0] = 12;
        qToLittleEndian<quint32>(byteSum(firmware), end.data() + 1);
        qToLittleEndian<quint32>(64, end.data() + 5);
        QCOMPARE(rig.transport.sent(12), QList<QByteArray> {end});
    }

    void fullUpdateCycle()
    {
        SimRig rig;
        QVERIFY(rig.connectInstrument());
        rig.instrument.setVersionAfterUpdate(270);

        // The instrument announces the update, leaves the bus and returns in update mode.
        QVERIFY(rig.link.enterFirmwareUpdate());
        unsigned char status[28];
        QVERIFY(rig.link.readStatus(status));
        QCOMPARE(status[4], PanelState::ReadyForUpdate);
        QVERIFY(tickUntil(rig, &QCalibrator::disconnected));
        QVERIFY(tickUntil(rig, &QCalibrator::connected));
        QVERIFY(rig.link.isUpdateMode());

        const QByteArray firmware = payload(64);
        QVERIFY(sendFirmware(rig.link, firmware));
        QCOMPARE(rig.instrument.installedFirmware(), firmware);

        // It restarts into normal mode with the new version, which the next read shows.
        QVERIFY(tickUntil(rig, &QCalibrator::disconnected));
        QVERIFY(tickUntil(rig, &QCalibrator::connected));
        QVERIFY(!rig.link.isUpdateMode());
        QCOMPARE(rig.link.firmwareVersion(), 270);
    }

    void badEndReportIsRefused_data()
    {
        QTest::addColumn<int>("sumDelta");
        QTest::addColumn<int>("count");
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
        const QByteArray firmware = payload(64);
        rig.link.resetFirmwareSum();
        for (int at = 0; at < firmware.size(); at += 32)
            rig.link.sendFirmwareChunk(
                reinterpret_cast<const unsigned char *>(firmware.constData() + at), false);
        QByteArray end(9, '\0');
        end[0] = 12;
        qToLittleEndian<quint32>(byteSum(firmware) + sumDelta, end.data() + 1);
        qToLittleEndian<quint32>(quint32(count), end.data() + 5);
        QVERIFY(!rig.instrument.setFeature(reinterpret_cast<const uchar *>(end.constData()), 9));
        QVERIFY(rig.instrument.isUpdateMode());
        QVERIFY(rig.instrument.installedFirmware().isEmpty());
        rig.clock.advance(10000);
        QVERIFY(rig.instrument.isOnBus());
    }

    void failedChunkIsReported()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        rig.transport.failTransfers(Direction::Set, 10, 3);
        rig.link.resetFirmwareSum();
        const unsigned char chunk[32] = {1, 2, 3};
        QVERIFY(rig.link.sendFirmwareChunk(chunk, false));
        QVERIFY(rig.link.sendFirmwareChunk(chunk, false));
        QVERIFY(!rig.link.sendFirmwareChunk(chunk, false));
        // The sum and count include the failed chunk, as the end report must say.
        QVERIFY(rig.link.sendFirmwareEnd() == false);
        const QByteArray end = rig.transport.sent(12).last();
        QCOMPARE(qFromLittleEndian<quint32>(end.constData() + 1), 18u);
        QCOMPARE(qFromLittleEndian<quint32>(end.constData() + 5), 96u);
    }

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
