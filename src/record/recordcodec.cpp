/*
 * Turns a verification session into canonical bytes, and such bytes back into a session. Both
 * directions walk the lists that RecordFields::recorded() gives, so the field table alone sets the
 * order of the fields. encode() asks sessionValue(), pointValue() and eventValue() for a field's
 * bytes and frames them with put(). decode() lets Reader undo the framing and Field parse the
 * value, which the matching set function stores. The parsing is looser than the format: what
 * settles it is that the parsed session, encoded again, must equal the input byte for byte.
 */
#include "record/recordcodec.h"

#include "record/recordfields.h"

#include <QCryptographicHash>
#include <QLocale>

#include <cmath>
#include <limits>

namespace RecordCodec {

namespace {

using F = RecordFieldId;
// A field's bytes, or none for an absent value.
using Value = std::optional<QByteArray>;

// Kept without the version number, so that decode() can tell a record of another version from
// bytes that are no record at all.
const QByteArray Magic = QByteArrayLiteral("vrc-record/");

// The store's words, kept here too: a record's bytes may never follow a
// change of the program's names.
const char *const StateNames[] = {"open", "finished", "abandoned", "withdrawn"};

// An empty string gives zero bytes, not an absent value: put() writes it as "0:".
QByteArray text(const QString &s)
{
    return s.toUtf8();
}

// Wide enough for the unsigned 32-bit serial and image sum, which would turn negative in an int. A
// bool arrives here as 0 or 1.
QByteArray number(qint64 v)
{
    return QByteArray::number(v);
}

// The shortest text that reads back to the same double: 0.1 gives "0.1", not a row of 17 digits. A
// fixed precision would either lose bits or add noise.
QByteArray real(double v)
{
    // Qt writes -0 as "0": the sign is kept by hand.
    if (v == 0 && std::signbit(v))
        return QByteArrayLiteral("-0");
    return QString::number(v, 'g', QLocale::FloatingPointShortest).toLatin1();
}

// Converted to UTC before it is formatted, so that one instant gives the same bytes from any zone:
// 14:09 at +01:00 is written as 13:09 with a Z. An invalid time is absent.
Value time(const QDateTime &t)
{
    if (!t.isValid())
        return std::nullopt;
    return t.toUTC().toString(Qt::ISODateWithMs).toLatin1();
}

// The inverse of setSession(), id by id: a recorded field needs a case in both. An id without a
// case here is written as "-", and setSession() then refuses it.
Value sessionValue(const VerificationSession &s, F id)
{
    switch (id) {
    case F::SessionId:
        return s.id.toString(QUuid::WithoutBraces).toLatin1();
    case F::State:
        // The state's number is the index into StateNames, and setSession() casts the index back.
        // The order of the enum and of the names must therefore stay in step.
        return QByteArray(StateNames[int(s.state)]);
    case F::StartedUtc:
        return time(s.startedUtc);
    case F::FinishedUtc:
        return time(s.finishedUtc);
    case F::Operator:
        return text(s.operatorName);
    case F::LabName:
        return text(s.labName);
    case F::UutModel:
        return text(s.uutModel);
    case F::UutSerial:
        return text(s.uutSerial);
    case F::Customer:
        return text(s.customer);
    case F::TemperatureC:
        return text(s.temperatureC);
    case F::HumidityPercent:
        return text(s.humidityPercent);
    case F::VrcSerial:
        return number(s.vrcSerial);
    case F::VrcType:
        return number(s.vrcType);
    case F::VrcDesignation:
        return text(s.vrcDesignation);
    case F::VrcFirmware:
        return text(s.vrcFirmware);
    case F::VrcImageSum:
        return number(s.vrcImageSum);
    // Values that mean nothing in the session's state are absent, as the
    // stores keep them: a session read back gives the bytes it was stored with.
    case F::ProgramSlot:
        // The bytes are wrapped in Value because std::nullopt and a QByteArray have no common type
        // for the conditional. time() returns a Value already and needs no wrapping.
        return s.isManual() ? std::nullopt : Value(number(s.programSlot));
    case F::ProgramName:
        return s.isManual() ? std::nullopt : Value(text(s.programName));
    case F::TolerancePercent:
        return text(s.tolerancePercent);
    case F::ToleranceDigits:
        return number(s.toleranceDigits);
    case F::UncertaintyPercent:
        return text(s.uncertaintyPercent);
    case F::DecisionRule:
        return text(s.decisionRule);
    case F::WithdrawnUtc:
        return s.state == SessionState::Withdrawn ? time(s.withdrawnUtc) : std::nullopt;
    case F::WithdrawalReason:
        return s.state == SessionState::Withdrawn ? Value(text(s.withdrawalReason)) : std::nullopt;
    case F::LabAddress:
        return s.labAddress ? Value(text(*s.labAddress)) : std::nullopt;
    default:
        break;
    }
    return std::nullopt;
}

bool program(const VerificationPoint &p)
{
    return p.source == PointSource::Program;
}

// Struck with its time: what the stores keep the details of.
bool struck(const VerificationPoint &p)
{
    return p.struck && p.struckUtc.isValid();
}

// The inverse of setPoint(). It writes a point's details by what the point is, not by what its
// members happen to hold, so leftovers in a member that does not apply never reach the bytes.
Value pointValue(const VerificationPoint &p, F id)
{
    switch (id) {
    case F::PointNumber:
        return number(p.number);
    case F::VoltageV:
        return p.voltageV ? Value(number(*p.voltageV)) : std::nullopt;
    case F::Nominal10k:
        return number(p.nominal10k);
    case F::ReadingText:
        return text(p.readingText);
    case F::ReadingUnitPower:
        return number(p.readingUnitPower);
    case F::ReadingOhms:
        return real(p.readingOhms);
    case F::ErrorPercent:
        return real(p.errorPercent);
    case F::LimitPercent:
        return real(p.limitPercent);
    case F::Pass:
        return number(p.pass);
    // The flag is written as it is, while the three strike details also need a valid time: a point
    // struck without one gives "1:1" here and "-" for each detail.
    case F::Struck:
        return number(p.struck);
    case F::TakenUtc:
        return time(p.takenUtc);
    case F::PointSource:
        switch (p.source) {
        case PointSource::Program:
            return QByteArrayLiteral("program");
        case PointSource::Entry:
            return QByteArrayLiteral("entry");
        // Leaves the inner switch and ends as absent; setPoint() then leaves the source at its
        // default.
        case PointSource::Unknown:
            break;
        }
        return std::nullopt;
    case F::PointProgramSlot:
        return program(p) ? Value(number(p.programSlot)) : std::nullopt;
    case F::PointProgramName:
        return program(p) ? Value(text(p.programName)) : std::nullopt;
    case F::StruckUtc:
        return struck(p) ? time(p.struckUtc) : std::nullopt;
    case F::StruckReason:
        return struck(p) ? Value(text(p.struckReason)) : std::nullopt;
    case F::StruckBy:
        return struck(p) ? Value(text(p.struckBy)) : std::nullopt;
    default:
        break;
    }
    return std::nullopt;
}

Value eventValue(const SessionEvent &e, F id)
{
    switch (id) {
    case F::EventNumber:
        return number(e.number);
    case F::EventKind:
        // The one kind setEvent() reads back, so the event's own kind is not consulted. A second
        // kind needs a change in both places.
        return QByteArrayLiteral("resumed");
    case F::EventAtUtc:
        return time(e.atUtc);
    case F::EventDetail:
        return text(e.detail);
    default:
        break;
    }
    return std::nullopt;
}

// Frames one value: "open" becomes "4:open", an empty text "0:" and an absent one "-", each with a
// newline after it. The length counts bytes, not characters: a lone Ω is two bytes in UTF-8 and
// starts with "2:".
void put(QByteArray &out, const Value &v)
{
    if (v) {
        out += QByteArray::number(v->size());
        out += ':';
        out += *v;
    } else {
        out += '-';
    }
    out += '\n';
}

// Reads one part's fields into `T` through `set`; the reasons it gives
// name the field.
class Reader
{
public:
    // Keeps a reference and no copy: the bytes must outlive the reader. In decode() they are the
    // caller's record.
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype pos() const { return m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    // Moves on only when the expected bytes are there; otherwise the position stays where it was.
    // Input shorter than the expected bytes is a mismatch too.
    bool skip(const QByteArray &expected)
    {
        if (!m_bytes.mid(m_pos, expected.size()).startsWith(expected))
            return false;
        m_pos += expected.size();
        return true;
    }

    // One field; false with the reason in `why`.
    bool field(Value &out, QString &why)
    {
        // Remembered for the messages, which name the byte where the field began, not the one
        // where reading stopped.
        const qsizetype start = m_pos;
        const qsizetype size = m_bytes.size();
        // A length starts with a digit, so a "-" in this place can mean nothing but an absent
        // value.
        if (m_pos < size && m_bytes.at(m_pos) == '-') {
            ++m_pos;
            out.reset();
        } else {
            qint64 length = 0;
            int digits = 0;
            // Stops at nine digits, so the length stays below 1,000,000,000 and cannot overflow. A
            // second digit after a 0 is a leading zero: "0:" passes, "07:" is refused.
            while (m_pos < size && m_bytes.at(m_pos) >= '0' && m_bytes.at(m_pos) <= '9') {
                // Beyond MaxBytes' digits the record is malformed anyway.
                if (++digits > 9 || (digits == 2 && length == 0)) {
                    why = QStringLiteral("a malformed length at byte %1").arg(start);
                    return false;
                }
                length = length * 10 + (m_bytes.at(m_pos++) - '0');
            }
            // Comes before the next look at a byte, which would otherwise be read past the end
            // when the input stops within its length.
            if (m_pos >= size) {
                why = QStringLiteral("it ends early at byte %1").arg(m_pos);
                return false;
            }
            if (digits == 0 || m_bytes.at(m_pos) != ':') {
                why = QStringLiteral("a malformed field at byte %1").arg(start);
                return false;
            }
            ++m_pos;
            // Checked before the value is taken, because mid() would quietly return fewer bytes
            // than the length promises.
            if (length > size - m_pos) {
                why = QStringLiteral("it ends early: %1 bytes of a field at byte %2")
                          .arg(length)
                          .arg(start);
                return false;
            }
            out = m_bytes.mid(m_pos, length);
            m_pos += length;
        }
        if (m_pos >= size) {
            why = QStringLiteral("it ends early at byte %1").arg(m_pos);
            return false;
        }
        // The value was taken by its length, so a newline inside a text is already behind and is
        // not mistaken for this one.
        if (m_bytes.at(m_pos) != '\n') {
            why = QStringLiteral("no line end after the field at byte %1").arg(start);
            return false;
        }
        ++m_pos;
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

// Parses what a field holds. Only the shapes of values are checked here:
// decode() then asks for the one canonical spelling by encoding again.
class Field
{
public:
    // Both arguments are kept by reference and must outlive the object; readPart() holds them for
    // the length of one loop step.
    Field(const RecordField &f, const Value &v)
        : m_field(f)
        , m_value(v)
    {
    }

    QString why() const { return m_why; }
    // A failed parse still returns some value, so the result counts only while this is true.
    // readPart() asks after every field.
    bool ok() const { return m_why.isEmpty(); }

    // For fields that must be there: "-" records a failure. optionalText() below accepts it and
    // keeps it apart from an empty text.
    QString text() { return present() ? QString::fromUtf8(*m_value) : QString(); }
    std::optional<QString> optionalText()
    {
        if (!m_value)
            return std::nullopt;
        return QString::fromUtf8(*m_value);
    }

    // A value out of range is recorded as a failure but still returned, so the callers' casts to
    // narrower types may cut it. That does no harm, since readPart() refuses the record before the
    // value is used.
    qint64 integer(qint64 min, qint64 max)
    {
        if (!present())
            return 0;
        bool ok = false;
        const qint64 v = m_value->toLongLong(&ok);
        if (!ok || v < min || v > max)
            fail("not an integer in its range");
        return v;
    }
    // Absence is no failure here; a value that is present must still fit an int.
    std::optional<int> optionalInt()
    {
        if (!m_value)
            return std::nullopt;
        return int(integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    int integer()
    {
        return int(integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    double real()
    {
        if (!present())
            return 0;
        // The counterpart of the sign that real() above writes by hand.
        if (*m_value == "-0")
            return -0.0;
        bool ok = false;
        const double v = QString::fromLatin1(*m_value).toDouble(&ok);
        if (!ok)
            fail("not a number");
        return v;
    }

    // An absent value is recorded by present(), and the return tests the optional again so that an
    // empty one is not dereferenced.
    bool boolean()
    {
        if (present() && *m_value != "0" && *m_value != "1")
            fail("neither 0 nor 1");
        return m_value && *m_value == "1";
    }

    // An absent time is an invalid one.
    QDateTime time()
    {
        if (!m_value)
            return QDateTime();
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(*m_value), Qt::ISODateWithMs);
        if (!t.isValid())
            fail("not a time");
        return t;
    }

    // Which of `names` it is.
    int oneOf(std::initializer_list<const char *> names)
    {
        if (!present())
            return 0;
        // The result is the position in the list. On failure it is 0, still a valid index, so that
        // a cast to an enum stays within its values while the recorded failure stops the record.
        int i = 0;
        for (const char *name : names) {
            if (*m_value == name)
                return i;
            ++i;
        }
        fail("not a known name");
        return 0;
    }

    // The first reason stays. An absent session id fails as "absent" in text() and then again as
    // "not a UUID"; the message remains "sessions.id: absent".
    void fail(const char *what)
    {
        if (m_why.isEmpty())
            m_why = QStringLiteral("%1.%2: %3")
                        .arg(RecordFields::tableName(m_field.part), m_field.name(),
                             QLatin1String(what));
    }

private:
    bool present()
    {
        if (!m_value)
            fail("absent");
        return m_value.has_value();
    }

    const RecordField &m_field;
    const Value &m_value;
    QString m_why;
};

// Stores one parsed field. It does not judge whether the field fits the session's state: a
// withdrawal time on a finished session is taken here, then left out by sessionValue(), so the
// comparison in decode() refuses the record.
void setSession(VerificationSession &s, Field &f, F id)
{
    switch (id) {
    case F::SessionId: {
        const QString t = f.text();
        // Also takes upper case and braces. encode() writes neither, so decode() still refuses
        // them in the end.
        s.id = QUuid::fromString(t);
        if (s.id.isNull() && t != QLatin1String("00000000-0000-0000-0000-000000000000"))
            f.fail("not a UUID");
        break;
    }
    case F::State:
        s.state
            = SessionState(f.oneOf({StateNames[0], StateNames[1], StateNames[2], StateNames[3]}));
        break;
    case F::StartedUtc:
        s.startedUtc = f.time();
        break;
    case F::FinishedUtc:
        s.finishedUtc = f.time();
        break;
    case F::Operator:
        s.operatorName = f.text();
        break;
    case F::LabName:
        s.labName = f.text();
        break;
    case F::UutModel:
        s.uutModel = f.text();
        break;
    case F::UutSerial:
        s.uutSerial = f.text();
        break;
    case F::Customer:
        s.customer = f.text();
        break;
    case F::TemperatureC:
        s.temperatureC = f.text();
        break;
    case F::HumidityPercent:
        s.humidityPercent = f.text();
        break;
    case F::VrcSerial:
        // The range is checked in 64 bits before the cast: 4294967295 passes, while 4294967296
        // fails and does not wrap to 0.
        s.vrcSerial = quint32(f.integer(0, std::numeric_limits<quint32>::max()));
        break;
    case F::VrcType:
        s.vrcType = f.integer();
        break;
    case F::VrcDesignation:
        s.vrcDesignation = f.text();
        break;
    case F::VrcFirmware:
        s.vrcFirmware = f.text();
        break;
    case F::VrcImageSum:
        s.vrcImageSum = quint32(f.integer(0, std::numeric_limits<quint32>::max()));
        break;
    case F::ProgramSlot:
        // An absent slot reads as 0. Whether it had to be absent shows when the session is encoded
        // again.
        s.programSlot = f.optionalInt().value_or(0);
        break;
    case F::ProgramName:
        s.programName = f.optionalText().value_or(QString());
        break;
    case F::TolerancePercent:
        s.tolerancePercent = f.text();
        break;
    case F::ToleranceDigits:
        s.toleranceDigits = f.integer();
        break;
    case F::UncertaintyPercent:
        s.uncertaintyPercent = f.text();
        break;
    case F::DecisionRule:
        s.decisionRule = f.text();
        break;
    case F::WithdrawnUtc:
        s.withdrawnUtc = f.time();
        break;
    case F::WithdrawalReason:
        s.withdrawalReason = f.optionalText().value_or(QString());
        break;
    case F::LabAddress:
        // Stays optional: "-" and "0:" are different contents, and flattening them would make one
        // of them encode differently from its input.
        s.labAddress = f.optionalText();
        break;
    default:
        f.fail("not a field of version 1");
        break;
    }
}

// Stores one parsed field of a point. As with the session, details that do not suit the point's
// source or strike are caught by the comparison at the end of decode().
void setPoint(VerificationPoint &p, Field &f, F id)
{
    switch (id) {
    case F::PointNumber:
        p.number = f.integer();
        break;
    case F::VoltageV:
        p.voltageV = f.optionalInt();
        break;
    case F::Nominal10k:
        // Takes the whole 64-bit range; the integer() without arguments would refuse everything
        // beyond an int.
        p.nominal10k
            = f.integer(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        break;
    case F::ReadingText:
        p.readingText = f.text();
        break;
    case F::ReadingUnitPower:
        p.readingUnitPower = f.integer();
        break;
    case F::ReadingOhms:
        p.readingOhms = f.real();
        break;
    case F::ErrorPercent:
        p.errorPercent = f.real();
        break;
    case F::LimitPercent:
        p.limitPercent = f.real();
        break;
    case F::Pass:
        p.pass = f.boolean();
        break;
    case F::Struck:
        p.struck = f.boolean();
        break;
    case F::TakenUtc:
        p.takenUtc = f.time();
        break;
    case F::PointSource:
        // Absent for a point of unknown source.
        if (f.optionalText())
            p.source
                = f.oneOf({"program", "entry"}) == 0 ? PointSource::Program : PointSource::Entry;
        break;
    case F::PointProgramSlot:
        p.programSlot = f.optionalInt().value_or(0);
        break;
    case F::PointProgramName:
        p.programName = f.optionalText().value_or(QString());
        break;
    case F::StruckUtc:
        p.struckUtc = f.time();
        break;
    case F::StruckReason:
        p.struckReason = f.optionalText().value_or(QString());
        break;
    case F::StruckBy:
        p.struckBy = f.optionalText().value_or(QString());
        break;
    default:
        f.fail("not a field of version 1");
        break;
    }
}

void setEvent(SessionEvent &e, Field &f, F id)
{
    switch (id) {
    case F::EventNumber:
        e.number = f.integer();
        break;
    case F::EventKind:
        // Called for its check alone: any other word is recorded as a failure.
        f.oneOf({"resumed"});
        e.kind = SessionEvent::Kind::Resumed;
        break;
    case F::EventAtUtc:
        e.atUtc = f.time();
        break;
    case F::EventDetail:
        e.detail = f.text();
        break;
    default:
        f.fail("not a field of version 1");
        break;
    }
}

// Reads the fields of `part` into `into` through `set`.
template<typename T, typename Set>
bool readPart(Reader &r, RecordPart part, T &into, Set set, QString &why)
{
    // The list is made once for each pair of T and Set, not for each part. A type must therefore
    // always come with the same part, as it does in decode(); a second part with the same type
    // would get the first one's fields.
    static const QList<RecordField> fields = RecordFields::recorded(part);
    for (const RecordField &rf : fields) {
        Value v;
        if (!r.field(v, why))
            return false;
        Field f(rf, v);
        set(into, f, rf.id);
        // Checked field by field, so the reason names the first bad field and nothing after it is
        // read.
        if (!f.ok()) {
            why = f.why();
            return false;
        }
    }
    return true;
}

// A count of entries: each takes at least two bytes a field, which bounds
// it by what is left.
bool readCount(Reader &r, qsizetype left, int &count, QString &why)
{
    // `left` is measured before the count itself is read, so the bound is generous: with 100 bytes
    // left, a count up to 50 passes. Too high a count that gets through still ends when the fields
    // run out.
    Value v;
    if (!r.field(v, why))
        return false;
    bool ok = false;
    // An absent count leaves `ok` false and is refused like a malformed one.
    const qint64 n = v ? v->toLongLong(&ok) : -1;
    if (!ok || n < 0 || n > left / 2) {
        why = QStringLiteral("a malformed count before byte %1").arg(r.pos());
        return false;
    }
    // Fits: decode() takes at most MaxBytes, so the count is 8388608 at most.
    count = int(n);
    return true;
}

} // namespace

// Writes the header, the session's fields, then the points and the events, each list behind its
// count. The count comes first because nothing else marks where the points end and the events
// begin.
QByteArray encode(const VerificationSession &session)
{
    static const QList<RecordField> sessionFields = RecordFields::recorded(RecordPart::Session);
    static const QList<RecordField> pointFields = RecordFields::recorded(RecordPart::Point);
    static const QList<RecordField> eventFields = RecordFields::recorded(RecordPart::Event);
    QByteArray out = Magic + QByteArray::number(Version) + '\n';
    for (const RecordField &f : sessionFields)
        put(out, sessionValue(session, f.id));
    // Framed like any other field: three points give "1:3".
    put(out, QByteArray::number(session.points.size()));
    for (const VerificationPoint &p : session.points) {
        for (const RecordField &f : pointFields)
            put(out, pointValue(p, f.id));
    }
    put(out, QByteArray::number(session.events.size()));
    for (const SessionEvent &e : session.events) {
        for (const RecordField &f : eventFields)
            put(out, eventValue(e, f.id));
    }
    return out;
}

// The 32 raw bytes of the digest, not its hexadecimal text.
QByteArray sha256(const QByteArray &record)
{
    return QCryptographicHash::hash(record, QCryptographicHash::Sha256);
}

// Reads in exactly the order encode() writes and stops at the first fault. A session is returned
// only after the whole input has been read and reproduced.
std::optional<VerificationSession> decode(const QByteArray &record, QString *error)
{
    // Returns std::nullopt, so that a refusal is one statement in the code below. The caller may
    // pass no `error`.
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("not a session record: ") + why;
        return std::nullopt;
    };
    // Comes before any parsing, so that the work and the memory stay bounded whatever the input.
    if (record.size() > MaxBytes)
        return refuse(QStringLiteral("%1 bytes, more than %2").arg(record.size()).arg(MaxBytes));
    Reader r(record);
    if (!r.skip(Magic))
        return refuse(QStringLiteral("it does not begin with \"vrc-record/\""));
    // The version's digits; a version this program does not know is named.
    const qsizetype end = record.indexOf('\n', r.pos());
    if (end < 0)
        return refuse(QStringLiteral("it ends early in its version"));
    const QByteArray version = record.mid(r.pos(), end - r.pos());
    // Compared as text, not as a number, so "01" or "+1" is not taken for 1.
    if (version != QByteArray::number(Version)) {
        // The version comes from the input and may be any bytes: at most 12 of them are shown,
        // percent-encoded, which keeps the message short and printable.
        return refuse(QStringLiteral("version \"%1\" is not one this program reads (it reads %2)")
                          .arg(QString::fromLatin1(version.left(12).toPercentEncoding()))
                          .arg(Version));
    }
    // Cannot fail here, as the same bytes were just compared; it moves the reader to the first
    // field.
    r.skip(version + '\n');

    VerificationSession s;
    QString why;
    if (!readPart(r, RecordPart::Session, s, setSession, why))
        return refuse(why);
    int points = 0;
    if (!readCount(r, record.size() - r.pos(), points, why))
        return refuse(why);
    for (int i = 0; i < points; ++i) {
        VerificationPoint p;
        if (!readPart(r, RecordPart::Point, p, setPoint, why))
            return refuse(why);
        s.points.append(p);
    }
    int events = 0;
    if (!readCount(r, record.size() - r.pos(), events, why))
        return refuse(why);
    for (int i = 0; i < events; ++i) {
        SessionEvent e;
        if (!readPart(r, RecordPart::Event, e, setEvent, why))
            return refuse(why);
        s.events.append(e);
    }
    if (!r.atEnd())
        return refuse(QStringLiteral("more bytes after the last event, at byte %1").arg(r.pos()));
    // One spelling per content: leading zeros, "+1", a time in another
    // zone, invalid UTF-8 and the like read as something that encodes otherwise.
    if (encode(s) != record)
        return refuse(QStringLiteral("not in its canonical form"));
    return s;
}

} // namespace RecordCodec
