#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Texts of the panel: the number fields the instrument sends for its display,
// the resistances it reports, and the recorded values and their CSV export.

// A display number: bits 0-9 integer field, 10-25 fraction field, 26-27 integer
// digit count, 28-30 fraction digit count, 31 decimal point.
bool displayNumberPresent(quint32 n);
QString displayNumberText(quint32 n);
double displayNumberValue(quint32 n);

// The value the save key records, in units of 10 kOhm, for a display number
// shown with a unit code (0 MOhm, 1 GOhm, 2 TOhm, 3 kOhm); other codes record
// nothing.
std::optional<qint32> recordedValue(quint32 displayNumber, int unitCode);

// A resistance in units of 10 kOhm, as the screen shows it: its text and unit code.
struct ScreenResistance
{
    QString text;
    int unit;
};
ScreenResistance formatResistance(quint32 r);

// A recorded value, as the list and the export show it: its text and range
// (1 MOhm, 2 GOhm, 3 TOhm).
struct RecordedText
{
    QString text;
    int range;
};
RecordedText formatValue(qint32 v);
char rangeLetter(int range);

// One export line "number;text letter;value" ending in CR LF, and the whole
// export numbered from 1.
QByteArray csvLine(int number, qint32 v);
QByteArray csvContent(const QList<int> &values);
// False when the file could not be written completely; the old file, if any, is kept then.
bool writeCsvFile(const QString &path, const QList<int> &values, QString *error = nullptr);
