#pragma once

#include "labsync/labsyncstatus.h"
#include "labsync/outboxpusher.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class LabCallClock;
class QThread;
class QTimer;

// The bench's side of the lab's results server: a pusher in a thread of its
// own. Everything here returns at once; the status arrives by signal, and
// says so when a push waits on a server that stopped answering.
class LabSync : public QObject
{
    Q_OBJECT

public:
    explicit LabSync(QObject *parent = nullptr);
    // Stops as stop() does.
    ~LabSync() override;

    // Pushes the outbox of the results database at `resultsPath` to the
    // server `connInfo` names; an empty `connInfo` stops pushing.
    void configure(const QString &resultsPath, const QString &connInfo, PushPauses pauses = {});
    // Something may have been queued: push it now rather than at the next look.
    void wake();
    // An entry was just queued: until the pusher has taken it, the status no
    // longer says all is sent.
    void entryQueued();
    // Asks the pusher to stop after its current entry and waits at most
    // `timeout`. False when it is still held by a server that does not
    // answer: its thread is then left to end with the process (the entry is
    // pushed again next time).
    bool stop(std::chrono::milliseconds timeout = std::chrono::seconds(3));
    const LabSyncStatus &status() const { return m_status; }

signals:
    void statusChanged(const LabSyncStatus &status);

private:
    // The pusher's round trip ran past its limit: told once, until the
    // pusher reports again.
    void lookAtThePush();

    QThread *m_thread = nullptr;
    QTimer *m_look = nullptr;
    std::shared_ptr<LabCallClock> m_clock;
    QPointer<OutboxPusher> m_pusher;
    LabSyncStatus m_status;
    LabSyncStatus m_pushed; // as the pusher last reported it
};
