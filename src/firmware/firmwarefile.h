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

// Why a file is not sound: NotFound to TooLarge come from reading it.
enum class Problem {
    None,
    NotFound,
    NotRegular,
    CannotRead,
    TooLarge, // larger than MaxFileSize
    TooShort, // shorter than its header
    WrongSignature,
    EmptyPayload,
    WrongSum, // the payload's byte sum differs from the header's
};

// Why a file was refused, translated, as one short sentence that fits beside
// "Firmware file damaged." ("The checksum does not match."); empty for None.
QString problemText(Problem problem);

// Every byte taken as unsigned, modulo 2^32.
std::uint32_t byteSum(const QByteArray &bytes);

// The firmware in a file's bytes, or none when the file is damaged.
// `problem`, when given, receives why (None for a sound file).
std::optional<Firmware> parse(const QByteArray &file, Problem *problem = nullptr);

// Reads the file at `path` and checks it as parse() does; none also when it
// cannot be read (a named pipe or a device is not even opened) or is larger
// than MaxFileSize.
std::optional<Firmware> read(const QString &path, Problem *problem = nullptr);

// A sound file that carries `payload` as version `version`.
QByteArray compose(std::uint32_t version, const QByteArray &payload);

} // namespace FirmwareFile
