/*
 * Sums an image's bytes; `image` must hold all ImageSize of them.
 */
#include "device/calibratorsettings.h"

#include "device/bytesum.h"

std::uint32_t imageByteSum(const unsigned char *image)
{
    return sumBytes(image, ImageLayout::ImageSize);
}

std::uint16_t imageChecksum(const unsigned char *image)
{
    // The cast keeps the low 16 bits: 65,537 becomes 1.
    return static_cast<std::uint16_t>(imageByteSum(image));
}
