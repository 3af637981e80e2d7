#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every stored field of a session, its points and its events, declared once:
// its column, how the bench's SQLite database and the lab's PostgreSQL
// server declare it, and whether it belongs to the canonical record
// (recordcodec.h). The order is the record's; each database's own column
// order is this order with the columns it lacks left out.

enum class RecordPart { Session, Point, Event };

enum class RecordFieldId {
    // sessions
    SessionId,
    State,
    StartedUtc,
    FinishedUtc,
    Operator,
    LabName,
    UutModel,
    UutSerial,
    Customer,
    TemperatureC,
    HumidityPercent,
    VrcSerial,
    VrcType,
    VrcDesignation,
    VrcFirmware,
    VrcImageSum,
    Method,
    ProgramSlot,
    ProgramName,
    TolerancePercent,
    ToleranceDigits,
    UncertaintyPercent,
    DecisionRule,
    WithdrawnUtc,
    WithdrawalReason,
    Bench,
    PointCount,
    LabAddress,
    EventCount,
    // points
    PointSessionId,
    PointNumber,
    VoltageV,
    Nominal10k,
    ReadingText,
    ReadingUnitPower,
    ReadingOhms,
    ErrorPercent,
    LimitPercent,
    Pass,
    Struck,
    TakenUtc,
    PointSource,
    PointProgramSlot,
    PointProgramName,
    StruckUtc,
    StruckReason,
    StruckBy,
    // session_events
    EventSessionId,
    EventNumber,
    EventKind,
    EventAtUtc,
    EventDetail,
};

// What a stored value is to the record: kept in it, following from other
// fields (method from the slot, a point's session from its session, the
// server's counts), or the server's own (the login that pushed it).
enum class RecordRole { Recorded, Derived, ServerOnly };

struct RecordField
{
    RecordFieldId id;
    RecordPart part;
    RecordRole role;
    const char *column;
    // As the SQLite DDL declares it ("TEXT", "INTEGER", "REAL"); empty where
    // the bench does not keep it.
    const char *sqliteType;
    bool sqliteNotNull;
    // The server's table, usually the part's own; a withdrawal is a row of
    // its own there. Empty where the server does not keep it.
    const char *serverTable;
    // As information_schema.columns names it ("text", "integer", "bigint",
    // "double precision").
    const char *serverType;
    bool serverNotNull;

    QString name() const { return QString::fromLatin1(column); }
    bool onBench() const { return *sqliteType != '\0'; }
    bool onServer() const { return *serverTable != '\0'; }
};

namespace RecordFields {

// Every field of `part`, in order.
QList<RecordField> of(RecordPart part);
const RecordField &field(RecordFieldId id);

// The part's table in both databases: sessions, points, session_events.
QString tableName(RecordPart part);

// The columns of the part's table on the bench, in its order (the sessions'
// id first).
QStringList sqliteColumns(RecordPart part);
// The columns of `table` on the server, in its order, for the fields this
// table declares (a withdrawal's key and bench are its own).
QStringList serverColumns(const QString &table);
// The fields of the canonical record, in its order.
QList<RecordField> recorded(RecordPart part);

} // namespace RecordFields
