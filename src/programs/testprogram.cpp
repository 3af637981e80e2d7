#include "programs/testprogram.h"

#include "device/programrecord.h"

#include <cstring>

TestProgram decodeProgram(const unsigned char *record)
{
    TestProgram program;
    const auto *name = reinterpret_cast<const char *>(record + RecordLayout::Name);
    // A well-formed name ends within its field; never read past it.
    const void *end = std::memchr(name, 0, RecordLayout::NameSize);
    const int length = end ? int(static_cast<const char *>(end) - name) : RecordLayout::NameSize;
    program.name = QString::fromLatin1(name, length);

    for (int block = 0; block < RecordLayout::MaxVoltages; ++block) {
        const int voltage = recordVoltage(record, block);
        const std::int32_t first = recordResistance(record, block, 0);
        if (voltage == 0 && first == 0)
            continue;
        VoltageGroup group;
        group.voltage = voltage;
        group.resistances.append(first);
        for (int entry = 1; entry < RecordLayout::MaxResistances; ++entry) {
            if (const std::int32_t r = recordResistance(record, block, entry))
                group.resistances.append(r);
        }
        program.groups.append(group);
    }
    return program;
}
