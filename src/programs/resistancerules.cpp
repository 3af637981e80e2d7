#include "programs/resistancerules.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace Resistance {
namespace {
// Guards decimal inputs such as 1.15 against their binary representation.
constexpr double Nudge = 1e-7;

// Digits after the decimal separator. A number holds at most one, a point
// or a comma (readNumber).
int decimals(const QString &text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('.') || text[at] == QLatin1Char(','))
            return int(text.size() - at - 1);
    }
    return 0;
}
} // namespace

std::optional<double> readNumber(const QString &text)
{
    // Digits with at most one decimal separator, a point or a comma in every
    // locale: the panel's keyboard has a comma key, and a comma taken for a
    // group separator would make 2,5 into 25. No sign, exponent or blanks.
    QString plain = text;
    int separators = 0;
    int digits = 0;
    for (QChar &c : plain) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            c = QLatin1Char('.');
            ++separators;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || separators > 1)
        return std::nullopt;
    bool ok = false;
    const double x = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

bool fitsRange(const QString &text, int range, bool coefficient)
{
    // readNumber takes no sign: a resistance is never negative.
    const std::optional<double> x = readNumber(text);
    if (!x)
        return false;
    const double whole = std::trunc(*x);
    const int d = decimals(text);
    switch (range) {
    case KOhm:
        return d == 0 && whole <= 999;
    case MOhm:
        return d <= (coefficient ? 3 : 2) && whole <= 999;
    case GOhm:
        if (whole <= 9)
            return d <= (coefficient ? 3 : 4);
        return whole <= 999 && d <= (coefficient ? 3 : 2);
    case TOhm:
        if (whole == 20)
            return text.size() <= 2;
        return whole <= 20 && d <= (coefficient ? 3 : 4);
    default:
        return true;
    }
}

bool isAcceptable(const QString &text, int range)
{
    const std::optional<double> number = readNumber(text);
    if (!number || *number == 0)
        return false;
    const double x = *number + Nudge;
    if (range == KOhm && std::fmod(std::trunc(x), 50) != 0)
        return false;
    if (range == MOhm && x - std::trunc(x / 0.05) * 0.05 > 1e-6)
        return false;
    return true;
}

bool isProgramValue(int value10k)
{
    if (value10k <= 0)
        return false;
    const Shown shown = show10k(value10k);
    return isAcceptable(numberText(shown.number), shown.range);
}

int value10k(const QString &text, int range)
{
    const std::optional<double> x = readNumber(text);
    if (!x)
        return 0;
    // Far beyond every range: kept from overflowing the conversions below.
    const double scaled = std::trunc((*x + Nudge) * 1e5);
    if (scaled > 1e15)
        return 0;
    const auto v = qint64(scaled);
    qint64 units = v;
    switch (range) {
    case KOhm:
        units = v / 1000000;
        break;
    case MOhm:
        units = v / 1000;
        break;
    case TOhm:
        units = v * 1000;
        break;
    default:
        break;
    }
    // More than a stored value holds reads as no value, never as a wrapped one.
    return units <= std::numeric_limits<int>::max() ? int(units) : 0;
}

quint64 valueKOhm(const QString &text, int range)
{
    static constexpr double Factors[RangeCount] = {1, 1e3, 1e6, 1e9};
    const std::optional<double> x = readNumber(text);
    if (!x || range < 0 || range >= RangeCount)
        return 0;
    // Rounded: a nudge before scaling would add 100 kOhm to every TOhm value.
    const double kOhm = *x * Factors[range];
    if (!(kOhm >= 0) || kOhm >= 0x1p63)
        return 0;
    return quint64(std::llround(kOhm));
}

Shown show10k(int v)
{
    if (v >= 100000000)
        return {TOhm, v / 1e8};
    if (v >= 100000)
        return {GOhm, v / 1e5};
    if (v >= 100)
        return {MOhm, v / 100.0};
    return {KOhm, v * 10.0};
}

Shown showKOhm(unsigned v)
{
    if (v >= 1000000000u)
        return {TOhm, v / 1e9};
    if (v >= 1000000u)
        return {GOhm, v / 1e6};
    if (v >= 1000u)
        return {MOhm, v / 1e3};
    return {KOhm, double(v)};
}

QString numberText(double number)
{
    return QStringLiteral("%1").arg(number, 0, 'g', 6);
}

} // namespace Resistance
