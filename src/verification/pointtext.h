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

// "kOhm", "MOhm", "GOhm", "TOhm" for the powers 3 to 12; "10^n Ohm" otherwise.
QString unitSymbol(int unitPower);

// A nominal with its unit: "1.5 MOhm".
QString nominalText(qint64 nominal10k);

// The typed reading in ohms, exactly ("12.34" MOhm gives "12340000"); empty
// when the reading is not a plain decimal number.
QString readingOhmsText(const QString &readingText, int unitPower);

// An error or a limit in percent with three decimals, "+" before a positive
// error when `withSign`; never "-0.000".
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
