// Checks arbitrary firmware files: whatever passes must carry its payload
// whole with a matching sum, and composing it again must give the file back
// up to the unused header word.

#include "firmware/firmwarefile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<FirmwareFile::Firmware> firmware = FirmwareFile::parse(file);
    if (!firmware)
        return 0;
    if (firmware->payload.isEmpty() || firmware->payload != file.mid(FirmwareFile::HeaderSize))
        std::abort();
    QByteArray again = FirmwareFile::compose(firmware->version, firmware->payload);
    again.replace(12, 4, file.mid(12, 4));
    if (again != file)
        std::abort();
    return 0;
}
