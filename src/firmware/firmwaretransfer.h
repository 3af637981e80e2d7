#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>
#include <optional>

class QCalibrator;

// Sends a firmware payload to an instrument in its update mode: 32-byte data
// reports (the last one filled up with zeros), eight uncounted zero reports
// that flush the instrument's buffer, then the end report with the byte sum
// and count. The instrument's answers to the flush and the end report are not
// examined: it may restart as soon as it has them.
namespace FirmwareTransfer {

enum class Result { Sent, ChunkFailed, Stopped };

// Whole percent of `total` bytes that `sent` bytes make.
int percent(qint64 sent, qint64 total);

// Whole minutes that the rest of a transfer of `total` bytes will take at
// the pace of the `sent` bytes that took `elapsed`, rounded to the nearest and
// at least 1, for the user to plan by. None until at least MinChunksForEstimate
// chunks and MinTimeForEstimate have gone (an earlier figure swings wildly), and
// none once less than half a minute is left (the percentage says enough then).
inline constexpr int MinChunksForEstimate = 4;
inline constexpr std::chrono::seconds MinTimeForEstimate {1};
std::optional<int> minutesLeft(qint64 sent, qint64 total, std::chrono::milliseconds elapsed);

// `afterChunk` runs after each accepted data report with the percent sent so
// far; when it returns false the transfer stops there, before the end report.
Result send(QCalibrator &link, const QByteArray &payload,
            const std::function<bool(int percent)> &afterChunk = {});

} // namespace FirmwareTransfer
