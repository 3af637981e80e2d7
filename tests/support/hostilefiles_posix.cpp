/*
 * Makes full disks, named pipes and unprivileged children with POSIX calls. What concerns a child
 * is set in the modifier that QProcess runs between fork and exec, so this process stays as it
 * was. FileSizeLimit does change this process, and its destructor puts the saved state back.
 */
#include "hostilefiles.h"

#include <QFile>
#include <QProcess>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HostileFiles {

bool canFillTheDisk()
{
    return true;
}

bool canMakeFifos()
{
    return true;
}

QString devicePath()
{
    return QStringLiteral("/dev/zero");
}

bool canLockAFolder()
{
    // Root passes over folder permissions, so the effective user decides.
    return ::geteuid() != 0;
}

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool runUnprivileged(QProcess &process)
{
    if (::geteuid() != 0)
        return true;
    process.setChildProcessModifier([] {
        constexpr uid_t Nobody = 65534;
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(126);
    });
    return true;
}

void fillTheDiskFor(QProcess &process, qint64 bytes)
{
    process.setChildProcessModifier([limit = rlim_t(bytes)] {
        // As a shell's ulimit leaves it: the program must ignore the signal itself.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit full {};
        ::getrlimit(RLIMIT_FSIZE, &full);
        // Only the soft limit is lowered; the hard one stays.
        full.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &full);
    });
}

} // namespace HostileFiles

struct FileSizeLimit::Saved
{
    rlimit limit {};
    void (*handler)(int) = nullptr;
};

FileSizeLimit::FileSizeLimit(qint64 bytes)
    : m_saved(std::make_unique<Saved>())
{
    ::getrlimit(RLIMIT_FSIZE, &m_saved->limit);
    // Ignored before the limit drops, so no write can meet the limit with the signal still deadly.
    m_saved->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved->limit;
    limited.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved->limit);
    std::signal(SIGXFSZ, m_saved->handler);
}
