/*
 * Sends the outbox entries to the server one at a time and marks each as pushed or refused in the
 * bench's database. wake() starts a run of pushQueue(), which opens what is not yet open and goes
 * on until the queue is empty, a step fails or a stop is asked for. One single-shot timer brings
 * the next run: after the idle pause when all went well, after a growing pause when it failed.
 * Each stage passes through report(), which signals only a changed status.
 */
#include "labsync/outboxpusher.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {
constexpr qint64 ReportEveryMs = 100;
} // namespace

OutboxPusher::OutboxPusher(const QString &resultsPath, const QString &connInfo, PushPauses pauses)
    : m_resultsPath(resultsPath)
    , m_connInfo(connInfo)
    , m_pauses(pauses)
    , m_timer(this) // moves with the pusher to its thread
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &OutboxPusher::wake);
}

OutboxPusher::~OutboxPusher() = default;

void OutboxPusher::setCallClock(std::shared_ptr<LabCallClock> clock)
{
    m_server.setCallClock(std::move(clock));
}

// True also when there is no database yet, so a caller must still check m_local.isOpen().
bool OutboxPusher::openLocal()
{
    if (m_local.isOpen())
        return true;
    // Nothing recorded yet: nothing to push, and no database made for it;
    // looked for again at the next wake.
    if (!ResultsStore::isThere(m_resultsPath))
        return true;
    // Only marks entries: a mark lost to a power cut is a repeated push.
    m_local.relaxCommits();
    return m_local.open(m_resultsPath);
}

void OutboxPusher::report(LabSyncStatus::State state, const QString &error)
{
    LabSyncStatus s;
    s.state = state;
    s.error = error;
    OutboxCounts counts;
    // With the database closed or the count failing, both counts stay 0. The caller's error comes
    // first; the newest refusal is shown only when there is none.
    if (m_local.isOpen() && m_local.outboxCounts(counts)) {
        s.unpushed = counts.unpushed;
        s.refused = counts.refused;
        if (s.error.isEmpty() && counts.refused > 0)
            m_local.lastRefusal(s.error);
    }
    // Reads the running timer, so waitAfterFailure() starts it before it reports.
    if (state == LabSyncStatus::State::Waiting)
        s.nextTry = QDateTime::currentDateTimeUtc().addMSecs(m_timer.remainingTime());
    if (s == m_status)
        return;
    m_status = s;
    emit statusChanged(s);
}

void OutboxPusher::wake()
{
    // A wake while a push runs (from a message box's loop, say) is the push's own.
    if (m_busy || m_stopping)
        return;
    m_busy = true;
    m_timer.stop();
    const Outcome outcome = pushQueue();
    m_busy = false;
    if (m_stopping)
        return;
    // After a failure waitAfterFailure() has already set the timer; starting it here would replace
    // the growing pause.
    if (outcome != Outcome::Failed)
        m_timer.start(m_pauses.idleLook);
}

bool OutboxPusher::pushNow()
{
    return pushQueue() == Outcome::Empty;
}

void OutboxPusher::waitAfterFailure(const QString &error)
{
    ++m_failures;
    // The pause doubles with each failure in a row, up to the longest: from 5 s with a longest of
    // 60 s it goes 5, 10, 20, 40, 60. The shift stops at 20 so that it stays within an int however
    // long the failures go on.
    const std::chrono::milliseconds doubled = m_pauses.first * (1 << std::min(m_failures - 1, 20));
    const std::chrono::milliseconds pause = std::min(doubled, m_pauses.longest);
    m_timer.start(pause);
    report(LabSyncStatus::State::Waiting, error);
}

// No entry was tried when the server could not be opened, so the reason is noted on the one that
// would have gone next.
void OutboxPusher::noteUnreached(const QString &error)
{
    std::optional<OutboxItem> item;
    if (m_local.nextInOutbox(item) && item)
        m_local.noteFailedPush(item->seq, error);
}

