/*
 * Checks the simulated instrument at the level of raw feature reports, mostly through Wire, which
 * calls it without the link. Chunk reads walk through the stored image and start over at its end.
 * Chunk writes collect in a pending image until command 2 stores them, while the option commands
 * change the stored image at once. The mode in the status report follows both the commands and the
 * manual clock. One test uses a SimRig instead, to show that the link copes with a read position
 * that others have moved.
 */
#include "simrig.h"
#include "testmain.h"

#include <QTest>
#include <QtEndian>

#include <cstring>

namespace {

// Talks to the instrument directly, without the link.
struct Wire
{
    // Only a reference is kept, so the instrument must outlive the Wire.
    explicit Wire(VirtualInstrument &instrument)
        : instrument(instrument)
    {
    }

    // Sends the report number in byte 0 and lets the instrument write its reply over the same
    // buffer. The bytes come back even when the call is refused, so `ok`, which holds the result
    // of the latest get(), tells whether they count.
    QByteArray get(int reportId, int length)
    {
        QByteArray reply(length, '\0');
        reply[0] = char(reportId);
        ok = instrument.getFeature(reinterpret_cast<unsigned char *>(reply.data()), length);
        return reply;
    }

    bool set(const QByteArray &report)
    {
        return instrument.setFeature(reinterpret_cast<const unsigned char *>(report.constData()),
                                     int(report.size()));
    }

    // Byte 2 stays zero and the argument fills bytes 3 to 6, low byte first: command(8, 30) sends
    // 09 08 00 1e 00 00 00.
    bool command(int code, quint32 argument = 0)
    {
        QByteArray report(7, '\0');
        report[0] = 9;
        report[1] = char(code);
        qToLittleEndian<quint32>(argument, report.data() + 3);
        return set(report);
    }

    // Reads a fresh status report at each call, which also overwrites `ok`.
    PanelState::Mode mode() { return PanelState::Mode(get(6, 28)[4]); }

    VirtualInstrument &instrument;
    bool ok = false;
};

// Builds a report of fixed length with the offset in bytes 1 and 2, the data length in bytes 3 and
// 4, and the data from byte 5. That leaves room for at most 32 bytes of data. Shorter data is
// followed by zeros: 28 bytes end at byte 32 and leave four.
QByteArray chunkWrite(int offset, const QByteArray &data)
{
    QByteArray report(37, '\0');
    report[0] = 7;
    qToLittleEndian<quint16>(quint16(offset), report.data() + 1);
    qToLittleEndian<quint16>(quint16(data.size()), report.data() + 3);
    std::memcpy(report.data() + 5, data.constData(), size_t(data.size()));
    return report;
}

} // namespace

class TestVirtualInstrument : public QObject
{
    Q_OBJECT
private slots:
    void factoryIdentity()
    {
        ManualClock clock;
        VirtualInstrument instrument(&clock, 9);
        const unsigned char *image = instrument.storedImage().data();
        QCOMPARE(imageU32(image, ImageLayout::FirmwareVersion), 263u);
        QCOMPARE(imageU32(image, ImageLayout::DeviceType), 9u);
        QVERIFY(imageU32(image, ImageLayout::SerialNumber) != 0);
        for (int i = 0; i < ImageLayout::CoefficientCount; ++i)
            QVERIFY(imageU32(image, ImageLayout::coefficientOffset(i)) != 0);
        QCOMPARE(image[ImageLayout::KeyLock], 0);
        QCOMPARE(image[ImageLayout::SleepMinutes], 10);
        QVERIFY(image[ImageLayout::programOffset(0)] != 0);
        QVERIFY(image[ImageLayout::programOffset(1)] != 0);
    }

    void chunksWrapAroundAndSayWhereTheyBelong()
    {
        ManualClock clock;
        VirtualInstrument instrument(&clock);
        Wire wire(instrument);
        QList<int> offsets;
        // The image has 12380 bytes, 386 chunks of 32 and a last one of 28, so a full pass takes
        // 387 reads and the two more show the wrap to 0 and 32.
        for (int k = 0; k < 389; ++k) {
            const QByteArray chunk = wire.get(7, 37);
            QVERIFY(wire.ok);
            // The reply does not repeat the report number: the offset is at byte 0, the length at
            // byte 2 and the data at byte 4, one byte earlier than in a chunk write.
            offsets.append(qFromLittleEndian<qint16>(chunk.constData()));
            const int length = qFromLittleEndian<qint16>(chunk.constData() + 2);
            QCOMPARE(length, offsets.last() == 12352 ? 28 : 32);
            QCOMPARE(chunk.mid(4, length),
                     QByteArray(reinterpret_cast<const char *>(instrument.storedImage().data())
                                    + offsets.last(),
                                length));
        }
        QCOMPARE(offsets[386], 12352);
        QCOMPARE(offsets[387], 0);
        QCOMPARE(offsets[388], 32);
    }

    void readStartingMidwayStillVerifies()
    {
        SimRig rig;
        Wire wire(rig.instrument);
        for (int k = 0; k < 100; ++k)
            wire.get(7, 37);
        // The 100 reads above leave the next chunk at offset 3200, so the link has to place chunks
        // by the offset they carry, not by the order they come in.
        QVERIFY(rig.connectInstrument());
        QCOMPARE(rig.held(), rig.stored());
    }

