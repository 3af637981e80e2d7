/*
 * Unpacks the instrument's bit-packed display numbers and turns resistances in units of 10 kOhm
 * into text for the screen, the list and the export. recordedValue joins the two halves: it
 * unpacks a number and scales it to an integer, which formatValue and csvLine later turn back into
 * text. The functions keep no state between calls.
 */
#include "panel/displayformat.h"

#include "common/savefile.h"

#include <cmath>

namespace {

int integerDigits(quint32 n)
{
    return int((n >> 26) & 0x3);
}

int fractionDigits(quint32 n)
{
    return int((n >> 28) & 0x7);
}

quint32 integerField(quint32 n)
{
    return n & 0x3ff;
}

quint32 fractionField(quint32 n)
{
    return (n >> 10) & 0xffff;
}

bool hasPoint(quint32 n)
{
    return (n & 0x80000000u) != 0;
}

// Exactly `digits` decimal digits: leading zeros added, higher digits dropped.
QString fixedDigits(quint32 value, int digits)
{
    if (digits <= 0)
        return QString();
    // A fraction field of 5 with two digits becomes "05", so the text reads 12.05 and not 12.5.
    return QString::number(value).rightJustified(digits, QLatin1Char('0')).right(digits);
}

} // namespace

bool displayNumberPresent(quint32 n)
{
    return integerDigits(n) != 0;
}

QString displayNumberText(quint32 n)
{
    if (integerDigits(n) == 0 && !hasPoint(n))
        return QString();
    QString text = fixedDigits(integerField(n), integerDigits(n));
    if (hasPoint(n))
        text += QLatin1Char('.');
    return text + fixedDigits(fractionField(n), fractionDigits(n));
}

double displayNumberValue(quint32 n)
{
    double value = integerField(n);
    if (hasPoint(n))
        value += fractionField(n) / std::pow(10.0, fractionDigits(n));
    return value;
}

// Scales to units of 10 kOhm and cuts off what is smaller: 12.34 MOhm becomes 1234, 25 kOhm
// becomes 2.
std::optional<qint32> recordedValue(quint32 displayNumber, int unitCode)
{
    static constexpr double factors[] = {100.0, 100000.0, 100000000.0, 0.1};
    if (unitCode < 0 || unitCode > 3)
        return std::nullopt;
    // The small offset keeps values like 12.34 from truncating to 1233.
    const auto scaled = qint64((displayNumberValue(displayNumber) + 5e-9) * factors[unitCode]);
    // Results from 2147483648 to 4294967295 turn negative here, as 30 TOhm does; formatValue
    // undoes this by reading the value as unsigned.
    return qint32(quint32(scaled));
}

ScreenResistance formatResistance(quint32 r)
{
    if (r < 100)
        return {QString::number(r * 10), 3};
    if (r < 100000)
        return {QString::asprintf("%.2f", r / 100.0 + 5e-6), 0};
    // 100500 is 1.005 GOhm, which a double holds as slightly less; the added 5e-6 makes it round
    // up to 1.01.
    if (r < 100000000)
        return {QString::asprintf("%.2f", r / 100000.0 + 5e-6), 1};
    return {QString::asprintf("%.4f", r / 100000000.0 + 5e-6), 2};
}

RecordedText formatValue(qint32 v)
{
    // QString::asprintf ignores the locale, so the export always has a point.
    const quint32 u = quint32(v);
    if (u < 100000)
        return {QString::asprintf("%.2f", u / 100.0 + 5e-6), 1};
    // Below 11 GOhm a third decimal is kept: 1050000 reads 10.500, but 1234567 reads 12.35.
    if (u < 1100000)
        return {QString::asprintf("%.3f", u / 100000.0 + 5e-6), 2};
    if (u < 100000000)
        return {QString::asprintf("%.2f", u / 100000.0 + 5e-6), 2};
    return {QString::asprintf("%.4f", u / 100000000.0 + 5e-6), 3};
}

char rangeLetter(int range)
{
    switch (range) {
    case 1:
        return 'M';
    case 2:
        return 'G';
    case 3:
        return 'T';
    default:
        return '?';
    }
}

QByteArray csvLine(int number, qint32 v)
{
    const RecordedText value = formatValue(v);
    return QByteArray::number(number) + ';' + value.text.toLatin1() + ' ' + rangeLetter(value.range)
        + ';' + QByteArray::number(v) + "\r\n";
}

QByteArray csvContent(const QList<int> &values)
{
    QByteArray content;
    for (qsizetype i = 0; i < values.size(); ++i)
        content += csvLine(int(i + 1), values.at(i));
    return content;
}

bool writeCsvFile(const QString &path, const QList<int> &values, QString *error)
{
    return saveWholeFile(path, csvContent(values), error);
}
