#include "common/platformfile.h"

#include <QFile>
#include <QFileInfo>

#include <io.h>

namespace PlatformFile {

FileRead openRegular(const QString &path, QFile &file)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileRead::NotFound;
    if (!info.isFile())
        return FileRead::NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? FileRead::Ok : FileRead::CannotRead;
}

bool syncToDisk(QFileDevice &file)
{
    // handle() is a C runtime descriptor here; _commit flushes its file's buffers.
    return ::_commit(file.handle()) == 0;
}

} // namespace PlatformFile
