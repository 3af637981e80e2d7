#pragma once

#include <QString>

#include <iterator>

// The instrument's device type codes and their designations, in the order of
// the device type list.
struct DeviceType
{
    int code;
    const char *designation;
};

inline constexpr DeviceType DeviceTypes[] = {
    {1, "VRC-R1"}, {4, "VRC-R2"},  {7, "VRC-R3"},  {8, "VRC-R4"},
    {9, "VRC-R5"}, {10, "VRC-R6"}, {11, "VRC-R7"},
};
inline constexpr int DeviceTypeCount = int(std::size(DeviceTypes));

// The designation of a code, or an empty text for a code without one.
QString deviceTypeDesignation(int code);
// The designation of a code, or the code itself in decimal when it has none.
QString deviceTypeText(int code);
// The list position of a code, or -1 for a code without a designation.
int deviceTypeListPosition(int code);
// The code chosen by a list position; positions outside 1..6 give code 1.
int deviceTypeCode(int listPosition);

// A firmware version given in hundredths as the program shows it: 263 gives
// "2.63", 7 gives "0.07". A negative value (a corrupt image read as signed)
// keeps its sign before the magnitude: -5 gives "-0.05".
QString versionText(qint64 hundredths);
