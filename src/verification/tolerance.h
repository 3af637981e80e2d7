#pragma once

#include <QString>

#include <optional>

// A UUT's accuracy as its specification states it, ±(p % of reading + n
// digits), applied to one reading against the nominal resistance the
// reference presented. One digit is the weight of the last digit typed in the
// reading's unit ("12.34" MOhm: 0.01 MOhm; "12.340": 0.001 MOhm).
namespace Tolerance {

struct Result
{
    bool valid;
    // (reading - nominal) / nominal x 100 and limit / nominal x 100 as
    // decimal text, exact to PercentDecimals places (rounded half away from
    // zero beyond them), and the nearest doubles to those texts.
    QString errorDecimal;
    QString limitDecimal;
    double errorPercent;
    double limitPercent;
    bool pass; // |reading - nominal| <= limit, decided exactly
};

// Decimal places of the percentages: every error and limit whose exact
// value has no more is kept exactly.
inline constexpr int PercentDecimals = 12;

// Bounds that keep the exact decision within 128-bit integers; beyond them a
// result is not valid.
inline constexpr int MaxReadingLength = 15; // characters, separator included
inline constexpr int MaxPercentLength = 8;
inline constexpr int MaxDigits = 1000000;
inline constexpr qint64 MaxNominal10k = 1000000000000; // 10 POhm

// `unitPower` is the reading's unit as a power of ten of ohms: 3 kOhm, 6 MOhm,
// 9 GOhm or 12 TOhm; `nominal10k` is in units of 10 kOhm. The result is not
// valid (and fails) when the reading is not a plain positive decimal number
// (see readDecimal: empty and zero readings are refused, and so is anything
// with a sign, an exponent or a blank), when `percentOfReading` is not a plain
// decimal number (zero is allowed), when `digits` is negative, or when the
// unit or the nominal is out of range. A reading exactly at the limit passes.
Result evaluate(const QString &readingText, int unitPower, qint64 nominal10k,
                const QString &percentOfReading, int digits);

// Whether `text` is a tolerance percentage evaluate() takes.
bool isPercent(const QString &text);
bool isUnitPower(int unitPower);

// The reading in ohms (rounded to the nearest double); none when not valid.
std::optional<double> readingOhms(const QString &readingText, int unitPower);

} // namespace Tolerance
