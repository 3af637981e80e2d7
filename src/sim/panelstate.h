/*
 * Holds the screen state as plain numbers that the status report carries unchanged, so renumbering
 * an enum here changes what the host receives.
 */
#pragma once

#include <cstdint>

// What the instrument's status report says about its screen.
struct PanelState
{
    enum Mode : std::uint8_t {
        Idle = 0,
        Working = 1,
        Sleep = 2,
        ReadyForUpdate = 3,
        DirectLock = 4,
        Logo = 5,
    };
    enum Page : std::uint8_t {
        EntryPage = 0,
        FirstProgramPage = 1,
        LastProgramPage = 4,
        RecordPage = 5
    };
    // The codes do not follow magnitude: KiloOhm, the smallest unit, is 3, so they cannot be
    // compared by size.
    enum Unit : std::uint8_t { MegaOhm = 0, GigaOhm = 1, TeraOhm = 2, KiloOhm = 3 };
    // Single bits that combine in entryFlags; 0x03 means both.
    enum EntryFlag : std::uint8_t { AlertFlag = 0x01, StartOfferedFlag = 0x02 };

    Mode mode = Idle;
    std::uint8_t page = EntryPage;
    std::uint8_t unitCode = MegaOhm;
    std::uint32_t displayNumber = 0;
    std::uint8_t entryFlags = 0;
    std::uint8_t programSlot = 0;
    std::uint8_t programPhase = 0;
    std::uint8_t stepIndex = 0;
    std::uint8_t resistanceIndex = 0;

    // Fills the 28-byte status report, byte 0 included.
    void writeStatus(unsigned char *report) const;
};
