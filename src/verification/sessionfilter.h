#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// Which sessions a list of the results database holds. A field left empty
// (or invalid) does not filter.
struct SessionFilter
{
    // Pass and Fail: the verdict a session stands by (sessionVerdict()).
    // Open: the session still being taken.
    enum class Verdict { Any, Pass, Fail, Open };

    QString uutSerial; // exactly
    QString customer; // exactly
    QDateTime startedFrom; // at or after
    QDateTime startedBefore; // before
    Verdict verdict = Verdict::Any;
    // Only the sessions not yet on the lab's results server.
    bool pendingOnly = false;
};

// A session's place in the list, newest first (its start, then its id): a
// page goes on after the last session of the page before.
struct SessionKey
{
    QDateTime startedUtc;
    QUuid id;
};