OutboxPusher::Outcome OutboxPusher::pushQueue()
{
    if (!openLocal()) {
        waitAfterFailure(m_local.lastError());
        return Outcome::Failed;
    }
    if (!m_server.isOpen()) {
        report(LabSyncStatus::State::Connecting);
        if (!m_server.open(m_connInfo)) {
            noteUnreached(m_server.lastError());
            waitAfterFailure(m_server.lastError());
            return Outcome::Failed;
        }
    }
    // Checked only after the server was opened, so that a bench with nothing recorded still shows
    // whether its server can be reached.
    if (!m_local.isOpen()) {
        m_failures = 0;
        report(LabSyncStatus::State::AllSent);
        return Outcome::Empty;
    }
    QElapsedTimer sinceReport;
    while (!m_stopping) {
        std::optional<OutboxItem> item;
        if (!m_local.nextInOutbox(item)) {
            waitAfterFailure(m_local.lastError());
            return Outcome::Failed;
        }
        if (!item) {
            m_failures = 0;
            report(LabSyncStatus::State::AllSent);
            return Outcome::Empty;
        }
        // Counting the outbox after every entry would cost more than the entry.
        if (!sinceReport.isValid() || sinceReport.hasExpired(ReportEveryMs)) {
            report(LabSyncStatus::State::Sending);
            sinceReport.start();
        }
        QString error;
        bool refuse = false;
        // Taken before the push, so the mark carries the time the attempt began.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (pushItem(*item, &error, &refuse)) {
            // The server has the entry by now; if the mark fails, it stays in the queue and is
            // pushed again after the pause.
            if (!m_local.markPushed(item->seq, now)) {
                waitAfterFailure(m_local.lastError());
                return Outcome::Failed;
            }
            m_failures = 0;
        } else if (refuse) {
            // A refusal is final for this entry alone: once it is marked, the loop goes on to the
            // next.
            if (!m_local.markRefused(item->seq, error, now)) {
                waitAfterFailure(m_local.lastError());
                return Outcome::Failed;
            }
        } else {
            // The entry stays unmarked and the run ends here, so later entries do not overtake it.
            m_local.noteFailedPush(item->seq, error);
            waitAfterFailure(error);
            return Outcome::Failed;
        }
    }
    return Outcome::Stopped;
}

// Three results: true when the server took the item, false with `*refuse` set when trying again
// cannot help, and false alone when it may. `*refuse` is written only on some paths, so the caller
// must set it to false first.
bool OutboxPusher::pushItem(const OutboxItem &item, QString *error, bool *refuse)
{
    std::optional<VerificationSession> session;
    // A failed read is not a refusal: the session may be readable at the next attempt.
    if (!m_local.loadSession(item.session, session)) {
        *error = m_local.lastError();
        return false;
    }
    if (!session) {
        *refuse = true;
        *error = tr("The session %1 is not in this bench's results database.")
                     .arg(item.session.toString(QUuid::WithoutBraces));
        return false;
    }
    bool ok = false;
    if (item.kind == OutboxItem::Kind::Session) {
        ok = m_server.pushSession(*session);
    } else {
        // A withdrawal goes only onto this bench's own session on the server.
        bool sessionThere = false;
        if (!m_local.sessionPushed(item.session, sessionThere)) {
            *error = m_local.lastError();
            return false;
        }
        if (!sessionThere) {
            *refuse = true;
            *error = tr("The withdrawal of session %1 is not sent: the session itself was "
                        "refused by the server.")
                         .arg(item.session.toString(QUuid::WithoutBraces));
            return false;
        }
        ok = m_server.pushWithdrawal(session->id, session->withdrawnUtc, session->withdrawalReason);
    }
    // Of the server's failures only a conflict refuses the item; after any other it is tried
    // again.
    if (ok)
        return true;
    *error = m_server.lastError();
    *refuse = m_server.lastFailure() == LabStore::Failure::Conflict;
    return false;
}
