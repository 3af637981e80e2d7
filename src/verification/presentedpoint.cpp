/*
 * Works out, from one status report and the stored settings image, which resistance the instrument
 * is applying and what it is waiting for. Page 0 is direct entry of a number and pages 1 to 4 are
 * stored programs; presentedPoint() and instrumentWait() both branch on this and share the same
 * decoding helpers. No state is kept between calls. Both buffers come without a length, so the
 * caller must pass a whole report and a whole image.
 */
#include "verification/presentedpoint.h"

#include "device/calibratorsettings.h"
#include "device/programrecord.h"
#include "device/protocol.h"

#include <QtEndian>

#include <algorithm>

namespace St = Protocol::Status;

namespace {
constexpr int ProgramsPerPage = 3;
constexpr int LastProgramPage = 4;

// START's walk through a program: each non-zero resistance of a step in
// order, then the next step that has a voltage or resistances; the first
// empty step ends it.
void placeInRun(const unsigned char *record, PresentedPoint &p)
{
    // Reads p.step and p.entry, so they must be set before the call. With 100, 0, 200 in the first
    // step, the 200 gets position 2, because the zero is not counted. An entry beyond the step's
    // count leaves the position untouched.
    for (int step = 0; step < RecordLayout::MaxVoltages; ++step) {
        const int count
            = std::min<int>(recordResistanceCount(record, step), RecordLayout::MaxResistances);
        // The first step is exempt: even when it is empty, the walk goes on to the second.
        if (step > 0 && recordVoltage(record, step) == 0 && count == 0)
            break;
        for (int entry = 0; entry < count; ++entry) {
            if (recordResistance(record, step, entry) == 0)
                continue;
            ++p.count;
            if (step == p.step && entry == p.entry)
                p.position = p.count;
        }
    }
}

// The program chosen on a program page: its slot (1 to 10), or 0 where the
// report names none that exists.
int chosenSlot(const unsigned char *report)
{
    const int page = report[St::Page];
    const int place = report[St::ProgramSlot];
    // Page 2, place 3 gives 3 * 1 + 3 = 6. The last page has room for more places than there are
    // slots, so place 2 there gives 11 and is refused.
    const int slot = ProgramsPerPage * (page - 1) + place;
    // The place needs its own check: place 4 on page 1 would otherwise pass for slot 4, which is
    // page 2, place 1.
    if (page < 1 || page > LastProgramPage || place < 1 || place > ProgramsPerPage
        || slot > ImageLayout::ProgramSlots)
        return 0;
    return slot;
}

std::optional<PresentedPoint> programPoint(const unsigned char *report, const unsigned char *image)
{
    if (report[St::ProgramPhase] != St::ProgramResistanceApplied)
        return std::nullopt;
    const int slot = chosenSlot(report);
    const int step = report[St::StepIndex];
    const int entry = report[St::ResistanceIndex];
    // The indexes come from the instrument: outside the record there is no point.
    if (slot == 0 || step >= RecordLayout::MaxVoltages || entry >= RecordLayout::MaxResistances)
        return std::nullopt;
    // Slots count from 1, records from 0.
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
    placeInRun(record, p);
    return p;
}

// The applied number as the screen shows it (its shown digits only), in
// 10 kOhm; none unless it is a whole, positive number of them.
std::optional<qint64> entryNominal(quint32 number, int unitCode)
{
    static constexpr int unitPowers[] = {6, 9, 12, 3}; // MOhm, GOhm, TOhm, kOhm
    // Four fields are packed into the number: bits 0 to 9 hold the integer part, 10 to 25 the
    // fraction, 26 to 27 and 28 to 30 how many digits of each are shown.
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
    // The remainder drops leading digits that are not shown: 123 with two integer digits counts as
    // 23.
    const qint64 integer = qint64(number & 0x3ff) % integerModulus;
    const qint64 fraction = qint64((number >> 10) & 0xffff) % scale;
    qint64 value = integer * scale + fraction; // times 10^-fractionDigits of the unit
    // Converts to 10 kOhm, which is 10^4 ohm. For 1.5 MOhm the value is 15 and the exponent 6 - 4
    // - 1 = 1, giving 150. The largest result stays below 10^11, so nothing overflows.
    int exponent = unitPowers[unitCode] - 4 - fractionDigits;
    for (; exponent > 0; --exponent)
        value *= 10;
    // Divides only while no remainder is lost: 20 kOhm gives 2, but 15 kOhm is refused.
    for (; exponent < 0; ++exponent) {
        if (value % 10 != 0)
            return std::nullopt;
        value /= 10;
    }
    if (value <= 0)
        return std::nullopt;
    return value;
}

bool numberTyped(const unsigned char *report)
{
    // The shift binds tighter than the mask, so this tests the count of integer digits, the same
    // field that entryNominal() requires to be non-zero.
    return (qFromLittleEndian<quint32>(report + St::DisplayNumber) >> 26 & 0x3) != 0;
}

std::optional<PresentedPoint> entryPoint(const unsigned char *report)
{
    // Without this flag a number may be typed but is not applied yet, so there is no point.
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
    // A running program is looked at before the page, so the entry branch is reached only when
    // none is running.
    if (St::programRunning(report))
        return programPoint(report, image);
    if (report[St::Page] == 0)
        return entryPoint(report);
    return std::nullopt;
}

InstrumentWait instrumentWait(const unsigned char *report, const unsigned char *image)
{
    InstrumentWait wait;
    const int page = report[St::Page];
    if (report[St::Mode] != St::WorkingMode || page > LastProgramPage)
        return wait;
    if (page == 0) {
        wait.stoppable = (report[St::EntryFlags] & St::AlertFlag) != 0;
        // A value can be applied and still give no point, such as 1.5 kOhm, which is no whole
        // number of 10 kOhm. That case is Unusable but remains stoppable.
        if (entryPoint(report))
            wait.kind = InstrumentWait::Reading;
        else if (report[St::EntryFlags] & St::AlertFlag)
            wait.kind = InstrumentWait::Unusable;
        else
            wait.kind
                = numberTyped(report) ? InstrumentWait::ApplyValue : InstrumentWait::TypeValue;
        return wait;
    }
    // Must come before chosenSlot(), which also returns 0 for this and would turn a missing choice
    // into Unusable.
    if (report[St::ProgramSlot] == 0) {
        wait.kind = InstrumentWait::ChooseProgram;
        return wait;
    }
    wait.stoppable = St::programRunning(report);
    const int slot = chosenSlot(report);
    // The result for each path below that sets nothing else: a slot that does not exist, a step
    // outside the record, an applied resistance without a point or an unknown phase.
    wait.kind = InstrumentWait::Unusable;
    if (slot == 0)
        return wait;
    const unsigned char *record = programRecord(image, slot - 1);
    wait.programSlot = slot;
    wait.programName = recordName(record);
    const int step = report[St::StepIndex];
    switch (report[St::ProgramPhase]) {
    case St::ProgramNamed:
    case St::ProgramVoltageShown:
        if (step >= RecordLayout::MaxVoltages)
            break;
        if (const int voltage = recordVoltage(record, step))
            wait.voltageV = voltage;
        // A step without a voltage can still be started if its first resistance is set.
        wait.kind = wait.voltageV || recordResistance(record, step, 0) != 0
            ? InstrumentWait::StartAtVoltage
            : InstrumentWait::ProgramUndefined;
        break;
    case St::ProgramResistanceApplied:
        // programPoint() checks the slot, the indexes and the nominal itself, so no range test is
        // needed here.
        if (programPoint(report, image))
            wait.kind = InstrumentWait::Reading;
        break;
    case St::ProgramFinished:
        wait.kind = InstrumentWait::ProgramFinished;
        break;
    default:
        break;
    }
    return wait;
}
