#include "labsync/labsync.h"

#include <QDebug>
#include <QThread>

LabSync::LabSync(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<LabSyncStatus>();
}

LabSync::~LabSync()
{
    stop();
}

void LabSync::configure(const QString &resultsPath, const QString &connInfo, const QString &bench,
                        PushPauses pauses)
{
    stop();
    m_status = {};
    if (connInfo.trimmed().isEmpty()) {
        emit statusChanged(m_status);
        return;
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("results server"));
    auto *pusher = new OutboxPusher(resultsPath, connInfo, bench, pauses);
    pusher->moveToThread(m_thread);
    m_pusher = pusher;
    connect(m_thread, &QThread::started, pusher, &OutboxPusher::wake);
    connect(m_thread, &QThread::finished, pusher, &QObject::deleteLater);
    connect(pusher, &OutboxPusher::statusChanged, this, [this](const LabSyncStatus &s) {
        m_status = s;
        emit statusChanged(s);
    });
    m_status.state = LabSyncStatus::State::Connecting;
    emit statusChanged(m_status);
    m_thread->start();
}

void LabSync::wake()
{
    if (m_pusher)
        QMetaObject::invokeMethod(m_pusher, &OutboxPusher::wake, Qt::QueuedConnection);
}

bool LabSync::stop(std::chrono::milliseconds timeout)
{
    if (!m_thread)
        return true;
    if (m_pusher) {
        m_pusher->requestStop();
        disconnect(m_pusher, nullptr, this, nullptr);
    }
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
