#pragma once

#include "device/programrecord.h"
#include "programs/testprogram.h"

#include <QRegularExpression>

// What the program editor admits, and fitting a program from outside (a file,
// the instrument's image) to it, so that nothing the editor would refuse gets
// into it unseen.
namespace ProgramLimits {

constexpr int MaxVoltages = RecordLayout::MaxVoltages;
constexpr int MaxResistances = RecordLayout::MaxResistances;
constexpr int MaxVoltage = 5000; // volts
constexpr int MaxNameLength = 10;

// A whole device name as the name field accepts it: Latin letters, digits,
// space and hyphen.
QRegularExpression namePattern();
// The name with every other character dropped, cut to MaxNameLength.
QString cleanName(const QString &name);

// What fitting a program left out or changed.
struct FitNotes
{
    int droppedVoltages = 0; // beyond MaxVoltages, with their resistances
    int droppedResistances = 0; // beyond MaxResistances of a voltage, or of a dropped one
    int emptiedVoltages = 0; // outside 0..MaxVoltage, kept as an empty voltage
    bool nameChanged = false;

    bool isEmpty() const
    {
        return droppedVoltages == 0 && droppedResistances == 0 && emptiedVoltages == 0
            && !nameChanged;
    }
};

FitNotes fit(TestProgram &program);

} // namespace ProgramLimits
