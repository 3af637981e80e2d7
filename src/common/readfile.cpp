/*
 * Reads a file into memory under a size limit, and turns a refusal into a sentence for the user.
 * PlatformFile::openRegular decides whether the file may be opened; the size is then tested both
 * before and after the read.
 */
#include "common/readfile.h"

#include "common/platformfile.h"

#include <QCoreApplication>
#include <QFile>

FileRead readWholeFile(const QString &path, qint64 maxSize, QByteArray *content)
{
    // Cleared first, so a refusal never leaves old bytes behind.
    content->clear();
    QFile file;
    if (const FileRead opened = PlatformFile::openRegular(path, file); opened != FileRead::Ok)
        return opened;
    if (file.size() > maxSize)
        return FileRead::TooLarge;
    // One byte past the limit tells a file that grew after its size was taken.
    QByteArray bytes = file.read(maxSize + 1);
    // A failed read can return no bytes, which would otherwise pass for an empty file.
    if (file.error() != QFileDevice::NoError)
        return FileRead::CannotRead;
    // With maxSize 10, a file grown to 15 bytes yields 11 here.
    if (bytes.size() > maxSize)
        return FileRead::TooLarge;
    *content = std::move(bytes);
    return FileRead::Ok;
}

QString fileReadCause(FileRead outcome)
{
    switch (outcome) {
    case FileRead::Ok:
        break;
    case FileRead::NotFound:
        return QCoreApplication::translate("FileRead", "There is no such file.");
    case FileRead::NotRegular:
        return QCoreApplication::translate("FileRead", "It is not a regular file.");
    case FileRead::CannotRead:
        return QCoreApplication::translate("FileRead", "The file cannot be read.");
    case FileRead::TooLarge:
        return QCoreApplication::translate("FileRead", "The file is too large.");
    }
    return {};
}
