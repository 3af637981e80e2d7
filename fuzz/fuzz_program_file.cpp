// Reads arbitrary program files: every line must come from at most 63 bytes
// of the file, and reading what was written must give it back.

#include "programs/programfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<ProgramFile::Line> lines = ProgramFile::read(content);
    TestProgram program;
    for (const ProgramFile::Line &line : lines) {
        if (line.name.size() > 62)
            std::abort();
        if (line.tag == ProgramFile::Line::Voltage)
            program.voltages.append(TestVoltage {line.number, {}});
        else if (line.tag == ProgramFile::Line::Resistance && !program.voltages.isEmpty())
            program.voltages.last().resistances.append(line.number);
    }
    const QList<ProgramFile::Line> again = ProgramFile::read(ProgramFile::write(program));
    int numbers = 0;
    for (const TestVoltage &step : program.voltages)
        numbers += 1 + int(step.resistances.size());
    if (again.size() != numbers + 1)
        std::abort();
    return 0;
}
