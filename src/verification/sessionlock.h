#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUuid>

#include <memory>

class QLockFile;

// An open session belongs to the program that holds its lock: a file beside
// the results database, named after the session. The lock ends with its
// holder, also when the holder crashes (a lock whose process no longer
// runs is taken over), so a session left open by a program that ended is
// free for the next one to take up, while a session another window is
// recording is left to it.
class SessionLock
{
    Q_DECLARE_TR_FUNCTIONS(SessionLock)

public:
    SessionLock();
    ~SessionLock();
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

    // "<database>.<session id>.lock".
    static QString pathFor(const QString &databasePath, const QUuid &session);

    // Takes the lock of `session` (giving up any held before): true when this
    // program holds it now. False with `*why` naming the program that holds
    // it, or saying why it cannot be taken (`*heldElsewhere` tells which).
    bool take(const QString &databasePath, const QUuid &session, QString *why,
              bool *heldElsewhere = nullptr);
    void release();
    bool holds(const QUuid &session) const;

private:
    std::unique_ptr<QLockFile> m_lock;
    QUuid m_session;
};
