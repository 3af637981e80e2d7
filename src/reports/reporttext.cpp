/*
 * Turns stored session values into the words and numbers a reader sees. PointText supplies
 * decimals with a point and a hyphen; number() then gives them the report's separator and minus,
 * and nominal(), reading() and percent() rely on it. The language flag changes only the decimal
 * separator and the date format, while the words come from tr().
 */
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

QString ReportWords::number(QString text) const
{
    // A true minus sign: a hyphen reads as a dash in a table.
    if (text.startsWith(u'-'))
        text.replace(0, 1, QChar(0x2212));
    if (m_russian)
        text.replace(u'.', u',');
    return text;
}

QString ReportWords::typed(const QString &text) const
{
    const QString decimal = PointText::typedDecimal(text);
    // Empty means the text is no plain number, so it is shown trimmed; otherwise "21,5" prints as
    // "21.5" outside Russian.
    return decimal.isEmpty() ? text.trimmed() : number(decimal);
}

QString ReportWords::nominal(qint64 nominal10k) const
{
    return number(PointText::nominalNumber(nominal10k)) + QChar::Nbsp
        + unitName(PointText::nominalUnitPower(nominal10k));
}

QString ReportWords::reading(const VerificationPoint &point) const
{
    return typed(point.readingText) + PointText::readingMultiplier(point.readingUnitPower)
        + QChar::Nbsp + unitName(PointText::readingUnitPower(point.readingUnitPower));
}

QString ReportWords::percent(double value, bool withSign) const
{
    return number(PointText::percentText(value, withSign));
}

QString ReportWords::voltage(std::optional<int> volts)
{
    return volts ? tr("%1 V").arg(*volts) : tr("no test voltage");
}

QString ReportWords::keptWhole(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool afterDigit = i > 0 && text[i - 1].isDigit();
        // Only a space directly after a digit is replaced: "12 of 30" can still break after "of".
        out += afterDigit && text[i] == u' ' ? QChar(QChar::Nbsp) : text[i];
        // A range of numbers, "1–5", is read as one.
        if (afterDigit && text[i] == u'–' && i + 1 < text.size() && text[i + 1].isDigit())
            out += QChar(0x2060);
    }
    return out;
}

QString ReportWords::dateTime(const QDateTime &utc) const
{
    if (!utc.isValid())
        return {};
    const QDateTime local = utc.toLocalTime();
    const QString format
        = m_russian ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm");
    // The abbreviation belongs to this very moment, so it follows daylight saving time.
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
    // Tested before pass, so that a struck point is never shown as "pass" or "FAIL".
    if (point.struck)
        return tr("struck out");
    return point.pass ? tr("pass") : tr("FAIL");
}
