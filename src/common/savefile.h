#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path` whole, through a temporary file beside it that
// replaces the old file only once every byte is on the disk. Where the folder
// admits no new file but the file itself is writable, it is written in place,
// and on failure its old bytes are put back. An empty path, one that ends with
// a separator, and an existing target that is not a regular file (a folder, a
// pipe, a device) are refused, never replaced. False when anything failed,
// with the system's reason in `error`, so the user is never told a file was
// saved that was not.
bool saveWholeFile(const QString &path, const QByteArray &content, QString *error = nullptr);

// The file to save for the name `path` the user gave: with ".suffix" added
// when it is a plain file name that has no suffix and names nothing yet, as a
// file dialog that offers one kind of file adds it. Anything else is kept as
// given, for saveWholeFile to write or refuse: an existing path (a file the
// user chose to replace, a device such as /dev/full, a folder), an empty
// name, a name that ends with a separator.
QString withDefaultSuffix(const QString &path, const QString &suffix);
