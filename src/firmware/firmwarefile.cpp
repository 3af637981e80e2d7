/*
 * Checks the bytes of a firmware file and splits them into version and payload, or builds such
 * bytes from the two. read() loads the file and passes it to parse(), translating load failures
 * into the same Problem values that the format checks give, so that callers deal with one set of
 * causes. Nothing is kept between calls.
 */
#include "firmware/firmwarefile.h"

#include "common/readfile.h"
#include "device/bytesum.h"

#include <QCoreApplication>
#include <QtEndian>

namespace FirmwareFile {

namespace {

// Pairs the empty result with its cause, so that each check is a single return; `problem` may be
// null.
std::optional<Firmware> refuse(Problem why, Problem *problem)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

Problem fromFileRead(FileRead outcome)
{
    // Without a default case, compilers that warn about unhandled enumerators point here when
    // FileRead gains a value.
    switch (outcome) {
    case FileRead::Ok:
        break;
    case FileRead::NotFound:
        return Problem::NotFound;
    case FileRead::NotRegular:
        return Problem::NotRegular;
    case FileRead::CannotRead:
        return Problem::CannotRead;
    case FileRead::TooLarge:
        return Problem::TooLarge;
    }
    return Problem::None;
}

} // namespace

QString problemText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        break;
    case Problem::NotFound:
        return fileReadCause(FileRead::NotFound);
    case Problem::NotRegular:
        return fileReadCause(FileRead::NotRegular);
    case Problem::CannotRead:
        return fileReadCause(FileRead::CannotRead);
    case Problem::TooLarge:
        return fileReadCause(FileRead::TooLarge);
    case Problem::TooShort:
        return QCoreApplication::translate("FirmwareFile", "The file is shorter than a header.");
    case Problem::WrongSignature:
        return QCoreApplication::translate("FirmwareFile", "The file's signature is wrong.");
    case Problem::EmptyPayload:
        return QCoreApplication::translate("FirmwareFile", "The file holds no firmware.");
    case Problem::WrongSum:
        return QCoreApplication::translate("FirmwareFile", "The checksum does not match.");
    }
    return {};
}

std::uint32_t byteSum(const QByteArray &bytes)
{
    // Plain char may be signed, and a byte 0xFF would then add -1 instead of 255.
    return sumBytes(reinterpret_cast<const unsigned char *>(bytes.constData()),
                    std::size_t(bytes.size()));
}

std::optional<Firmware> parse(const QByteArray &file, Problem *problem)
{
    // read() applies the same limit while loading; this covers bytes handed to parse() directly.
    if (file.size() > MaxFileSize)
        return refuse(Problem::TooLarge, problem);
    // The fields read below end at byte 12, so none of them is touched before this test.
    if (file.size() < HeaderSize)
        return refuse(Problem::TooShort, problem);
    const auto *header = reinterpret_cast<const unsigned char *>(file.constData());
    if (qFromLittleEndian<std::uint32_t>(header) != Signature)
        return refuse(Problem::WrongSignature, problem);
    // An empty payload sums to 0 and would pass the checksum test if the header held 0 too.
    if (file.size() == HeaderSize)
        return refuse(Problem::EmptyPayload, problem);
    Firmware firmware;
    firmware.payload = file.mid(HeaderSize);
    if (byteSum(firmware.payload) != qFromLittleEndian<std::uint32_t>(header + ChecksumAt))
        return refuse(Problem::WrongSum, problem);
    firmware.version = qFromLittleEndian<std::uint32_t>(header + VersionAt);
    // Clears a cause left in the caller's variable by an earlier file.
    if (problem)
        *problem = Problem::None;
    return firmware;
}

std::optional<Firmware> read(const QString &path, Problem *problem)
{
    QByteArray content;
    if (const FileRead outcome = readWholeFile(path, MaxFileSize, &content);
        outcome != FileRead::Ok)
        return refuse(fromFileRead(outcome), problem);
    return parse(content, problem);
}

QByteArray compose(std::uint32_t version, const QByteArray &payload)
{
    // The zero fill also sets the unused fourth word, which is not written below.
    QByteArray file(HeaderSize, '\0');
    auto *header = reinterpret_cast<unsigned char *>(file.data());
    qToLittleEndian<std::uint32_t>(Signature, header);
    qToLittleEndian<std::uint32_t>(version, header + VersionAt);
    qToLittleEndian<std::uint32_t>(byteSum(payload), header + ChecksumAt);
    return file + payload;
}

} // namespace FirmwareFile
