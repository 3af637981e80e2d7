#pragma once

#include "sim/panelstate.h"

#include <QtGlobal>

// The instrument's screen as a state machine over time, mode commands and
// key presses. It decides what the status report shows.
class FrontPanel
{
public:
    static constexpr qint64 LogoMs = 1000;
    static constexpr qint64 SelfTestMs = 3000;

    const PanelState &state() const { return m_state; }

    // Logo first, then the resistance entry page.
    void powerUp(qint64 now);
    // The screen of the update-mode firmware.
    void showReadyForUpdate();
    void pressKey(int code, qint64 now);
    void setTuning(bool on, qint64 now);
    void startSelfTest(qint64 now);
    void setSleepMinutes(int minutes, qint64 now);
    void tick(qint64 now);

private:
    PanelState::Mode operatingMode() const;

    PanelState m_state;
    qint64 m_logoUntil = -1;
    qint64 m_selfTestUntil = -1;
    qint64 m_lastActivity = 0;
    int m_sleepMinutes = 0;
    bool m_tuning = false;
};
