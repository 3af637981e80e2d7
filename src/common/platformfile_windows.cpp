#include "common/platformfile.h"

#include <QFile>
#include <QFileInfo>

#include <io.h>
#include <windows.h>

namespace PlatformFile {

// As on POSIX, the check is made on the opened handle: a device (\\.\NUL,
// COM1, a named pipe) is not always told from a file by QFileInfo.
FileRead openRegular(const QString &path, QFile &file)
{
    const QFileInfo info(path);
    if (info.isDir())
        return FileRead::NotRegular;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return info.exists() ? FileRead::CannotRead : FileRead::NotFound;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        file.close();
        return FileRead::NotRegular;
    }
    return FileRead::Ok;
}

bool syncToDisk(QFileDevice &file)
{
    // handle() is a C runtime descriptor here; _commit flushes its file's buffers.
    return ::_commit(file.handle()) == 0;
}

} // namespace PlatformFile