    void chunkWritesWaitForTheCommit()
    {
        ManualClock clock;
        VirtualInstrument instrument(&clock);
        Wire wire(instrument);
        const CalibratorSettings before = instrument.storedImage();
        QVERIFY(wire.set(chunkWrite(32, QByteArray(32, '\x11'))));
        QVERIFY(wire.set(chunkWrite(12352, QByteArray(28, '\x22'))));
        QVERIFY(instrument.storedImage() == before);
        // Offset 40 lies inside the first chunk, which covers 32 to 63.
        QCOMPARE(instrument.pendingImage()[40], 0x11);

        // Until the commit, the checksum report still answers for the stored image.
        QCOMPARE(qFromLittleEndian<quint16>(wire.get(11, 7).constData() + 2),
                 imageChecksum(before.data()));
        QVERIFY(wire.command(2));
        // 12379 is the last byte of the image, so the short final chunk was stored to its end.
        QCOMPARE(instrument.storedImage()[12379], 0x22);
        const QByteArray checksum = wire.get(11, 7);
        QCOMPARE(checksum.left(2), QByteArray::fromHex("55aa"));
        QCOMPARE(checksum.mid(4, 2), QByteArray::fromHex("cefa"));
        QCOMPARE(qFromLittleEndian<quint16>(checksum.constData() + 2),
                 imageChecksum(instrument.storedImage().data()));
    }

    void refusesMalformedReports()
    {
        ManualClock clock;
        VirtualInstrument instrument(&clock);
        Wire wire(instrument);
        // 12360 + 32 is 12392, past the 12380 bytes of the image.
        QVERIFY(!wire.set(chunkWrite(12360, QByteArray(32, '\1')))); // past the end
        QVERIFY(!wire.set(chunkWrite(0, QByteArray(32, '\1')).left(36))); // wrong length
        wire.get(6, 27);
        QVERIFY(!wire.ok);
        QVERIFY(!wire.command(5));
        // Command 10 takes 0 or 1, as the mode test below uses it; 2 is refused.
        QVERIFY(!wire.command(10, 2));
        QVERIFY(!wire.set(QByteArray::fromHex("0501020304"))); // not the host's answer
        QVERIFY(!instrument.hostAcknowledged());
        QVERIFY(wire.set(QByteArray::fromHex("055aa5dec0")));
        QVERIFY(instrument.hostAcknowledged());
        // Neither the refused commands nor the host's answer may show up in the command list.
        QVERIFY(instrument.commands().isEmpty());
    }

    void modesFollowCommandsAndTime()
    {
        ManualClock clock;
        VirtualInstrument instrument(&clock);
        Wire wire(instrument);
        QCOMPARE(wire.mode(), PanelState::Idle); // logo at power-up
        clock.advance(FrontPanel::LogoMs);
        QCOMPARE(wire.mode(), PanelState::Working);

        QVERIFY(wire.command(10, 1));
        QCOMPARE(wire.mode(), PanelState::DirectLock);
        QVERIFY(wire.command(10, 0));
        QCOMPARE(wire.mode(), PanelState::Working);

        QVERIFY(wire.command(3));
        QCOMPARE(wire.mode(), PanelState::Logo);
        clock.advance(FrontPanel::SelfTestMs);
        QCOMPARE(wire.mode(), PanelState::Working);

        // Sleep after the stored timeout without keys; a key wakes it.
        clock.advance(10 * 60 * 1000 - 1);
        // The stored ten minutes are 600000 ms and run here from the end of the self test: awake
        // at 599999, asleep one millisecond later.
        QCOMPARE(wire.mode(), PanelState::Working);
        clock.advance(1);
        QCOMPARE(wire.mode(), PanelState::Sleep);
        // Command 0 acts as a key press, so it ends the sleep.
        QVERIFY(wire.command(0, 14));
        QCOMPARE(wire.mode(), PanelState::Working);

        // A timeout of 0 turns sleeping off, so two idle hours change nothing.
        QVERIFY(wire.command(8, 0));
        clock.advance(2 * 60 * 60 * 1000);
        QCOMPARE(wire.mode(), PanelState::Working);
    }

    void optionsPersistInTheInstrument()
    {
        ManualClock clock;
        VirtualInstrument instrument(&clock);
        Wire wire(instrument);
        QVERIFY(wire.command(4, 1));
        QVERIFY(wire.command(8, 30));
        // No command 2 was sent: options reach the stored image without a commit, unlike chunk
        // writes.
        QCOMPARE(instrument.storedImage()[ImageLayout::KeyLock], 1);
        QCOMPARE(instrument.storedImage()[ImageLayout::SleepMinutes], 30);
        QCOMPARE(instrument.commands().size(), 2);
        QCOMPARE(instrument.commands()[1].code, 8);
        QCOMPARE(instrument.commands()[1].argument, 30u);
    }
};

VRC_TEST(TestVirtualInstrument)
#include "tst_virtualinstrument.moc"
