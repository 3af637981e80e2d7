#pragma once

#include <cstdint>

// Where a stored test program stands on the instrument's program page.
struct ProgramPosition
{
    enum Phase : std::uint8_t { Named = 0, VoltageShown = 1, Applied = 2, Finished = 3 };

    Phase phase = Named;
    std::uint8_t step = 0;
    std::uint8_t resistance = 0;

    bool operator==(const ProgramPosition &o) const
    {
        return phase == o.phase && step == o.step && resistance == o.resistance;
    }
};

// A program with neither a first voltage nor a first resistance was never written.
bool isProgramDefined(const unsigned char *record);

// Where one START press leads: through each non-zero resistance of a step,
// then to the next step that has a voltage or resistances, then to the end,
// and from the end back to the start.
ProgramPosition nextProgramPosition(const unsigned char *record, ProgramPosition at);
