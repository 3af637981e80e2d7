#pragma once

#include "labserver/labstore.h"
#include "labsync/labsyncstatus.h"
#include "verification/resultsstore.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

// The pauses between attempts when the server cannot be reached: doubling
// from `first` up to `longest`; and how often an idle pusher looks for
// entries queued by another process.
struct PushPauses
{
    std::chrono::milliseconds first {2000};
    std::chrono::milliseconds longest {std::chrono::minutes(5)};
    std::chrono::milliseconds idleLook {std::chrono::seconds(5)};
};

// Pushes the bench's outbox to the lab's results server, oldest entry
// first, one at a time: a session, then its withdrawal. Lives in a thread of
// its own with its own connections to both databases, so nothing here ever
// holds up a window. An entry is marked pushed only after the server
// committed it, so a push cut short is repeated, and the server takes a
// repeated one as already there. The server records the entries as the
// bench of the login that connects.
class OutboxPusher : public QObject
{
    Q_OBJECT

public:
    OutboxPusher(const QString &resultsPath, const QString &connInfo, PushPauses pauses = {});
    ~OutboxPusher() override;

    // Before the first push: the clock that marks each round trip to the
    // server, for another thread to tell a server that does not answer.
    void setCallClock(std::shared_ptr<LabCallClock> clock);

    // From any thread: the push under way ends with its entry, and no other begins.
    void requestStop() { m_stopping = true; }

    // Pushes everything waiting now, in the calling thread, and returns
    // whether the outbox is empty (refused entries aside); for vrc-cli.
    bool pushNow();
    const LabSyncStatus &status() const { return m_status; }

public slots:
    // Something was queued, or the server may be back: push now.
    void wake();

signals:
    void statusChanged(const LabSyncStatus &status);

private:
    enum class Outcome { Empty, Stopped, Failed };
    Outcome pushQueue();
    // One entry; false with the server's failure when it was not pushed.
    bool pushItem(const OutboxItem &item, QString *error, bool *refuse);
    bool openLocal();
    // A push that did not reach the server is noted on the entry it was for.
    void noteUnreached(const QString &error);
    void waitAfterFailure(const QString &error);
    void report(LabSyncStatus::State state, const QString &error = QString());

    QString m_resultsPath;
    QString m_connInfo;
    PushPauses m_pauses;
    ResultsStore m_local;
    LabStore m_server;
    QTimer m_timer;
    int m_failures = 0;
    bool m_busy = false;
    std::atomic<bool> m_stopping {false};
    LabSyncStatus m_status;
};
