/*
 * Checks the type and version texts, the image checksum and where the link's accessors put their
 * values in the settings image. The first tests call free functions; the last two go through a
 * SimRig and then look at the raw bytes. Most offsets there are written as plain numbers, so a
 * moved field is noticed even when the code that reads it and the code that writes it still agree.
 */
#include "device/devicetype.h"
#include "simrig.h"
#include "testmain.h"

#include <QTest>

#include <climits>
#include <cstring>

class TestImageLayout : public QObject
{
    Q_OBJECT
private slots:
    void deviceTypes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<int>("position");
        QTest::newRow("1") << 1 << "VRC-R1" << 0;
        QTest::newRow("4") << 4 << "VRC-R2" << 1;
        QTest::newRow("7") << 7 << "VRC-R3" << 2;
        QTest::newRow("8") << 8 << "VRC-R4" << 3;
        QTest::newRow("9") << 9 << "VRC-R5" << 4;
        QTest::newRow("10") << 10 << "VRC-R6" << 5;
        QTest::newRow("11") << 11 << "VRC-R7" << 6;
        QTest::newRow("5 has none") << 5 << "" << -1;
        QTest::newRow("12 has none") << 12 << "" << -1;
        QTest::newRow("0 has none") << 0 << "" << -1;
    }

    void deviceTypes()
    {
        QFETCH(int, code);
        QFETCH(QString, designation);
        QFETCH(int, position);
        QCOMPARE(deviceTypeDesignation(code), designation);
        QCOMPARE(deviceTypeListPosition(code), position);
        if (position >= 0)
            QCOMPARE(deviceTypeCode(position), code);
    }

    void positionsOutsideTheListGiveType1()
    {
        // Position 0 is inside the list and holds code 1 itself; the other three fall back to it.
        for (int position : {-1, 0, 7, 100})
            QCOMPARE(deviceTypeCode(position), 1);
    }

    void versionText_data()
    {
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("text");
        QTest::newRow("263") << 263 << "2.63";
        QTest::newRow("7") << 7 << "0.07";
        QTest::newRow("100") << 100 << "1.00";
        QTest::newRow("105") << 105 << "1.05";
        QTest::newRow("110") << 110 << "1.10";
        QTest::newRow("0") << 0 << "0.00";
        QTest::newRow("1234567") << 1234567 << "12345.67";
        QTest::newRow("INT_MAX") << INT_MAX << "21474836.47";
        // In whole numbers -5 / 100 is 0, which loses the sign, and INT_MIN has no positive
        // counterpart in an int. Negative values therefore need more than a plain division and
        // remainder.
        QTest::newRow("-5") << -5 << "-0.05";
        QTest::newRow("-263") << -263 << "-2.63";
        QTest::newRow("INT_MIN") << INT_MIN << "-21474836.48";
    }

    void versionText()
    {
        QFETCH(int, hundredths);
        QFETCH(QString, text);
        // The slot has the same name and would hide the function without the leading colons.
        QCOMPARE(::versionText(hundredths), text);
    }

    void checksum()
    {
        CalibratorSettings image {};
        QCOMPARE(imageChecksum(image.data()), quint16(0));
        image.fill(0xFF);
        // A function that returned 0 for anything would pass the first check; the filled image
        // rules that out.
        QCOMPARE(imageChecksum(image.data()), quint16(0x2BA4));
    }

    void accessorsUseTheLayout()
    {
        SimRig rig;
        // The type is put into the instrument's own image before connecting, so the link can only
        // know it by reading it. A code without a designation must not prevent the connection.
        rig.instrument.storedImage()[ImageLayout::DeviceType] = 5;
        QVERIFY(rig.connectInstrument());
        QCOMPARE(rig.link.deviceType(), 5);
        QVERIFY(deviceTypeDesignation(rig.link.deviceType()).isEmpty());

        QVERIFY(rig.link.setSerialNumber(0x01020304));
        QVERIFY(rig.link.setDeviceType(11));
        const unsigned char *image = rig.link.settingsImage();
        // The values are stored with the low byte first, so 0x01020304 at offset 4 reads 04 03 02
        // 01.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(image + 4), 4),
                 QByteArray::fromHex("04030201"));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(image + 12), 4),
                 QByteArray::fromHex("0b000000"));
        QCOMPARE(rig.link.serialNumber(), 0x01020304);
        QCOMPARE(rig.link.deviceType(), 11);
    }

    void coefficients()
    {
        SimRig rig;
        // No instrument is connected: setCoefficient() works on the image the link holds.
        QVERIFY(rig.link.setCoefficient(0, 1));
        QVERIFY(rig.link.setCoefficient(28, 4294967295u));
        QCOMPARE(imageU32(rig.link.settingsImage(), 12260), 1u);
        QCOMPARE(imageU32(rig.link.settingsImage(), 12260 + 4 * 28), 4294967295u);

        // The 77 goes in first, so the 0 read back must come from the second call and not from an
        // untouched image.
        rig.link.setCoefficient(3, 77);
        QVERIFY(!rig.link.setCoefficient(3, 0)); // false, yet stored
        QCOMPARE(imageU32(rig.link.settingsImage(), 12260 + 12), 0u);

        // An index outside the table touches nothing around it.
        QVERIFY(!rig.link.setCoefficient(29, 9));
        // Without a range check, index -1 would write at 12256 and index 29 at 12260 + 4 * 29 =
        // 12376.
        QVERIFY(!rig.link.setCoefficient(-1, 9));
        QCOMPARE(rig.link.settingsImage()[ImageLayout::KeyLock], 0);
        QCOMPARE(imageU32(rig.link.settingsImage(), 12256), 0u);
    }
};

VRC_TEST(TestImageLayout)
#include "tst_imagelayout.moc"
