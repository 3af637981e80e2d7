#pragma once

#include <QString>

// What stops a typed reading from being recorded, and what makes it worth a
// second look, before it is evaluated against its point.
namespace ReadingCheck {

enum class Problem {
    None,
    NotANumber, // no plain decimal number above zero
    TooLong, // a plain number, but more characters than a reading holds
    TooLarge, // above MaxOhms
};

// Beyond any UUT's range: 10 000 TOhm.
inline constexpr double MaxOhms = 1e16;

// `unitPower` as Tolerance::evaluate takes it.
Problem problem(const QString &text, int unitPower);

// More than a factor of 10 from the nominal, either way: most often a slip
// of the unit. False for a reading with a problem.
bool farFromNominal(const QString &text, int unitPower, qint64 nominal10k);

} // namespace ReadingCheck
