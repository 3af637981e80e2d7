// A second program on a results database, for the store's tests.
//
// record PATH [CONNINFO]: records points into the open session one after the
// other and prints each number once it is committed; after every few points
// it opens the database a second and a third time in this process and closes
// them again, as the window's history does, and with CONNINFO it pushes to
// that results server from a thread of its own, as the window does. The test
// kills it at an arbitrary moment and checks what survived.
//
// read PATH: opens the database read-only and prints how many sessions and
// points it holds, or the store's error on stderr (status 1).
#include "labsync/labsync.h"
#include "verification/resultsstore.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int record(const QString &path, const QString &server)
{
    LabSync sync;
    if (!server.isEmpty())
        sync.configure(path, server);
    ResultsStore store;
    QList<VerificationSession> open;
    if (!store.open(path) || !store.openSessions(open) || open.size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
        return 1;
    }
    const VerificationSession session = open.first();
    for (qint64 i = 1;; ++i) {
        const QString reading = QString::number(1000 + i % 7);
        std::optional<VerificationPoint> p = evaluatePoint(session, 1000, 1000 + i % 5, reading, 3,
                                                           QDateTime::currentDateTimeUtc());
        if (!p || !store.recordPoint(session.id, *p)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
            return 1;
        }
        std::printf("%d\n", p->number);
        std::fflush(stdout);
        if (i % 4 == 0) {
            ResultsStore pusher;
            ResultsStore reader;
            QList<VerificationSession> found;
            if (!pusher.open(path) || !reader.open(path, ResultsStore::Mode::ReadOnly)
                || !reader.openSessions(found)) {
                std::fprintf(stderr, "%s %s\n", qPrintable(pusher.lastError()),
                             qPrintable(reader.lastError()));
                return 1;
            }
        }
    }
}

int read(const QString &path)
{
    ResultsStore store;
    QList<SessionSummary> page;
    if (!store.open(path, ResultsStore::Mode::ReadOnly)
        || !store.listSessions({}, std::nullopt, ResultsStore::MaxPage, page)) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
        return 1;
    }
    qsizetype points = 0;
    for (const SessionSummary &row : std::as_const(page)) {
        std::optional<VerificationSession> whole;
        if (!store.loadSession(row.session.id, whole) || !whole) {
            std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
            return 1;
        }
        points += whole->points.size();
    }
    std::printf("%lld sessions, %lld points\n", qint64(page.size()), qint64(points));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 4)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("record"))
        return record(path, argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (mode == QLatin1String("read"))
        return read(path);
    return 2;
}
