// Records points into the open session of a results database, one after the
// other, and prints each number once it is committed; the store test kills it
// at an arbitrary moment and checks what survived.
#include "verification/resultsstore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    ResultsStore store;
    std::optional<VerificationSession> session;
    if (!store.open(QString::fromLocal8Bit(argv[1])) || !store.findOpenSession(session)
        || !session) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
        return 1;
    }
    for (qint64 i = 1;; ++i) {
        const QString reading = QString::number(1000 + i % 7);
        std::optional<VerificationPoint> p = evaluatePoint(*session, 1000, 1000 + i % 5, reading, 3,
                                                           QDateTime::currentDateTimeUtc());
        if (!p || !store.recordPoint(session->id, *p)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
            return 1;
        }
        std::printf("%d\n", p->number);
        std::fflush(stdout);
    }
}
