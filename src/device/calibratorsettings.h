#pragma once

#include <QtEndian>

#include <array>
#include <cstdint>

// Byte layout of the instrument's settings image. Every multi-byte field is
// little-endian; the image is exchanged and stored only as a whole.
namespace ImageLayout {
inline constexpr int ImageSize = 12380;
inline constexpr int SerialNumber = 4;
inline constexpr int FirmwareVersion = 8;
inline constexpr int DeviceType = 12;
inline constexpr int Programs = 20;
inline constexpr int ProgramSlots = 10;
inline constexpr int ProgramRecordSize = 1224;
inline constexpr int Coefficients = 12260;
inline constexpr int CoefficientCount = 29;
inline constexpr int KeyLock = 12376;
inline constexpr int Sensitivity = 12377;
inline constexpr int SleepMinutes = 12378;

static_assert(Programs + ProgramSlots * ProgramRecordSize == Coefficients);
static_assert(Coefficients + CoefficientCount * 4 == KeyLock);
static_assert(SleepMinutes + 2 == ImageSize);

inline constexpr int programOffset(int slot)
{
    return Programs + ProgramRecordSize * slot;
}
inline constexpr int coefficientOffset(int index)
{
    return Coefficients + 4 * index;
}
} // namespace ImageLayout

using CalibratorSettings = std::array<unsigned char, ImageLayout::ImageSize>;

inline std::uint32_t imageU32(const unsigned char *image, int offset)
{
    return qFromLittleEndian<std::uint32_t>(image + offset);
}

inline void setImageU32(unsigned char *image, int offset, std::uint32_t value)
{
    qToLittleEndian<std::uint32_t>(value, image + offset);
}

// The byte sum of the whole image, kept to 32 bits (as backup files carry it).
std::uint32_t imageByteSum(const unsigned char *image);
// The instrument's checksum: the byte sum of the whole image modulo 65,536.
std::uint16_t imageChecksum(const unsigned char *image);
