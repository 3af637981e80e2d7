#include "reports/reporttext.h"

#include "verification/pointtext.h"

#include <QLocale>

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
    return decimal(PointText::nominalNumber(nominal10k)) + QChar(0x00A0)
        + unitName(PointText::nominalUnitPower(nominal10k));
}

QString ReportWords::reading(const VerificationPoint &point) const
{
    return point.readingText + QChar(0x00A0) + unitName(point.readingUnitPower);
}

QString ReportWords::percent(double value, bool withSign) const
{
    QString text = PointText::percentText(value, withSign);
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
