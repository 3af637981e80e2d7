/*
 * Checks what HidapiTransport answers while no device is open, and how completeFeatureReply()
 * treats replies of different lengths. The first test is one sequence, from resetting the list to
 * using it after it was freed; the second needs only a buffer.
 */
#include "device/featurereply.h"
#include "device/hidapitransport.h"
#include "testmain.h"

#include <QTest>

#include <cstring>

// Runs against the machine's real HID bus, which holds no instrument here.
class TestHidapiTransport : public QObject
{
    Q_OBJECT
private slots:
    void listsNoInstrumentAndFailsCleanly()
    {
        HidapiTransport transport;
        transport.hidResetDeviceList();
        const int count = transport.hidFindDevices();
        QVERIFY(count >= 0 && count <= 10);
        // A repeated search must replace the list, not add to it.
        QCOMPARE(transport.hidFindDevices(), count);
        QVERIFY(transport.inaccessibleCount() >= 0);

        char text[256];
        // Index `count` is one past the end, whatever number of devices was found.
        QVERIFY(!transport.hidGetProductString(count, text, int(sizeof text)));
        QVERIFY(!transport.hidGetProductString(-1, text, int(sizeof text)));
        QVERIFY(!transport.hidOpen(count));
        QVERIFY(!transport.hidOpen(-1));

        unsigned char report[28] = {6};
        // Both opens failed, so these transfers run with no device open.
        QVERIFY(!transport.hidGetFeature(report, 28));
        QVERIFY(!transport.hidSetFeature(report, 7));
        transport.hidClose();
        transport.hidClose();
        transport.hidFreeDeviceList();
        QVERIFY(!transport.hidOpen(0));
    }

    // The rule both transports apply to what a Get Feature brought back.
    void shortReplyFailsWithTheRestZeroed_data()
    {
        QTest::addColumn<int>("received"); // -1: the call failed
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole report") << 7 << true;
        QTest::newRow("one byte short") << 6 << false;
        QTest::newRow("empty reply") << 0 << false;
        QTest::newRow("failed call") << -1 << false;
    }

    void shortReplyFailsWithTheRestZeroed()
    {
        QFETCH(int, received);
        QFETCH(bool, ok);
        unsigned char report[7];
        // The filler is not zero, so bytes left alone can be told from bytes cleared.
        std::memset(report, 0x5A, sizeof report);
        QCOMPARE(completeFeatureReply(report, 7, received), ok);
        // A reply of 6 keeps six filler bytes and clears one; a failed call, -1, counts as 0 and
        // clears all seven.
        const int kept = qMax(received, 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(report), 7),
                 QByteArray(kept, '\x5A') + QByteArray(7 - kept, '\0'));
    }
};

VRC_TEST(TestHidapiTransport)
#include "tst_hidapitransport.moc"
