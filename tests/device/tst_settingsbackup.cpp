/*
 * Tests the backup format of the settings image, first as bytes in memory, then as files on disk,
 * and last the names, times and folder that saving uses. The fixture points XDG_DATA_HOME into a
 * temporary folder, so what save() writes lands there and goes away with it. The images carry a
 * pattern in which a shifted or missing stretch shows. A refused backup must give the exact reason
 * text and, where an image was passed in for decoding, leave it as it was.
 */
#include "device/settingsbackup.h"
#include "hostilefiles.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// The factor 7 makes neighbouring bytes differ, but that part repeats every 256 bytes. Adding i /
// 256 breaks the repetition: the pattern gives 0 for byte 0 and 1792 + 1, stored as 1, for byte
// 256. The serial number goes over the pattern last, so the file name tests can choose it.
CalibratorSettings patternImage(qint32 serial = 1234)
{
    CalibratorSettings image;
    for (int i = 0; i < ImageLayout::ImageSize; ++i)
        image[i] = static_cast<unsigned char>(i * 7 + i / 256);
    setImageU32(image.data(), ImageLayout::SerialNumber, static_cast<std::uint32_t>(serial));
    return image;
}

QByteArray imageBytes(const CalibratorSettings &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}

// Replaces what the file held and counts a short write as a failure. The file is closed on return,
// so the caller can read it at once.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened reads as empty, so callers compare the result with content that is
// not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestSettingsBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_dataHome;

