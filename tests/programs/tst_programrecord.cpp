/*
 * Checks how programs are encoded into the fixed-size records of the settings image and decoded
 * again. Encoding goes through the link and is stateful: beginProgram opens a slot, pushVoltage
 * opens the next block in it, and pushResistance adds to that block, each returning false when
 * refused. decodeProgram reads a record directly. The tests compare whole programs, exact bytes
 * and the bytes around a slot, and also decode records laid out by hand.
 */
#include "device/programrecord.h"
#include "device/qcalibrator.h"
#include "programs/testprogram.h"
#include "simrig.h"
#include "testmain.h"

#include <QTest>
#include <QtEndian>

#include <cstring>

Q_DECLARE_METATYPE(TestProgram)

namespace {

// Encodes a program the way the program storage does: a voltage, then its rows.
bool encode(QCalibrator &link, int slot, const TestProgram &program)
{
    // Each push stands before the "&& ok", so it runs even after an earlier one has failed, and
    // the first failure still decides the result.
    bool ok = link.beginProgram(slot, program.name.toLatin1().constData());
    for (const TestVoltage &group : program.voltages) {
        ok = link.pushVoltage(group.voltage) && ok;
        for (std::int32_t r : group.resistances)
            ok = link.pushResistance(r) && ok;
    }
    return ok;
}

QByteArray recordBytes(const QCalibrator &link, int slot)
{
    // The bytes are copied, so a record taken before a call can be compared with the one after it.
    return QByteArray(reinterpret_cast<const char *>(programRecord(link.settingsImage(), slot)),
                      RecordLayout::Size);
}

TestVoltage group(int voltage, QList<std::int32_t> resistances)
{
    return {voltage, std::move(resistances)};
}

QList<std::int32_t> rows(int count, std::int32_t first)
{
    // The values run upward from first, so rows(3, 5) gives 5, 6, 7 and a lost or swapped row is
    // visible.
    QList<std::int32_t> list;
    for (int i = 0; i < count; ++i)
        list.append(first + i);
    return list;
}

} // namespace

