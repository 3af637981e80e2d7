/*
 * Holds one constant table that ties a field's id to its part, its role, its column on the bench's
 * SQLite side and its table and type on the PostgreSQL server. The functions are filters over that
 * table and keep its row order, which thereby sets both the column lists and the byte order of an
 * encoded session record. A row's position must equal the number of its id; this is checked at
 * compile time, so that field() can index directly.
 */
#include "record/recordfields.h"

#include <iterator>

namespace {

using F = RecordFieldId;
using P = RecordPart;
using R = RecordRole;

// Names for the two flags of a row, the first for the SQLite column and the second for the
// server's. They may differ: finished_utc may be null on the bench but not on the server.
constexpr bool NotNull = true;
constexpr bool Null = false;

// The columns as resultsschema.cpp (after its last migration) and
// packaging/postgresql/schema.sql (with upgrade-2.sql) make them today.
constexpr RecordField Fields[] = {
    {F::SessionId, P::Session, R::Recorded, "id", "TEXT", NotNull, "sessions", "text", NotNull},
    {F::State, P::Session, R::Recorded, "state", "TEXT", NotNull, "sessions", "text", NotNull},
    {F::StartedUtc, P::Session, R::Recorded, "started_utc", "TEXT", NotNull, "sessions", "text",
     NotNull},
    // Open sessions never reach the server.
    {F::FinishedUtc, P::Session, R::Recorded, "finished_utc", "TEXT", Null, "sessions", "text",
     NotNull},
    {F::Operator, P::Session, R::Recorded, "operator", "TEXT", NotNull, "sessions", "text",
     NotNull},
    {F::LabName, P::Session, R::Recorded, "lab_name", "TEXT", NotNull, "sessions", "text", NotNull},
    {F::UutModel, P::Session, R::Recorded, "uut_model", "TEXT", NotNull, "sessions", "text",
     NotNull},
    {F::UutSerial, P::Session, R::Recorded, "uut_serial", "TEXT", NotNull, "sessions", "text",
     NotNull},
    {F::Customer, P::Session, R::Recorded, "customer", "TEXT", NotNull, "sessions", "text",
     NotNull},
    {F::TemperatureC, P::Session, R::Recorded, "temperature_c", "TEXT", NotNull, "sessions", "text",
     NotNull},
    {F::HumidityPercent, P::Session, R::Recorded, "humidity_percent", "TEXT", NotNull, "sessions",
     "text", NotNull},
    // Unsigned 32 bits: wider than PostgreSQL's integer.
    {F::VrcSerial, P::Session, R::Recorded, "vrc_serial", "INTEGER", NotNull, "sessions", "bigint",
     NotNull},
    {F::VrcType, P::Session, R::Recorded, "vrc_type", "INTEGER", NotNull, "sessions", "integer",
     NotNull},
    {F::VrcDesignation, P::Session, R::Recorded, "vrc_designation", "TEXT", NotNull, "sessions",
     "text", NotNull},
    {F::VrcFirmware, P::Session, R::Recorded, "vrc_firmware", "TEXT", NotNull, "sessions", "text",
     NotNull},
    {F::VrcImageSum, P::Session, R::Recorded, "vrc_image_sum", "INTEGER", NotNull, "sessions",
     "bigint", NotNull},
    // 'program' or 'manual': whether the slot is one.
    {F::Method, P::Session, R::Derived, "method", "TEXT", NotNull, "sessions", "text", NotNull},
    {F::ProgramSlot, P::Session, R::Recorded, "program_slot", "INTEGER", Null, "sessions",
     "integer", Null},
    {F::ProgramName, P::Session, R::Recorded, "program_name", "TEXT", Null, "sessions", "text",
     Null},
    {F::TolerancePercent, P::Session, R::Recorded, "tolerance_percent", "TEXT", NotNull, "sessions",
     "text", NotNull},
    {F::ToleranceDigits, P::Session, R::Recorded, "tolerance_digits", "INTEGER", NotNull,
     "sessions", "integer", NotNull},
    {F::UncertaintyPercent, P::Session, R::Recorded, "uncertainty_percent", "TEXT", NotNull,
     "sessions", "text", NotNull},
    {F::DecisionRule, P::Session, R::Recorded, "decision_rule", "TEXT", NotNull, "sessions", "text",
     NotNull},
    // The server's sessions are never changed: a withdrawal is a row of its own.
    {F::WithdrawnUtc, P::Session, R::Recorded, "withdrawn_utc", "TEXT", Null, "withdrawals", "text",
     NotNull},
    {F::WithdrawalReason, P::Session, R::Recorded, "withdrawal_reason", "TEXT", Null, "withdrawals",
     "text", NotNull},
    {F::Bench, P::Session, R::ServerOnly, "bench", "", Null, "sessions", "text", NotNull},
    {F::PointCount, P::Session, R::Derived, "point_count", "", Null, "sessions", "integer",
     NotNull},
    {F::LabAddress, P::Session, R::Recorded, "lab_address", "TEXT", Null, "sessions", "text", Null},
    {F::EventCount, P::Session, R::Derived, "event_count", "", Null, "sessions", "integer",
     NotNull},

    {F::PointSessionId, P::Point, R::Derived, "session_id", "TEXT", NotNull, "points", "text",
     NotNull},
    {F::PointNumber, P::Point, R::Recorded, "number", "INTEGER", NotNull, "points", "integer",
     NotNull},
    {F::VoltageV, P::Point, R::Recorded, "voltage_v", "INTEGER", Null, "points", "integer", Null},
    {F::Nominal10k, P::Point, R::Recorded, "nominal_10k", "INTEGER", NotNull, "points", "bigint",
     NotNull},
    {F::ReadingText, P::Point, R::Recorded, "reading_text", "TEXT", NotNull, "points", "text",
     NotNull},
    {F::ReadingUnitPower, P::Point, R::Recorded, "reading_unit_power", "INTEGER", NotNull, "points",
     "integer", NotNull},
    {F::ReadingOhms, P::Point, R::Recorded, "reading_ohms", "REAL", NotNull, "points",
     "double precision", NotNull},
    {F::ErrorPercent, P::Point, R::Recorded, "error_percent", "REAL", NotNull, "points",
     "double precision", NotNull},
    {F::LimitPercent, P::Point, R::Recorded, "limit_percent", "REAL", NotNull, "points",
     "double precision", NotNull},
    {F::Pass, P::Point, R::Recorded, "pass", "INTEGER", NotNull, "points", "integer", NotNull},
    {F::Struck, P::Point, R::Recorded, "struck", "INTEGER", NotNull, "points", "integer", NotNull},
    {F::TakenUtc, P::Point, R::Recorded, "taken_utc", "TEXT", NotNull, "points", "text", NotNull},
    {F::PointSource, P::Point, R::Recorded, "source", "TEXT", Null, "points", "text", Null},
    {F::PointProgramSlot, P::Point, R::Recorded, "program_slot", "INTEGER", Null, "points",
     "integer", Null},
    {F::PointProgramName, P::Point, R::Recorded, "program_name", "TEXT", Null, "points", "text",
     Null},
    {F::StruckUtc, P::Point, R::Recorded, "struck_utc", "TEXT", Null, "points", "text", Null},
    {F::StruckReason, P::Point, R::Recorded, "struck_reason", "TEXT", Null, "points", "text", Null},
    {F::StruckBy, P::Point, R::Recorded, "struck_by", "TEXT", Null, "points", "text", Null},

    {F::EventSessionId, P::Event, R::Derived, "session_id", "TEXT", NotNull, "session_events",
     "text", NotNull},
    {F::EventNumber, P::Event, R::Recorded, "number", "INTEGER", NotNull, "session_events",
     "integer", NotNull},
    {F::EventKind, P::Event, R::Recorded, "kind", "TEXT", NotNull, "session_events", "text",
     NotNull},
    {F::EventAtUtc, P::Event, R::Recorded, "at_utc", "TEXT", NotNull, "session_events", "text",
     NotNull},
    {F::EventDetail, P::Event, R::Recorded, "detail", "TEXT", NotNull, "session_events", "text",
     NotNull},
};

// field() indexes the table by id.
constexpr bool inIdOrder()
{
    // Compares each row's id with its position, so a row that is moved, doubled or left out in the
    // middle stops the build.
    for (std::size_t i = 0; i < std::size(Fields); ++i) {
        if (std::size_t(Fields[i].id) != i)
            return false;
    }
    return true;
}
// The loop sees just the rows that exist, so a missing last row would pass it; the size check
// catches that. It takes EventDetail as the last id: one added after it must take its place here
// as well as get a row.
static_assert(inIdOrder() && std::size(Fields) == std::size_t(RecordFieldId::EventDetail) + 1);

} // namespace

