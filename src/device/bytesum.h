#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The sum of `count` bytes, kept to 32 bits. Every status poll and every
// settings read sums bytes, so this takes sixteen at a time where the
// processor allows, then eight, then the last few one by one.
inline std::uint32_t sumBytes(const unsigned char *data, std::size_t count)
{
    std::uint64_t sum = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    if (count >= 16) {
        // Each step adds the bytes of two 8-byte halves into two 64-bit lanes.
        const __m128i zero = _mm_setzero_si128();
        __m128i lanes = zero;
        for (; count - i >= 16; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            lanes = _mm_add_epi64(lanes, _mm_sad_epu8(bytes, zero));
        }
        std::uint64_t halves[2];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(halves), lanes);
        sum = halves[0] + halves[1];
    }
#endif
    // The even and the odd bytes of a word added together make four 16-bit
    // lanes, folded into the sum before they can overflow.
    constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFull;
    constexpr std::size_t WordsPerFold = 128; // 128 * 510 < 65536 per lane
    while (count - i >= 8) {
        std::uint64_t lanes = 0;
        for (std::size_t k = 0; k < WordsPerFold && count - i >= 8; ++k, i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            lanes += (word & EvenBytes) + ((word >> 8) & EvenBytes);
        }
        sum += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF)
            + (lanes >> 48);
    }
    for (; i < count; ++i)
        sum += data[i];
    return std::uint32_t(sum);
}
