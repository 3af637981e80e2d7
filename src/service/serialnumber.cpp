/*
 * Limits typed serial numbers and converts them to the stored value.
 */
#include "service/serialnumber.h"

namespace SerialNumber {

QRegularExpression pattern()
{
    return QRegularExpression(QStringLiteral("-?[0-9]{0,10}"));
}

std::optional<qint32> fromText(const QString &text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    // Catches what the pattern admits: a lone minus, or 2147483648.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace SerialNumber
