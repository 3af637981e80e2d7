/*
 * Works out where a START press leads from the raw program record and the current position alone;
 * no state is kept between calls.
 */
#include "sim/programstepper.h"

#include "device/programrecord.h"

#include <algorithm>

namespace {

int resistanceCount(const unsigned char *record, int step)
{
    // The count comes from stored data, so it is capped to keep entry reads within the step's own
    // block.
    return std::min<int>(recordResistanceCount(record, step), RecordLayout::MaxResistances);
}

// Entries of value 0 are gaps, not resistances to apply.
int firstResistanceFrom(const unsigned char *record, int step, int entry)
{
    const int count = resistanceCount(record, step);
    for (; entry < count; ++entry) {
        if (recordResistance(record, step, entry) != 0)
            return entry;
    }
    return -1;
}

// The first empty step ends the program.
ProgramPosition afterStep(const unsigned char *record, ProgramPosition at)
{
    const int next = at.step + 1;
    if (next < RecordLayout::MaxVoltages
        && (recordVoltage(record, next) != 0 || resistanceCount(record, next) > 0))
        return {ProgramPosition::VoltageShown, std::uint8_t(next), 0};
    // Step and resistance keep their last values; only the phase changes.
    at.phase = ProgramPosition::Finished;
    return at;
}

} // namespace

bool isProgramDefined(const unsigned char *record)
{
    return recordVoltage(record, 0) != 0 || recordResistance(record, 0, 0) != 0;
}

ProgramPosition nextProgramPosition(const unsigned char *record, ProgramPosition at)
{
    int entry = -1;
    switch (at.phase) {
    case ProgramPosition::Finished:
        // A default position is Named at step 0, so the cycle starts over.
        return {};
    case ProgramPosition::Named:
    case ProgramPosition::VoltageShown:
        entry = firstResistanceFrom(record, at.step, 0);
        break;
    case ProgramPosition::Applied:
        // With entries 100, 0, 500 and entry 0 applied, the search starts at 1, skips the gap and
        // returns 2.
        entry = firstResistanceFrom(record, at.step, at.resistance + 1);
        break;
    }
    if (entry < 0)
        return afterStep(record, at);
    return {ProgramPosition::Applied, at.step, std::uint8_t(entry)};
}
