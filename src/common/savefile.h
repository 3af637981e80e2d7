#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path` whole, through a temporary file beside it that
// replaces the old file only once every byte is on the disk. Where the folder
// admits no new file but the file itself is writable, it is written in place,
// and on failure its old bytes are put back. An existing target that is not a
// regular file (a pipe, a device) is refused, never replaced. False when
// anything failed, with the system's reason in `error`, so the user is never
// told a file was saved that was not.
bool saveWholeFile(const QString &path, const QByteArray &content, QString *error = nullptr);

// `path` with ".suffix" added when its file name has no suffix of its own, as
// a file dialog that offers one kind of file would add it.
QString withDefaultSuffix(const QString &path, const QString &suffix);
