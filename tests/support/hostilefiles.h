#pragma once

#include <QString>

#include <memory>

class QProcess;

// What the tests of full disks and special files need of the system. POSIX
// has both (hostilefiles_posix.cpp): a file size limit stands in for a full
// disk without root, and named pipes stand at paths. Windows has neither
// (hostilefiles_windows.cpp); the tests that need them skip there.
namespace HostileFiles {

bool canFillTheDisk();
// Named pipes, and devices such as /dev/zero and /dev/full, at paths.
bool canMakeFifos();
// Whether taking the write permission off a folder keeps this process from
// making files in it (not for root, and not on Windows).
bool canLockAFolder();
// A named pipe at `path`.
bool makeFifo(const QString &path);
// A device that a path names and that reads without end or at once: /dev/zero,
// or \\.\NUL on Windows.
QString devicePath();
// A full disk for a child process alone, as `ulimit -f` makes one: no file it
// writes may grow past `bytes`, and a write past that raises SIGXFSZ unless the
// program ignores it.
void fillTheDiskFor(QProcess &process, qint64 bytes);
// Runs the child as a user whom file permissions bind: this one, or
// "nobody" when this process is root; false where there is none (Windows).
bool runUnprivileged(QProcess &process);

} // namespace HostileFiles

// A full disk for this process: while one of these lives, no file may grow
// beyond `bytes`, and a write past that fails (EFBIG) instead of raising the
// signal that would end the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// In a test function: skips it where the system lacks what it needs.
#define VRC_SKIP_WITHOUT_FULL_DISK()                                                               \
    do {                                                                                           \
        if (!HostileFiles::canFillTheDisk())                                                       \
            QSKIP("No file size limit on this system to stand in for a full disk.");               \
    } while (false)
#define VRC_SKIP_WITHOUT_FIFOS()                                                                   \
    do {                                                                                           \
        if (!HostileFiles::canMakeFifos())                                                         \
            QSKIP("No named pipes or devices at paths on this system.");                           \
    } while (false)
