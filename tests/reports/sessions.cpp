/*
 * Builds verification sessions from fixed values and formulas, with no clock or random source, so
 * each run gives the same points. For a point, the index picks a nominal, the nominal picks a
 * display unit, and the reading is written as text and judged by evaluatePoint. Changing a point
 * later goes through the same judgement, so its error and verdict follow from its reading.
 */
#include "sessions.h"

#include <cmath>

namespace Sessions {

namespace {
const QDateTime Started(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
constexpr int Voltages[] = {100, 500, 1000, 2500};
constexpr int Series[] = {1, 2, 5};

// The n-th nominal of the series, in 10 kOhm: 100 kOhm, 200 kOhm, 500 kOhm,
// 1 MOhm, ... up to 5 TOhm, then again.
qint64 nominal10k(int n)
{
    // Three nominals in each of eight decades. For n = 7 the series gives 2, so 20, and two more
    // decades make 2000, which is 20 MOhm.
    const int steps = 24; // 100 kOhm to 5 TOhm
    const int k = n % steps;
    qint64 value = Series[k % 3] * 10;
    for (int d = 0; d < k / 3; ++d)
        value *= 10;
    return value;
}

QString readingFor(qint64 nominal10k, int unitPower, double error)
{
    // A nominal of 2000 in unit power 6 is 20; an error of 0.03 gives "20.6000".
    const double number = double(nominal10k) * 1e4 / std::pow(10.0, unitPower);
    return QString::number(number * (1 + error), 'f', 4);
}

int unitFor(qint64 nominal10k)
{
    // Moves up a unit while the number has four digits or more, stopping at tera: 20000 kOhm
    // becomes 20 with power 6, while 200 kOhm stays at power 3.
    int power = 3;
    for (qint64 kOhm = nominal10k * 10; kOhm >= 1000 && power < 12; kOhm /= 1000)
        power += 3;
    return power;
}
} // namespace

VerificationSession finished(int points)
{
    VerificationSession s;
    s.id = QUuid(QStringLiteral("{1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d}"));
    s.state = SessionState::Finished;
    s.startedUtc = Started;
    s.finishedUtc = Started.addSecs(3 * 3600);
    s.operatorName = QStringLiteral("Operator Quill");
    s.labName = QStringLiteral("Recorded Lab Name");
    s.uutModel = QStringLiteral("Tester Model IR-5000");
    s.uutSerial = QStringLiteral("SN-778899");
    s.customer = QStringLiteral("Customer Northwind Grid");
    s.temperatureC = QStringLiteral("22.5");
    s.humidityPercent = QStringLiteral("47");
    s.vrcSerial = 2405117;
    s.vrcType = 1;
    s.vrcDesignation = QStringLiteral("VRC-R1");
    s.vrcFirmware = QStringLiteral("2.63");
    s.vrcImageSum = 1532871;
    s.programSlot = 3;
    s.programName = QStringLiteral("INSUL 3");
    s.tolerancePercent = QStringLiteral("0.5");
    s.toleranceDigits = 2;
    s.uncertaintyPercent = QStringLiteral("0.05");
    for (int i = 0; i < points; ++i) {
        // The voltage changes every 25 points but the nominals repeat after 24, so the 25th point
        // is at 100 V and 100 kOhm again, like the first.
        const int voltage = Voltages[(i / 25) % 4];
        const qint64 nominal = nominal10k(i);
        const int unit = unitFor(nominal);
        const double error = 0.003 * std::sin(i * 0.7);
        VerificationPoint p = *evaluatePoint(s, voltage, nominal, readingFor(nominal, unit, error),
                                             unit, Started.addSecs(60 * (i + 1)));
        p.number = i + 1;
        s.points.append(p);
    }
    return s;
}

void retype(VerificationSession &s, int number, const QString &reading, int unitPower)
{
    // A reference into the list: its values feed the new judgement before the last line overwrites
    // it. Number and struck flag are carried over by hand; other strike details are not.
    VerificationPoint &old = s.points[number - 1];
    VerificationPoint p
        = *evaluatePoint(s, old.voltageV, old.nominal10k, reading, unitPower, old.takenUtc);
    p.number = old.number;
    p.struck = old.struck;
    old = p;
}

void makeFail(VerificationSession &s, int number)
{
    const VerificationPoint &p = s.points[number - 1];
    retype(s, number, readingFor(p.nominal10k, unitFor(p.nominal10k), 0.03), unitFor(p.nominal10k));
}

} // namespace Sessions
