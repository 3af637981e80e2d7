#include "labsync/labreader.h"

#include "labserver/labstore.h"
#include "labsync/labhistory.h"

#include <QFileInfo>
#include <QThread>

#include <memory>

namespace LabReader {
namespace {

// Runs `read` on a history opened in a new thread, then `answer` in
// `context`'s thread with what it left.
template<typename Result>
void run(const Access &access, QObject *context,
         std::function<QString(LabHistory &, Result &)> read,
         std::function<void(const Result &, const QString &)> answer)
{
    auto result = std::make_shared<Result>();
    auto error = std::make_shared<QString>();
    QThread *thread = QThread::create([access, read, result, error] {
        ResultsStore local;
        // A bench that recorded nothing yet has no database to read, and gets none.
        if (QFileInfo::exists(access.resultsPath) && !local.open(access.resultsPath)) {
            *error = local.lastError();
            return;
        }
        LabStore server;
        if (!access.connInfo.isEmpty() && !server.open(access.connInfo)) {
            *error = server.lastError();
            return;
        }
        LabHistory history(local, &server, access.bench);
        *error = read(history, *result);
    });
    QObject::connect(thread, &QThread::finished, context,
                     [answer, result, error] { answer(*result, *error); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace

void listSessions(const Access &access, const SessionFilter &filter,
                  const std::optional<SessionKey> &after, int limit, QObject *context,
                  PageDone done)
{
    run<QList<SessionSummary>>(
        access, context,
        [filter, after, limit](LabHistory &history, QList<SessionSummary> &page) {
            return history.listSessions(filter, after, limit, page) ? QString()
                                                                    : history.lastError();
        },
        [done](const QList<SessionSummary> &page, const QString &error) { done(page, error); });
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
        [id](LabHistory &history, Found &found) {
            return history.loadSession(id, found.session, &found.bench) ? QString()
                                                                        : history.lastError();
        },
        [done](const Found &found, const QString &error) {
            done(found.session, found.bench, error);
        });
}

} // namespace LabReader
