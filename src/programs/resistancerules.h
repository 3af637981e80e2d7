#pragma once

#include <QString>

#include <optional>

// The number rules of a resistance row: what may be typed in each range,
// which values a program may hold, and the conversions to the stored units.
namespace Resistance {

enum Range { KOhm = 0, MOhm = 1, GOhm = 2, TOhm = 3 };
inline constexpr int RangeCount = 4;

// A typed number: decimal digits with at most one separator, a point or a
// comma, read the same in every locale; nothing else (no sign, exponent,
// blanks or group separators).
std::optional<double> readNumber(const QString &text);

// Whether the text fits the range's digits. Coefficient rows admit three
// decimals in every range above kOhm.
bool fitsRange(const QString &text, int range, bool coefficient = false);
// Whether a program may hold the value: not 0, kOhm on a 50 kOhm grid and
// MOhm on a 0.05 MOhm grid.
bool isAcceptable(const QString &text, int range);
// The same rule for a stored value in units of 10 kOhm, as a row would show it.
bool isProgramValue(int value10k);

// The typed value in units of 10 kOhm; 0 when the text is not a number.
int value10k(const QString &text, int range);
// The typed value in kOhm, rounded to the nearest kOhm; 0 when the text is
// not a number or the range is unknown. Not cut to the 32 bits a coefficient
// holds: the caller refuses what does not fit.
quint64 valueKOhm(const QString &text, int range);

// How a stored value shows: the range it picks and the number in that range.
struct Shown
{
    int range;
    double number;
};
Shown show10k(int value10k);
Shown showKOhm(unsigned kOhm);
// The text of a shown number: general format with six significant digits.
QString numberText(double number);

} // namespace Resistance
