#pragma once

#include "verification/session.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// How the report, its chart and its CSV write numbers: exact where the
// record is exact (nominals, readings), in the interface's language where a
// reader sees them.
namespace ReportText {

// `digits` x 10^exponent written out in full with a decimal point and no
// trailing zeros after it: (15, -1) gives "1.5", (15, 3) gives "15000".
QString scaledDecimal(quint64 digits, int exponent);

// The unit a nominal is shown in: the largest of kOhm, MOhm, GOhm, TOhm
// (as powers of ten: 3, 6, 9, 12) that keeps the number at least 1.
int nominalUnitPower(qint64 nominal10k);

// A nominal in the unit above, exactly: 150 (10 kOhm units) is "1.5" MOhm.
QString nominalNumber(qint64 nominal10k);

// The typed reading in ohms, exactly ("12.34" MOhm gives "12340000"); empty
// when the reading is not a plain decimal number.
QString readingOhmsText(const QString &readingText, int unitPower);

} // namespace ReportText

// The words and numbers a reader sees (catalogue context ReportWords).
class ReportWords
{
    Q_DECLARE_TR_FUNCTIONS(ReportWords)

public:
    explicit ReportWords(bool russian);

    static QString unitName(int unitPower); // "kΩ" .. "TΩ", "Ω" for anything else
    QString nominal(qint64 nominal10k) const; // "1.5 MΩ"
    QString reading(const VerificationPoint &point) const; // as typed, with its unit
    QString percent(double value, bool withSign) const; // three decimals
    static QString voltage(std::optional<int> volts); // "500 V" or "no test voltage"
    QString dateTime(const QDateTime &utc) const; // local time with its zone
    QString date(const QDateTime &utc) const;
    // "pass", "FAIL" or "struck out"
    static QString pointResult(const VerificationPoint &point);

private:
    QString decimal(QString text) const; // '.' as the language writes it
    bool m_russian;
};
