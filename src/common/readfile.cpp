#include "common/readfile.h"

#include <QFile>

FileRead readWholeFile(const QString &path, qint64 maxSize, QByteArray *content)
{
    content->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::CannotRead;
    if (file.size() > maxSize)
        return FileRead::TooLarge;
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return FileRead::CannotRead;
    if (bytes.size() > maxSize)
        return FileRead::TooLarge;
    *content = std::move(bytes);
    return FileRead::Ok;
}
