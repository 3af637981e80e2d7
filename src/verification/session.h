#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A verification session: one UUT checked against the connected VRC, its
// conditions, the tolerance it is held to and the points taken.

enum class SessionState { Open, Finished, Abandoned, Withdrawn };

// "open", "finished", "abandoned", "withdrawn": the store's `state` column.
QString stateName(SessionState state);
std::optional<SessionState> stateFromName(const QString &name);

// Where the reference's nominal came from: a stored program of the
// instrument, or a value applied on its resistance entry page. Points
// recorded before the source was kept have none.
enum class PointSource { Unknown, Program, Entry };

// "program", "entry", or empty for Unknown: the store's `source` column.
QString sourceName(PointSource source);
PointSource sourceFromName(const QString &name);

// One reading of the UUT against the nominal the reference presented.
struct VerificationPoint
{
    int number = 0; // from 1 within its session; the store assigns it
    std::optional<int> voltageV; // none where no program step names a voltage
    qint64 nominal10k = 0; // exactly as the instrument presents it, in 10 kOhm
    QString readingText; // as typed
    int readingUnitPower = 6; // 3 kOhm, 6 MOhm, 9 GOhm, 12 TOhm
    double readingOhms = 0;
    // Of the nominal: the nearest doubles to the exact decimal values
    // (Tolerance::Result), so that they print as decided.
    double errorPercent = 0;
    double limitPercent = 0;
    bool pass = false;
    // The program slot (1 to 10) and name the nominal came from.
    PointSource source = PointSource::Unknown;
    int programSlot = 0;
    QString programName;
    bool struck = false; // struck out: kept, left out of the verdict
    // Who struck it out, when and why.
    QDateTime struckUtc;
    QString struckReason;
    QString struckBy;
    QDateTime takenUtc;
};

// Something that happened to an open session besides its points, kept in
// its record: so far, taking it up again after the program that recorded it
// ended without closing it.
struct SessionEvent
{
    enum class Kind { Resumed };
    static constexpr int MaxDetailLength = 500;

    int number = 0; // from 1 within its session; the store assigns it
    Kind kind = Kind::Resumed;
    QDateTime atUtc;
    QString detail; // the program and computer that took it up: "vrc-panel, bench-3"
};

QString eventKindName(SessionEvent::Kind kind);
std::optional<SessionEvent::Kind> eventKindFromName(const QString &name);

// The session as the store keeps it. Numbers the operator types
// (temperature, humidity, tolerance, uncertainty) are kept as typed.
struct VerificationSession
{
    static inline const QString SimpleAcceptance = QStringLiteral("simple acceptance");

    QUuid id;
    SessionState state = SessionState::Open;
    QDateTime startedUtc;
    QDateTime finishedUtc; // finished or abandoned; invalid while open
    QString operatorName;
    // The laboratory as the settings named it when the session started; no
    // address for sessions recorded before the address was kept.
    QString labName;
    std::optional<QString> labAddress;
    QString uutModel;
    QString uutSerial;
    QString customer;
    QString temperatureC;
    QString humidityPercent;
    // The reference: the connected VRC and the calibration state in force.
    quint32 vrcSerial = 0;
    int vrcType = 0;
    QString vrcDesignation;
    QString vrcFirmware;
    quint32 vrcImageSum = 0; // imageByteSum() of its settings image, as its backups carry it
    // The method: the first program slot (1 to 10) a point came from and its
    // name, or none ("manual"); each point names its own source.
    int programSlot = 0;
    QString programName;
    QString tolerancePercent; // p of ±(p % of reading + n digits)
    int toleranceDigits = 0; // n
    QString uncertaintyPercent; // the reference's expanded uncertainty, k = 2
    QString decisionRule = SimpleAcceptance; // |error| <= limit
    QDateTime withdrawnUtc;
    QString withdrawalReason;
    QList<VerificationPoint> points;
    QList<SessionEvent> events;

    bool isManual() const { return programSlot == 0; }
};

// The programs and the entry page that gave a session's points, in the order
// they first did, each with the numbers of its points. Points of unknown
// source count under the session's method.
struct PointSourceGroup
{
    PointSource source = PointSource::Unknown;
    int programSlot = 0;
    QString programName;
    QList<int> numbers;
};
QList<PointSourceGroup> pointSources(const VerificationSession &session);

// Fills the reference fields from the connected instrument's settings image.
void takeReference(VerificationSession &session, const unsigned char *image);
// Whether `image` is the reference the session was started with (its serial
// number): a session goes on only with the same instrument.
bool isSameReference(const VerificationSession &session, const unsigned char *image);

// What the points say: no point counts yet, every counted point passes, or one fails.
enum class Verdict { NoPoints, Pass, Fail };
Verdict verdict(const QList<VerificationPoint> &points);

// The verdict a session stands by: what its counted points say once it is
// finished, and still once withdrawn (its state tells that it no longer
// stands); none while open, when abandoned, or when no point counts.
enum class SessionVerdict { None, Pass, Fail };
SessionVerdict sessionVerdict(const VerificationSession &session);

// A point for `session` with its error, limit and decision, or none when
// the reading (or the session's tolerance) is not valid. Its number is left
// for the store.
std::optional<VerificationPoint> evaluatePoint(const VerificationSession &session,
                                               std::optional<int> voltageV, qint64 nominal10k,
                                               const QString &readingText, int unitPower,
                                               const QDateTime &takenUtc);

// What keeps a session from starting, field by field.
enum class SessionProblem {
    NoUutSerial,
    NoOperator,
    NoReference, // no instrument taken (no firmware version)
    BadTolerancePercent,
    BadToleranceDigits,
    BadTemperature, // given but not a number
    BadHumidity, // given but not a number from 0 to 100
    BadUncertainty // given but not a plain decimal number
};
QList<SessionProblem> sessionProblems(const VerificationSession &session);
