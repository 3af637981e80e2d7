#pragma once

#include "device/bytesum.h"
#include "device/calibratorsettings.h"

#include <cstdint>

// The instrument's feature-report protocol, shared by the device link and the
// simulated instrument. Every length includes byte 0.
namespace Protocol {

// HID top-level collection of the instrument.
inline constexpr unsigned VendorUsagePage = 0xFF00;
inline constexpr unsigned VendorUsage = 0x0001;
inline constexpr int MaxCandidates = 10;

enum ReportId : unsigned char {
    HelloReport = 5,
    StatusReportId = 6,
    ImageChunkReport = 7,
    CommandReport = 9,
    FirmwareDataReport = 10,
    ChecksumReport = 11,
    FirmwareEndReport = 12,
};

inline constexpr int HelloLength = 5;
inline constexpr int StatusLength = 28;
inline constexpr int ImageChunkLength = 37;
inline constexpr int CommandLength = 7;
inline constexpr int FirmwareDataLength = 33;
inline constexpr int ChecksumLength = 7;
inline constexpr int FirmwareEndLength = 9;
inline constexpr int MaxReportDataLength = 64;

// Hello reply (from byte 0) and the host's answer.
inline constexpr unsigned char HelloMarker = 0x55;
inline constexpr unsigned char ProtocolVersion = 1;
inline constexpr unsigned char FullyCompatible = 1;
inline constexpr unsigned char UpdateModeFlag = 0x01;
// The fixed answer the instrument's firmware expects to the hello.
inline constexpr std::uint32_t hostAcknowledge = 0xC0DEA55Au;

// Settings image transfer.
inline constexpr int ChunkDataSize = 32;
// Chunks per transfer: the image rounded up to whole chunks.
inline constexpr int ImageChunks = (ImageLayout::ImageSize + ChunkDataSize - 1) / ChunkDataSize;
static_assert(ImageChunks == 387);
inline constexpr int ChunkReplyOffsetAt = 0; // int16 offset, int16 length, then data
inline constexpr int ChunkReplyLengthAt = 2;
inline constexpr int ChunkReplyDataAt = 4;
inline constexpr int ChunkWriteOffsetAt = 1; // u16 offset, u16 length, then data
inline constexpr int ChunkWriteLengthAt = 3;
inline constexpr int ChunkWriteDataAt = 5;
inline constexpr std::uint16_t ChecksumLeadMarker = 0xAA55;
inline constexpr std::uint16_t ChecksumTailMarker = 0xFACE;
inline constexpr int MaxReadAttempts = 51;
// Attempts of one read that may end in a failed transfer: a silent instrument
// costs the kernel's timeout per request.
inline constexpr int MaxUnansweredReadAttempts = 3;

// Command report: 9, code, 0, 32-bit argument.
enum Command : unsigned char {
    KeyPressCommand = 0,
    EnterFirmwareUpdateCommand = 1,
    CommitImageCommand = 2,
    SelfTestCommand = 3,
    KeyLockCommand = 4,
    SleepTimeoutCommand = 8,
    TuningModeCommand = 10,
};
// The key press command's code of START, which also steps a running program.
inline constexpr int StartKeyCode = 10;
// The code of the key that carries STOP (and the digit 0 on the entry page).
inline constexpr int StopKeyCode = 2;
inline constexpr int CommandCodeAt = 1;
inline constexpr int CommandArgumentAt = 3;

// Firmware transfer.
inline constexpr int FirmwareChunkSize = 32;
inline constexpr int FirmwareFlushChunks = 8;

// Status report fields (offsets from byte 0).
namespace Status {
inline constexpr int Mode = 4;
inline constexpr int Page = 10;
inline constexpr int UnitCode = 11;
inline constexpr int DisplayNumber = 12;
inline constexpr int EntryFlags = 20;
inline constexpr int ProgramSlot = 21;
inline constexpr int ProgramPhase = 22;
inline constexpr int StepIndex = 23;
inline constexpr int ResistanceIndex = 24;
// Bytes 0..26 are compared to tell whether the screen changed.
inline constexpr int ComparedBytes = 27;

// Values of the mode byte.
enum DeviceMode {
    IdleMode = 0,
    WorkingMode = 1,
    SleepMode = 2,
    ReadyForUpdateMode = 3,
    DirectLockMode = 4,
    LogoMode = 5
};
// The working mode's recording page; 0 is resistance entry, 1..4 the programs.
inline constexpr int RecordPage = 5;
// Values of the program phase byte: where a running program stands.
enum ProgramPhase : unsigned char {
    ProgramNamed = 0,
    ProgramVoltageShown = 1,
    ProgramResistanceApplied = 2,
    ProgramFinished = 3
};
// Bits of the entry flags byte.
inline constexpr unsigned char AlertFlag = 0x01;
inline constexpr unsigned char StartOfferedFlag = 0x02;

// Whether the instrument is running a stored program: a working page with a
// program in one of its three places.
inline bool programRunning(const unsigned char *report)
{
    const int slot = report[ProgramSlot];
    return report[Mode] == WorkingMode && slot >= 1 && slot <= 3;
}
} // namespace Status

} // namespace Protocol
