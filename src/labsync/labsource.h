#pragma once

#include "labserver/labstore.h"
#include "labsync/labhistory.h"
#include "verification/resultsstore.h"

#include <QString>

#include <memory>

// The history as a reader opens it (the window's history, vrc-cli's results
// commands): the bench's database and the lab's results server, both
// read-only, so that reading never makes or upgrades either. A server that
// cannot be used leaves the bench's own sessions to read, with `outage`
// saying why: an outage of the server never hides what this bench recorded.
struct LabSource
{
    ResultsStore local;
    LabStore server;
    std::unique_ptr<LabHistory> history;
    // Why the server that is set is not used; empty when it is, or none is set.
    QString outage;

    // Opens the database at `resultsPath` where it is there (a bench that
    // recorded nothing has none, and none is made), then the server
    // `connInfo` (none when empty), and the history over both. False, with
    // the reason in `*error`, only when the bench's database cannot be read.
    bool open(const QString &resultsPath, const QString &connInfo, QString *error);
};
