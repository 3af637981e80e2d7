#include "common/platformfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFile {

// The check is made on the opened descriptor (opened without blocking, so a
// pipe with no writer cannot hold us), so nothing can swap the file in between.
FileRead openRegular(const QString &path, QFile &file)
{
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
}

bool syncToDisk(QFileDevice &file)
{
    // Some file systems cannot sync at all; only a failed write-back counts.
    return ::fsync(file.handle()) == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace PlatformFile
