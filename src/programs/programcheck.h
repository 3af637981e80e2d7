#pragma once

#include "programs/testprogram.h"

class QCalibrator;

// Whether a program may be stored in the instrument, and storing it: the same
// rules for the program editor and for the command-line tool.
namespace ProgramCheck {

enum class Problem { None, NoName, EmptyVoltage, InvalidResistance };

// The first thing that keeps the program from being stored: no name, an empty
// voltage among several voltages, or a resistance the instrument cannot
// present (see Resistance::isProgramValue).
Problem check(const TestProgram &program);
// Its message, a source text of the main window's translation context.
const char *message(Problem problem);

// Encodes the program into slot 0..9 of the link's image and writes the image;
// an empty program erases the slot. False when a transfer failed.
bool store(QCalibrator &link, int slot, const TestProgram &program);

} // namespace ProgramCheck
