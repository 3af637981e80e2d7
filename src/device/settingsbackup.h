#pragma once

#include "device/calibratorsettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Backup files of the settings image (".vrcimg"): a 16-byte header, the magic
// "VRCIMG01", the byte sum of the image as u32 and the image length as u32
// (both little-endian), followed by the image itself.
namespace SettingsBackup {
inline constexpr int HeaderSize = 16;
inline constexpr qint64 FileSize = HeaderSize + ImageLayout::ImageSize;

QByteArray encode(const unsigned char *image);
// The image of a backup file's bytes; false with a translated reason when the
// bytes are not a whole, undamaged backup.
bool decode(const QByteArray &file, CalibratorSettings &image, QString *reason);
// Reads a backup file; at most FileSize + 1 bytes are read, so a huge file is
// refused without reading it whole.
bool read(const QString &path, CalibratorSettings &image, QString *reason);
// <GenericDataLocation>/Kavrin/QX/backups
QString folder();
// VRC-<serial>-<yyyyMMdd-HHmmss-zzz>.vrcimg, the serial number signed and in
// decimal (so "VRC--1-..." for 0xFFFFFFFF).
QString fileName(const unsigned char *image, const QDateTime &when);
// When the backup at `path` was taken: the moment its name carries when it is
// one that fileName() gave (with or without a suffix), otherwise the file's
// last modification; invalid when the file does not exist.
QDateTime takenAt(const QString &path);
// Writes a backup of the image into folder() (creating it), named by
// fileName(image, now); a name already taken gets "-2", "-3", ... before the
// extension, never overwritten. Returns the path, or an empty string and the
// reason.
QString save(const unsigned char *image, QString *reason);
} // namespace SettingsBackup
