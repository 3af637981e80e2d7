#include "hostilefiles.h"

// Windows has no per-process file size limit and no named pipes at paths of
// the file system (its devices are at \\.\ paths); the tests that need them skip
// (HostileFiles::can...).
namespace HostileFiles {

bool canFillTheDisk()
{
    return false;
}

bool canMakeFifos()
{
    return false;
}

QString devicePath()
{
    return QStringLiteral("//./NUL");
}

bool canLockAFolder()
{
    return false;
}

bool makeFifo(const QString &)
{
    return false;
}

void fillTheDiskFor(QProcess &, qint64) { }

bool runUnprivileged(QProcess &)
{
    return false;
}

} // namespace HostileFiles

struct FileSizeLimit::Saved
{
};

FileSizeLimit::FileSizeLimit(qint64) { }

FileSizeLimit::~FileSizeLimit() = default;
