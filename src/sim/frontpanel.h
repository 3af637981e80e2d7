#pragma once

#include "device/calibratorsettings.h"
#include "sim/displaynumberentry.h"
#include "sim/panelstate.h"
#include "sim/programstepper.h"

#include <QtGlobal>

// The instrument's screen as a state machine over time, mode commands and
// key presses. It decides what the status report shows.
class FrontPanel
{
public:
    static constexpr qint64 LogoMs = 1000;
    static constexpr qint64 SelfTestMs = 3000;

    // Codes of the panel's keys, as the key press command carries them. The
    // digits 1-9 are the remaining codes of the 16 keys (see keyDigit()).
    enum Key : int {
        RangeMiddleKey = 0,
        ShiftKey = 1,
        StopZeroKey = 2, // digit 0, and STOP
        RangeLowKey = 8,
        RangeHighKey = 9,
        StartKey = 10,
        CommaKey = 11,
        PlusKey = 100,
        MinusKey = 101,
        PlusPlusKey = 102,
        MinusMinusKey = 103,
        SaveKey = 9999,
    };

    // The digit a key types, or -1.
    static int keyDigit(int code);

    // Reads the device type and the program records from `image`, which must
    // outlive the panel.
    explicit FrontPanel(const CalibratorSettings &image)
        : m_image(&image)
    {
    }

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
    int deviceType() const;
    const unsigned char *selectedProgram() const;

    bool typeNumberKey(int code);
    void pressOnEntryPage(int code);
    void pressOnProgramPage(int code);
    void pressOnRecordPage(int code);
    void nextPage();
    void stopProgram();
    void publish();

    const CalibratorSettings *m_image;
    PanelState m_state;
    DisplayNumberEntry m_entry;
    bool m_applied = false;
    int m_programSlot = 0;
    ProgramPosition m_program;
    qint64 m_logoUntil = -1;
    qint64 m_selfTestUntil = -1;
    qint64 m_lastActivity = 0;
    int m_sleepMinutes = 0;
    bool m_tuning = false;
};
