#pragma once

#include <QString>

// How a point's numbers are written where no language applies (the CSV, the
// command line) and what every rendering builds on: exact where the record is
// exact (nominals, readings).
namespace PointText {

// `digits` x 10^exponent written out in full with a decimal point and no
// trailing zeros after it: (15, -1) gives "1.5", (15, 3) gives "15000".
QString scaledDecimal(quint64 digits, int exponent);

// The unit a nominal is shown in: the largest of kOhm, MOhm, GOhm, TOhm
// (as powers of ten: 3, 6, 9, 12) that keeps the number at least 1.
int nominalUnitPower(qint64 nominal10k);

// A nominal in the unit above, exactly: 150 (10 kOhm units) is "1.5" MOhm.
QString nominalNumber(qint64 nominal10k);

// "Ohm", "kOhm", "MOhm", "GOhm", "TOhm" for the powers 0, 3, 6, 9, 12; "10^n Ohm"
// otherwise (a unit no reading is taken in: a record written by something else).
QString unitSymbol(int unitPower);

// The named unit a reading of `unitPower` is shown in: the power itself for
// 0 (ohm), 3, 6, 9 and 12; ohms for any other, whose whole power then goes
// with the number (readingMultiplier).
int readingUnitPower(int unitPower);

// "×10⁷" after the number of a reading taken in 10^7 ohm; empty for the
// named units.
QString readingMultiplier(int unitPower);

// A reading for people, with a decimal point: the typed number (as stored
// when it is no plain decimal number) and its multiplier; the unit of
// readingUnitPower() follows it: "1.01×10⁷" Ohm, "10.4" MOhm.
QString readingNumber(const QString &readingText, int unitPower);

// "×10⁷", "×10⁻¹²": times a power of ten in superscript digits; empty for 0.
QString timesTenTo(int exponent);

// A nominal with its unit: "1.5 MOhm".
QString nominalText(qint64 nominal10k);

// The typed reading in ohms, exactly ("12.34" MOhm gives "12340000"); empty
// when the reading is not a plain decimal number.
QString readingOhmsText(const QString &readingText, int unitPower);

// The most digits before the point a number is written out with; a wider
// one is written as a mantissa times a power of ten.
inline constexpr int MaxPlainDigits = 6;

// An error or a limit in percent for people, with three decimals: "-2.900",
// "+1.235×10⁶" beyond MaxPlainDigits, "∞" for an infinity; "+" before a
// positive error when `withSign`; never "-0.000". At most 14 characters.
QString percentText(double percent, bool withSign);

// An error or a limit in percent as decided, for files: the decimal the
// recorded value stands for (Tolerance::PercentDecimals places at most, no
// trailing zeros, no binary noise: -2.9, not -2.9000000000000004).
QString percentDecimal(double percent);

// A number the operator typed ("21,5", "-3", ",5"), with a decimal point
// whatever separator was typed ("21.5", "-3", "0.5"); empty when it is not
// a plain decimal number.
QString typedDecimal(const QString &typed);

} // namespace PointText
