#include "device/calibratorsettings.h"

#include <numeric>

std::uint32_t imageByteSum(const unsigned char *image)
{
    return std::accumulate(image, image + ImageLayout::ImageSize, std::uint32_t {0});
}

std::uint16_t imageChecksum(const unsigned char *image)
{
    return static_cast<std::uint16_t>(imageByteSum(image));
}