private slots:
    // Each case gets a data folder of its own.
    void init()
    {
        m_dataHome = qgetenv("XDG_DATA_HOME");
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The data folder is only named here, not created: saveCreatesTheFolder() needs it to be
        // absent at first.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("data"))));
    }

    // Runs after a failed case too, so the variable is put back even when a check returned early
    // or the case changed it itself, as unwritableFolderGivesAReason() does.
    void cleanup()
    {
        qputenv("XDG_DATA_HOME", m_dataHome);
        m_dir.reset();
    }

    void headerAndRoundTrip()
    {
        CalibratorSettings ones;
        // Gives the largest sum an image can have. Cut to 16 bits, 3156900 would become 11172, so
        // a sum kept too short shows in the header.
        ones.fill(0xFF);
        const QByteArray file = SettingsBackup::encode(ones.data());
        QCOMPARE(file.size(), SettingsBackup::FileSize);
        // Magic, 12380 * 255 = 3156900 and 12380, both little-endian.
        QCOMPARE(file.left(16), QByteArray("VRCIMG01") + QByteArray::fromHex("a42b30005c300000"));
        QCOMPARE(file.mid(16), imageBytes(ones));

        const CalibratorSettings image = patternImage();
        const QByteArray patterned = SettingsBackup::encode(image.data());
        QCOMPARE(patterned.mid(16), imageBytes(image));
        CalibratorSettings decoded {};
        QString reason = QStringLiteral("untouched");
        QVERIFY(SettingsBackup::decode(patterned, decoded, &reason));
        QVERIFY(decoded == image);
        QVERIFY(SettingsBackup::decode(patterned, decoded, nullptr));
    }

    // The rows also fix the order of the checks: without the magic a file is no backup whatever
    // its size, and a wrong length field is named before the amount of data is judged.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        const QByteArray good = SettingsBackup::encode(patternImage().data());
        const QString notBackup = QStringLiteral("The file is not a VRC settings backup.");
        const QString incomplete = QStringLiteral("The backup is incomplete.");
        const QString extra = QStringLiteral("The backup has extra data after the settings.");
        const QString damaged
            = QStringLiteral("The backup is damaged: its checksum does not match.");
        const QString length = QStringLiteral("The backup holds settings of a different length.");

        QTest::newRow("empty") << QByteArray() << notBackup;
        QTest::newRow("shorter than the magic") << QByteArray("VRCIMG") << notBackup;
        QByteArray wrongMagic = good;
        wrongMagic[7] = '2';
        QTest::newRow("wrong magic") << wrongMagic << notBackup;
        QTest::newRow("raw image without header") << good.mid(16) << notBackup;
        QTest::newRow("header cut short") << good.left(12) << incomplete;
        QTest::newRow("header only") << good.left(16) << incomplete;
        QTest::newRow("one byte missing") << good.chopped(1) << incomplete;
        // The extra zero byte does not change the sum, so only the size gives it away.
        QTest::newRow("one byte too many") << good + '\0' << extra;
        QByteArray shorterLength = good;
        shorterLength[12] = char(0x5B); // 12379, the file one byte short to match
        QTest::newRow("length field 12379") << shorterLength.chopped(1) << length;
        QByteArray longLength = good;
        // Byte 14 is the third byte of the little-endian length: 65536 + 12380 = 77916. The file
        // is now shorter than its header claims, yet the reason must be the length, not missing
        // data.
        longLength[14] = 1;
        QTest::newRow("length field 77916") << longLength << length;
        QByteArray flipped = good;
        // Skips the 16 header bytes. Flipping the lowest bit moves the sum by just one.
        flipped[16 + 5000] = char(flipped[16 + 5000] ^ 0x01);
        QTest::newRow("an image byte changed") << flipped << damaged;
        QByteArray wrongSum = good;
        wrongSum[8] = char(wrongSum[8] ^ 0x01);
        QTest::newRow("sum field changed") << wrongSum << damaged;
        // The sum is kept to 32 bits, not to the instrument's 16.
        QByteArray moreThan16Bits = good;
        // Byte 10 holds bits 16 to 23 of the sum, so this adds 65536 and leaves the lower 16 bits
        // correct.
        moreThan16Bits[10] = char(moreThan16Bits[10] + 1);
        QTest::newRow("sum differs above 16 bits") << moreThan16Bits << damaged;
    }

    // Each row is tried as bytes with decode() and as a file with read(); both must refuse it with
    // the same text.
    void refused()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        CalibratorSettings image;
        // A known fill makes a partial decode visible: a refusal must not change even one byte of
        // the caller's image.
        image.fill(0xA5);
        const CalibratorSettings before = image;
        QString why;
        QVERIFY(!SettingsBackup::decode(file, image, &why));
        QCOMPARE(why, reason);
        QVERIFY(image == before);
        QVERIFY(!SettingsBackup::decode(file, image, nullptr));

        const QString path = m_dir->filePath(QStringLiteral("refused.vrcimg"));
        QVERIFY(writeFile(path, file));
        why.clear();
        QVERIFY(!SettingsBackup::read(path, image, &why));
        QCOMPARE(why, reason);
        QVERIFY(image == before);
    }

    void readFiles()
    {
        const CalibratorSettings image = patternImage();
        const QString path = m_dir->filePath(QStringLiteral("good.vrcimg"));
        QVERIFY(writeFile(path, SettingsBackup::encode(image.data())));
        CalibratorSettings read {};
        QString reason;
        QVERIFY(SettingsBackup::read(path, read, &reason));
        QVERIFY(read == image);

        // A good backup followed by megabytes is refused like one extra byte.
        const QString huge = m_dir->filePath(QStringLiteral("huge.vrcimg"));
        QVERIFY(writeFile(huge,
                          SettingsBackup::encode(image.data()) + QByteArray(4 * 1024 * 1024, 'x')));
        QVERIFY(!SettingsBackup::read(huge, read, &reason));
        QCOMPARE(reason, QStringLiteral("The backup has extra data after the settings."));

        reason.clear();
        QVERIFY(!SettingsBackup::read(m_dir->filePath(QStringLiteral("missing.vrcimg")), read,
                                      &reason));
        QCOMPARE(reason, QStringLiteral("There is no such file."));
        QVERIFY(!SettingsBackup::read(m_dir->path(), read, &reason)); // a folder
        QCOMPARE(reason, QStringLiteral("It is not a regular file."));
        // A named pipe with no writer is refused at once, never waited on.
        const QString fifo = m_dir->filePath(QStringLiteral("pipe.vrcimg"));
        // Comes after the other refusals, so that a skip here loses only the pipe check.
        VRC_SKIP_WITHOUT_FIFOS();
        QVERIFY(HostileFiles::makeFifo(fifo));
        QVERIFY(!SettingsBackup::read(fifo, read, &reason));
        QCOMPARE(reason, QStringLiteral("It is not a regular file."));
    }

    // The serial number is printed as a signed value, so -1 brings its own hyphen after the
    // separator. Date, time and milliseconds are padded with zeros to a fixed width: 42 ms becomes
    // 042.
    void fileNames_data()
    {
        QTest::addColumn<qint32>("serial");
        QTest::addColumn<QString>("name");
        QTest::newRow("1234") << 1234 << "VRC-1234-20240305-070809-042.vrcimg";
        QTest::newRow("0") << 0 << "VRC-0-20240305-070809-042.vrcimg";
        QTest::newRow("0xFFFFFFFF is -1") << -1 << "VRC--1-20240305-070809-042.vrcimg";
        QTest::newRow("INT_MIN") << qint32(0x80000000)
                                 << "VRC--2147483648-20240305-070809-042.vrcimg";
    }

    void fileNames()
    {
        QFETCH(qint32, serial);
        QFETCH(QString, name);
        const CalibratorSettings image = patternImage(serial);
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 42));
        QCOMPARE(SettingsBackup::fileName(image.data(), when), name);
    }

    // The moment comes from the name if it holds one, otherwise from the file's modification time.
    // The files are written now but named for 2024, so the two sources cannot be confused.
    void takenAt()
    {
        const CalibratorSettings image = patternImage(-1);
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 42));
        const QString named = m_dir->filePath(SettingsBackup::fileName(image.data(), when));
        // The seven characters cut off are the ending ".vrcimg". The new name ends in
        // "-042-12.vrcimg", the form save() uses when a name is taken.
        const QString suffixed = named.chopped(7) + QStringLiteral("-12.vrcimg");
        const QString userNamed = m_dir->filePath(QStringLiteral("before-repair.vrcimg"));
        // Has digits in the right places but no real moment: month 13, day 45, hour 25.
        const QString badStamp
            = m_dir->filePath(QStringLiteral("VRC-5-20241345-250000-000.vrcimg"));
        for (const QString &path : {named, suffixed, userNamed, badStamp})
            QVERIFY(writeFile(path, SettingsBackup::encode(image.data())));
        QCOMPARE(SettingsBackup::takenAt(named), when);
        QCOMPARE(SettingsBackup::takenAt(suffixed), when);
        // Names that carry no moment give the file's own time.
        QCOMPARE(SettingsBackup::takenAt(userNamed), QFileInfo(userNamed).lastModified());
        QCOMPARE(SettingsBackup::takenAt(badStamp), QFileInfo(badStamp).lastModified());
        QVERIFY(
            !SettingsBackup::takenAt(m_dir->filePath(QStringLiteral("missing.vrcimg"))).isValid());
    }

    void saveCreatesTheFolder()
    {
        const QString folder = m_dir->filePath(QStringLiteral("data/Kavrin/QX/backups"));
        QCOMPARE(SettingsBackup::folder(), folder);
        QVERIFY(!QFileInfo::exists(folder));

        const CalibratorSettings image = patternImage(-1);
        QString reason;
        const QString path = SettingsBackup::save(image.data(), &reason);
        QVERIFY2(!path.isEmpty(), qPrintable(reason));
        QCOMPARE(QFileInfo(path).absolutePath(), folder);
        static const QRegularExpression name(
            QStringLiteral("^VRC--1-\\d{8}-\\d{6}-\\d{3}\\.vrcimg$"));
        QVERIFY2(name.match(QFileInfo(path).fileName()).hasMatch(), qPrintable(path));
        QCOMPARE(readFile(path), SettingsBackup::encode(image.data()));
        // Nothing but the backup is left behind (no temporary or reserved file).
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    // Backups of the same moment never replace one another: every name of
    // the next seconds, with and without "-2", is taken beforehand, so the
    // save must go on to "-3".
    void takenNamesGetASuffix()
    {
        const CalibratorSettings image = patternImage(77);
        const QString folder = SettingsBackup::folder();
        QVERIFY(QDir().mkpath(folder));
        const QDateTime start = QDateTime::currentDateTime();
        // Names are precise to the millisecond, so two files for each of 3000 milliseconds make
        // 6000. Writing them uses up part of the window, since start is taken before the loop.
        constexpr int WindowMs = 3000;
        for (int ms = 0; ms < WindowMs; ++ms) {
            const QString taken
                = folder + u'/' + SettingsBackup::fileName(image.data(), start.addMSecs(ms));
            QVERIFY(writeFile(taken, "taken"));
            QVERIFY(writeFile(taken.chopped(7) + QStringLiteral("-2.vrcimg"), "taken"));
        }
        QString reason;
        const QString path = SettingsBackup::save(image.data(), &reason);
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY2(!path.isEmpty(), qPrintable(reason));
        QCOMPARE(readFile(path), SettingsBackup::encode(image.data()));
        const QStringList names = QDir(folder).entryList(QDir::Files);
        QCOMPARE(names.size(), 2 * WindowMs + 1);
        for (const QString &name : names) {
            if (folder + u'/' + name != path)
                QCOMPARE(readFile(folder + u'/' + name), QByteArray("taken"));
        }
        // The time read after the save bounds the one in its name. Past the window the plain name
        // may have been free, so no suffix can be expected; the checks above hold either way.
        if (after >= start.addMSecs(WindowMs))
            QSKIP("The save came after the names taken beforehand");
        QVERIFY2(path.endsWith(QStringLiteral("-3.vrcimg")), qPrintable(path));
    }

    void unwritableFolderGivesAReason()
    {
        // A regular file where a folder should be: mkdir fails, also for root.
        const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
        QVERIFY(writeFile(blocker, "file"));
        // Overrides the folder set by init(), so that save() would have to create folders below a
        // regular file.
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
        const CalibratorSettings image = patternImage();
        QString reason;
        QVERIFY(SettingsBackup::save(image.data(), &reason).isEmpty());
        QCOMPARE(reason,
                 QStringLiteral("The folder %1 cannot be created.")
                     .arg(QDir::toNativeSeparators(SettingsBackup::folder())));
        QCOMPARE(readFile(blocker), QByteArray("file"));
    }
};

VRC_TEST(TestSettingsBackup)
#include "tst_settingsbackup.moc"
