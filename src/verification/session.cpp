/*
 * Turns instrument data and typed readings into session records, and derives verdicts from them. A
 * settings image fills the reference fields, sessionProblems checks the fields before a start, and
 * evaluatePoint judges a reading against the session's tolerance. The verdict is then computed
 * from the points on demand rather than kept in the session. The name functions translate enums to
 * and from stored text. The functions share no mutable state; results depend on the arguments.
 */
#include "verification/session.h"

#include "device/calibratorsettings.h"
#include "device/devicetype.h"
#include "verification/decimaltext.h"
#include "verification/tolerance.h"

#include <algorithm>

namespace {
// Passed to readDecimal for both conditions. A temperature's minus sign is removed first, so it
// does not count towards this.
constexpr int MaxConditionLength = 8;

const QString &nameOf(SessionState state)
{
    // Indexed by the enum's value, so the order must match SessionState; a state added without a
    // name here would read past the end. Being static keeps the returned reference valid.
    static const QString names[] = {QStringLiteral("open"), QStringLiteral("finished"),
                                    QStringLiteral("abandoned"), QStringLiteral("withdrawn")};
    return names[int(state)];
}

// A temperature may be below zero; the rest of the number reads as any other.
bool isTemperature(const QString &text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    return readDecimal(negative ? text.mid(1) : text, MaxConditionLength).has_value();
}

bool isHumidity(const QString &text)
{
    // The limit is inclusive: 100 is accepted, 100.5 is not.
    const std::optional<DecimalText> d = readDecimal(text, MaxConditionLength);
    return d && decimalValue(*d) <= 100.0;
}
} // namespace

QString stateName(SessionState state)
{
    return nameOf(state);
}

std::optional<SessionState> stateFromName(const QString &name)
{
    // Compares against the table stateName uses, exactly and with case. A new state must be listed
    // here too, or its stored name reads back as none.
    for (SessionState s : {SessionState::Open, SessionState::Finished, SessionState::Abandoned,
                           SessionState::Withdrawn}) {
        if (nameOf(s) == name)
            return s;
    }
    return std::nullopt;
}

QString sourceName(PointSource source)
{
    switch (source) {
    case PointSource::Program:
        return QStringLiteral("program");
    case PointSource::Entry:
        return QStringLiteral("entry");
    case PointSource::Unknown:
        break;
    }
    return QString();
}

PointSource sourceFromName(const QString &name)
{
    if (name == QLatin1String("program"))
        return PointSource::Program;
    if (name == QLatin1String("entry"))
        return PointSource::Entry;
    // Takes in the empty name of Unknown and also any unrecognised text, so a bad name is not
    // reported, unlike in stateFromName.
    return PointSource::Unknown;
}

QString eventKindName(SessionEvent::Kind kind)
{
    switch (kind) {
    case SessionEvent::Kind::Resumed:
        return QStringLiteral("resumed");
    }
    return QString();
}

std::optional<SessionEvent::Kind> eventKindFromName(const QString &name)
{
    if (name == QLatin1String("resumed"))
        return SessionEvent::Kind::Resumed;
    return std::nullopt;
}

// Struck points are grouped too. With points 1 and 2 from slot 3, point 3 from the entry page and
// point 4 from slot 3, the groups are 1, 2, 4 and then 3.
QList<PointSourceGroup> pointSources(const VerificationSession &session)
{
    QList<PointSourceGroup> groups;
    for (const VerificationPoint &p : session.points) {
        PointSourceGroup key;
        key.source = p.source;
        if (p.source == PointSource::Program) {
            key.programSlot = p.programSlot;
            key.programName = p.programName;
        } else if (p.source == PointSource::Unknown) {
            // The group stays Unknown, so it does not merge with a Program group of the same slot
            // and name.
            key.programSlot = session.programSlot;
            key.programName = session.programName;
        }
        auto same = std::find_if(groups.begin(), groups.end(), [&](const PointSourceGroup &g) {
            return g.source == key.source && g.programSlot == key.programSlot
                && g.programName == key.programName;
        });
        if (same == groups.end()) {
            groups.append(key);
            // Appending can reallocate the list and invalidate the iterator, so it is taken
            // afresh.
            same = groups.end() - 1;
        }
        same->numbers.append(p.number);
    }
    return groups;
}

