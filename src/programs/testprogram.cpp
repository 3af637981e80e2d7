/*
 * Turns one fixed-size program record into a TestProgram, skipping voltage blocks that have
 * neither a voltage nor a first resistance.
 */
#include "programs/testprogram.h"

#include "device/programrecord.h"

TestProgram decodeProgram(const unsigned char *record)
{
    TestProgram program;
    program.name = recordName(record);

    for (int block = 0; block < RecordLayout::MaxVoltages; ++block) {
        const int voltage = recordVoltage(record, block);
        const std::int32_t first = recordResistance(record, block, 0);
        if (voltage == 0 && first == 0)
            continue;
        TestVoltage step;
        step.voltage = voltage;
        // Kept even when 0, unlike the later entries: 0, 5, 0, 7 becomes 0, 5, 7.
        step.resistances.append(first);
        for (int entry = 1; entry < RecordLayout::MaxResistances; ++entry) {
            if (const std::int32_t r = recordResistance(record, block, entry))
                step.resistances.append(r);
        }
        program.voltages.append(step);
    }
    return program;
}
