#include "verification/presentedpoint.h"

#include "device/calibratorsettings.h"
#include "device/programrecord.h"
#include "device/protocol.h"

#include <QtEndian>

namespace St = Protocol::Status;

namespace {
constexpr int ProgramsPerPage = 3;
constexpr int LastProgramPage = 4;

std::optional<PresentedPoint> programPoint(const unsigned char *report, const unsigned char *image)
{
    if (report[St::ProgramPhase] != St::ProgramResistanceApplied)
        return std::nullopt;
    const int page = report[St::Page];
    const int slot = ProgramsPerPage * (page - 1) + report[St::ProgramSlot];
    const int step = report[St::StepIndex];
    const int entry = report[St::ResistanceIndex];
    // The indexes come from the instrument: outside the record there is no point.
    if (page < 1 || page > LastProgramPage || slot > ImageLayout::ProgramSlots
        || step >= RecordLayout::MaxVoltages || entry >= RecordLayout::MaxResistances)
        return std::nullopt;
    const unsigned char *record = programRecord(image, slot - 1);
    const std::int32_t nominal = recordResistance(record, step, entry);
    if (nominal <= 0)
        return std::nullopt;
    PresentedPoint p;
    p.source = PresentedPoint::Program;
    p.programSlot = slot;
    p.programName = recordName(record);
    p.step = step;
    p.entry = entry;
    if (const int voltage = recordVoltage(record, step))
        p.voltageV = voltage;
    p.nominal10k = nominal;
    return p;
}

// The applied number as the screen shows it (its shown digits only), in
// 10 kOhm; none unless it is a whole, positive number of them.
std::optional<qint64> entryNominal(quint32 number, int unitCode)
{
    static constexpr int unitPowers[] = {6, 9, 12, 3}; // MOhm, GOhm, TOhm, kOhm
    const int integerDigits = int((number >> 26) & 0x3);
    const int fractionDigits = int((number >> 28) & 0x7);
    if (integerDigits == 0 || unitCode < 0 || unitCode > 3)
        return std::nullopt;
    qint64 scale = 1;
    for (int i = 0; i < fractionDigits; ++i)
        scale *= 10;
    qint64 integerModulus = 1;
    for (int i = 0; i < integerDigits; ++i)
        integerModulus *= 10;
    const qint64 integer = qint64(number & 0x3ff) % integerModulus;
    const qint64 fraction = qint64((number >> 10) & 0xffff) % scale;
    qint64 value = integer * scale + fraction; // times 10^-fractionDigits of the unit
    int exponent = unitPowers[unitCode] - 4 - fractionDigits;
    for (; exponent > 0; --exponent)
        value *= 10;
    for (; exponent < 0; ++exponent) {
        if (value % 10 != 0)
            return std::nullopt;
        value /= 10;
    }
    if (value <= 0)
        return std::nullopt;
    return value;
}

std::optional<PresentedPoint> entryPoint(const unsigned char *report)
{
    if (!(report[St::EntryFlags] & St::AlertFlag))
        return std::nullopt;
    const std::optional<qint64> nominal = entryNominal(
        qFromLittleEndian<quint32>(report + St::DisplayNumber), report[St::UnitCode]);
    if (!nominal)
        return std::nullopt;
    PresentedPoint p;
    p.source = PresentedPoint::Entry;
    p.nominal10k = *nominal;
    return p;
}
} // namespace

std::optional<PresentedPoint> presentedPoint(const unsigned char *report,
                                             const unsigned char *image)
{
    if (report[St::Mode] != St::WorkingMode)
        return std::nullopt;
    if (St::programRunning(report))
        return programPoint(report, image);
    if (report[St::Page] == 0)
        return entryPoint(report);
    return std::nullopt;
}
