#include "reports/reporttext.h"

#include "verification/decimaltext.h"
#include "verification/tolerance.h"

#include <QLocale>

namespace ReportText {

QString scaledDecimal(quint64 digits, int exponent)
{
    QString text = QString::number(digits);
    if (exponent >= 0)
        return digits == 0 ? text : text + QString(exponent, u'0');
    const int decimals = -exponent;
    if (text.size() <= decimals)
        text.prepend(QString(decimals - text.size() + 1, u'0'));
    text.insert(text.size() - decimals, u'.');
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
    for (qint64 kOhm = nominal10k * 10; kOhm >= 1000 && power < 12; kOhm /= 1000)
        power += 3;
    return power;
}

QString nominalNumber(qint64 nominal10k)
{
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

} // namespace ReportText

ReportWords::ReportWords(bool russian)
    : m_russian(russian)
{
}

QString ReportWords::unitName(int unitPower)
{
    switch (unitPower) {
    case 3:
        return tr("kΩ");
    case 6:
        return tr("MΩ");
    case 9:
        return tr("GΩ");
    case 12:
        return tr("TΩ");
    default:
        return tr("Ω");
    }
}

QString ReportWords::decimal(QString text) const
{
    if (m_russian)
        text.replace(u'.', u',');
    return text;
}

QString ReportWords::nominal(qint64 nominal10k) const
{
    return decimal(ReportText::nominalNumber(nominal10k)) + QChar(0x00A0)
        + unitName(ReportText::nominalUnitPower(nominal10k));
}

QString ReportWords::reading(const VerificationPoint &point) const
{
    return point.readingText + QChar(0x00A0) + unitName(point.readingUnitPower);
}

QString ReportWords::percent(double value, bool withSign) const
{
    QString text = QString::number(value, 'f', 3);
    if (text == QLatin1String("-0.000"))
        text = QStringLiteral("0.000");
    if (withSign && !text.startsWith(u'-') && value != 0 && text != QLatin1String("0.000"))
        text.prepend(u'+');
    // A true minus sign: a hyphen reads as a dash in a table.
    if (text.startsWith(u'-'))
        text.replace(0, 1, QChar(0x2212));
    return decimal(text);
}

QString ReportWords::voltage(std::optional<int> volts)
{
    return volts ? tr("%1 V").arg(*volts) : tr("no test voltage");
}

QString ReportWords::dateTime(const QDateTime &utc) const
{
    if (!utc.isValid())
        return {};
    const QDateTime local = utc.toLocalTime();
    const QString format
        = m_russian ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
    return local.toString(format) + u' ' + local.timeZoneAbbreviation();
}

QString ReportWords::date(const QDateTime &utc) const
{
    if (!utc.isValid())
        return {};
    return utc.toLocalTime().toString(m_russian ? QStringLiteral("dd.MM.yyyy")
                                                : QStringLiteral("yyyy-MM-dd"));
}

QString ReportWords::pointResult(const VerificationPoint &point)
{
    if (point.struck)
        return tr("struck out");
    return point.pass ? tr("pass") : tr("FAIL");
}
