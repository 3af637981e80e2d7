/*
 * Judges a program, names the message for a refusal and encodes the program into the link's image.
 * store() does not repeat the judgement of check(), so a caller that wants the rules kept calls
 * check() first.
 */
#include "programs/programcheck.h"

#include "device/qcalibrator.h"
#include "programs/resistancerules.h"

#include <QtGlobal>

namespace ProgramCheck {

Problem check(const TestProgram &program)
{
    if (program.name.isEmpty())
        return Problem::NoName;
    bool emptyVoltage = false;
    bool invalidResistance = false;
    for (const TestVoltage &step : program.voltages) {
        emptyVoltage = emptyVoltage || step.voltage == 0;
        for (std::int32_t r : step.resistances)
            invalidResistance = invalidResistance || !Resistance::isProgramValue(r);
    }
    // A lone voltage may stay empty; only among several is a zero refused. Being tested first, it
    // hides a bad resistance in the same program.
    if (program.voltages.size() > 1 && emptyVoltage)
        return Problem::EmptyVoltage;
    if (invalidResistance)
        return Problem::InvalidResistance;
    return Problem::None;
}

const char *message(Problem problem)
{
    switch (problem) {
    case Problem::NoName:
        return QT_TRANSLATE_NOOP("MainWindow", "Please fill device name!");
    case Problem::EmptyVoltage:
        return QT_TRANSLATE_NOOP("MainWindow", "Please fill all ampty voltage fields!");
    case Problem::InvalidResistance:
        return QT_TRANSLATE_NOOP("MainWindow", "Please fill all empty resistance fields!");
    case Problem::None:
        break;
    }
    return "";
}

bool store(QCalibrator &link, int slot, const TestProgram &program)
{
    // The Latin-1 bytes are a temporary that lives only until this call returns.
    bool ok = link.beginProgram(slot, program.name.toLatin1().constData());
    for (const TestVoltage &step : program.voltages) {
        // The push stands left of && so that it runs even after a failure; only the final write is
        // skipped.
        ok = link.pushVoltage(step.voltage) && ok;
        for (std::int32_t r : step.resistances)
            ok = link.pushResistance(r) && ok;
    }
    return ok && link.writeSettings();
}

} // namespace ProgramCheck
