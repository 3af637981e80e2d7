// Writes a firmware file for trying the update without a real firmware: a
// sound ".vfw" whose payload is a fixed, meaningless byte pattern.

#include "common/savefile.h"
#include "firmware/firmwarefile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// A fixed pattern (a linear congruential sequence), so that the same
// arguments always give the same file.
QByteArray patternPayload(int size)
{
    QByteArray payload(size, '\0');
    quint32 state = 0x2F6B1A35u;
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        payload[i] = char(state >> 24);
    }
    return payload;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool versionOk = false;
    bool sizeOk = false;
    const uint version = args.size() == 4 ? args[2].toUInt(&versionOk) : 0;
    const int size = args.size() == 4 ? args[3].toInt(&sizeOk) : 0;
    if (!versionOk || !sizeOk || size < 1
        || size > FirmwareFile::MaxFileSize - FirmwareFile::HeaderSize) {
        std::fprintf(stderr, "usage: %s OUTPUT.vfw VERSION_IN_HUNDREDTHS PAYLOAD_BYTES\n", argv[0]);
        return 2;
    }
    if (!saveWholeFile(args[1], FirmwareFile::compose(version, patternPayload(size)))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
