#pragma once

#include "common/readfile.h"

class QFile;
class QFileDevice;

// What reading and saving files asks of the system, one file per platform
// (platformfile_posix.cpp, platformfile_windows.cpp).
namespace PlatformFile {
// Opens `path` for reading only when it is a regular file.
FileRead openRegular(const QString &path, QFile &file);
// The bytes written to `file` reach the disk itself, not only the system's cache.
bool syncToDisk(QFileDevice &file);
} // namespace PlatformFile
