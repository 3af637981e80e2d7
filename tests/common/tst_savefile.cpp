/*
 * Exercises saving a whole file, adding a default suffix to a save name, and reading a whole file
 * up to a size limit, all on real paths in temporary folders. A save is judged by its return
 * value, its error text and what the folder holds afterwards, so a refusal also has to leave the
 * disk as it was. Slots ending in _data supply the rows for the slot of the same name. Where the
 * system cannot imitate a full disk or make pipes, the tests concerned are skipped rather than
 * failed.
 */
#include "common/readfile.h"
#include "common/savefile.h"
#include "hostilefiles.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <system_error>

namespace {
// An empty file and one that cannot be opened both give an empty array, so a test that must tell
// them apart has to check for existence as well.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses QFile directly, so the set-up does not depend on the code under test. WriteOnly truncates,
// which lets each row write the same file again. A failing QVERIFY here returns from this helper
// only: the test is marked as failed, but its caller runs on.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

// One temporary folder serves the whole object, so tests that use it pick names of their own;
// tests that count or list entries make a fresh folder for each row.
class TestSaveFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void savesWhole()
    {
        // 100003 bytes whose end differs from the filler, so a lost or shifted tail shows in the
        // comparison.
        const QByteArray content = QByteArray(100000, 'a') + "end";
        QString error;
        QVERIFY(saveWholeFile(path(QStringLiteral("whole.bin")), content, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(contentOf(path(QStringLiteral("whole.bin"))), content);
    }

    // A disk that fills up during the save: the save fails, says why, and the
    // file it would have replaced keeps every byte; no half file is left.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("existing");
        // Bytes a file may grow to. The content saved is 5000 bytes, so 4999 makes the save fail
        // at its very last byte.
        QTest::addColumn<int>("room");
        QTest::newRow("new file, no room at all") << false << 0;
        QTest::newRow("new file, room for a part") << false << 1000;
        QTest::newRow("over a file, no room at all") << true << 0;
        QTest::newRow("over a file, room for a part") << true << 1000;
        QTest::newRow("over a file, room for all but the last byte") << true << 4999;
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, existing);
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target.qx"));
        const QByteArray old("the old content\n");
        if (existing)
            writePlain(target, old);
        QString error;
        // Starts as true, so the check below passes only if the save itself reported failure.
        bool saved = true;
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // The full disk is imitated by a cap on file size, which is why the expected reason is
            // EFBIG and not the one for a disk without space. The block limits the life of this
            // object to the save.
            const FileSizeLimit full {qint64(room)};
            saved = saveWholeFile(target, QByteArray(5000, 'n'), &error);
        }
        QVERIFY(!saved);
        // The system's own reason, also after a write that took only a part.
        QCOMPARE(error, QString::fromStdString(std::generic_category().message(EFBIG)));
        QCOMPARE(QFileInfo::exists(target), existing);
        if (existing)
            QCOMPARE(contentOf(target), old);
        // Hidden files are counted too, so a temporary file with a leading dot would not go
        // unnoticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
    }

    // A pipe or a device is never replaced by a regular file, nor written into.
    void specialTargetsAreRefused()
    {
        const QString fifo = path(QStringLiteral("target.fifo"));
        VRC_SKIP_WITHOUT_FIFOS();
        QVERIFY(HostileFiles::makeFifo(fifo));
        // A pipe, a character device and a folder must be refused with the same text, the one a
        // read gives for a target that is not a regular file.
        for (const QString &target : {fifo, QStringLiteral("/dev/full"), m_dir.path()}) {
            QString error;
            QVERIFY2(!saveWholeFile(target, "data", &error), qPrintable(target));
            QCOMPARE(error, fileReadCause(FileRead::NotRegular));
        }
        // A save that wrote a new file and renamed it over the target would have turned these into
        // regular files, even if it reported failure.
        QFileInfo device(QStringLiteral("/dev/full"));
        QVERIFY(device.exists() && !device.isFile());
        QVERIFY(!QFileInfo(fifo).isFile());
    }

    // The default suffix goes on a new plain name only; any other name is
    // kept as given, then saved or refused as what it names.
    void namesToSave_data()
    {
        QTest::addColumn<QString>("name"); // "@" stands for a folder of its own
        QTest::addColumn<QString>("file"); // what withDefaultSuffix makes of it
        QTest::addColumn<QString>("refusal"); // empty when it is saved
        const QString notRegular = fileReadCause(FileRead::NotRegular);
        QTest::newRow("new plain name") << "@/new"
                                        << "@/new.csv"
                                        << "";
        QTest::newRow("new name with a suffix") << "@/new.txt"
                                                << "@/new.txt"
                                                << "";
        QTest::newRow("existing file without a suffix") << "@/plain"
                                                        << "@/plain"
                                                        << "";
        // QFileInfo::exists() is false for a link whose target does not exist, so a test for
        // existence alone would take this for a new name and add the suffix.
        QTest::newRow("link to nothing") << "@/link"
                                         << "@/link"
                                         << "";
        QTest::newRow("existing folder") << "@/folder"
                                         << "@/folder" << notRegular;
        // Refused for its trailing slash: no folder "new" exists, and the text differs from the
        // one for an existing folder named without a slash.
        QTest::newRow("folder's name") << "@/new/"
                                       << "@/new/"
                                       << "It names a folder, not a file.";
        QTest::newRow("existing folder's name") << "@/folder/"
                                                << "@/folder/"
                                                << "It names a folder, not a file.";
        QTest::newRow("device") << HostileFiles::devicePath() << HostileFiles::devicePath()
                                << notRegular;
        QTest::newRow("empty") << ""
                               << ""
                               << "No file name was given.";
    }

    void namesToSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        writePlain(dir.filePath(QStringLiteral("plain")), "old");
        const QString link = dir.filePath(QStringLiteral("link"));
        // The link is made for its own row only, as the condition stops at the tag in the others.
        // A call that succeeds without producing a symbolic link skips the row too.
        if (QByteArray(QTest::currentDataTag()).startsWith("link")
            && !(QFile::link(dir.filePath(QStringLiteral("nowhere")), link)
                 && QFileInfo(link).isSymLink()))
            QSKIP("No symbolic links here.");
        if (name == HostileFiles::devicePath())
            VRC_SKIP_WITHOUT_FIFOS();
        name.replace(u'@', dir.path());
        file.replace(u'@', dir.path());
        // Taken after the set-up, so a refused save must leave exactly these names. The System
        // flag adds entries such as pipes and broken links, which would otherwise be left out.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System);

        QCOMPARE(withDefaultSuffix(name, QStringLiteral("csv")), file);
        QString error;
        // One column decides both checks: with an empty refusal the save must return true and
        // leave the error empty.
        QCOMPARE(saveWholeFile(file, "data", &error), refusal.isEmpty());
        QCOMPARE(error, refusal);
        if (refusal.isEmpty())
            QCOMPARE(contentOf(file), QByteArray("data"));
        else
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), before);
        // Holds for the rows that name the folder as well: nothing may be saved inside it under
        // some other name.
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }

    void reads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("outcome");
        // The file has ten bytes and the limit is inclusive: 10 lets it through, 9 does not.
        QTest::newRow("within the limit") << "ten.bin" << qint64(10) << int(FileRead::Ok);
        QTest::newRow("one byte over") << "ten.bin" << qint64(9) << int(FileRead::TooLarge);
        QTest::newRow("missing") << "missing.bin" << qint64(10) << int(FileRead::NotFound);
        // Joined to the temporary folder's path, "." names that folder itself.
        QTest::newRow("a folder") << "." << qint64(10) << int(FileRead::NotRegular);
        QTest::newRow("a named pipe") << "pipe" << qint64(10) << int(FileRead::NotRegular);
        QTest::newRow("a device") << HostileFiles::devicePath() << qint64(10)
                                  << int(FileRead::NotRegular);
    }

    void reads()
    {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(int, outcome);
        writePlain(path(QStringLiteral("ten.bin")), "0123456789");
        const QString fifo = path(QStringLiteral("pipe"));
        if (name == QLatin1String("pipe")) {
            VRC_SKIP_WITHOUT_FIFOS();
            if (!QFileInfo::exists(fifo))
                QVERIFY(HostileFiles::makeFifo(fifo));
        }
        const bool device = name == HostileFiles::devicePath();
        const QString file = device ? name : path(name);
        // Old content in the buffer shows that a failed read empties it instead of leaving it as
        // it was.
        QByteArray content("stale");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(int(readWholeFile(file, limit, &content)), outcome);
        // A pipe without a writer would hold the caller until someone writes.
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(content, outcome == int(FileRead::Ok) ? QByteArray("0123456789") : QByteArray());
        QCOMPARE(fileReadCause(FileRead(outcome)).isEmpty(), outcome == int(FileRead::Ok));
    }
};

VRC_TEST(TestSaveFile)
#include "tst_savefile.moc"
