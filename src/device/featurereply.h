#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

// What a transport makes of a Get Feature reply of `received` bytes (negative:
// none came) into a report buffer of `length` bytes. Bytes past the reply are
// zeroed, so nothing of an earlier report is left behind; a reply shorter than
// the report fails the transfer, since its missing fields would read as zeros.
inline bool completeFeatureReply(unsigned char *buffer, int length, int received)
{
    const int kept = std::clamp(received, 0, length);
    std::memset(buffer + kept, 0, std::size_t(length - kept));
    return received >= length;
}
