/*
 * Acts as the calibrator on the simulated bus: Get Feature is answered from the stored image and
 * the screen state, while Set Feature takes image chunks, commands and firmware. Chunks collect in
 * m_pending and reach m_stored only through the commit command. Nothing runs in the background:
 * restarts are noted as due times, and sync() applies them when the instrument is next asked for a
 * report, its presence or its panel. Update mode changes which reports are accepted.
 */
#include "sim/virtualinstrument.h"

#include "device/programrecord.h"
#include "sim/simclock.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <numeric>

using namespace Protocol;

namespace {

// Nominal element values in units of 10 kOhm; the stored coefficients are in kOhm.
constexpr std::uint32_t NominalElements[ImageLayout::CoefficientCount] = {
    5,        10,       20,       40,        80,        100,     200,     400,
    800,      1600,     3200,     6400,      10000,     20000,   40000,   80000,
    160000,   320000,   640000,   1000000,   2000000,   4000000, 8000000, 16000000,
    32000000, 64000000, 96000000, 160000000, 160000000,
};
// Deviation of each element from its nominal value, in units of 0.01 %.
constexpr int ElementDeviation[ImageLayout::CoefficientCount] = {
    12,  -7, 3, 21, -15, 8,  -2, 17, -11, 5,   9, -19, 14, -4, 6,
    -13, 10, 2, -8, 16,  -6, 11, -3, 7,   -17, 4, -9,  13, -1,
};

// The initializer list refers to a temporary array, so a group must be used within the call that
// creates it.
struct SampleGroup
{
    int voltage;
    std::initializer_list<std::int32_t> resistances;
};

// Each group becomes one step of the program. The name and the groups must fit the record.
void writeSampleProgram(unsigned char *record, const char *name,
                        std::initializer_list<SampleGroup> groups)
{
    // The zeros end the name, which is copied without its terminator, and leave the steps after
    // the last group empty, which is how the program's end is recognised.
    std::memset(record, 0, RecordLayout::Size);
    std::memcpy(record + RecordLayout::Name, name, std::strlen(name));
    int block = 0;
    for (const SampleGroup &group : groups) {
        qToLittleEndian<std::uint16_t>(std::uint16_t(group.voltage),
                                       record + RecordLayout::voltageOffset(block));
        int entry = 0;
        for (std::int32_t r : group.resistances)
            qToLittleEndian<std::int32_t>(r,
                                          record + RecordLayout::resistanceOffset(block, entry++));
        // Written after the loop, when `entry` has become the number of resistances.
        qToLittleEndian<std::uint16_t>(std::uint16_t(entry),
                                       record + RecordLayout::countOffset(block));
        ++block;
    }
}

void writeFactoryImage(unsigned char *image, int deviceType)
{
    std::memset(image, 0, ImageLayout::ImageSize);
    setImageU32(image, ImageLayout::SerialNumber, VirtualInstrument::DefaultSerialNumber);
    setImageU32(image, ImageLayout::FirmwareVersion, VirtualInstrument::DefaultFirmwareVersion);
    setImageU32(image, ImageLayout::DeviceType, std::uint32_t(deviceType));
    for (int i = 0; i < ImageLayout::CoefficientCount; ++i) {
        // Element 12 is 10000 x 10 = 100000 kOhm; its deviation of 14 adds 140, giving 100140. For
        // the smallest elements the division truncates to 0, so 50 kOhm stays 50. The product
        // needs 64 bits: 1600000000 x 13 does not fit in 32.
        const std::uint64_t kOhm = std::uint64_t(NominalElements[i]) * 10;
        const std::int64_t trimmed
            = std::int64_t(kOhm) + std::int64_t(kOhm) * ElementDeviation[i] / 10000;
        setImageU32(image, ImageLayout::coefficientOffset(i), std::uint32_t(trimmed));
    }
    image[ImageLayout::KeyLock] = 0;
    image[ImageLayout::Sensitivity] = 1;
    image[ImageLayout::SleepMinutes] = 10;

    writeSampleProgram(programRecord(image, 0), "INSUL-TEST",
                       {{500, {100, 1000, 10000}}, {1000, {100000, 1000000}}});
    writeSampleProgram(programRecord(image, 1), "HV 5KV",
                       {{2500, {1000000, 10000000}}, {5000, {100000000, 1000000000}}});
}

} // namespace

