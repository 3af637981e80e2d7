#include "common/lockholder.h"

#include <QCoreApplication>
#include <QLockFile>

QString lockHolder(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    // A holder that has only just made the lock may not have named itself yet.
    if (!lock.getLockInfo(&pid, &host, &application))
        return QCoreApplication::translate("LockHolder", "another program");
    return QCoreApplication::translate("LockHolder", "%1 (process %2 on %3)")
        .arg(application.isEmpty() ? QCoreApplication::translate("LockHolder", "another program")
                                   : application)
        .arg(pid)
        .arg(host);
}
