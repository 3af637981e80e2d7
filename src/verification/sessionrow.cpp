/*
 * Turns sessions, points and events into lists of values to bind, and query rows back into the
 * same structures. Nothing here names a column: the writers and readers agree by position alone,
 * so a value added, dropped or moved in one must be matched in its counterpart and in the column
 * lists. Small helpers settle how times, texts and ids look, and where a field does not apply the
 * writers bind a typed NULL.
 */
#include "verification/sessionrow.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace SessionRow {

QString timeText(const QDateTime &t)
{
    // The fixed form in UTC, such as 2026-01-05T09:00:00.000Z, makes the order of the texts the
    // order of the times, whatever zone the time came in.
    return t.isValid() ? t.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QVariant timeValue(const QDateTime &t)
{
    // The NULL still carries the text type, so it is bound as a missing string and not as a value
    // without a type.
    return t.isValid() ? QVariant(timeText(t)) : QVariant(QMetaType::fromType<QString>());
}

QDateTime timeFrom(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

QVariant textValue(const QString &text)
{
    // QString() is null while QString("") is only empty; the first is swapped for the second and
    // every other text passes unchanged.
    return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString reasonOf(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    // Joining puts separators only between marks: 3 gives "?, ?, ?", 1 gives "?", and 0 or less
    // gives an empty text.
    return marks.join(QStringLiteral(", "));
}

QList<QVariant> sessionValues(const VerificationSession &s)
{
    const QVariant noText(QMetaType::fromType<QString>());
    const QVariant noNumber(QMetaType::fromType<int>());
    // The withdrawal's time and reason are written only in this state; in another state both
    // columns are NULL even if the session still carries values there.
    const bool withdrawn = s.state == SessionState::Withdrawn;
    // The order is the contract with sessionFrom(), which counts through the same columns. The
    // serial and image sum go through qint64 because they are unsigned 32-bit numbers: 4000000000
    // would turn negative in an int. A manual session has NULL for slot and program name, and an
    // absent lab address is NULL, where an empty one stays an empty text.
    return {QVariant(idText(s.id)),
            QVariant(stateName(s.state)),
            timeValue(s.startedUtc),
            timeValue(s.finishedUtc),
            textValue(s.operatorName),
            textValue(s.labName),
            textValue(s.uutModel),
            textValue(s.uutSerial),
            textValue(s.customer),
            textValue(s.temperatureC),
            textValue(s.humidityPercent),
            QVariant(qint64(s.vrcSerial)),
            QVariant(s.vrcType),
            textValue(s.vrcDesignation),
            textValue(s.vrcFirmware),
            QVariant(qint64(s.vrcImageSum)),
            QVariant(s.isManual() ? QStringLiteral("manual") : QStringLiteral("program")),
            s.isManual() ? noNumber : QVariant(s.programSlot),
            s.isManual() ? noText : textValue(s.programName),
            textValue(s.tolerancePercent),
            QVariant(s.toleranceDigits),
            textValue(s.uncertaintyPercent),
            textValue(s.decisionRule),
            withdrawn ? timeValue(s.withdrawnUtc) : noText,
            withdrawn ? textValue(s.withdrawalReason) : noText,
            s.labAddress ? textValue(*s.labAddress) : noText};
}

QList<QVariant> pointValues(const QString &sessionId, const VerificationPoint &p)
{
    const QVariant noNumber(QMetaType::fromType<int>());
    const QVariant noText(QMetaType::fromType<QString>());
    // A missing voltage is NULL rather than 0, so pointFrom() can leave the optional unset.
    const QVariant voltage = p.voltageV ? QVariant(*p.voltageV) : noNumber;
    const bool program = p.source == PointSource::Program;
    // The details of a strike need its time as well. A struck point without a valid time keeps its
    // flag of 1, but time, reason and name are all NULL.
    const bool struck = p.struck && p.struckUtc.isValid();
    return {QVariant(sessionId),
            QVariant(p.number),
            voltage,
            QVariant(p.nominal10k),
            textValue(p.readingText),
            QVariant(p.readingUnitPower),
            QVariant(p.readingOhms),
            QVariant(p.errorPercent),
            QVariant(p.limitPercent),
            QVariant(p.pass ? 1 : 0),
            QVariant(p.struck ? 1 : 0),
            QVariant(timeText(p.takenUtc)),
            p.source == PointSource::Unknown ? noText : QVariant(sourceName(p.source)),
            program ? QVariant(p.programSlot) : noNumber,
            program ? textValue(p.programName) : noText,
            struck ? timeValue(p.struckUtc) : noText,
            struck ? textValue(p.struckReason) : noText,
            struck ? textValue(p.struckBy) : noText};
}

QList<QVariant> eventValues(const QString &sessionId, const SessionEvent &e)
{
    return {QVariant(sessionId), QVariant(e.number), QVariant(eventKindName(e.kind)),
            QVariant(timeText(e.atUtc)), textValue(e.detail)};
}

// Reads the columns in the order sessionValues() writes them; `first` lets a query put columns of
// its own ahead of the id.
VerificationSession sessionFrom(const QSqlQuery &q, int first)
{
    VerificationSession s;
    int c = first;
    s.id = QUuid::fromString(q.value(c++).toString());
    // A state name that is not recognised reads as Open.
    s.state = stateFromName(q.value(c++).toString()).value_or(SessionState::Open);
    s.startedUtc = timeFrom(q.value(c++));
    s.finishedUtc = timeFrom(q.value(c++));
    s.operatorName = q.value(c++).toString();
    s.labName = q.value(c++).toString();
    s.uutModel = q.value(c++).toString();
    s.uutSerial = q.value(c++).toString();
    s.customer = q.value(c++).toString();
    s.temperatureC = q.value(c++).toString();
    s.humidityPercent = q.value(c++).toString();
    s.vrcSerial = quint32(q.value(c++).toLongLong());
    s.vrcType = q.value(c++).toInt();
    s.vrcDesignation = q.value(c++).toString();
    s.vrcFirmware = q.value(c++).toString();
    s.vrcImageSum = quint32(q.value(c++).toLongLong());
    // The column must still be stepped over, or every later field would take its neighbour's
    // value.
    ++c; // method: follows from the slot
    // A manual session's NULL slot reads as 0, and its NULL program name as an empty text.
    s.programSlot = q.value(c++).toInt();
    s.programName = q.value(c++).toString();
    s.tolerancePercent = q.value(c++).toString();
    s.toleranceDigits = q.value(c++).toInt();
    s.uncertaintyPercent = q.value(c++).toString();
    s.decisionRule = q.value(c++).toString();
    s.withdrawnUtc = timeFrom(q.value(c++));
    s.withdrawalReason = q.value(c++).toString();
    // Kept as a variant first, since toString() alone would make NULL and an empty address look
    // the same.
    const QVariant address = q.value(c++);
    if (!address.isNull())
        s.labAddress = address.toString();
    return s;
}

VerificationPoint pointFrom(const QSqlQuery &q)
{
    VerificationPoint p;
    int c = 1; // session_id
    p.number = q.value(c++).toInt();
    // Tested for NULL before the conversion, because toInt() would turn a missing voltage into 0.
    const QVariant voltage = q.value(c++);
    if (!voltage.isNull())
        p.voltageV = voltage.toInt();
    p.nominal10k = q.value(c++).toLongLong();
    p.readingText = q.value(c++).toString();
    p.readingUnitPower = q.value(c++).toInt();
    p.readingOhms = q.value(c++).toDouble();
    p.errorPercent = q.value(c++).toDouble();
    p.limitPercent = q.value(c++).toDouble();
    p.pass = q.value(c++).toInt() != 0;
    p.struck = q.value(c++).toInt() != 0;
    p.takenUtc = timeFrom(q.value(c++));
    // A NULL source, written for Unknown, arrives here as an empty name.
    p.source = sourceFromName(q.value(c++).toString());
    p.programSlot = q.value(c++).toInt();
    p.programName = q.value(c++).toString();
    p.struckUtc = timeFrom(q.value(c++));
    p.struckReason = q.value(c++).toString();
    p.struckBy = q.value(c++).toString();
    return p;
}

SessionEvent eventFrom(const QSqlQuery &q)
{
    SessionEvent e;
    int c = 1; // session_id
    e.number = q.value(c++).toInt();
    // A kind that is not recognised is read as Resumed, so the event stays in the list with its
    // number, time and detail.
    e.kind = eventKindFromName(q.value(c++).toString()).value_or(SessionEvent::Kind::Resumed);
    e.atUtc = timeFrom(q.value(c++));
    e.detail = q.value(c++).toString();
    return e;
}

SessionVerdict verdictFrom(const QVariant &v)
{
    // NULL converts to an empty text, matches neither word and so ends as None. The comparison is
    // exact, case included.
    const QString text = v.toString();
    if (text == QLatin1String("pass"))
        return SessionVerdict::Pass;
    if (text == QLatin1String("fail"))
        return SessionVerdict::Fail;
    return SessionVerdict::None;
}

} // namespace SessionRow