namespace RecordFields {

// Copies the rows of one part in table order. sqliteColumns() and recorded() narrow this list
// further.
QList<RecordField> of(RecordPart part)
{
    QList<RecordField> out;
    for (const RecordField &f : Fields) {
        if (f.part == part)
            out.append(f);
    }
    return out;
}

// The reference points into the constant table and stays valid for the whole run. There is no
// range check: the id must be one of the enum's values.
const RecordField &field(RecordFieldId id)
{
    return Fields[std::size_t(id)];
}

// The table by part. It does not tell where the server keeps a column: withdrawn_utc belongs to
// the session part, yet its server table is "withdrawals". Field also uses these names in its
// error messages.
QString tableName(RecordPart part)
{
    switch (part) {
    case RecordPart::Session:
        return QStringLiteral("sessions");
    case RecordPart::Point:
        return QStringLiteral("points");
    case RecordPart::Event:
        return QStringLiteral("session_events");
    }
    // Reached by a value that is none of the three above; gives a null string.
    return QString();
}

// The part's columns in table order, less those that exist on the server alone, such as bench,
// which has no SQLite type in its row.
QStringList sqliteColumns(RecordPart part)
{
    QStringList out;
    for (const RecordField &f : of(part)) {
        if (f.onBench())
            out.append(f.name());
    }
    return out;
}

// Selects by the server's table, not by part, because the session part is spread over two of them:
// "withdrawals" gives withdrawn_utc and withdrawal_reason, and "sessions" gives the others. An
// unknown table gives an empty list.
QStringList serverColumns(const QString &table)
{
    QStringList out;
    for (const RecordField &f : Fields) {
        if (QLatin1String(f.serverTable) == table)
            out.append(f.name());
    }
    return out;
}

// The fields that go into a record's bytes, in the order they go in: encode() writes by this list
// and decode() reads by it. Moving a row, or changing its role to or from Recorded, therefore
// changes the bytes and the SHA-256 of every record. An event has five rows, but its session_id is
// derived, so four are recorded: number, kind, at_utc and detail.
QList<RecordField> recorded(RecordPart part)
{
    QList<RecordField> out;
    for (const RecordField &f : of(part)) {
        if (f.role == RecordRole::Recorded)
            out.append(f);
    }
    return out;
}

} // namespace RecordFields
