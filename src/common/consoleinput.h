#pragma once

#include "common/hiddeninput.h"

#include <QString>

#include <optional>

// Far more than a password holds; the rest of a longer line is not read.
inline constexpr qint64 MaxSecretLine = 256;

// Reads one line from standard input, without its line end; none when the
// input ended before a line. On a terminal, `prompt` is shown on standard
// error first and the typed characters are not echoed.
// On Windows the console's echo is turned off the same way.
std::optional<QString> readSecretLine(const QString &prompt);
