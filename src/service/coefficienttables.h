#pragma once

#include "device/calibratorsettings.h"

#include <QtGlobal>

#include <array>
#include <optional>

// The calibration coefficients R1..R29 of each device type: their nominal
// values and which of them the type uses, as the device profiles
// (device/deviceprofile.h) give them.
namespace Coefficients {
inline constexpr int Count = ImageLayout::CoefficientCount; // 29
inline constexpr quint64 MaxKOhm = 4294967295u; // what the image's u32 holds
// The nominal values of a type by row, in units of 10 kOhm; an empty optional
// for a row that is "not set" (it keeps what it shows). No table (empty outer
// optional) for a type code outside the table.
using Defaults = std::array<std::optional<qint32>, Count>;
std::optional<Defaults> defaults(int typeCode);
// Whether row `row` (0..28) is in use for the type; rows of other types' codes: all in use.
bool isRowUsed(int typeCode, int row);
} // namespace Coefficients
