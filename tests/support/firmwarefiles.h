#pragma once

#include "firmware/firmwarefile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Firmware payload bytes that are never zero, so that a lost or misplaced
// byte shows in the sums and in the bytes the instrument received.
inline QByteArray firmwarePayload(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x80 + (i * 7 + seed) % 120);
    return bytes;
}

// Firmware files built in memory: sound, or damaged in one named way.
namespace FirmwareFiles {

inline QByteArray sound(quint32 version, const QByteArray &payload)
{
    return FirmwareFile::compose(version, payload);
}

inline QByteArray withSignature(QByteArray file, quint32 signature)
{
    qToLittleEndian<quint32>(signature, file.data());
    return file;
}

inline QByteArray withChecksumOffBy(QByteArray file, int delta)
{
    const quint32 sum = qFromLittleEndian<quint32>(file.constData() + FirmwareFile::ChecksumAt);
    qToLittleEndian<quint32>(sum + quint32(delta), file.data() + FirmwareFile::ChecksumAt);
    return file;
}

inline bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace FirmwareFiles
