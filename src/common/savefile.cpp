#include "common/savefile.h"

#include "common/platformfile.h"
#include "common/readfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Files the program writes are small; a larger old file in the way is not
// kept for a rollback of an in-place write.
constexpr qint64 MaxRollbackSize = 64 * 1024 * 1024;

bool namesAFolder(const QString &path)
{
    return QDir::fromNativeSeparators(path).endsWith(u'/');
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// A short write is carried on, so that the write that fails tells the
// system's reason (a full disk, the file size limit); Qt reports the bytes
// that did go out as a success.
bool writeAll(QFileDevice &file, const QByteArray &content)
{
    for (qint64 done = 0; done < content.size();) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return file.flush();
}

QString writeFailure(const QFileDevice &file)
{
    return file.error() != QFileDevice::NoError
        ? file.errorString()
        : QCoreApplication::translate("SaveFile", "Not every byte reached the disk.");
}

bool writeThrough(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered: QSaveFile::commit() reports success when its last flush
    // fails (a full disk), so every byte is handed over, and checked, here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    const auto abandon = [&](const QString &reason) {
        file.cancelWriting();
        return fail(error, reason);
    };
    if (!writeAll(file, content))
        return abandon(writeFailure(file));
    if (!PlatformFile::syncToDisk(file))
        return abandon(QCoreApplication::translate("SaveFile", "The data did not reach the disk."));
    if (file.size() != content.size())
        return abandon(QCoreApplication::translate("SaveFile", "Not every byte reached the disk."));
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace

bool saveWholeFile(const QString &path, const QByteArray &content, QString *error)
{
    if (path.isEmpty())
        return fail(error, QCoreApplication::translate("SaveFile", "No file name was given."));
    if (namesAFolder(path))
        return fail(error,
                    QCoreApplication::translate("SaveFile", "It names a folder, not a file."));
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(error, fileReadCause(FileRead::NotRegular));
    // Written in place when the folder takes no temporary file: the old bytes
    // are kept to put back should that write fail.
    QByteArray old;
    const bool inPlace = target.exists() && !QFileInfo(target.absolutePath()).isWritable();
    if (inPlace && readWholeFile(path, MaxRollbackSize, &old) != FileRead::Ok)
        return fail(error, fileReadCause(FileRead::CannotRead));
    if (writeThrough(path, content, error))
        return true;
    if (inPlace)
        writeThrough(path, old, nullptr);
    return false;
}

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    // A link that leads nowhere names something too: saving follows it.
    const bool plainNewName = !path.isEmpty() && !namesAFolder(path) && info.suffix().isEmpty()
        && !info.exists() && !info.isSymLink();
    return plainNewName ? path + u'.' + suffix : path;
}
