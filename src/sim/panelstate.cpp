#include "sim/panelstate.h"

#include "device/protocol.h"

#include <QtEndian>

#include <cstring>

void PanelState::writeStatus(unsigned char *report) const
{
    using namespace Protocol;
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

void StatusReporter::write(const PanelState &state, unsigned char *report)
{
    using namespace Protocol;
    static_assert(sizeof(m_last) == StatusLength);
    state.writeStatus(report);
    report[SpareByte] = m_last[SpareByte];
    if (m_any && std::memcmp(report, m_last, StatusLength) != 0
        && Status::byteSum(report) == Status::byteSum(m_last))
        report[SpareByte] ^= 1;
    std::memcpy(m_last, report, StatusLength);
    m_any = true;
}
