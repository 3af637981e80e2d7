/*
 * Keeps a mutex-guarded list of threads that does not own them: the weak pointers turn null when a
 * thread is destroyed, and track() drops those.
 */
#include "labsync/labthreads.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace LabThreads {
namespace {
QMutex mutex;
QList<QPointer<QThread>> threads;
} // namespace

void track(QThread *thread)
{
    const QMutexLocker lock(&mutex);
    threads.removeAll(nullptr);
    threads.append(thread);
}

bool waitForAll(std::chrono::milliseconds timeout)
{
    // One deadline for all: of 3 s, a first thread taking 2 s leaves 1 s for the rest.
    const QDeadlineTimer deadline(timeout);
    QList<QPointer<QThread>> now;
    {
        // Copied so that track() is not blocked during the wait.
        const QMutexLocker lock(&mutex);
        now = threads;
    }
    bool all = true;
    for (const QPointer<QThread> &thread : std::as_const(now)) {
        if (thread && !thread->wait(deadline))
            all = false;
    }
    return all;
}

} // namespace LabThreads
