#pragma once

#include <QString>

// The device type list and its texts, read from the profile table
// (device/deviceprofile.h); a code outside the table has no designation.

// The designation of a code, or an empty text for a code without one.
QString deviceTypeDesignation(int code);
// The designation of a code, or the code itself in decimal when it has none.
QString deviceTypeText(int code);
// The list position of a code, or -1 for a code without a designation.
int deviceTypeListPosition(int code);
// The code chosen by a list position; a position outside the list gives the
// first type's code.
int deviceTypeCode(int listPosition);

// A firmware version given in hundredths as the program shows it: 263 gives
// "2.63", 7 gives "0.07". A negative value (a corrupt image read as signed)
// keeps its sign before the magnitude: -5 gives "-0.05".
QString versionText(qint64 hundredths);
