#include "firmware/firmwarefile.h"
#include "firmware/firmwaretransfer.h"
#include "firmwarefiles.h"
#include "simrig.h"
#include "testmain.h"

#include <QTest>
#include <QtEndian>

using Direction = SimulatedTransport::Direction;
using FirmwareTransfer::Result;

class TestFirmwareTransfer : public QObject
{
    Q_OBJECT
private slots:
    void reportsAreByteExact_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("progress");
        QTest::addColumn<int>("count");
        QTest::newRow("64 bytes") << 64 << QList<int> {50, 100} << 64;
        QTest::newRow("33 bytes") << 33 << QList<int> {96, 100} << 64;
        QTest::newRow("1 byte") << 1 << QList<int> {100} << 32;
    }

    void reportsAreByteExact()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, progress);
        QFETCH(int, count);
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        rig.transport.clearLog();
        rig.waits.clear();

        const QByteArray payload = firmwarePayload(size);
        QList<int> shown;
        const Result result = FirmwareTransfer::send(rig.link, payload, [&](int percent) {
            shown.append(percent);
            return true;
        });
        QCOMPARE(result, Result::Sent);
        QCOMPARE(shown, progress);

        const QByteArray id(1, '\x0a');
        const QByteArray zeros(32, '\0');
        QList<QByteArray> expected;
        for (int at = 0; at < size; at += 32)
            expected.append(id + (payload.mid(at, 32) + zeros).left(32));
        for (int i = 0; i < 8; ++i)
            expected.append(id + zeros);
        QCOMPARE(rig.transport.sent(10), expected);
        QCOMPARE(rig.waits, QList<int>(expected.size(), 30));

        QByteArray end(9, '\0');
        end[0] = 12;
        qToLittleEndian<quint32>(FirmwareFile::byteSum(payload), end.data() + 1);
        qToLittleEndian<quint32>(quint32(count), end.data() + 5);
        QCOMPARE(rig.transport.sent(12), QList<QByteArray> {end});
        QCOMPARE(rig.instrument.installedFirmware(), (payload + zeros).left(count));
    }

    void failedChunkEndsTheTransfer()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        rig.transport.failTransfers(Direction::Set, 10, 3);
        QList<int> shown;
        const Result result
            = FirmwareTransfer::send(rig.link, firmwarePayload(200), [&](int percent) {
                  shown.append(percent);
                  return true;
              });
        QCOMPARE(result, Result::ChunkFailed);
        QCOMPARE(shown, (QList<int> {16, 32}));
        QCOMPARE(rig.transport.sent(10).size(), 3);
        QVERIFY(rig.transport.sent(12).isEmpty());
        QVERIFY(rig.instrument.isUpdateMode());
    }

    void stoppedTransferSendsNoEnd()
    {
        SimRig rig;
        rig.instrument.powerUpInUpdateMode();
        QVERIFY(rig.connectInstrument());
        const Result result = FirmwareTransfer::send(rig.link, firmwarePayload(200),
                                                     [](int percent) { return percent < 30; });
        QCOMPARE(result, Result::Stopped);
        QCOMPARE(rig.transport.sent(10).size(), 2);
        QVERIFY(rig.transport.sent(12).isEmpty());
    }
};

VRC_TEST(TestFirmwareTransfer)
#include "tst_firmwaretransfer.moc"
