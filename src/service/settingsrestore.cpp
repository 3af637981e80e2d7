/*
 * Writes a saved settings image back to the instrument and confirms it by reading back, and
 * describes images in words. The restore works through the link's own buffer: it fills the buffer,
 * sends it, reads the settings again and compares the buffer with a separate copy. The describing
 * functions only read raw images at the ImageLayout offsets, so they need no link to an
 * instrument.
 */
#include "service/settingsrestore.h"

#include "device/devicetype.h"
#include "device/qcalibrator.h"
#include "service/coefficienttables.h"

#include <QCoreApplication>

#include <cstring>

namespace SettingsRestore {

namespace L = ImageLayout;

namespace {

// "VRC-R1 (1)", or the bare code when it has no designation.
QString typeText(std::uint32_t code)
{
    const QString text = deviceTypeText(int(code));
    return text == QString::number(code) ? text : QStringLiteral("%1 (%2)").arg(text).arg(code);
}

// Whether the images differ outside the fields that differences() names.
bool otherBytesDiffer(const unsigned char *a, const unsigned char *b)
{
    // The end offset is exclusive, so a range that stops at a field's offset leaves that field
    // out.
    const auto differ = [&](int from, int to) {
        return std::memcmp(a + from, b + from, size_t(to - from)) != 0;
    };
    // The spans skipped are the serial number through the four bytes of the device type, and the
    // coefficients up to the key lock. A field added inside them would go unreported here.
    return differ(0, L::SerialNumber) || differ(L::DeviceType + 4, L::Coefficients)
        || differ(L::KeyLock, L::ImageSize);
}

} // namespace

Result restore(QCalibrator &link, const CalibratorSettings &backup)
{
    // The version field tells which firmware runs, not a setting to take back:
    // a backup from before an update keeps the version the instrument has now.
    CalibratorSettings image = backup;
    std::memcpy(image.data() + L::FirmwareVersion, link.settingsImage() + L::FirmwareVersion, 4);
    // `image` stays apart from the link's buffer, since the read below can refill that buffer and
    // the comparison needs what was sent.
    std::memcpy(link.settingsImage(), image.data(), image.size());
    if (!link.writeSettings())
        return Result::WriteFailed;
    // The held copy changes only when the instrument's checksum confirmed it.
    const bool same
        = link.readSettings() && std::memcmp(link.settingsImage(), image.data(), image.size()) == 0;
    // ReadBackDiffers also covers a failed read: the write went through, but nothing confirms the
    // content.
    return same ? Result::Restored : Result::ReadBackDiffers;
}

QStringList implausibilities(const unsigned char *image)
{
    QStringList problems;
    // The lookup takes a signed code, so 0xFFFFFFFF is looked up as -1, while the message shows
    // the unsigned 4294967295.
    const auto type = qint32(imageU32(image, L::DeviceType));
    if (deviceTypeDesignation(type).isEmpty())
        problems << QCoreApplication::translate("SettingsRestore",
                                                "Its device type code %1 is no known VRC type.")
                        .arg(imageU32(image, L::DeviceType));
    QStringList empty;
    // isRowUsed() accepts every row of a type without a profile, so such an image with all
    // coefficients 0 lists R1 to R29.
    for (int i = 0; i < Coefficients::Count; ++i)
        if (Coefficients::isRowUsed(type, i) && imageU32(image, L::coefficientOffset(i)) == 0)
            empty << QStringLiteral("R%1").arg(i + 1);
    if (!empty.isEmpty())
        problems << QCoreApplication::translate("SettingsRestore",
                                                "Calibration coefficients in use are 0: %1.")
                        .arg(empty.join(QStringLiteral(", ")));
    return problems;
}

QStringList differences(const unsigned char *from, const unsigned char *to)
{
    QStringList lines;
    const auto field = [](const unsigned char *image, int offset) {
        return imageU32(image, offset);
    };
    // Serial numbers are shown signed and coefficients unsigned: 0xFFFFFFFF reads as -1 here but
    // as 4294967295 kOhm below.
    if (field(from, L::SerialNumber) != field(to, L::SerialNumber))
        lines << QStringLiteral("serial number: %1 -> %2")
                     .arg(qint32(field(from, L::SerialNumber)))
                     .arg(qint32(field(to, L::SerialNumber)));
    if (field(from, L::DeviceType) != field(to, L::DeviceType))
        lines << QStringLiteral("type: %1 -> %2")
                     .arg(typeText(field(from, L::DeviceType)), typeText(field(to, L::DeviceType)));
    // Rows the type does not use are compared too, since a restore writes them as well.
    for (int i = 0; i < L::CoefficientCount; ++i) {
        const int at = L::coefficientOffset(i);
        if (field(from, at) != field(to, at))
            lines << QStringLiteral("R%1: %2 kOhm -> %3 kOhm")
                         .arg(i + 1)
                         .arg(field(from, at))
                         .arg(field(to, at));
    }
    if (otherBytesDiffer(from, to))
        lines << QStringLiteral("programs or options differ");
    return lines;
}

} // namespace SettingsRestore
