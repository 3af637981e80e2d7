#include "sim/frontpanel.h"

namespace {
bool isSleepTimeout(int minutes)
{
    return minutes == 10 || minutes == 30 || minutes == 60;
}
} // namespace

void FrontPanel::powerUp(qint64 now)
{
    m_state = PanelState {};
    m_state.mode = PanelState::Idle;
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

void FrontPanel::pressKey(int /*code*/, qint64 now)
{
    m_lastActivity = now;
    // A key only wakes a sleeping instrument; it does nothing else then.
    if (m_state.mode == PanelState::Sleep)
        m_state.mode = operatingMode();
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
