#include "device/bytesum.h"
#include "testmain.h"

#include <QTest>

#include <numeric>
#include <vector>

class TestByteSum : public QObject
{
    Q_OBJECT
private slots:
    void sumsEveryByte_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fill"); // -1: a pattern of all byte values
        for (int count : {0, 1, 7, 8, 15, 16, 17, 31, 33, 12380})
            QTest::addRow("%d pattern", count) << count << -1;
        // Long runs of 0xFF overflow any narrow lane that is not folded in time.
        QTest::newRow("12380 x FF") << 12380 << 0xFF;
        QTest::newRow("1 MiB + 3 x FF") << (1 << 20) + 3 << 0xFF;
    }

    void sumsEveryByte()
    {
        QFETCH(int, count);
        QFETCH(int, fill);
        std::vector<unsigned char> bytes(size_t(count) + 1);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = fill < 0 ? static_cast<unsigned char>(i * 37 + 11)
                                : static_cast<unsigned char>(fill);
        // From an odd address too: the loads must not assume alignment.
        for (size_t start : {size_t(0), size_t(1)}) {
            const unsigned char *data = bytes.data() + start;
            const size_t n = size_t(count) - (start && count ? 1 : 0);
            QCOMPARE(sumBytes(data, n), std::accumulate(data, data + n, std::uint32_t {0}));
        }
    }
};

VRC_TEST(TestByteSum)
#include "tst_bytesum.moc"
