#pragma once

#include <QByteArray>

#include <functional>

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

// `afterChunk` runs after each accepted data report with the percent sent so
// far; when it returns false the transfer stops there, before the end report.
Result send(QCalibrator &link, const QByteArray &payload,
            const std::function<bool(int percent)> &afterChunk = {});

} // namespace FirmwareTransfer
