#include "programs/resistancerules.h"

#include <QLocale>

#include <cmath>

namespace Resistance {
namespace {
// Guards decimal inputs such as 1.15 against their binary representation.
constexpr double Nudge = 1e-7;

// Digits after the decimal separator: the first point, or else the first comma.
int decimals(const QString &text)
{
    int at = text.indexOf(QLatin1Char('.'));
    if (at < 0)
        at = text.indexOf(QLatin1Char(','));
    return at < 0 ? 0 : int(text.size()) - at - 1;
}
} // namespace

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    QLocale local;
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    double x = local.toDouble(text, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        x = c.toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

bool fitsRange(const QString &text, int range, bool coefficient)
{
    const std::optional<double> x = readNumber(text);
    // A resistance is never negative, and the instrument would take it as one.
    if (!x || *x < 0 || text.contains(QLatin1Char('-')))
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
    const auto v = qint64(std::trunc((*x + Nudge) * 1e5));
    switch (range) {
    case KOhm:
        return int(v / 1000000);
    case MOhm:
        return int(v / 1000);
    case GOhm:
        return int(v);
    case TOhm:
        return int(v * 1000);
    default:
        return int(v);
    }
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
