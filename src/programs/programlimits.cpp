/*
 * Keeps names and programs within the editor's limits. fit() changes the program in place and
 * counts each loss, so that the caller can report it.
 */
#include "programs/programlimits.h"

namespace ProgramLimits {
namespace {
// Spelled out rather than matched case-insensitively: Unicode case folding
// would let the Kelvin sign pass as a "k".
const QString NameCharacters = QStringLiteral("A-Za-z0-9 -");
} // namespace

// The pattern has no anchors and no length limit, and it matches an empty name.
QRegularExpression namePattern()
{
    return QRegularExpression(QStringLiteral("[%1]*").arg(NameCharacters));
}

QString cleanName(const QString &name)
{
    // The hyphen must stay last in the set, where it is literal and not a range.
    static const QRegularExpression other(QStringLiteral("[^%1]").arg(NameCharacters));
    return QString(name).remove(other).left(MaxNameLength);
}

FitNotes fit(TestProgram &program)
{
    FitNotes notes;
    const QString name = cleanName(program.name);
    notes.nameChanged = name != program.name;
    program.name = name;

    QList<TestVoltage> &voltages = program.voltages;
    // Counted before the resize, which destroys these groups and their resistances.
    for (qsizetype i = MaxVoltages; i < voltages.size(); ++i) {
        ++notes.droppedVoltages;
        notes.droppedResistances += int(voltages[i].resistances.size());
    }
    if (voltages.size() > MaxVoltages)
        voltages.resize(MaxVoltages);

    for (TestVoltage &step : voltages) {
        // A voltage of 6000 becomes 0, but its group and resistances stay.
        if (step.voltage < 0 || step.voltage > MaxVoltage) {
            step.voltage = 0;
            ++notes.emptiedVoltages;
        }
        if (step.resistances.size() > MaxResistances) {
            notes.droppedResistances += int(step.resistances.size() - MaxResistances);
            step.resistances.resize(MaxResistances);
        }
    }
    return notes;
}

} // namespace ProgramLimits
