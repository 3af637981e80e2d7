#pragma once

#include "device/calibratorsettings.h"

#include <QtGlobal>

#include <array>
#include <iterator>

// The range a range key picks on the entry page; None for a key without one.
enum class RangeUnit : quint8 { None, KiloOhm, MegaOhm, GigaOhm, TeraOhm };

// The units of the three range keys, left to right (key codes 8, 0 and 9).
using RangeKeyUnits = std::array<RangeUnit, 3>;

// The ranges of a code outside the table, and of the panel before it knows the type.
inline constexpr RangeKeyUnits DefaultRangeUnits {RangeUnit::MegaOhm, RangeUnit::GigaOhm,
                                                  RangeUnit::TeraOhm};

// Nominal values of the calibration coefficients R1..R29, in units of 10 kOhm.
// 0 marks a row the type does not have; NominalNotSet a row that a reset leaves
// as it is.
using CoefficientNominals = std::array<qint32, ImageLayout::CoefficientCount>;
inline constexpr qint32 NominalNotSet = -1;

// Everything that differs between device types.
struct DeviceProfile
{
    int code; // as the settings image holds it
    const char *designation;
    RangeKeyUnits rangeUnits;
    int coefficientsInUse; // R1 up to this row; the service page keeps the others closed
    CoefficientNominals nominals;
};

// Adding a device type: one row here; the code reads nothing else. The rows'
// order is the order of the device type list. Give all 29 nominal values (five
// to a line: R1-R5, R6-R10, ... R26-R29): the array fills missing ones with 0.
// The texts that name the types (guides, man page, the service page's form)
// are kept by hand; tst_deviceprofiles says which ones miss the new row.
// clang-format off
inline constexpr DeviceProfile DeviceProfiles[] = {
    {1, "VRC-R1", DefaultRangeUnits, 28,
     {10, 20, 40, 80, 100,
      200, 400, 800, 1600, 3200,
      6400, 10000, 20000, 40000, 80000,
      160000, 320000, 640000, 1000000, 2000000,
      4000000, 8000000, 16000000, 32000000, 64000000,
      960000000, 160000000, 160000000, 0}},
    {4, "VRC-R2", DefaultRangeUnits, 29,
     {5, 10, 20, 40, 80,
      100, 200, 400, 800, 1600,
      3200, 6400, 10000, 20000, 40000,
      80000, 160000, 320000, 640000, 1000000,
      2000000, 4000000, 8000000, 16000000, 32000000,
      64000000, 96000000, 160000000, 160000000}},
    {7, "VRC-R3", {RangeUnit::KiloOhm, RangeUnit::MegaOhm, RangeUnit::GigaOhm}, 19,
     {5, 10, 20, 40, 80,
      100, 200, 400, 800, 1600,
      3200, 6400, 10000, 20000, 40000,
      80000, 160000, 320000, 640000, 0,
      0, 0, 0, 0, 0,
      0, 0, 0, 0}},
    {8, "VRC-R4", {RangeUnit::KiloOhm, RangeUnit::MegaOhm, RangeUnit::GigaOhm}, 23,
     {5, 10, 20, 40, 80,
      100, 200, 400, 800, 1600,
      3200, 6400, 10000, 20000, 40000,
      80000, 160000, 320000, 640000, 1000000,
      2000000, 4000000, 8000000, 0, 0,
      0, 0, 0, 0}},
    {9, "VRC-R5", {RangeUnit::None, RangeUnit::GigaOhm, RangeUnit::TeraOhm}, 12,
     {1000000, 2000000, 4000000, 8000000, 16000000,
      32000000, 64000000, 96000000, 96000000, 256000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      256000000, 256000000, 256000000, 256000000}},
    {10, "VRC-R6", {RangeUnit::None, RangeUnit::GigaOhm, RangeUnit::TeraOhm}, 12,
     {10000000, 20000000, 40000000, 80000000, 160000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      256000000, 256000000, 256000000, 256000000, 256000000,
      NominalNotSet, NominalNotSet, NominalNotSet, NominalNotSet}},
    {11, "VRC-R7", {RangeUnit::KiloOhm, RangeUnit::MegaOhm, RangeUnit::GigaOhm}, 24,
     {5, 10, 20, 40, 80,
      100, 200, 400, 800, 1600,
      3200, 6400, 10000, 20000, 40000,
      80000, 160000, 320000, 640000, 1000000,
      2000000, 4000000, 8000000, 16000000, 0,
      0, 0, 0, 0}},
};
// clang-format on
inline constexpr int DeviceProfileCount = int(std::size(DeviceProfiles));

// The profile of a code, or nullptr for a code outside the table.
constexpr const DeviceProfile *deviceProfile(int code)
{
    for (const DeviceProfile &profile : DeviceProfiles) {
        if (profile.code == code)
            return &profile;
    }
    return nullptr;
}

// The units of a code's range keys; DefaultRangeUnits for a code outside the table.
constexpr const RangeKeyUnits &rangeKeyUnits(int code)
{
    const DeviceProfile *profile = deviceProfile(code);
    return profile ? profile->rangeUnits : DefaultRangeUnits;
}

namespace DeviceProfileChecks {
constexpr bool hasRange(const RangeKeyUnits &units)
{
    for (RangeUnit unit : units)
        if (unit != RangeUnit::None)
            return true;
    return false;
}

constexpr bool rowsAreSound()
{
    for (const DeviceProfile &profile : DeviceProfiles) {
        if (deviceProfile(profile.code) != &profile || !profile.designation
            || !profile.designation[0] || !hasRange(profile.rangeUnits)
            || profile.coefficientsInUse < 1
            || profile.coefficientsInUse > ImageLayout::CoefficientCount)
            return false;
        for (qint32 nominal : profile.nominals)
            if (nominal < NominalNotSet)
                return false;
    }
    return DeviceProfileCount > 0 && hasRange(DefaultRangeUnits);
}
} // namespace DeviceProfileChecks
static_assert(DeviceProfileChecks::rowsAreSound(),
              "each code once, a designation, a range on some key, R1 up to a row in 1..29 in "
              "use, no negative nominal value");
