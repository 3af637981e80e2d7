#pragma once

#include "device/calibratorsettings.h"

#include <QStringList>

class QCalibrator;

// Writing a kept settings image back into the instrument, and telling what
// that changes.
namespace SettingsRestore {

enum class Result { Restored, WriteFailed, ReadBackDiffers };

// Writes `backup` into the instrument, but for the firmware version the
// instrument reports now, reads the settings back and compares them byte for
// byte. The link's copy holds what was read back, or what it held when the
// read failed.
Result restore(QCalibrator &link, const CalibratorSettings &backup);

// What makes an image unfit to be an instrument's settings, one translated
// sentence each, as the Service page checks what it writes: a device type
// without a designation, and coefficient rows that the type uses but that
// hold 0. Empty for a plausible image. An erased (all 0xFF) or zeroed image
// fails both.
QStringList implausibilities(const unsigned char *image);

// What storing `to` over `from` changes, one line each: the serial number,
// the device type, each coefficient in kOhm, and whether anything else that a
// restore writes differs (the firmware version is not written).
QStringList differences(const unsigned char *from, const unsigned char *to);

} // namespace SettingsRestore