VirtualInstrument::VirtualInstrument(const SimClock *clock, int deviceType)
    : m_clock(clock)
{
    writeFactoryImage(m_stored.data(), deviceType);
    // Starts as a full copy, so that a host that writes only some chunks commits the rest
    // unchanged.
    m_pending = m_stored;
    m_front.powerUp(now());
    m_front.setSleepMinutes(m_stored[ImageLayout::SleepMinutes], now());
}

// Both copies are replaced, so chunks written but not yet committed are dropped.
void VirtualInstrument::loadImage(const CalibratorSettings &image)
{
    m_stored = image;
    m_pending = image;
    m_front.setSleepMinutes(m_stored[ImageLayout::SleepMinutes], now());
}

void VirtualInstrument::skipStartUp()
{
    // Dating the power-up back by the logo's duration makes that phase already over.
    m_front.powerUp(now() - FrontPanel::LogoMs);
}

qint64 VirtualInstrument::now() const
{
    return m_clock->nowMs();
}

QString VirtualInstrument::productString() const
{
    return QStringLiteral("VRC resistance calibrator");
}

void VirtualInstrument::powerUpInUpdateMode()
{
    m_updateMode = true;
    // Cancels a restart that was still due; -1 stands for none.
    m_leaveAt = m_returnAt = -1;
    m_onBus = true;
    // Handles opened before the switch go stale, as after a real restart.
    ++m_busSession;
    resetFirmwareReception();
    m_front.showReadyForUpdate();
}

// Applies what has become due by the clock: leaving the bus, coming back, and
// the screen's own timers.
void VirtualInstrument::sync()
{
    // Read once, so that all the checks below judge by the same moment.
    const qint64 t = now();
    // Leaving and returning are separate checks, so one long clock jump passes through both in a
    // single call. The session number still changes then, and old handles fail although nobody saw
    // the absence.
    if (m_leaveAt >= 0 && t >= m_leaveAt) {
        m_leaveAt = -1;
        m_onBus = false;
    }
    if (!m_onBus && m_returnAt >= 0 && t >= m_returnAt) {
        const qint64 returnedAt = m_returnAt;
        m_returnAt = -1;
        m_onBus = true;
        ++m_busSession;
        m_updateMode = m_returnInUpdateMode;
        // What belonged to the old session is reset; the stored and pending images survive the
        // restart.
        m_acknowledged = false;
        m_nextChunk = 0;
        m_tuning = false;
        resetFirmwareReception();
        if (m_updateMode) {
            m_front.showReadyForUpdate();
        } else {
            // Uses the due time and not the present one, so a late call finds the logo phase as
            // far along as it should be.
            m_front.powerUp(returnedAt);
            m_front.setSleepMinutes(m_stored[ImageLayout::SleepMinutes], t);
        }
    }
    m_front.tick(t);
}

// Only notes the times; sync() carries the restart out.
void VirtualInstrument::restart(qint64 leaveAt, bool intoUpdateMode)
{
    m_leaveAt = leaveAt;
    m_returnAt = leaveAt + RestartMs;
    m_returnInUpdateMode = intoUpdateMode;
}

void VirtualInstrument::resetFirmwareReception()
{
    m_firmwareReceived.clear();
    m_firmwareSum = 0;
}

bool VirtualInstrument::isOnBus()
{
    sync();
    return m_onBus;
}

const PanelState &VirtualInstrument::panel()
{
    sync();
    return m_front.state();
}

int VirtualInstrument::firmwareVersion() const
{
    return int(imageU32(m_stored.data(), ImageLayout::FirmwareVersion));
}

// --- Get Feature ------------------------------------------------------------------

