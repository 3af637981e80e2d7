#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct SessionFilter;

// The results database's schema, version by version, and the statements the
// store runs. Each statement takes its values bound, never spliced in.
namespace ResultsSchema {

// PRAGMA user_version of a database this program writes.
inline constexpr int Version = 2;

// The statements that bring a database of version `from - 1` to `from`
// (1: the first tables; 2: the indexes of the history list). Run in order,
// each list in one transaction.
QStringList migration(int from);

// Every query the store runs to read; a test checks that each is answered
// through an index, never by a table scan.
enum class Read {
    OpenSession,
    SessionById,
    SessionsOfUut,
    LatestOfUut,
    PointsOfSession,
    NextPointNumber,
    SessionsByIdRange
};
inline constexpr Read AllReads[]
    = {Read::OpenSession,     Read::SessionById,     Read::SessionsOfUut,    Read::LatestOfUut,
       Read::PointsOfSession, Read::NextPointNumber, Read::SessionsByIdRange};
QString readQuery(Read which);

// One page of the list of sessions, newest first, as `filter` selects them
// (only which of its fields are set counts here). The values are bound in
// this order: each filter that is set (UUT serial, customer, start from,
// start before), the key the page continues after (start, id), the limit.
// Each row holds a session's columns as readQuery() gives them, then its
// verdict: 'pass', 'fail' or NULL, as sessionVerdict() decides it, from the
// points' index; then `extraColumns`. The sessions are read from
// `relation` (the lab's server reads a view of the same columns).
QString listQuery(const SessionFilter &filter, const QString &relation = QStringLiteral("sessions"),
                  const QStringList &extraColumns = {});

// The columns of `sessions` after `id`, in the order the store binds them.
extern const QStringList SessionColumns;
extern const QStringList PointColumns;

} // namespace ResultsSchema