// No size is passed: the caller must supply a complete image, not null.
void takeReference(VerificationSession &session, const unsigned char *image)
{
    session.vrcSerial = imageU32(image, ImageLayout::SerialNumber);
    session.vrcType = int(imageU32(image, ImageLayout::DeviceType));
    session.vrcDesignation = deviceTypeText(session.vrcType);
    session.vrcFirmware = versionText(qint32(imageU32(image, ImageLayout::FirmwareVersion)));
    session.vrcImageSum = imageByteSum(image);
}

bool isSameReference(const VerificationSession &session, const unsigned char *image)
{
    // The image sum and firmware are not compared, so the same instrument with changed settings
    // still matches.
    return imageU32(image, ImageLayout::SerialNumber) == session.vrcSerial;
}

Verdict verdict(const QList<VerificationPoint> &points)
{
    Verdict v = Verdict::NoPoints;
    for (const VerificationPoint &p : points) {
        if (p.struck)
            continue;
        // One counted failure settles it, whatever follows. A pass and a struck failure give Pass;
        // if every point is struck, NoPoints remains.
        if (!p.pass)
            return Verdict::Fail;
        v = Verdict::Pass;
    }
    return v;
}

SessionVerdict sessionVerdict(const VerificationSession &session)
{
    // The points must be loaded: a finished session read without them also gives None.
    if (session.state != SessionState::Finished && session.state != SessionState::Withdrawn)
        return SessionVerdict::None;
    switch (verdict(session.points)) {
    case Verdict::Pass:
        return SessionVerdict::Pass;
    case Verdict::Fail:
        return SessionVerdict::Fail;
    case Verdict::NoPoints:
        break;
    }
    return SessionVerdict::None;
}

std::optional<VerificationPoint> evaluatePoint(const VerificationSession &session,
                                               std::optional<int> voltageV, qint64 nominal10k,
                                               const QString &readingText, int unitPower,
                                               const QDateTime &takenUtc)
{
    const Tolerance::Result r = Tolerance::evaluate(
        readingText, unitPower, nominal10k, session.tolerancePercent, session.toleranceDigits);
    if (!r.valid)
        return std::nullopt;
    // The source, slot and program name keep their defaults here; the caller sets them before
    // recording.
    VerificationPoint p;
    p.voltageV = voltageV;
    p.nominal10k = nominal10k;
    p.readingText = readingText;
    p.readingUnitPower = unitPower;
    p.readingOhms = Tolerance::readingOhms(readingText, unitPower).value_or(0.0);
    p.errorPercent = r.errorPercent;
    p.limitPercent = r.limitPercent;
    p.pass = r.pass;
    p.takenUtc = takenUtc.toUTC();
    return p;
}

// Collects every problem rather than stopping at the first; an empty list means the session may
// start.
QList<SessionProblem> sessionProblems(const VerificationSession &s)
{
    QList<SessionProblem> problems;
    if (s.uutSerial.trimmed().isEmpty())
        problems.append(SessionProblem::NoUutSerial);
    if (s.operatorName.trimmed().isEmpty())
        problems.append(SessionProblem::NoOperator);
    if (s.vrcFirmware.isEmpty())
        problems.append(SessionProblem::NoReference);
    // Has no exemption for empty text, unlike the optional temperature, humidity and uncertainty
    // below.
    if (!Tolerance::isPercent(s.tolerancePercent))
        problems.append(SessionProblem::BadTolerancePercent);
    if (s.toleranceDigits < 0 || s.toleranceDigits > Tolerance::MaxDigits)
        problems.append(SessionProblem::BadToleranceDigits);
    if (!s.temperatureC.isEmpty() && !isTemperature(s.temperatureC))
        problems.append(SessionProblem::BadTemperature);
    if (!s.humidityPercent.isEmpty() && !isHumidity(s.humidityPercent))
        problems.append(SessionProblem::BadHumidity);
    if (!s.uncertaintyPercent.isEmpty() && !Tolerance::isPercent(s.uncertaintyPercent))
        problems.append(SessionProblem::BadUncertainty);
    return problems;
}