bool VirtualInstrument::getFeature(unsigned char *buffer, int length)
{
    // Has to come first, since it may take the instrument off the bus or change its mode.
    sync();
    if (!m_onBus || !buffer)
        return false;
    // Byte 0 holds the report ID, and each report demands its exact length. Hello and status are
    // answered in update mode too; image chunks and the checksum are not.
    switch (buffer[0]) {
    case HelloReport:
        return length == HelloLength && replyHello(buffer);
    case StatusReportId:
        if (length != StatusLength)
            return false;
        m_front.state().writeStatus(buffer);
        return true;
    case ImageChunkReport:
        return length == ImageChunkLength && !m_updateMode && replyChunk(buffer);
    case ChecksumReport:
        return length == ChecksumLength && !m_updateMode && replyChecksum(buffer);
    default:
        return false;
    }
}

bool VirtualInstrument::replyHello(unsigned char *buffer)
{
    // The marker takes the place of the report ID in byte 0.
    buffer[0] = m_hello.marker;
    buffer[1] = m_hello.protocol;
    buffer[2] = m_hello.compatibility;
    buffer[3] = m_updateMode ? UpdateModeFlag : 0;
    buffer[4] = 0;
    return true;
}

// Each request returns the next chunk, wrapping around; the reply says where
// its data belongs.
bool VirtualInstrument::replyChunk(unsigned char *buffer)
{
    const int offset = m_nextChunk * ChunkDataSize;
    // The last chunk carries only what remains of the image.
    const int length = std::min(ChunkDataSize, ImageLayout::ImageSize - offset);
    // A new hello does not reset this position, so a host may start in the middle of the image and
    // has to place each chunk by its offset.
    m_nextChunk = (m_nextChunk + 1) % ImageChunks;
    std::memset(buffer, 0, ImageChunkLength);
    qToLittleEndian<std::int16_t>(std::int16_t(offset), buffer + ChunkReplyOffsetAt);
    qToLittleEndian<std::int16_t>(std::int16_t(length), buffer + ChunkReplyLengthAt);
    std::memcpy(buffer + ChunkReplyDataAt, m_stored.data() + offset, size_t(length));
    return true;
}

bool VirtualInstrument::replyChecksum(unsigned char *buffer)
{
    qToLittleEndian<std::uint16_t>(ChecksumLeadMarker, buffer);
    // Computed from the stored image, so chunks that are not yet committed do not affect it.
    qToLittleEndian<std::uint16_t>(imageChecksum(m_stored.data()), buffer + 2);
    qToLittleEndian<std::uint16_t>(ChecksumTailMarker, buffer + 4);
    buffer[6] = 0;
    return true;
}

// --- Set Feature ------------------------------------------------------------------

bool VirtualInstrument::setFeature(const unsigned char *buffer, int length)
{
    sync();
    if (!m_onBus || !buffer)
        return false;
    // Image chunks and commands are refused in update mode, and firmware reports outside it.
    switch (buffer[0]) {
    case HelloReport:
        return length == HelloLength && acceptHelloAnswer(buffer);
    case ImageChunkReport:
        return length == ImageChunkLength && !m_updateMode && acceptChunk(buffer);
    case CommandReport:
        return length == CommandLength && !m_updateMode && acceptCommand(buffer);
    case FirmwareDataReport:
        return length == FirmwareDataLength && m_updateMode && acceptFirmwareData(buffer);
    case FirmwareEndReport:
        return length == FirmwareEndLength && m_updateMode && acceptFirmwareEnd(buffer);
    default:
        return false;
    }
}

bool VirtualInstrument::acceptHelloAnswer(const unsigned char *report)
{
    // A wrong answer also withdraws an acknowledgement given earlier.
    m_acknowledged = qFromLittleEndian<std::uint32_t>(report + 1) == hostAcknowledge;
    // A new host session starts a firmware transfer from scratch.
    if (m_acknowledged)
        resetFirmwareReception();
    return m_acknowledged;
}

bool VirtualInstrument::acceptChunk(const unsigned char *report)
{
    const int offset = qFromLittleEndian<std::uint16_t>(report + ChunkWriteOffsetAt);
    const int length = qFromLittleEndian<std::uint16_t>(report + ChunkWriteLengthAt);
    // Both values are unsigned 16-bit numbers held in int, so neither is negative and their sum
    // cannot overflow. A length of 0 is accepted and writes nothing.
    if (length > ChunkDataSize || offset + length > ImageLayout::ImageSize)
        return false;
    std::memcpy(m_pending.data() + offset, report + ChunkWriteDataAt, size_t(length));
    return true;
}

