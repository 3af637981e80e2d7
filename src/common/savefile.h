#pragma once

#include <QByteArray>
#include <QString>

// Writes `content` to `path` whole, through a temporary file beside it so that
// a failed save keeps the old file; where the folder admits no new file but
// the file itself is writable, it is written in place. False when anything
// failed, so the user is never told a file was saved that was not.
bool saveWholeFile(const QString &path, const QByteArray &content);
