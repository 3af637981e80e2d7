#pragma once

#include "labsync/labsource.h"
#include "verification/resultsstore.h"

#include <QString>

#include <optional>

class Cli;
struct VerificationSession;

// The results the subcommands read: this bench's database and, with a
// results server, every bench's sessions there (LabHistory); both read-only.
using ResultsSource = LabSource;

// What the results subcommands share: the results database, and the one
// session that an ID typed by the user names. A subcommand that works on one
// session checks its ID with idDigits() before anything is opened, then
// calls loadSession().
namespace ResultsLookup {

// The hex digits (lower case) that begin the UUID of the session `id`
// names: a report number, "VR-" and the first 10 hex digits of the UUID in
// either case, or at least 4 hex digits of the UUID with or without its
// dashes and braces. None when `id` is neither.
std::optional<QString> idDigits(const QString &id);
// The refusal of an ID that is neither, for a usage error.
QString notAnId(const QString &command, const QString &id);

// Opens the results database at its default path, read-only, and the results
// server when one is configured (Cli::resultsServer()): ExitOk, with the
// database left closed when there is none yet (nothing was recorded on this
// computer), so that reading it creates none; ExitFailed after the store's
// sentence when it cannot be opened. A server that cannot be used leaves this
// bench's own sessions, and a note for the end (Cli::setNote()).
int openSource(Cli &cli, ResultsSource &source);

// The session `id` names, with its points, from the database at its default
// path, or from the results server (opened into `source`). ExitOk, or
// ExitFailed after one line: no session matches, or several do (how many).
int loadSession(Cli &cli, ResultsSource &source, const QString &id, VerificationSession &session);

} // namespace ResultsLookup
