#include "common/readfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Opens `path` for reading only when it is a regular file. On Unix the check
// is made on the opened descriptor (opened without blocking, so a pipe with
// no writer cannot hold us), so nothing can swap the file in between.
FileRead openRegular(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::NotFound : FileRead::CannotRead;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return S_ISREG(info.st_mode) ? FileRead::CannotRead : FileRead::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileRead::CannotRead;
    }
    return FileRead::Ok;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return FileRead::NotFound;
    if (!info.isFile())
        return FileRead::NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? FileRead::Ok : FileRead::CannotRead;
#endif
}

} // namespace

FileRead readWholeFile(const QString &path, qint64 maxSize, QByteArray *content)
{
    content->clear();
    QFile file;
    if (const FileRead opened = openRegular(path, file); opened != FileRead::Ok)
        return opened;
    if (file.size() > maxSize)
        return FileRead::TooLarge;
    // One byte past the limit tells a file that grew after its size was taken.
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return FileRead::CannotRead;
    if (bytes.size() > maxSize)
        return FileRead::TooLarge;
    *content = std::move(bytes);
    return FileRead::Ok;
}

QString fileReadCause(FileRead outcome)
{
    switch (outcome) {
    case FileRead::Ok:
        break;
    case FileRead::NotFound:
        return QCoreApplication::translate("FileRead", "There is no such file.");
    case FileRead::NotRegular:
        return QCoreApplication::translate("FileRead", "It is not a regular file.");
    case FileRead::CannotRead:
        return QCoreApplication::translate("FileRead", "The file cannot be read.");
    case FileRead::TooLarge:
        return QCoreApplication::translate("FileRead", "The file is too large.");
    }
    return {};
}
