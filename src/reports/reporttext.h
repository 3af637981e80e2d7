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
