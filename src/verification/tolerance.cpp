#include "verification/tolerance.h"

#include "verification/decimaltext.h"

#include <algorithm>

namespace Tolerance {

namespace {
// Signed 128-bit integers hold every term below: with the bounds of the
// header, the largest is the nominal scaled to 10^-20 ohm (10^12 x 10^24).
using Wide = __int128;

Wide power10(int exponent)
{
    Wide p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

constexpr Result Invalid {false, 0.0, 0.0, false};
constexpr int NominalExponent = 4; // 10 kOhm
} // namespace

bool isUnitPower(int unitPower)
{
    return unitPower == 3 || unitPower == 6 || unitPower == 9 || unitPower == 12;
}

bool isPercent(const QString &text)
{
    return readDecimal(text, MaxPercentLength).has_value();
}

std::optional<double> readingOhms(const QString &readingText, int unitPower)
{
    const std::optional<DecimalText> r = readDecimal(readingText, MaxReadingLength);
    if (!r || r->isZero() || !isUnitPower(unitPower))
        return std::nullopt;
    return decimalValue(*r, unitPower);
}

Result evaluate(const QString &readingText, int unitPower, qint64 nominal10k,
                const QString &percentOfReading, int digits)
{
    const std::optional<DecimalText> r = readDecimal(readingText, MaxReadingLength);
    const std::optional<DecimalText> p = readDecimal(percentOfReading, MaxPercentLength);
    if (!r || r->isZero() || !p || !isUnitPower(unitPower) || digits < 0 || digits > MaxDigits
        || nominal10k <= 0 || nominal10k > MaxNominal10k)
        return Invalid;

    // Every quantity in ohms is an integer times a power of ten: the reading
    // and one digit at 10^(unit - scale), its percentage share at
    // 10^(unit - scale - percent scale - 2), the nominal at 10^4. Expressed in
    // the smallest of these units, all of them are whole numbers.
    const int readingExponent = unitPower - r->scale;
    const int shareExponent = readingExponent - p->scale - 2;
    const int base = std::min(shareExponent, NominalExponent);

    const Wide reading = Wide(r->digits) * power10(readingExponent - base);
    const Wide nominal = Wide(nominal10k) * power10(NominalExponent - base);
    const Wide share = Wide(r->digits) * Wide(p->digits) * power10(shareExponent - base);
    const Wide digitTerm = Wide(digits) * power10(readingExponent - base);
    const Wide limit = share + digitTerm;
    const Wide error = reading - nominal;

    Result result;
    result.valid = true;
    result.errorPercent = double(error) / double(nominal) * 100.0;
    result.limitPercent = double(limit) / double(nominal) * 100.0;
    result.pass = (error < 0 ? -error : error) <= limit;
    return result;
}

} // namespace Tolerance