class TestProgramRecord : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<TestProgram>("program");
        QTest::newRow("one voltage") << TestProgram {"MEGGER-1", {group(500, {5, 100, 100000})}};
        QTest::newRow("empty voltage field") << TestProgram {"A", {group(0, {1234, 99})}};
        // The voltage field holds 16 bits, so 65535 must come back unchanged; the record itself
        // sets no limit at 5000 V.
        QTest::newRow("largest values")
            << TestProgram {"TOP", {group(5000, {2000000000}), group(65535, {1})}};
        QTest::newRow("ten-character name") << TestProgram {"ABCDEFGHIJ", {group(100, {7})}};
        // All five blocks are full, and their value ranges do not overlap, so rows in the wrong
        // block cannot pass.
        QTest::newRow("full record") << TestProgram {
            "FULL",
            {group(100, rows(59, 1)), group(200, rows(59, 100)), group(300, rows(59, 1000)),
             group(400, rows(59, 10000)), group(500, rows(59, 100000))}};
    }

    void roundTrip()
    {
        QFETCH(TestProgram, program);
        SimRig rig;
        QVERIFY(encode(rig.link, 4, program));
        QCOMPARE(decodeProgram(programRecord(rig.link.settingsImage(), 4)), program);
    }

    void recordLayoutIsByteExact()
    {
        SimRig rig;
        QVERIFY(encode(rig.link, 0, {"ABCDEFGHIJ", {group(500, {5, 70000}), group(0, {3})}}));
        const QByteArray r = recordBytes(rig.link, 0);
        // The length is given because the two closing NULs would otherwise be cut off.
        QCOMPARE(r.left(12), QByteArray("ABCDEFGHIJ\0\0", 12));
        // Five 16-bit voltages start at byte 12: 500 is 0x01F4, stored low byte first as f4 01.
        // The five row counts follow at byte 22, here 2 and 1.
        QCOMPARE(r.mid(12, 10), QByteArray::fromHex("f4010000000000000000"));
        QCOMPARE(r.mid(22, 10), QByteArray::fromHex("02000100000000000000"));
        // Resistances start at byte 32 with four bytes each, and 70000 is 0x00011170. A block
        // takes 59 * 4 = 236 bytes whether full or not, which puts the second one at byte 268.
        QCOMPARE(r.mid(32, 8), QByteArray::fromHex("0500000070110100"));
        QCOMPARE(r.mid(32 + 236, 4), QByteArray::fromHex("03000000"));
        // Everything else of the record is zero.
        QByteArray rest = r;
        rest.replace(0, 40, QByteArray(40, '\0'));
        rest.replace(32 + 236, 4, QByteArray(4, '\0'));
        QCOMPARE(rest, QByteArray(RecordLayout::Size, '\0'));
    }

    void fullRecordLeavesTheReservedBytesZero()
    {
        SimRig rig;
        // The image is filled with 0xEE so that bytes set to zero can be told from bytes never
        // touched.
        std::memset(rig.link.settingsImage(), 0xEE, ImageLayout::ImageSize);
        TestProgram full {"FULL", {}};
        for (int j = 0; j < 5; ++j)
            full.voltages.append(group(1000, rows(59, 0x10000000)));
        QVERIFY(encode(rig.link, 9, full));
        const QByteArray r = recordBytes(rig.link, 9);
        // Five blocks end at 32 + 5 * 236 = 1212, and the 12 bytes after them must be cleared even
        // though nothing is pushed there.
        QCOMPARE(r.mid(1212), QByteArray(12, '\0'));
        QCOMPARE(quint8(r[1211]), quint8(0x10)); // high byte of the last entry of block 4
        // The neighbours of the slot are untouched.
        QCOMPARE(quint8(rig.link.settingsImage()[ImageLayout::programOffset(9) - 1]), 0xEE);
        QCOMPARE(quint8(rig.link.settingsImage()[ImageLayout::Coefficients]), 0xEE);
    }

    void encodingRefusesWhatLeavesTheRecord()
    {
        SimRig rig;
        std::memset(rig.link.settingsImage(), 0xEE, ImageLayout::ImageSize);
        const QByteArray before = recordBytes(rig.link, 2);

        // Twelve characters would fill the name field and leave no room for the terminator. The
        // refusal comes before anything in the record is changed.
        QVERIFY(!rig.link.beginProgram(2, "ABCDEFGHIJKL")); // 12 characters
        QCOMPARE(recordBytes(rig.link, 2), before);
        QVERIFY(!rig.link.pushVoltage(100)); // no record was begun
        QVERIFY(!rig.link.pushResistance(5));
        QVERIFY(!rig.link.beginProgram(10, "X"));
        QVERIFY(!rig.link.beginProgram(-1, "X"));

        QVERIFY(rig.link.beginProgram(2, "ABCDEFGHIJK")); // 11 still fit with the terminator
        QVERIFY(!rig.link.pushResistance(5)); // before any voltage
        for (int j = 0; j < 5; ++j)
            QVERIFY(rig.link.pushVoltage(100 * (j + 1)));
        // A refused sixth voltage leaves the fifth block open, so the 59 resistances that follow
        // still go there, as the decoded program shows at the end.
        QVERIFY(!rig.link.pushVoltage(600));
        for (int k = 0; k < 59; ++k)
            QVERIFY(rig.link.pushResistance(k + 1));
        QVERIFY(!rig.link.pushResistance(60));
        // The first byte of the next record still has its fill value, so the refused sixtieth row
        // did not spill over.
        QCOMPARE(quint8(rig.link.settingsImage()[ImageLayout::programOffset(3)]), 0xEE);

        const TestProgram decoded = decodeProgram(programRecord(rig.link.settingsImage(), 2));
        QCOMPARE(decoded.name, QStringLiteral("ABCDEFGHIJK"));
        QCOMPARE(decoded.voltages.size(), 5);
        QCOMPARE(decoded.voltages[4].resistances, rows(59, 1));
    }

    void encodingClearsThePreviousProgram()
    {
        SimRig rig;
        QVERIFY(encode(rig.link, 1, {"OLD NAME", {group(100, rows(30, 1)), group(200, {9})}}));
        // The second program is shorter in name, voltages and rows, so anything beginProgram
        // failed to clear would be decoded along with it.
        QVERIFY(encode(rig.link, 1, {"N", {group(300, {4})}}));
        QCOMPARE(decodeProgram(programRecord(rig.link.settingsImage(), 1)),
                 (TestProgram {"N", {group(300, {4})}}));
        // Erasing is an empty name and nothing pushed.
        QVERIFY(rig.link.beginProgram(1, ""));
        QCOMPARE(recordBytes(rig.link, 1), QByteArray(RecordLayout::Size, '\0'));
        QCOMPARE(decodeProgram(programRecord(rig.link.settingsImage(), 1)), TestProgram {});
    }

    void decodingRules_data()
    {
        // Each row: voltage and the first three entries of blocks 0..2, and the expected program.
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<TestProgram>("expected");
        // A block is defined by a voltage or a first entry that is not zero. Here both are zero,
        // so 7 and 8 do not count.
        QTest::newRow("undefined block with later entries is ignored")
            << QList<int> {0, 0, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0} << TestProgram {};
        // The voltage defines the block, and its zero first entry stays as a row, while the zero
        // after it is skipped: 0, 0, 6 becomes 0, 6.
        QTest::newRow("voltage without a first entry keeps an empty first row")
            << QList<int> {250, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0}
            << TestProgram {{}, {group(250, {0, 6})}};
        QTest::newRow("defined blocks after an undefined one")
            << QList<int> {0, 0, 0, 0, 100, 5, 0, 9, 0, 3, 0, 0}
            << TestProgram {{}, {group(100, {5, 9}), group(0, {3})}};
        QTest::newRow("zero entries after the first are skipped")
            << QList<int> {100, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}
            << TestProgram {{}, {group(100, {1, 2})}};
    }

    void decodingRules()
    {
        QFETCH(QList<int>, blocks);
        QFETCH(TestProgram, expected);
        unsigned char record[RecordLayout::Size] = {};
        for (int j = 0; j < 3; ++j) {
            // Each block takes four numbers, the voltage and then three entries, so block 2 has
            // its voltage at index 8 and its first entry at index 9.
            qToLittleEndian<quint16>(quint16(blocks[4 * j]),
                                     record + RecordLayout::voltageOffset(j));
            for (int k = 0; k < 3; ++k)
                qToLittleEndian<qint32>(blocks[4 * j + 1 + k],
                                        record + RecordLayout::resistanceOffset(j, k));
        }
        // The counts are not consulted.
        qToLittleEndian<quint16>(40, record + RecordLayout::countOffset(0));
        QCOMPARE(decodeProgram(record), expected);
    }

    void nameWithoutTerminatorStaysInItsField()
    {
        unsigned char record[RecordLayout::Size] = {};
        std::memcpy(record, "ABCDEFGHIJKL", 12);
        // This byte follows the name field directly. A decoder that read on to the next NUL would
        // add the Z to the name.
        record[12] = 'Z'; // low byte of the first voltage
        QCOMPARE(decodeProgram(record).name, QStringLiteral("ABCDEFGHIJKL"));
    }
};

VRC_TEST(TestProgramRecord)
#include "tst_programrecord.moc"
