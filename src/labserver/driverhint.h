#pragma once

#include <QString>

// What to install where Qt's PostgreSQL driver could not be loaded: the
// package on Linux, the files beside the program on Windows.
QString missingDriverHint();
