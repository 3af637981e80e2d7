#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The results database's schema, version by version, and the statements the
// store runs. Each statement takes its values bound, never spliced in.
namespace ResultsSchema {

// PRAGMA user_version of a database this program writes.
inline constexpr int Version = 1;

// The statements that bring a database of version `from - 1` to `from`
// (1: the first tables). Run in order, each list in one transaction.
QStringList migration(int from);

// Every query the store runs to read; a test checks that each is answered
// through an index, never by a table scan.
enum class Read {
    OpenSession,
    SessionById,
    SessionsOfUut,
    LatestOfUut,
    PointsOfSession,
    NextPointNumber
};
inline constexpr Read AllReads[]
    = {Read::OpenSession, Read::SessionById,     Read::SessionsOfUut,
       Read::LatestOfUut, Read::PointsOfSession, Read::NextPointNumber};
QString readQuery(Read which);

// The columns of `sessions` after `id`, in the order the store binds them.
extern const QStringList SessionColumns;
extern const QStringList PointColumns;

} // namespace ResultsSchema
