#include "firmware/firmwarefile.h"

#include "common/readfile.h"
#include "device/bytesum.h"

#include <QtEndian>

namespace FirmwareFile {

std::uint32_t byteSum(const QByteArray &bytes)
{
    return sumBytes(reinterpret_cast<const unsigned char *>(bytes.constData()),
                    std::size_t(bytes.size()));
}

std::optional<Firmware> parse(const QByteArray &file)
{
    if (file.size() <= HeaderSize || file.size() > MaxFileSize)
        return std::nullopt;
    const auto *header = reinterpret_cast<const unsigned char *>(file.constData());
    if (qFromLittleEndian<std::uint32_t>(header) != Signature)
        return std::nullopt;
    Firmware firmware;
    firmware.payload = file.mid(HeaderSize);
    if (byteSum(firmware.payload) != qFromLittleEndian<std::uint32_t>(header + ChecksumAt))
        return std::nullopt;
    firmware.version = qFromLittleEndian<std::uint32_t>(header + VersionAt);
    return firmware;
}

std::optional<Firmware> read(const QString &path)
{
    QByteArray content;
    if (readWholeFile(path, MaxFileSize, &content) != FileRead::Ok)
        return std::nullopt;
    return parse(content);
}

QByteArray compose(std::uint32_t version, const QByteArray &payload)
{
    QByteArray file(HeaderSize, '\0');
    auto *header = reinterpret_cast<unsigned char *>(file.data());
    qToLittleEndian<std::uint32_t>(Signature, header);
    qToLittleEndian<std::uint32_t>(version, header + VersionAt);
    qToLittleEndian<std::uint32_t>(byteSum(payload), header + ChecksumAt);
    return file + payload;
}

} // namespace FirmwareFile
