#include "device/hidapitransport.h"
#include "testmain.h"

#include <QTest>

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
        QCOMPARE(transport.hidFindDevices(), count);
        QVERIFY(transport.inaccessibleCount() >= 0);

        char text[256];
        QVERIFY(!transport.hidGetProductString(count, text, int(sizeof text)));
        QVERIFY(!transport.hidGetProductString(-1, text, int(sizeof text)));
        QVERIFY(!transport.hidOpen(count));
        QVERIFY(!transport.hidOpen(-1));

        unsigned char report[28] = {6};
        QVERIFY(!transport.hidGetFeature(report, 28));
        QVERIFY(!transport.hidSetFeature(report, 7));
        transport.hidClose();
        transport.hidClose();
        transport.hidFreeDeviceList();
        QVERIFY(!transport.hidOpen(0));
    }
};

VRC_TEST(TestHidapiTransport)
#include "tst_hidapitransport.moc"
