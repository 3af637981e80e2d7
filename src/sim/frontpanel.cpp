#include "sim/frontpanel.h"

#include "device/deviceprofile.h"
#include "device/programrecord.h"

#include <algorithm>
#include <array>

namespace {
bool isSleepTimeout(int minutes)
{
    return minutes == 10 || minutes == 30 || minutes == 60;
}

constexpr int ProgramsPerPage = 3;

// Position 1..3 of a range key, which on the program pages picks a program; 0 otherwise.
int rangePosition(int code)
{
    switch (code) {
    case FrontPanel::RangeLowKey:
        return 1;
    case FrontPanel::RangeMiddleKey:
        return 2;
    case FrontPanel::RangeHighKey:
        return 3;
    default:
        return 0;
    }
}

// The status report's code of a range; -1 for none.
int unitCode(RangeUnit unit)
{
    switch (unit) {
    case RangeUnit::KiloOhm:
        return PanelState::KiloOhm;
    case RangeUnit::MegaOhm:
        return PanelState::MegaOhm;
    case RangeUnit::GigaOhm:
        return PanelState::GigaOhm;
    case RangeUnit::TeraOhm:
        return PanelState::TeraOhm;
    case RangeUnit::None:
        break;
    }
    return -1;
}

// The units behind the three range keys, by device type; -1 where a key has no range.
std::array<int, 3> rangeUnits(int deviceType)
{
    const RangeKeyUnits &units = rangeKeyUnits(deviceType);
    return {unitCode(units[0]), unitCode(units[1]), unitCode(units[2])};
}

// MOhm where the device has that range, else its lowest one.
int powerUpUnit(int deviceType)
{
    const std::array<int, 3> units = rangeUnits(deviceType);
    if (std::find(units.begin(), units.end(), PanelState::MegaOhm) != units.end())
        return PanelState::MegaOhm;
    for (int unit : units)
        if (unit >= 0)
            return unit;
    return PanelState::MegaOhm; // every profile has a range on some key
}
} // namespace

int FrontPanel::keyDigit(int code)
{
    switch (code) {
    case StopZeroKey:
        return 0;
    case 12:
        return 1;
    case 4:
        return 2;
    case 3:
        return 3;
    case 15:
        return 4;
    case 14:
        return 5;
    case 13:
        return 6;
    case 7:
        return 7;
    case 6:
        return 8;
    case 5:
        return 9;
    default:
        return -1;
    }
}

void FrontPanel::powerUp(qint64 now)
{
    m_state = PanelState {};
    m_state.mode = PanelState::Idle;
    m_state.unitCode = std::uint8_t(powerUpUnit(deviceType()));
    m_entry.clear();
    m_applied = false;
    stopProgram();
    m_logoUntil = now + LogoMs;
    m_selfTestUntil = -1;
    m_lastActivity = now;
    m_tuning = false;
}

void FrontPanel::showReadyForUpdate()
{
    m_state = PanelState {};
    m_state.mode = PanelState::ReadyForUpdate;
    m_logoUntil = -1;
    m_selfTestUntil = -1;
}

// In tuning mode the instrument is driven directly and shows the lock screen.
PanelState::Mode FrontPanel::operatingMode() const
{
    return m_tuning ? PanelState::DirectLock : PanelState::Working;
}

int FrontPanel::deviceType() const
{
    return int(imageU32(m_image->data(), ImageLayout::DeviceType));
}

const unsigned char *FrontPanel::selectedProgram() const
{
    if (m_programSlot == 0)
        return nullptr;
    const int index
        = ProgramsPerPage * (m_state.page - PanelState::FirstProgramPage) + m_programSlot - 1;
    return programRecord(m_image->data(), index);
}

void FrontPanel::pressKey(int code, qint64 now)
{
    m_lastActivity = now;
    // A key only wakes a sleeping instrument; it does nothing else then.
    if (m_state.mode == PanelState::Sleep) {
        m_state.mode = operatingMode();
        return;
    }
    if (m_state.mode != PanelState::Working)
        return;
    if (m_state.page == PanelState::EntryPage)
        pressOnEntryPage(code);
    else if (m_state.page == PanelState::RecordPage)
        pressOnRecordPage(code);
    else
        pressOnProgramPage(code);
    publish();
}

// Digits, the comma, and shift as backspace or, with no number, the page key.
bool FrontPanel::typeNumberKey(int code)
{
    const int digit = keyDigit(code);
    if (digit >= 0)
        m_entry.typeDigit(digit);
    else if (code == CommaKey)
        m_entry.typePoint();
    else if (code == ShiftKey && m_entry.isEmpty())
        nextPage();
    else if (code == ShiftKey)
        m_entry.backspace();
    else
        return false;
    return true;
}

