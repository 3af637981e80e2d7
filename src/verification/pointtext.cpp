/*
 * Writes nominals, readings and percentages as text that is the same in every locale. Nominals and
 * readings stay integers or strings throughout, and scaledDecimal() places the point by editing
 * the digit string, so they are not rounded. Percentages arrive as doubles and are rounded to a
 * fixed number of decimals. A number and its unit come from separate functions, so both must be
 * given the same nominal or power to agree.
 */
#include "verification/pointtext.h"

#include "verification/decimaltext.h"
#include "verification/tolerance.h"

#include <algorithm>
#include <cmath>

namespace PointText {

QString scaledDecimal(quint64 digits, int exponent)
{
    QString text = QString::number(digits);
    // Zero gets no padding, or it would come out as "0000" for an exponent of 3.
    if (exponent >= 0)
        return digits == 0 ? text : text + QString(exponent, u'0');
    const int decimals = -exponent;
    // Keeps at least one digit before the point: 5 with three decimals becomes "0005" here and
    // "0.005" below.
    if (text.size() <= decimals)
        text.prepend(QString(decimals - text.size() + 1, u'0'));
    text.insert(text.size() - decimals, u'.');
    // The point is already in place and stops this loop, so zeros of the integer part survive:
    // "100.0" ends as "100".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

int nominalUnitPower(qint64 nominal10k)
{
    // In kOhm the nominal is nominal10k x 10; each step up divides by 1000.
    int power = 3;
    // For 150 this starts at 1500 kOhm and takes one step, to power 6. The remainder lost in the
    // division only matters to the comparison with 1000.
    for (qint64 kOhm = nominal10k * 10; kOhm >= 1000 && power < 12; kOhm /= 1000)
        power += 3;
    return power;
}

QString nominalNumber(qint64 nominal10k)
{
    // A negative nominal is shown as 0; cast to unsigned it would become a huge number.
    const qint64 value = std::max<qint64>(nominal10k, 0);
    return scaledDecimal(quint64(value), 4 - nominalUnitPower(value));
}

QString readingOhmsText(const QString &readingText, int unitPower)
{
    const std::optional<DecimalText> d = readDecimal(readingText, Tolerance::MaxReadingLength);
    if (!d || !Tolerance::isUnitPower(unitPower))
        return {};
    return scaledDecimal(d->digits, unitPower - d->scale);
}

int readingUnitPower(int unitPower)
{
    // The conditional binds last, so both tests together choose between unitPower and 0.
    return unitPower == 0 || Tolerance::isUnitPower(unitPower) ? unitPower : 0;
}

QString readingMultiplier(int unitPower)
{
    // The difference of two ints may not fit one; the named unit is 0 then.
    return timesTenTo(readingUnitPower(unitPower) == unitPower ? 0 : unitPower);
}

QString readingNumber(const QString &readingText, int unitPower)
{
    const QString number = typedDecimal(readingText);
    return (number.isEmpty() ? readingText : number) + readingMultiplier(unitPower);
}

QString timesTenTo(int exponent)
{
    if (exponent == 0)
        return {};
    static const char16_t superscript[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString text = QStringLiteral("×10");
    if (exponent < 0)
        text += u'⁻';
    // Through qint64: the magnitude of INT_MIN is no int.
    for (const QChar c : QString::number(std::abs(qint64(exponent))))
        text += QChar(superscript[c.digitValue()]);
    return text;
}

QString unitSymbol(int unitPower)
{
    switch (unitPower) {
    case 0:
        return QStringLiteral("Ohm");
    case 3:
        return QStringLiteral("kOhm");
    case 6:
        return QStringLiteral("MOhm");
    case 9:
        return QStringLiteral("GOhm");
    case 12:
        return QStringLiteral("TOhm");
    default:
        return QStringLiteral("10^%1 Ohm").arg(unitPower);
    }
}

QString nominalText(qint64 nominal10k)
{
    return nominalNumber(nominal10k) + u' ' + unitSymbol(nominalUnitPower(nominal10k));
}

QString percentText(double percent, bool withSign)
{
    QString text;
    if (std::isnan(percent)) {
        return QStringLiteral("NaN");
    } else if (std::isinf(percent)) {
        text = percent < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    } else {
        // Digits are counted after rounding: 999999.9996 becomes "1000000.000", has seven of them
        // and takes the mantissa form.
        text = QString::number(percent, 'f', 3);
        // Wider than a table's column (1e308 has 309 digits): a mantissa
        // and a power of ten.
        const qsizetype integerDigits = text.indexOf(u'.') - (text.startsWith(u'-') ? 1 : 0);
        if (integerDigits > MaxPlainDigits) {
            const QString e = QString::number(percent, 'e', 3); // "-1.235e+06"
            const qsizetype at = e.indexOf(u'e');
            text = e.left(at) + timesTenTo(e.mid(at + 1).toInt());
        }
    }
    // An error such as -0.0004 rounds to "-0.000". Dropping its sign before the next test also
    // keeps a plus off zero.
    if (text == QLatin1String("-0.000"))
        text = QStringLiteral("0.000");
    if (withSign && !text.startsWith(u'-') && text != QLatin1String("0.000"))
        text.prepend(u'+');
    return text;
}

QString percentDecimal(double percent)
{
    QString text = QString::number(percent, 'f', Tolerance::PercentDecimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString typedDecimal(const QString &typed)
{
    static constexpr int MaxLength = 18;
    const QString text = typed.trimmed();
    const bool negative = text.startsWith(u'-');
    // Used only as a check. The output is built from the typed text, so "12,340" keeps its last
    // zero. The minus is cut off first because readDecimal() accepts no sign.
    if (!readDecimal(negative ? text.mid(1) : text, MaxLength))
        return QString();
    QString out = QString(text).replace(u',', u'.');
    if (out.startsWith(u'.') || out.startsWith(QLatin1String("-.")))
        out.insert(negative ? 1 : 0, u'0');
    if (out.endsWith(u'.'))
        out.chop(1);
    return out;
}

} // namespace PointText
