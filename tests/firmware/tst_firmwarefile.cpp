#include "device/devicetype.h"
#include "firmware/firmwarefile.h"
#include "firmwarefiles.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FirmwareFiles;

class TestFirmwareFile : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("isSound");
        QTest::addColumn<QString>("version");

        const QByteArray payload = firmwarePayload(100);
        QTest::newRow("sound") << sound(263, payload) << true << "2.63";
        QTest::newRow("version 105") << sound(105, payload) << true << "1.05";
        QTest::newRow("version 200") << sound(200, payload) << true << "2.00";
        QTest::newRow("largest version") << sound(0xFFFFFFFFu, payload) << true << "42949672.95";
        QTest::newRow("one byte of payload") << sound(1, QByteArray(1, '\xff')) << true << "0.01";
        QTest::newRow("15 bytes") << sound(105, payload).left(15) << false << "";
        QTest::newRow("header only, sum 0") << sound(105, QByteArray()) << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
        QTest::newRow("wrong signature")
            << withSignature(sound(105, payload), 0xDEADFACF) << false << "";
        QTest::newRow("checksum one more")
            << withChecksumOffBy(sound(105, payload), 1) << false << "";
        QTest::newRow("checksum one less")
            << withChecksumOffBy(sound(105, payload), -1) << false << "";
        // Every byte counts as unsigned: summed as signed, these would give -64.
        QTest::newRow("high bytes") << sound(105, QByteArray(64, '\xff')) << true << "1.05";
    }

    void check()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, isSound);
        QFETCH(QString, version);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.vfw"));
        QVERIFY(save(path, file));
        const std::optional<FirmwareFile::Firmware> firmware = FirmwareFile::read(path);
        QCOMPARE(firmware.has_value(), isSound);
        QCOMPARE(FirmwareFile::parse(file).has_value(), isSound);
        if (firmware) {
            QCOMPARE(versionText(firmware->version), version);
            QCOMPARE(firmware->payload, file.mid(FirmwareFile::HeaderSize));
        }
    }

    void unreadableOrOversizedFilesAreDamaged()
    {
        QTemporaryDir dir;
        QVERIFY(!FirmwareFile::read(dir.filePath(QStringLiteral("missing.vfw"))));
        QVERIFY(!FirmwareFile::read(dir.path()));

        // Sound in form but larger than any firmware: refused by its size.
        const QString big = dir.filePath(QStringLiteral("big.vfw"));
        QVERIFY(save(big, sound(300, firmwarePayload(64))));
        QFile file(big);
        QVERIFY(file.resize(FirmwareFile::MaxFileSize + 1));
        QVERIFY(!FirmwareFile::read(big));
    }

    void sampleFileIsSound()
    {
        const auto firmware = FirmwareFile::read(QStringLiteral(VRC_SAMPLE_FIRMWARE));
        QVERIFY(firmware);
        QCOMPARE(versionText(firmware->version), QStringLiteral("2.64"));
        QVERIFY(firmware->payload.size() > 1000);
    }
};

VRC_TEST(TestFirmwareFile)
#include "tst_firmwarefile.moc"