void FrontPanel::pressOnEntryPage(int code)
{
    // While a resistance is applied only STOP counts; the number stays for the next START.
    if (m_applied) {
        if (code == StopZeroKey)
            m_applied = false;
        return;
    }
    if (typeNumberKey(code))
        return;
    if (code == StartKey) {
        m_applied = m_entry.isAboveZero();
        return;
    }
    const int position = rangePosition(code);
    if (position == 0)
        return;
    const int unit = rangeUnits(deviceType())[position - 1];
    if (unit >= 0)
        m_state.unitCode = std::uint8_t(unit);
}

void FrontPanel::pressOnProgramPage(int code)
{
    switch (code) {
    case ShiftKey:
        nextPage();
        return;
    case StopZeroKey:
        stopProgram();
        return;
    case StartKey:
        if (const unsigned char *record = selectedProgram(); record && isProgramDefined(record))
            m_program = nextProgramPosition(record, m_program);
        return;
    default:
        break;
    }
    // Volume and brightness keys land here too; nothing in the status shows them.
    const int position = rangePosition(code);
    const int number = ProgramsPerPage * (m_state.page - PanelState::FirstProgramPage) + position;
    if (position == 0 || number > ImageLayout::ProgramSlots)
        return;
    m_programSlot = position;
    m_program = {};
}

void FrontPanel::pressOnRecordPage(int code)
{
    if (typeNumberKey(code))
        return;
    switch (code) {
    case PlusKey:
        m_entry.step(1);
        break;
    case MinusKey:
        m_entry.step(-1);
        break;
    case PlusPlusKey:
        m_entry.step(10);
        break;
    case MinusMinusKey:
        // This key sits where shift is; at zero it leaves the page, since the
        // host shows no shift key here.
        if (m_entry.isEmpty() || !m_entry.isAboveZero()) {
            m_entry.clear();
            nextPage();
        } else {
            m_entry.step(-10);
        }
        break;
    default: // saving is the program's business
        break;
    }
}

void FrontPanel::nextPage()
{
    stopProgram();
    m_state.page = std::uint8_t((m_state.page + 1) % (PanelState::RecordPage + 1));
}

void FrontPanel::stopProgram()
{
    m_programSlot = 0;
    m_program = {};
}

void FrontPanel::publish()
{
    const bool onEntryPage = m_state.page == PanelState::EntryPage;
    const bool alert = (onEntryPage && m_applied)
        || (m_programSlot != 0 && m_program.phase == ProgramPosition::Applied);
    const bool startOffered = onEntryPage && !m_applied && m_entry.isAboveZero();
    m_state.displayNumber = m_entry.displayNumber();
    m_state.entryFlags = std::uint8_t((alert ? PanelState::AlertFlag : 0)
                                      | (startOffered ? PanelState::StartOfferedFlag : 0));
    m_state.programSlot = std::uint8_t(m_programSlot);
    m_state.programPhase = m_program.phase;
    m_state.stepIndex = m_program.step;
    m_state.resistanceIndex = m_program.resistance;
}

void FrontPanel::setTuning(bool on, qint64 now)
{
    m_tuning = on;
    m_lastActivity = now;
    switch (m_state.mode) {
    case PanelState::Working:
    case PanelState::DirectLock:
    case PanelState::Sleep:
        m_state.mode = operatingMode();
        break;
    default:
        break;
    }
}

void FrontPanel::startSelfTest(qint64 now)
{
    if (m_state.mode == PanelState::ReadyForUpdate)
        return;
    m_state.mode = PanelState::Logo;
    m_selfTestUntil = now + SelfTestMs;
    m_lastActivity = now;
}

void FrontPanel::setSleepMinutes(int minutes, qint64 now)
{
    m_sleepMinutes = minutes;
    m_lastActivity = now;
}

void FrontPanel::tick(qint64 now)
{
    if (m_state.mode == PanelState::Idle && m_logoUntil >= 0 && now >= m_logoUntil) {
        m_logoUntil = -1;
        m_state.mode = operatingMode();
        m_lastActivity = now;
    }
    if (m_state.mode == PanelState::Logo && m_selfTestUntil >= 0 && now >= m_selfTestUntil) {
        m_selfTestUntil = -1;
        m_state.mode = operatingMode();
        m_lastActivity = now;
    }
    if (m_state.mode == PanelState::Working && isSleepTimeout(m_sleepMinutes)
        && now - m_lastActivity >= qint64(m_sleepMinutes) * 60 * 1000)
        m_state.mode = PanelState::Sleep;
}
