// Decodes arbitrary program records: the result must stay within what a
// record can hold.

#include "device/programrecord.h"
#include "programs/testprogram.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    unsigned char record[RecordLayout::Size] = {};
    std::memcpy(record, data, std::min(size, sizeof record));
    const TestProgram program = decodeProgram(record);
    if (program.name.size() > RecordLayout::NameSize
        || program.voltages.size() > RecordLayout::MaxVoltages)
        std::abort();
    for (const TestVoltage &group : program.voltages) {
        if (group.resistances.isEmpty() || group.resistances.size() > RecordLayout::MaxResistances)
            std::abort();
    }
    return 0;
}
