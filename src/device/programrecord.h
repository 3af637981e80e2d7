#pragma once

#include "device/calibratorsettings.h"

#include <QString>

#include <cstdint>
#include <cstring>

// Byte layout of one test program slot inside the settings image.
namespace RecordLayout {
inline constexpr int Size = ImageLayout::ProgramRecordSize;
inline constexpr int Name = 0;
inline constexpr int NameSize = 12;
inline constexpr int MaxNameLength = NameSize - 1;
inline constexpr int Voltages = 12; // 5 x u16
inline constexpr int ResistanceCounts = 22; // 5 x u16
inline constexpr int Resistances = 32; // 5 x 59 x i32
inline constexpr int MaxVoltages = 5;
inline constexpr int MaxResistances = 59;
inline constexpr int BlockSize = MaxResistances * 4;
inline constexpr int Reserved = 1212;

static_assert(Name + NameSize == Voltages);
static_assert(Voltages + MaxVoltages * 2 == ResistanceCounts);
static_assert(ResistanceCounts + MaxVoltages * 2 == Resistances);
static_assert(Resistances + MaxVoltages * BlockSize == Reserved);
static_assert(Reserved + 12 == Size);

inline constexpr int voltageOffset(int block)
{
    return Voltages + 2 * block;
}
inline constexpr int countOffset(int block)
{
    return ResistanceCounts + 2 * block;
}
inline constexpr int resistanceOffset(int block, int entry)
{
    return Resistances + BlockSize * block + 4 * entry;
}
} // namespace RecordLayout

// Read access to the fields of one record; `record` points at its first byte.
inline const unsigned char *programRecord(const unsigned char *image, int slot)
{
    return image + ImageLayout::programOffset(slot);
}

inline unsigned char *programRecord(unsigned char *image, int slot)
{
    return image + ImageLayout::programOffset(slot);
}

inline std::uint16_t recordVoltage(const unsigned char *record, int block)
{
    return qFromLittleEndian<std::uint16_t>(record + RecordLayout::voltageOffset(block));
}

inline std::uint16_t recordResistanceCount(const unsigned char *record, int block)
{
    return qFromLittleEndian<std::uint16_t>(record + RecordLayout::countOffset(block));
}

inline std::int32_t recordResistance(const unsigned char *record, int block, int entry)
{
    return qFromLittleEndian<std::int32_t>(record + RecordLayout::resistanceOffset(block, entry));
}

// The program's name; a well-formed name ends within its field, and a name
// without a terminator is never read past it.
inline QString recordName(const unsigned char *record)
{
    const auto *name = reinterpret_cast<const char *>(record + RecordLayout::Name);
    const void *end = std::memchr(name, 0, RecordLayout::NameSize);
    const int length = end ? int(static_cast<const char *>(end) - name) : RecordLayout::NameSize;
    return QString::fromLatin1(name, length);
}
