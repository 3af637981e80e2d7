#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// The instrument's serial number as the Service page edits it: the signed
// 32-bit field of the settings image, in decimal, never cut to fewer digits.
namespace SerialNumber {

// What the field admits while typing: an optional minus and up to ten digits.
QRegularExpression pattern();

// The value to store for the field's text: an empty text stores 0; none for a
// number the field cannot hold (outside -2147483648..2147483647).
std::optional<qint32> fromText(const QString &text);

} // namespace SerialNumber
