#include "device/calibratorsettings.h"

#include <numeric>

std::uint16_t imageChecksum(const unsigned char *image)
{
    return static_cast<std::uint16_t>(
        std::accumulate(image, image + ImageLayout::ImageSize, std::uint32_t {0}));
}
