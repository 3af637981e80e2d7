// Feeds arbitrary status reports, with a settings image made of the rest of
// the input, through the screen model: whatever the instrument says, the
// screen must stay within its views, units and three lines.

#include "device/calibratorsettings.h"
#include "device/protocol.h"
#include "panel/screencontent.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    unsigned char report[Protocol::StatusLength] = {};
    const size_t head = std::min(size, sizeof report);
    std::memcpy(report, data, head);
    static CalibratorSettings image {};
    image.fill(0);
    std::memcpy(image.data(), data + head, std::min(size - head, image.size()));

    const ScreenContent c = screenContent(report, image.data());
    if (c.view && (*c.view < ScreenView::ViewBlank || *c.view > ScreenView::ViewLogoAlt))
        std::abort();
    if (c.unit && (*c.unit < 0 || *c.unit > 3))
        std::abort();
    if (c.lines && c.lines->size() != 3)
        std::abort();
    if (c.valueText && c.valueText->size() > 64)
        std::abort();
    return 0;
}
