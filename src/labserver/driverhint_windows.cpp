#include "labserver/driverhint.h"

#include <QCoreApplication>

QString missingDriverHint()
{
    // The driver fails to load as well when libpq or OpenSSL is missing.
    return QCoreApplication::translate(
        "LabStore",
        "Qt's PostgreSQL driver could not be loaded: sqldrivers\\qsqlpsql.dll, libpq.dll, "
        "libssl-3-x64.dll and libcrypto-3-x64.dll belong in the program's folder (install "
        "VRC Panel again).");
}
