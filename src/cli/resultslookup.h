#pragma once

#include <QString>

#include <optional>

class Cli;
class ResultsStore;
struct VerificationSession;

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

// Opens the results database at its default path: ExitOk with `store` open;
// ExitOk with it left closed when there is no database yet (nothing was
// recorded on this computer), so that reading it creates none; ExitFailed
// after the store's sentence when it cannot be opened.
int openStore(Cli &cli, ResultsStore &store);

// The session `id` names, with its points, from the database at its default
// path (opened into `store`). ExitOk, or ExitFailed after one line: no
// session matches, or several do (how many).
int loadSession(Cli &cli, ResultsStore &store, const QString &id, VerificationSession &session);

} // namespace ResultsLookup