bool VirtualInstrument::acceptCommand(const unsigned char *report)
{
    const int code = report[CommandCodeAt];
    const std::uint32_t argument = qFromLittleEndian<std::uint32_t>(report + CommandArgumentAt);
    const qint64 t = now();
    switch (code) {
    case KeyPressCommand:
        m_front.pressKey(int(argument), t);
        break;
    case EnterFirmwareUpdateCommand:
        m_front.showReadyForUpdate();
        // The restart waits for UpdateNoticeMs, so this command still succeeds and the notice can
        // be seen before the instrument leaves the bus.
        restart(t + UpdateNoticeMs, true);
        break;
    case CommitImageCommand:
        m_stored = m_pending;
        m_front.setSleepMinutes(m_stored[ImageLayout::SleepMinutes], t);
        break;
    case SelfTestCommand:
        m_front.startSelfTest(t);
        break;
    // The options persist in the instrument's own image.
    case KeyLockCommand:
        // Written to both copies, because a later commit would otherwise bring the old value back
        // from m_pending. Any non-zero argument becomes 1.
        m_stored[ImageLayout::KeyLock] = m_pending[ImageLayout::KeyLock] = argument ? 1 : 0;
        break;
    case SleepTimeoutCommand:
        m_stored[ImageLayout::SleepMinutes] = m_pending[ImageLayout::SleepMinutes]
            = static_cast<unsigned char>(argument);
        m_front.setSleepMinutes(int(argument), t);
        break;
    case TuningModeCommand:
        // Refused before anything changes, so neither the mode nor the command list is touched.
        if (argument > 1)
            return false;
        m_tuning = argument == 1;
        m_front.setTuning(m_tuning, t);
        break;
    default:
        return false;
    }
    // Reached only by accepted commands, which are listed in order of arrival.
    m_commands.append({code, argument});
    return true;
}

bool VirtualInstrument::acceptFirmwareData(const unsigned char *report)
{
    const auto *data = report + 1;
    m_firmwareReceived.append(reinterpret_cast<const char *>(data), FirmwareChunkSize);
    // Continues from the previous total, so the sum covers each byte received since the last
    // reset, padding included.
    m_firmwareSum = std::accumulate(data, data + FirmwareChunkSize, m_firmwareSum);
    return true;
}

// The end report must match what arrived: the byte sum of every data report,
// and a count that covers the firmware, with only the zero flush after it.
bool VirtualInstrument::acceptFirmwareEnd(const unsigned char *report)
{
    const std::uint32_t sum = qFromLittleEndian<std::uint32_t>(report + 1);
    const std::uint32_t count = qFromLittleEndian<std::uint32_t>(report + 5);
    const auto received = std::uint32_t(m_firmwareReceived.size());
    // The count is what remains after the flush is taken off: non-zero, in whole chunks and no
    // larger than what arrived.
    const bool countFits = count > 0 && count % FirmwareChunkSize == 0 && count <= received;
    // countFits is tested first because cbegin() + count is valid only within the received bytes.
    const bool tailIsFlush = countFits
        && std::all_of(m_firmwareReceived.cbegin() + count, m_firmwareReceived.cend(),
                       [](char c) { return c == 0; });
    if (sum != m_firmwareSum || !tailIsFlush) {
        // A mismatch discards everything, so the host has to send the firmware again from its
        // first chunk.
        resetFirmwareReception();
        return false;
    }
    m_installedFirmware = m_firmwareReceived.left(int(count));
    // A version set beforehand serves for one update and is then cleared; otherwise the number
    // goes up by one.
    const int version = m_versionAfterUpdate >= 0 ? m_versionAfterUpdate : firmwareVersion() + 1;
    setImageU32(m_stored.data(), ImageLayout::FirmwareVersion, std::uint32_t(version));
    // Keeps the pending copy in step, so that a later commit does not restore the old version
    // number.
    m_pending = m_stored;
    m_versionAfterUpdate = -1;
    resetFirmwareReception();
    // Due at once, but applied by the next sync(), so this end report still succeeds. The
    // instrument then returns in normal mode.
    restart(now(), false);
    return true;
}
