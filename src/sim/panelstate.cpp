/*
 * Serialises the screen state into the instrument's status report, one offset per field, with the
 * display number in little-endian order.
 */
#include "sim/panelstate.h"

#include "device/protocol.h"

#include <QtEndian>

#include <cstring>

void PanelState::writeStatus(unsigned char *report) const
{
    using namespace Protocol;
    // Bytes that no field claims go out as zero instead of keeping what the caller's buffer held.
    std::memset(report, 0, StatusLength);
    report[0] = StatusReportId;
    report[Status::Mode] = mode;
    report[Status::Page] = page;
    report[Status::UnitCode] = unitCode;
    qToLittleEndian<std::uint32_t>(displayNumber, report + Status::DisplayNumber);
    report[Status::EntryFlags] = entryFlags;
    report[Status::ProgramSlot] = programSlot;
    report[Status::ProgramPhase] = programPhase;
    report[Status::StepIndex] = stepIndex;
    report[Status::ResistanceIndex] = resistanceIndex;
}
