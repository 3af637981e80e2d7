#include "verification/tolerance.h"

#include "verification/decimaltext.h"

#include <QLocale>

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

constexpr int NominalExponent = 4; // 10 kOhm

Result invalid()
{
    return {false, QString(), QString(), 0.0, 0.0, false};
}

QString wideText(Wide value)
{
    QString text;
    do {
        text.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value > 0);
    return text;
}

// numerator / denominator x 100 in decimal, PercentDecimals places at most,
// rounded half away from zero, without trailing zeros. Long division keeps
// every step within the range of the terms (the remainder times ten).
QString percentDecimal(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide n = negative ? -numerator : numerator;
    // The quotient's digits to two places more for the percent, then the
    // places kept, then one to round by.
    QString text = wideText(n / denominator);
    Wide rest = n % denominator;
    for (int i = 0; i < PercentDecimals + 3; ++i) {
        rest *= 10;
        text += QChar(u'0' + int(rest / denominator));
        rest %= denominator;
    }
    const bool roundUp = text.back() >= u'5';
    text.chop(1);
    if (roundUp) {
        qsizetype i = text.size() - 1;
        for (; i >= 0 && text[i] == u'9'; --i)
            text[i] = u'0';
        if (i < 0)
            text.prepend(u'1');
        else
            text[i] = QChar(text[i].unicode() + 1);
    }
    text.insert(text.size() - PercentDecimals, u'.');
    while (text.size() > 1 && text.startsWith(u'0') && text[1] != u'.')
        text.remove(0, 1);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (negative && text != QLatin1String("0"))
        text.prepend(u'-');
    return text;
}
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
        return invalid();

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
    result.errorDecimal = percentDecimal(error, nominal);
    result.limitDecimal = percentDecimal(limit, nominal);
    result.errorPercent = QLocale::c().toDouble(result.errorDecimal);
    result.limitPercent = QLocale::c().toDouble(result.limitDecimal);
    result.pass = (error < 0 ? -error : error) <= limit;
    return result;
}

} // namespace Tolerance
