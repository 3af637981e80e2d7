#pragma once

#include <QString>

#include <optional>

// A plain decimal number as an operator types it: its digits as one integer
// and how many of them follow the separator, so that "12.340" keeps its last
// digit's weight (0.001) and nothing is lost to binary fractions.
struct DecimalText
{
    quint64 digits = 0; // the value times 10^scale
    int scale = 0; // digits after the separator

    bool isZero() const { return digits == 0; }
};

// Reads digits with at most one separator, a point or a comma in every
// locale; the separator may lead or end the number ("0,5", ",5", "5."). No
// sign, exponent, blanks or group separators. `maxLength` characters at most
// (at most 18, so the digits fit 64 bits); longer text is refused unread.
std::optional<DecimalText> readDecimal(const QString &text, int maxLength);

// The value times 10^power, correctly rounded to the nearest double.
double decimalValue(const DecimalText &d, int power = 0);
