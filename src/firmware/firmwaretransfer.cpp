/*
 * Feeds a firmware payload to the link chunk by chunk and computes progress figures. send() resets
 * the link's sum before the first data report, and leaves early, without flush or end report, when
 * a chunk fails or the callback declines. percent() and minutesLeft() are plain arithmetic on byte
 * counts.
 */
#include "firmware/firmwaretransfer.h"

#include "device/protocol.h"
#include "device/qcalibrator.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace FirmwareTransfer {

int percent(qint64 sent, qint64 total)
{
    return total > 0 ? int(sent * 100 / total) : 100;
}

std::optional<int> minutesLeft(qint64 sent, qint64 total, std::chrono::milliseconds elapsed)
{
    // The minimum also keeps `sent` above zero for the division below.
    if (sent < qint64(MinChunksForEstimate) * Protocol::FirmwareChunkSize || sent >= total
        || elapsed < MinTimeForEstimate)
        return std::nullopt;
    // At most 16 MiB times some hours in milliseconds: far inside 64 bits.
    const qint64 leftMs = elapsed.count() * (total - sent) / sent;
    if (leftMs < 30'000)
        return std::nullopt;
    // Rounds to the nearest minute: 89 s gives 1, 90 s gives 2.
    return int((leftMs + 30'000) / 60'000);
}

Result send(QCalibrator &link, const QByteArray &payload,
            const std::function<bool(int percent)> &afterChunk)
{
    using Protocol::FirmwareChunkSize;
    std::array<unsigned char, FirmwareChunkSize> chunk {};
    link.resetFirmwareSum();
    for (qint64 at = 0; at < payload.size(); at += FirmwareChunkSize) {
        const qint64 length = std::min<qint64>(FirmwareChunkSize, payload.size() - at);
        // Otherwise a short last chunk would end in bytes of the previous one.
        chunk.fill(0);
        std::memcpy(chunk.data(), payload.constData() + at, size_t(length));
        if (!link.sendFirmwareChunk(chunk.data(), false))
            return Result::ChunkFailed;
        if (afterChunk && !afterChunk(percent(at + length, payload.size())))
            return Result::Stopped;
    }
    chunk.fill(0);
    for (int i = 0; i < Protocol::FirmwareFlushChunks; ++i)
        link.sendFirmwareChunk(chunk.data(), true);
    link.sendFirmwareEnd();
    return Result::Sent;
}

} // namespace FirmwareTransfer
