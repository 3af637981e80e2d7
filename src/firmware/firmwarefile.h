#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Firmware files (".vfw"), little-endian: a 16-byte header (signature,
// version in hundredths, byte sum of the payload, one unused word) and the
// payload, which is all that reaches the instrument.
namespace FirmwareFile {

inline constexpr std::uint32_t Signature = 0xDEADFACE;
inline constexpr int HeaderSize = 16;
inline constexpr int VersionAt = 4;
inline constexpr int ChecksumAt = 8;
// No instrument firmware comes near this; a larger file is not read at all.
inline constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

struct Firmware
{
    std::uint32_t version = 0; // hundredths: 105 is version 1.05
    QByteArray payload;
};

// Every byte taken as unsigned, modulo 2^32.
std::uint32_t byteSum(const QByteArray &bytes);

// The firmware in a file's bytes, or none when the file is damaged: shorter
// than its header, a foreign signature, a payload that is empty, larger than
// MaxFileSize or whose byte sum differs from the header's.
std::optional<Firmware> parse(const QByteArray &file);

// Reads the file at `path` and checks it as parse() does; none also when it
// cannot be read or is larger than MaxFileSize.
std::optional<Firmware> read(const QString &path);

// A sound file that carries `payload` as version `version`.
QByteArray compose(std::uint32_t version, const QByteArray &payload);

} // namespace FirmwareFile
