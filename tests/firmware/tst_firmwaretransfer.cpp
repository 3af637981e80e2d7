/*
 * Checks FirmwareTransfer: the exact reports it sends over a simulated bus, how it ends early, and
 * its estimate of the time left. A payload goes out as reports with id 10, each holding 32 bytes,
 * followed by eight reports of zeros and one end report with id 12 that carries the sum and the
 * length. The callback gets the percentage after a chunk and decides whether to go on. Each
 * transfer test powers the instrument up in its update mode before connecting, then reads the
 * transport's log to see what was sent.
 */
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
        // The percentage is rounded down and ends at 100: 32 of 33 bytes is 96, and the padded
        // second chunk does not go beyond 100. The count is the length rounded up to whole chunks,
        // so 33 bytes give 64.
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
        // Connecting comes first, so the log and the waits are emptied to leave just what the
        // transfer itself does.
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
        // The last chunk is filled up with zeros: of 33 bytes, the second report holds one byte of
        // payload and 31 zeros.
        for (int at = 0; at < size; at += 32)
            expected.append(id + (payload.mid(at, 32) + zeros).left(32));
        // The eight reports of zeros flush the transfer. They are left out of both the progress
        // and the count in the end report.
        for (int i = 0; i < 8; ++i)
            expected.append(id + zeros);
        QCOMPARE(rig.transport.sent(10), expected);
        // Every data report has its pause of 30 ms, the zero ones included; the end report adds
        // none.
        QCOMPARE(rig.waits, QList<int>(expected.size(), 30));

        // End report: the id, then the sum of the payload in bytes 1 to 4 and the padded length in
        // bytes 5 to 8, both little-endian. The padding is zeros, so it does not change the sum.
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
        // The third data report fails. It still shows in the log, so three are counted although
        // two percentages are shown: 32 of 200 bytes is 16, 64 is 32.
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
        // The callback accepts 16 and refuses 32, so the transfer ends after two chunks. The count
        // of two also shows that no zeros follow a stop.
        const Result result = FirmwareTransfer::send(rig.link, firmwarePayload(200),
                                                     [](int percent) { return percent < 30; });
        QCOMPARE(result, Result::Stopped);
        QCOMPARE(rig.transport.sent(10).size(), 2);
        QVERIFY(rig.transport.sent(12).isEmpty());
    }

    void minutesLeft_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("minutes"); // -1: nothing said
        // Half of 10000 bytes sent: what is left takes as long as what went.
        QTest::newRow("nothing sent") << 0LL << 10000LL << 5000LL << -1;
        // An estimate needs at least four chunks and a full second behind it; this row and the
        // next each miss one of the two.
        QTest::newRow("three chunks, long ago") << 96LL << 100000LL << 600000LL << -1;
        QTest::newRow("many chunks, under a second") << 5000LL << 10000000LL << 999LL << -1;
        // One chunk takes 250 ms here, and 177 of 181 remain.
        QTest::newRow("four chunks in a second") << 128LL << 128LL * 181 << 1000LL << 3;
        // Rounded to the nearest minute: 30 s gives 1 and 90 s gives 2. What would round to 0 is
        // not shown at all.
        QTest::newRow("29.999 s left") << 5000LL << 10000LL << 29999LL << -1;
        QTest::newRow("30 s left") << 5000LL << 10000LL << 30000LL << 1;
        QTest::newRow("89.999 s left") << 5000LL << 10000LL << 89999LL << 1;
        QTest::newRow("90 s left") << 5000LL << 10000LL << 90000LL << 2;
        QTest::newRow("3 min left") << 5000LL << 10000LL << 180000LL << 3;
        QTest::newRow("all sent") << 10000LL << 10000LL << 600000LL << -1;
        QTest::newRow("more than all") << 10001LL << 10000LL << 600000LL << -1;
        QTest::newRow("clock gone back") << 5000LL << 10000LL << -60000LL << -1;
        // The largest file at the instrument's pace of 32 bytes in 30 ms,
        // one minute in: hours, and nothing overflows.
        QTest::newRow("16 MiB, a minute in")
            << 2000LL * 32 << qint64(FirmwareFile::MaxFileSize) << 60000LL << 261;
        QTest::newRow("16 MiB, half in two hours")
            << qint64(FirmwareFile::MaxFileSize) / 2 << qint64(FirmwareFile::MaxFileSize)
            << 7200000LL << 120;
    }

    void minutesLeft()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(int, minutes);
        const std::optional<int> left
            = FirmwareTransfer::minutesLeft(sent, total, std::chrono::milliseconds(elapsedMs));
        // A missing estimate becomes the -1 of the table, so a returned 0 would fail the rows that
        // want nothing said.
        QCOMPARE(left.value_or(-1), minutes);
    }
};

VRC_TEST(TestFirmwareTransfer)
#include "tst_firmwaretransfer.moc"
