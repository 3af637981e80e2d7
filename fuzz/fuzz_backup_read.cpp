// Reads arbitrary settings backup files: whatever passes must be a whole
// image whose sum matches, and encoding it again must give the file back.

#include "device/settingsbackup.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    CalibratorSettings image {};
    QString reason;
    const bool read = SettingsBackup::decode(file, image, &reason);
    if (read != reason.isEmpty())
        std::abort();
    if (read && SettingsBackup::encode(image.data()) != file)
        std::abort();
    return 0;
}
