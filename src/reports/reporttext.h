#pragma once

#include "verification/session.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

// The words and numbers a reader sees (catalogue context ReportWords).
class ReportWords
{
    Q_DECLARE_TR_FUNCTIONS(ReportWords)

public:
    explicit ReportWords(bool russian);

    static QString unitName(int unitPower); // "kΩ" .. "TΩ", "Ω" for anything else
    QString nominal(qint64 nominal10k) const; // "1.5 MΩ"
    // The typed number in the report's form, its unit after it: "10,4 MΩ",
    // "1.01×10⁷ Ω" for a power of ten no unit is named for.
    QString reading(const VerificationPoint &point) const;
    QString percent(double value, bool withSign) const; // PointText::percentText
    // A number the operator typed ("21,5", "-3") in the report's form; text
    // that is no plain number as it is stored.
    QString typed(const QString &text) const;
    // A number written with a decimal point and "-" (PointText) in the
    // report's form: a decimal comma in Russian, a true minus sign.
    QString number(QString text) const;
    static QString voltage(std::optional<int> volts); // "500 V" or "no test voltage"
    // No line breaks after a digit: "0.5 %", "22 °C", "12 points" stay whole.
    static QString keptWhole(const QString &text);
    QString dateTime(const QDateTime &utc) const; // local time with its zone
    QString date(const QDateTime &utc) const;
    // "pass", "FAIL" or "struck out"
    static QString pointResult(const VerificationPoint &point);

private:
    bool m_russian;
};
