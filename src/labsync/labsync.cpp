/*
 * Runs one pusher in its own thread and keeps the status the window shows. configure() ends any
 * earlier pusher and starts a new one, whose reports come back by signal and are kept both as
 * shown and as last reported. A timer here reads the clock shared with the pusher, because a
 * pusher blocked in a call cannot report. When a call is overdue, NotAnswering covers the reported
 * status until the call ends or a new report comes.
 */
#include "labsync/labsync.h"

#include "labserver/labcallclock.h"
#include "labsync/labthreads.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(LabSync)
};

// How often the window looks at the push under way.
constexpr std::chrono::milliseconds LookEvery {500};
} // namespace

LabSync::LabSync(QObject *parent)
    : QObject(parent)
    , m_look(new QTimer(this))
{
    // The status crosses threads in queued signals, which need its type registered.
    qRegisterMetaType<LabSyncStatus>();
    m_look->setInterval(LookEvery);
    connect(m_look, &QTimer::timeout, this, &LabSync::lookAtThePush);
}

LabSync::~LabSync()
{
    stop();
}

void LabSync::configure(const QString &resultsPath, const QString &connInfo, PushPauses pauses)
{
    stop();
    m_status = {};
    if (connInfo.trimmed().isEmpty()) {
        emit statusChanged(m_status);
        return;
    }
    // Without a parent, since stop() may have to leave the thread running after this object is
    // gone.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("results server"));
    LabThreads::track(m_thread);
    auto *pusher = new OutboxPusher(resultsPath, connInfo, pauses);
    m_clock = std::make_shared<LabCallClock>();
    pusher->setCallClock(m_clock);
    // Moved before the thread starts, so that wake() on `started` already runs there.
    pusher->moveToThread(m_thread);
    m_pusher = pusher;
    connect(m_thread, &QThread::started, pusher, &OutboxPusher::wake);
    connect(m_thread, &QThread::finished, pusher, &QObject::deleteLater);
    connect(pusher, &OutboxPusher::statusChanged, this, [this](const LabSyncStatus &s) {
        m_pushed = s;
        m_status = s;
        emit statusChanged(s);
    });
    m_status.state = LabSyncStatus::State::Connecting;
    m_pushed = m_status;
    emit statusChanged(m_status);
    m_thread->start();
    m_look->start();
}

void LabSync::lookAtThePush()
{
    const bool silent = m_clock && m_clock->overdue();
    const bool told = m_status.state == LabSyncStatus::State::NotAnswering;
    // The call ended but the pusher has not reported since, so its last report is shown again.
    if (told && !silent) {
        // It answered at last: where the pusher stands again.
        m_status = m_pushed;
        emit statusChanged(m_status);
    }
    if (!silent || told)
        return;
    m_status.state = LabSyncStatus::State::NotAnswering;
    // The limit is turned from milliseconds to whole seconds: 20000 reads as 20 s.
    m_status.error = Tr::tr("The results server took the connection but has not answered for "
                            "%n s; the push waits for it.",
                            nullptr, int(m_clock->limit().count() / 1000));
    m_status.nextTry = QDateTime();
    emit statusChanged(m_status);
}

void LabSync::wake()
{
    // Queued, so that the push runs in the pusher's thread and not in the caller's.
    if (m_pusher)
        QMetaObject::invokeMethod(m_pusher, &OutboxPusher::wake, Qt::QueuedConnection);
}

void LabSync::entryQueued()
{
    if (!m_pusher)
        return;
    // The other states do not claim that all is sent, so they stay. With 2 refused, `unpushed`
    // becomes 3 and the status line shows 1 not yet sent.
    if (m_status.state == LabSyncStatus::State::AllSent) {
        m_status.state = LabSyncStatus::State::Sending;
        m_status.unpushed = m_status.refused + 1;
        emit statusChanged(m_status);
    }
    wake();
}

bool LabSync::stop(std::chrono::milliseconds timeout)
{
    m_look->stop();
    m_clock.reset();
    if (!m_thread)
        return true;
    if (m_pusher) {
        // Called directly: a queued call would be handled only after the running push had
        // returned.
        m_pusher->requestStop();
        disconnect(m_pusher, nullptr, this, nullptr);
    }
    // quit() takes effect once the pusher is back in its event loop, hence the request to stop
    // before it.
    m_thread->quit();
    const bool stopped = m_thread->wait(QDeadlineTimer(timeout));
    if (stopped) {
        delete m_thread;
    } else {
        // Destroying a running thread would end the process; it ends with it instead.
        qWarning("The results server does not answer; leaving its connection to end with the "
                 "program.");
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
    m_thread = nullptr;
    m_pusher = nullptr;
    return stopped;
}
