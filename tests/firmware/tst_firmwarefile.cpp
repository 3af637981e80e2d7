/*
 * Checks how a firmware file is read and judged, through FirmwareFile::read() on a path and
 * FirmwareFile::parse() on bytes, and how each cause of refusal is worded. The first table sends
 * the same bytes through both functions and wants the same verdict and cause from them. The second
 * sets up paths that must be refused whatever the content is. Qt Test runs a slot once per row of
 * the slot with the same name and the ending _data, and both table-driven tests make a new
 * temporary folder for each row.
 */
#include "device/devicetype.h"
#include "firmware/firmwarefile.h"
#include "firmwarefiles.h"
#include "hostilefiles.h"
#include "testmain.h"

#include "common/readfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FirmwareFiles;
using FirmwareFile::Problem;

// The data tables carry their values in QVariant, so the enum must be known to Qt's type system.
// The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(FirmwareFile::Problem)

class TestFirmwareFile : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("isSound");
        QTest::addColumn<QString>("version");
        QTest::addColumn<Problem>("problem");

        const QByteArray payload = firmwarePayload(100);
        const Problem sound_ = Problem::None;
        // The version is a whole number of hundredths: 263 reads 2.63, 105 keeps its zero as 1.05,
        // and the largest 32-bit value, 4294967295, reads 42949672.95.
        QTest::newRow("sound") << sound(263, payload) << true << "2.63" << sound_;
        QTest::newRow("version 105") << sound(105, payload) << true << "1.05" << sound_;
        QTest::newRow("version 200") << sound(200, payload) << true << "2.00" << sound_;
        QTest::newRow("largest version")
            << sound(0xFFFFFFFFu, payload) << true << "42949672.95" << sound_;
        QTest::newRow("one byte of payload")
            << sound(1, QByteArray(1, '\xff')) << true << "0.01" << sound_;
        // Cut inside the header, so the length must be checked before any header field is read.
        QTest::newRow("15 bytes") << sound(105, payload).left(15) << false << ""
                                  << Problem::TooShort;
        // The sum of no bytes is 0 and matches, so the checksum cannot catch this file: emptiness
        // needs a check of its own.
        QTest::newRow("header only, sum 0")
            << sound(105, QByteArray()) << false << "" << Problem::EmptyPayload;
        QTest::newRow("empty") << QByteArray() << false << "" << Problem::TooShort;
        QTest::newRow("wrong signature") << withSignature(sound(105, payload), 0xDEADFACF) << false
                                         << "" << Problem::WrongSignature;
        // Two faults at once fix the order of the checks: the signature is reported before the
        // missing payload.
        QTest::newRow("header only, wrong signature")
            << withSignature(sound(105, QByteArray()), 0) << false << "" << Problem::WrongSignature;
        // Off by one in both directions, so that a comparison by less-than or greater-than cannot
        // pass for equality.
        QTest::newRow("checksum one more")
            << withChecksumOffBy(sound(105, payload), 1) << false << "" << Problem::WrongSum;
        QTest::newRow("checksum one less")
            << withChecksumOffBy(sound(105, payload), -1) << false << "" << Problem::WrongSum;
        // Every byte counts as unsigned: summed as signed, these would give -64.
        QTest::newRow("high bytes")
            << sound(105, QByteArray(64, '\xff')) << true << "1.05" << sound_;
    }

    void check()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, isSound);
        QFETCH(QString, version);
        QFETCH(Problem, problem);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.vfw"));
        QVERIFY(save(path, file));
        // Both start from a cause no row here expects, so a sound file passes only if None is
        // really written to them.
        Problem read = Problem::TooLarge;
        Problem parsed = Problem::TooLarge;
        const std::optional<FirmwareFile::Firmware> firmware = FirmwareFile::read(path, &read);
        QCOMPARE(firmware.has_value(), isSound);
        QCOMPARE(FirmwareFile::parse(file, &parsed).has_value(), isSound);
        QCOMPARE(read, problem);
        QCOMPARE(parsed, problem);
        // The pointer for the cause may be left out, and the verdict must not depend on it.
        QCOMPARE(FirmwareFile::read(path).has_value(), isSound);
        QCOMPARE(FirmwareFile::parse(file).has_value(), isSound);
        // A refused row has no version or payload to compare; its empty version column is just a
        // filler.
        if (firmware) {
            QCOMPARE(versionText(firmware->version), version);
            QCOMPARE(firmware->payload, file.mid(FirmwareFile::HeaderSize));
        }
    }

    // What reading a file can meet, each named as the file-reading helper names it.
    void unreadableOrOversizedFilesAreDamaged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << "missing" << Problem::NotFound << "There is no such file.";
        QTest::newRow("in a missing folder")
            << "missing folder" << Problem::NotFound << "There is no such file.";
        QTest::newRow("folder") << "folder" << Problem::NotRegular << "It is not a regular file.";
        // A pipe with no writer: refused at once, never waited on.
        QTest::newRow("named pipe") << "fifo" << Problem::NotRegular << "It is not a regular file.";
        QTest::newRow("too large") << "large" << Problem::TooLarge << "The file is too large.";
        QTest::newRow("unreadable")
            << "unreadable" << Problem::CannotRead << "The file cannot be read.";
    }

    void unreadableOrOversizedFilesAreDamaged()
    {
        QFETCH(QString, kind);
        QFETCH(Problem, problem);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("update.vfw"));
        // "missing" matches no branch: the path stays that of a file nobody created.
        if (kind == QLatin1String("missing folder")) {
            path = dir.filePath(QStringLiteral("gone/update.vfw"));
        } else if (kind == QLatin1String("folder")) {
            path = dir.path();
        } else if (kind == QLatin1String("fifo")) {
            VRC_SKIP_WITHOUT_FIFOS();
            QVERIFY(HostileFiles::makeFifo(path));
        } else if (kind == QLatin1String("large")) {
            // Sound in form but larger than any firmware: refused by its size.
            QVERIFY(save(path, sound(300, firmwarePayload(64))));
            QFile file(path);
            // One byte over the limit is the smallest size that must be refused.
            QVERIFY(file.resize(FirmwareFile::MaxFileSize + 1));
        } else if (kind == QLatin1String("unreadable")) {
            QVERIFY(save(path, sound(300, firmwarePayload(64))));
            // The owner keeps the right to write but not to read, so the file exists and is
            // regular, yet opening it for reading fails.
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            // A superuser is not held back by permission bits. The file would then be read as
            // sound and the row would fail for no fault of the reader.
            if (QFile(path).open(QIODevice::ReadOnly))
                QSKIP("Running with the right to read any file.");
        }
        Problem why = Problem::None;
        QVERIFY(!FirmwareFile::read(path, &why));
        QCOMPARE(why, problem);
        QCOMPARE(FirmwareFile::problemText(why), text);
    }

    // Each cause has its own sentence; the two lists are kept by hand.
    void everyProblemIsNamed()
    {
        // None is not a cause and has no sentence, which is why it stays out of the list below.
        QVERIFY(FirmwareFile::problemText(Problem::None).isEmpty());
        // The set merges equal sentences, so eight entries prove eight different texts. A new
        // Problem value needs a place in the list and a higher count here.
        QSet<QString> texts;
        for (Problem problem :
             {Problem::NotFound, Problem::NotRegular, Problem::CannotRead, Problem::TooLarge,
              Problem::TooShort, Problem::WrongSignature, Problem::EmptyPayload, Problem::WrongSum})
            texts.insert(FirmwareFile::problemText(problem));
        QCOMPARE(texts.size(), 8);
        // One empty text would still count as a distinct entry and leave the size at 8, so it is
        // ruled out separately.
        QVERIFY(!texts.contains(QString()));
    }

    void sampleFileIsSound()
    {
        // A real file from disk instead of one built by the helpers, so the helpers and the parser
        // cannot merely agree with each other on a wrong layout.
        const auto firmware = FirmwareFile::read(QStringLiteral(VRC_SAMPLE_FIRMWARE));
        QVERIFY(firmware);
        QCOMPARE(versionText(firmware->version), QStringLiteral("2.64"));
        QVERIFY(firmware->payload.size() > 1000);
    }
};

VRC_TEST(TestFirmwareFile)
#include "tst_firmwarefile.moc"
