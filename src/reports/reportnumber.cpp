/*
 * Derives the number from the UUID alone, so it is repeatable.
 */
#include "reports/reportnumber.h"

QString reportNumber(const QUuid &id)
{
    const QString hex = QString::fromLatin1(id.toRfc4122().toHex().left(10)).toUpper();
    return QStringLiteral("VR-") + hex;
}
