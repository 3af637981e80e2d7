#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

struct SessionFilter;
struct SessionKey;

// The results database's schema, version by version, and the statements the
// store runs. Each statement takes its values bound, never spliced in.
namespace ResultsSchema {

// PRAGMA user_version of a database this program writes.
inline constexpr int Version = 4;

// The statements that bring a database of version `from - 1` to `from`
// (1: the first tables; 2: the indexes of the history list; 3: the outbox
// of the lab's results server; 4: the laboratory's address, each point's
// source and striking out, a session's events, an open session per window).
// Run in order, each list in one transaction.
QStringList migration(int from);

// Every query the store runs to read; a test checks that each is answered
// through an index, never by a table scan.
enum class Read {
    OpenSessions,
    SessionById,
    SessionsOfUut,
    LatestOfUut,
    PointsOfSession,
    NextPointNumber,
    EventsOfSession,
    NextEventNumber,
    SessionsByIdRange,
    NextInOutbox,
    OutboxCounts,
    LastRefusal,
    SessionPushed
};
inline constexpr Read AllReads[]
    = {Read::OpenSessions,      Read::SessionById,     Read::SessionsOfUut,   Read::LatestOfUut,
       Read::PointsOfSession,   Read::NextPointNumber, Read::EventsOfSession, Read::NextEventNumber,
       Read::SessionsByIdRange, Read::NextInOutbox,    Read::OutboxCounts,    Read::LastRefusal,
       Read::SessionPushed};
QString readQuery(Read which);

// One page of the list of sessions, newest first, as `filter` selects them
// (only which of its fields are set counts here). The values are bound in
// this order: each filter that is set (UUT serial, customer, start from,
// start before), the key the page continues after (start, id), the limit.
// Each row holds a session's columns as readQuery() gives them, then its
// verdict: 'pass', 'fail' or NULL, as sessionVerdict() decides it, from the
// points' index; then `extraColumns`. The sessions are read from
// `relation` (the lab's server reads a view of the same columns). The
// filter's pendingOnly needs the bench's outbox.
QString listQuery(const SessionFilter &filter, const QString &relation = QStringLiteral("sessions"),
                  const QStringList &extraColumns = {});
// The values listQuery(filter) binds, in its order: the page after `after`
// (from the newest when none), at most `limit` sessions.
QVariantList listValues(const SessionFilter &filter, const std::optional<SessionKey> &after,
                        int limit);

// The two values Read::SessionsByIdRange binds for the ids whose 32 hex
// digits begin with `hexPrefix` (1 to 32 hex digits, either case); none
// for anything else.
std::optional<std::pair<QString, QString>> idRange(const QString &hexPrefix);

// A column of the bench's database for listQuery(): whether the session is
// not yet on the lab's server (open, or unpushed in the outbox).
QString pendingColumn();

// The columns of `sessions` after `id`, of `points` and of
// `session_events`, in the order the store binds them.
extern const QStringList SessionColumns;
extern const QStringList PointColumns;
extern const QStringList EventColumns;

// The tables of a database of this version; a file holding any other is
// another program's.
extern const QStringList Tables;

} // namespace ResultsSchema
