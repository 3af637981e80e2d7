/*
 * Checks that SettingsStore::write() stores a batch of values so that both the file and the
 * QSettings object passed in show them, and that a failed write changes neither. Each test first
 * puts a value into the file with QSettings and syncs it, then writes through the store and
 * compares.
 */
#include "common/settingsstore.h"
#include "hostilefiles.h"
#include "testmain.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void writesAndTheSettingsObjectSeesIt()
    {
        const QString path = m_dir.filePath(QStringLiteral("written.conf"));
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Other/kept"), QStringLiteral("as it was"));
        settings.sync();
        QString error;
        QVERIFY(SettingsStore::write(
            settings,
            {{QStringLiteral("/Settings/lang"), 1},
             {QStringLiteral("/Service/passwordSalt"), QStringLiteral("c2FsdA==")}},
            &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(settings.value(QStringLiteral("/Settings/lang")).toInt(), 1);
        // The value that was in the file before and is not part of the batch must survive the
        // write.
        QCOMPARE(settings.value(QStringLiteral("Other/kept")).toString(),
                 QStringLiteral("as it was"));
        const QSettings reread(path, QSettings::IniFormat);
        QCOMPARE(reread.value(QStringLiteral("/Service/passwordSalt")).toString(),
                 QStringLiteral("c2FsdA=="));
        QCOMPARE(reread.value(QStringLiteral("Other/kept")).toString(),
                 QStringLiteral("as it was"));
    }

    // QSettings alone leaves an empty file and reports no error here.
    void fullDiskLeavesTheFileAsItWas()
    {
        const QString path = m_dir.filePath(QStringLiteral("full.conf"));
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Service/passwordDigest"), QString(60, u'd'));
        // Without this the value could still be waiting in memory, and there would be no old file
        // to compare with.
        settings.sync();
        const QByteArray before = contentOf(path);
        // The digest alone is 60 characters, so a larger file proves that the set-up reached the
        // disk.
        QVERIFY(before.size() > 60);
        QString error;
        bool written = true;
        {
            VRC_SKIP_WITHOUT_FULL_DISK();
            // The cap is the present size: the old content just fits, but not with the 40
            // characters of salt added.
            const FileSizeLimit full {qint64(before.size())};
            written = SettingsStore::write(
                settings, {{QStringLiteral("Service/passwordSalt"), QString(40, u's')}}, &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(contentOf(path), before);
        // The object must not offer a value that never reached the file.
        QVERIFY(!settings.contains(QStringLiteral("Service/passwordSalt")));
    }
};

VRC_TEST(TestSettingsStore)
#include "tst_settingsstore.moc"
