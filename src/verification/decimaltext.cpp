/*
 * Turns typed text into an integer and a scale without passing through binary fractions, and makes
 * a double from that pair only at the end.
 */
#include "verification/decimaltext.h"

#include <QLocale>

std::optional<DecimalText> readDecimal(const QString &text, int maxLength)
{
    Q_ASSERT(maxLength <= 18);
    if (text.isEmpty() || text.size() > maxLength)
        return std::nullopt;
    DecimalText d;
    bool separator = false;
    int digitCount = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (separator)
                return std::nullopt;
            separator = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Eighteen digits stay below 10^18, so this cannot overflow 64 bits. "12,340" ends as
            // digits 12340 with scale 3.
            d.digits = d.digits * 10 + quint64(c.unicode() - '0');
            ++digitCount;
            if (separator)
                ++d.scale;
        } else {
            return std::nullopt;
        }
    }
    // A lone separator gets through the loop and is refused here.
    if (digitCount == 0)
        return std::nullopt;
    return d;
}

double decimalValue(const DecimalText &d, int power)
{
    // The C locale's reading of "digitsE<exponent>" rounds once, exactly.
    const QString text
        = QString::number(d.digits) + QLatin1Char('e') + QString::number(power - d.scale);
    return QLocale::c().toDouble(text);
}
