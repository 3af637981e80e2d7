/*
 * Turns the settings image into a self-checking file and back. save() picks a name, claims it on
 * disk and then writes what encode() builds; read() loads a bounded amount and hands it to
 * decode(), which touches the caller's image only after all checks have passed. The two directions
 * share no changing state, only the header offsets below, so a change to one side of the format
 * needs the same change to the other.
 */
#include "device/settingsbackup.h"

#include "common/readfile.h"
#include "common/savefile.h"
#include "common/applocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace SettingsBackup {
namespace {
constexpr char Magic[] = "VRCIMG01";
// Leaves out the terminating zero of the array, so the sum follows right after the eight letters.
constexpr int MagicSize = 8;
constexpr int SumOffset = 8;
constexpr int LengthOffset = 12;
constexpr char Extension[] = ".vrcimg";
// fileName() writes this format and takenAt() parses it, with the digit counts 8, 6 and 3 repeated
// in its pattern: change both together.
constexpr char StampFormat[] = "yyyyMMdd-HHmmss-zzz";
// Backups made within one millisecond are rare; this only bounds the search.
constexpr int MaxSuffix = 1000;

// `text` is the untranslated source string, marked for translation at the call and looked up here.
// It needs a %1 when a path is given. The result is false so that a caller can return it directly.
bool fail(QString *reason, const char *text, const QString &path = {})
{
    if (reason) {
        *reason = QCoreApplication::translate("SettingsBackup", text);
        if (!path.isEmpty())
            *reason = reason->arg(QDir::toNativeSeparators(path));
    }
    return false;
}

// Takes the name for this process alone (O_EXCL), so that a backup made at
// the same moment elsewhere cannot replace it.
bool reserve(const QString &path)
{
    QFile file(path);
    // The file is closed on return but stays behind empty, holding the name until save() fills or
    // removes it.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}
} // namespace

QByteArray encode(const unsigned char *image)
{
    QByteArray file(HeaderSize, '\0');
    auto *header = reinterpret_cast<unsigned char *>(file.data());
    std::memcpy(header, Magic, MagicSize);
    qToLittleEndian<std::uint32_t>(imageByteSum(image), header + SumOffset);
    qToLittleEndian<std::uint32_t>(ImageLayout::ImageSize, header + LengthOffset);
    // append() may move the array and leave `header` dangling, so the header is filled in before
    // it.
    file.append(reinterpret_cast<const char *>(image), ImageLayout::ImageSize);
    return file;
}

bool decode(const QByteArray &file, CalibratorSettings &image, QString *reason)
{
    // The size is tested first, so that memcmp() never reads past the end of a short file.
    if (file.size() < MagicSize || std::memcmp(file.constData(), Magic, MagicSize) != 0)
        return fail(reason,
                    QT_TRANSLATE_NOOP("SettingsBackup", "The file is not a VRC settings backup."));
    if (file.size() < HeaderSize)
        return fail(reason, QT_TRANSLATE_NOOP("SettingsBackup", "The backup is incomplete."));
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
    // Tested before the total size, so that an image of another length gets its own message
    // instead of being called incomplete or overlong.
    if (qFromLittleEndian<std::uint32_t>(bytes + LengthOffset) != ImageLayout::ImageSize)
        return fail(reason,
                    QT_TRANSLATE_NOOP("SettingsBackup",
                                      "The backup holds settings of a different length."));
    if (file.size() < FileSize)
        return fail(reason, QT_TRANSLATE_NOOP("SettingsBackup", "The backup is incomplete."));
    if (file.size() > FileSize)
        return fail(
            reason,
            QT_TRANSLATE_NOOP("SettingsBackup", "The backup has extra data after the settings."));
    const unsigned char *content = bytes + HeaderSize;
    // The size is exact by now, so the sum runs over a whole image.
    if (qFromLittleEndian<std::uint32_t>(bytes + SumOffset) != imageByteSum(content))
        return fail(reason,
                    QT_TRANSLATE_NOOP("SettingsBackup",
                                      "The backup is damaged: its checksum does not match."));
    std::memcpy(image.data(), content, ImageLayout::ImageSize);
    return true;
}

bool read(const QString &path, CalibratorSettings &image, QString *reason)
{
    QByteArray content;
    // One byte past a backup's size is enough to tell extra data.
    const FileRead outcome = readWholeFile(path, FileSize + 1, &content);
    // Anything longer is a backup with something after it.
    if (outcome == FileRead::TooLarge)
        return fail(
            reason,
            QT_TRANSLATE_NOOP("SettingsBackup", "The backup has extra data after the settings."));
    if (outcome != FileRead::Ok) {
        if (reason)
            *reason = fileReadCause(outcome);
        return false;
    }
    return decode(content, image, reason);
}

QString folder()
{
    return AppLocations::dataFolder() + QLatin1String("/backups");
}

QString fileName(const unsigned char *image, const QDateTime &when)
{
    const auto serial = static_cast<qint32>(imageU32(image, ImageLayout::SerialNumber));
    return QStringLiteral("VRC-%1-%2%3")
        .arg(serial)
        .arg(when.toString(QLatin1String(StampFormat)), QLatin1String(Extension));
}

QDateTime takenAt(const QString &path)
{
    // The optional second hyphen is the minus sign of a negative serial number, and the last group
    // is the suffix from save(): "VRC--1-20240131-101500-250-2.vrcimg" yields
    // "20240131-101500-250".
    static const QRegularExpression named(
        QStringLiteral("^VRC--?\\d+-(\\d{8}-\\d{6}-\\d{3})(-\\d+)?\\.vrcimg$"));
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QRegularExpressionMatch match = named.match(info.fileName());
    if (match.hasMatch()) {
        const QDateTime when = QDateTime::fromString(match.captured(1), QLatin1String(StampFormat));
        // Digits alone do not make a date: a month 13 matches the pattern but falls through to the
        // file's own time.
        if (when.isValid())
            return when;
    }
    // A backup the user named keeps no moment in its name.
    return info.lastModified();
}

QString save(const unsigned char *image, QString *reason)
{
    const QString dir = folder();
    if (!QDir().mkpath(dir)) {
        fail(reason, QT_TRANSLATE_NOOP("SettingsBackup", "The folder %1 cannot be created."), dir);
        return {};
    }
    const QString name = fileName(image, QDateTime::currentDateTime());
    const QString stem = dir + u'/' + name.chopped(int(std::strlen(Extension)));
    QString path = dir + u'/' + name;
    int suffix = 1;
    // When the plain name is taken, the suffix goes from 1 to 2 and "-2" is tried next, up to
    // "-1000". If the name could not be taken although no such file exists, the cause is something
    // else, such as a folder without write permission, and another suffix would not help.
    while (!reserve(path)) {
        if (!QFile::exists(path) || ++suffix > MaxSuffix) {
            fail(reason, QT_TRANSLATE_NOOP("SettingsBackup", "The backup %1 cannot be written."),
                 path);
            return {};
        }
        path = stem + u'-' + QString::number(suffix) + QLatin1String(Extension);
    }
    if (!saveWholeFile(path, encode(image))) {
        // Removes the reserved name, so that no empty or partial file is left looking like a
        // backup.
        QFile::remove(path);
        fail(reason, QT_TRANSLATE_NOOP("SettingsBackup", "The backup %1 cannot be written."), path);
        return {};
    }
    return path;
}
} // namespace SettingsBackup
