/*
 * Names the Debian package to install, translated in the same context as the Windows hint.
 */
#include "labserver/driverhint.h"

#include <QCoreApplication>

QString missingDriverHint()
{
    return QCoreApplication::translate("LabStore",
                                       "Qt's PostgreSQL driver is not installed (Debian package "
                                       "libqt6sql6-psql).");
}
