/*
 * Holds at most one lock file at a time, together with the id of the session it stands for. take()
 * moves a lock into the member only once it is locked, so a set pointer means a held lock, and
 * release() clears lock and id together.
 */
#include "verification/sessionlock.h"

#include "common/lockholder.h"

#include <QDir>
#include <QLockFile>

SessionLock::SessionLock() = default;

SessionLock::~SessionLock()
{
    release();
}

QString SessionLock::pathFor(const QString &databasePath, const QUuid &session)
{
    return databasePath + u'.' + session.toString(QUuid::WithoutBraces) + QLatin1String(".lock");
}

bool SessionLock::take(const QString &databasePath, const QUuid &session, QString *why,
                       bool *heldElsewhere)
{
    if (heldElsewhere)
        *heldElsewhere = false;
    // Taking the same session again is no new attempt: trying a second QLockFile on that path
    // would fail against the program's own lock.
    if (holds(session))
        return true;
    // The former session is given up before the attempt, so a failed take leaves no lock held.
    release();
    auto lock = std::make_unique<QLockFile>(pathFor(databasePath, session));
    // Held for the whole session; only a holder that no longer runs gives it up.
    lock->setStaleLockTime(0);
    if (lock->tryLock()) {
        m_lock = std::move(lock);
        m_session = session;
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        if (heldElsewhere)
            *heldElsewhere = true;
        *why = tr("it is being recorded by %1").arg(lockHolder(*lock));
    } else {
        *why = tr("its lock %1 cannot be made beside the results database")
                   .arg(QDir::toNativeSeparators(pathFor(databasePath, session)));
    }
    return false;
}

void SessionLock::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_session = QUuid();
}

bool SessionLock::holds(const QUuid &session) const
{
    return m_lock && m_session == session;
}
