#pragma once

#include <QByteArray>
#include <QString>

// Reads a file that the user chose, whole but never more than `maxSize`
// bytes: a larger file is refused before anything is read. Only a regular
// file is opened: a named pipe or a device would block or never end.
enum class FileRead { Ok, NotFound, NotRegular, CannotRead, TooLarge };
FileRead readWholeFile(const QString &path, qint64 maxSize, QByteArray *content);

// Why a file was refused, translated, as one sentence that a message can
// carry after its own text: "It is not a regular file.", ...
QString fileReadCause(FileRead outcome);
