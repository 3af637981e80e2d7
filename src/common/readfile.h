#pragma once

#include <QByteArray>
#include <QString>

// Reads a file that the user chose, whole but never more than `maxSize`
// bytes: a larger file is refused before anything is read, and a device or a
// pipe that reports no size is cut off one byte past the limit.
enum class FileRead { Ok, CannotRead, TooLarge };
FileRead readWholeFile(const QString &path, qint64 maxSize, QByteArray *content);
