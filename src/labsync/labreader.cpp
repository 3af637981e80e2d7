#include "labsync/labreader.h"

#include "labserver/labcallclock.h"
#include "labsync/labsource.h"
#include "labsync/labthreads.h"
#include "verification/previoussession.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <memory>

namespace LabReader {
namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(LabReader)
};

// How often the window looks at the round trip under way.
constexpr std::chrono::milliseconds LookEvery {200};

// What a read left, and why it failed or went without the server.
template<typename Result> struct Outcome
{
    Result result {};
    QString error;
    QString outage;
};

// Runs `read` on a source opened in a new thread, then `answer` once in
// `context`'s thread: with what it left, or with an error as soon as one
// round trip to the server ran past its limit.
template<typename Result>
void run(const Access &access, QObject *context, std::function<QString(LabSource &, Result &)> read,
         std::function<void(const Outcome<Result> &)> answer)
{
    auto outcome = std::make_shared<Outcome<Result>>();
    auto clock = std::make_shared<LabCallClock>();
    QThread *thread = QThread::create([access, read, outcome, clock] {
        LabSource source;
        source.server.setCallClock(clock);
        if (!source.open(access.resultsPath, access.connInfo, &outcome->error))
            return;
        outcome->outage = source.outage;
        outcome->error = read(source, outcome->result);
    });
    // Gone with the context, or once it answered.
    auto *watch = new QObject(context);
    auto *look = new QTimer(watch);
    auto answered = std::make_shared<bool>(false);
    const auto once = [watch, answered, answer](const Outcome<Result> &o) {
        if (*answered)
            return;
        *answered = true;
        watch->deleteLater();
        answer(o);
    };
    QObject::connect(look, &QTimer::timeout, watch, [clock, once] {
        if (!clock->overdue())
            return;
        Outcome<Result> silent;
        silent.error = Tr::tr("The lab's results server does not answer.");
        once(silent);
    });
    QObject::connect(thread, &QThread::finished, watch, [outcome, once] { once(*outcome); });
    // A thread held by a silent server ends when the server answers or the
    // connection fails, or with the program.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    LabThreads::track(thread);
    look->start(LookEvery);
    thread->start();
}

} // namespace

void listSessions(const Access &access, const SessionFilter &filter,
                  const std::optional<SessionKey> &after, int limit, QObject *context,
                  PageDone done)
{
    using Page = QList<SessionSummary>;
    run<Page>(
        access, context,
        [filter, after, limit](LabSource &source, Page &page) {
            LabHistory &history = *source.history;
            return history.listSessions(filter, after, limit, page) ? QString()
                                                                    : history.lastError();
        },
        [done](const Outcome<Page> &o) { done(o.result, o.error, o.outage); });
}

void loadSession(const Access &access, const QUuid &id, QObject *context, SessionDone done)
{
    struct Found
    {
        std::optional<VerificationSession> session;
        QString bench;
    };
    run<Found>(
        access, context,
        [id](LabSource &source, Found &found) {
            LabHistory &history = *source.history;
            return history.loadSession(id, found.session, &found.bench) ? QString()
                                                                        : history.lastError();
        },
        [done](const Outcome<Found> &o) {
            // Not here, and the server that may hold it not reached: say why.
            const QString error = o.error.isEmpty() && !o.result.session ? o.outage : o.error;
            done(o.result.session, o.result.bench, error);
        });
}

void previousVerification(const Access &access, const VerificationSession &session,
                          QObject *context, PreviousDone done)
{
    using Previous = std::optional<VerificationSession>;
    run<Previous>(
        access, context,
        [session](LabSource &source, Previous &previous) {
            if (!source.outage.isEmpty())
                return source.outage;
            previous = ::previousVerification(*source.history, session);
            return QString();
        },
        [done](const Outcome<Previous> &o) { done(o.result, o.error); });
}

} // namespace LabReader
