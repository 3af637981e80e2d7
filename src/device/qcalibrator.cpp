#include "device/qcalibrator.h"

#include "common/prompts.h"
#include "device/hidtransport.h"
#include "device/programrecord.h"
#include "device/protocol.h"

#include <QtEndian>

#include <cstring>
#include <ctime>
#include <thread>

using namespace Protocol;

QCalibrator::QCalibrator(HidTransport *transport, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
{
    m_transport->hidResetDeviceList();
}

QCalibrator::~QCalibrator()
{
    m_transport->hidClose();
    m_transport->hidFreeDeviceList();
}

// One tick of the connection monitor: only a change in the number of
// candidates leads to any action.
bool QCalibrator::connect()
{
    // A tick nested in a message box of the search waits for the search: a new
    // list of candidates would renumber the ones it goes through.
    if (m_state.kind() == ConnectionState::Kind::Probing)
        return true;
    m_lastError = LinkError::None;
    const int count = m_transport->hidFindDevices();
    switch (m_state.tick(count)) {
    case ConnectionState::Tick::Nothing:
        return true;
    case ConnectionState::Tick::Lose:
        loseDevice(count);
        return fail(LinkError::NoInstrument);
    case ConnectionState::Tick::Search:
        break;
    }
    return search(count);
}

// Connects the first candidate that shakes hands and, in the normal mode,
// gives its settings. One whose settings cannot be read ends the search; a
// search that connects nothing leaves held what was held before it.
bool QCalibrator::search(int count)
{
    m_state.beginSearch(count);
    for (int i = 0; i < count; ++i) {
        char text[256];
        if (!m_transport->hidGetProductString(i, text, int(sizeof text)))
            continue;
        if (!m_transport->hidOpen(i))
            continue;
        bool updateMode = false;
        if (!handshake(updateMode))
            continue;
        if (updateMode || readSettings()) {
            m_state.found(updateMode);
            m_lastError = LinkError::None; // whatever an earlier candidate failed at
            emit connected();
            return true;
        }
        m_state.searchFailed();
        return false;
    }
    m_state.searchFailed();
    // A candidate that answered as an instrument left its reason.
    if (!isConnected() && m_lastError == LinkError::None)
        m_lastError = LinkError::NoInstrument;
    return true;
}

bool QCalibrator::fail(LinkError cause)
{
    m_lastError = cause;
    return false;
}

bool QCalibrator::transferred(bool ok)
{
    m_lastError = ok ? LinkError::None : LinkError::TransferFailed;
    return ok;
}

void QCalibrator::pause(std::chrono::milliseconds duration) const
{
    if (m_pauses.wait)
        m_pauses.wait(duration);
    else if (duration.count() > 0)
        std::this_thread::sleep_for(duration);
}

std::chrono::milliseconds QCalibrator::now() const
{
    if (m_pauses.now)
        return m_pauses.now();
#ifdef CLOCK_MONOTONIC_COARSE
    // Every poll reads the clock; a few milliseconds of resolution are plenty
    // against a limit of seconds, and the coarse clock costs a quarter.
    timespec coarse {};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &coarse);
    return std::chrono::seconds(coarse.tv_sec)
        + std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::nanoseconds(coarse.tv_nsec));
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
#endif
}

bool QCalibrator::disconnect()
{
    m_lastError = LinkError::None;
    return true;
}

bool QCalibrator::handshake(bool &updateMode)
{
    unsigned char hello[HelloLength] = {HelloReport};
    // A candidate that does not answer the hello is no instrument: no reason.
    if (!m_transport->hidGetFeature(hello, HelloLength))
        return false;
    if (hello[0] != HelloMarker || hello[1] != ProtocolVersion) {
        prompts().warning(nullptr, tr("Error"),
                          tr("This VRC uses another protocol. No communication is possible."));
        // Set after the box: a tick nested in it starts afresh.
        return fail(LinkError::ProtocolMismatch);
    }
    if (hello[2] != FullyCompatible) {
        prompts().warning(nullptr, tr("Warning"),
                          tr("This VRC is not fully compatible with the software. Only firmware "
                             "update feature is guaranteed to be working."));
    }
    updateMode = (hello[3] & UpdateModeFlag) != 0;

    unsigned char answer[4];
    qToLittleEndian<std::uint32_t>(hostAcknowledge, answer);
    return sendReport(HelloReport, answer, int(sizeof answer)) || fail(LinkError::TransferFailed);
}

bool QCalibrator::sendReport(unsigned char reportId, const unsigned char *data, int length)
{
    if (length < 1 || length > MaxReportDataLength)
        return false;
    unsigned char report[MaxReportDataLength + 1];
    report[0] = reportId;
    std::memcpy(report + 1, data, size_t(length));
    return m_transport->hidSetFeature(report, length + 1);
}

bool QCalibrator::sendCommand(unsigned char code, std::uint32_t argument)
{
    unsigned char data[CommandLength - 1] = {code, 0};
    qToLittleEndian<std::uint32_t>(argument, data + CommandArgumentAt - 1);
    return sendReport(CommandReport, data, int(sizeof data));
}

// --- Settings image transfer ------------------------------------------------

namespace {
// All chunks but the last are full: a copy of constant length is a few moves.
void copyChunkData(unsigned char *to, const unsigned char *from, int length)
{
    if (length == ChunkDataSize)
        std::memcpy(to, from, ChunkDataSize);
    else
        std::memcpy(to, from, size_t(length));
}
} // namespace

// None once every chunk is in place; the checksum is not checked here. Bytes
// that no reply of the attempt placed keep their held values. Replies come in
// order and leave no gap, so the held copy is copied in only from the first
// reply out of order, and past the last reply.
QCalibrator::LinkError QCalibrator::readImageChunks(CalibratorSettings &image)
{
    int inOrder = 0; // the bytes before this were placed chunk after chunk
    bool ordered = true;
    auto keepHeldFrom = [&](int offset) {
        std::memcpy(image.data() + offset, m_image.data() + offset,
                    size_t(ImageLayout::ImageSize - offset));
    };
    unsigned char reply[ImageChunkLength];
    for (int k = 0; k < ImageChunks; ++k) {
        reply[0] = ImageChunkReport; // the transport fills or zeroes the rest
        if (!m_transport->hidGetFeature(reply, ImageChunkLength))
            return LinkError::TransferFailed;
        const int offset = qFromLittleEndian<std::int16_t>(reply + ChunkReplyOffsetAt);
        const int length = qFromLittleEndian<std::int16_t>(reply + ChunkReplyLengthAt);
        // A reply that would place data outside the image or the chunk is not
        // from a sound instrument: the attempt fails rather than corrupt memory.
        if (offset < 0 || length < 0 || length > ChunkDataSize
            || offset + length > ImageLayout::ImageSize)
            return LinkError::MalformedReply;
        if (ordered && offset != inOrder) {
            keepHeldFrom(inOrder);
            ordered = false;
        }
        copyChunkData(image.data() + offset, reply + ChunkReplyDataAt, length);
        inOrder += length;
    }
    if (ordered)
        keepHeldFrom(inOrder);
    return LinkError::None;
}

QCalibrator::LinkError QCalibrator::readAttempt(CalibratorSettings &image)
{
    const LinkError chunks = readImageChunks(image);
    if (chunks != LinkError::None)
        return chunks;
    unsigned char reply[ChecksumLength] = {ChecksumReport};
    if (!m_transport->hidGetFeature(reply, ChecksumLength))
        return LinkError::TransferFailed;
    if (qFromLittleEndian<std::uint16_t>(reply) != ChecksumLeadMarker
        || qFromLittleEndian<std::uint16_t>(reply + 4) != ChecksumTailMarker)
        return LinkError::MalformedReply;
    if (imageChecksum(image.data()) != qFromLittleEndian<std::uint16_t>(reply + 2))
        return LinkError::ChecksumMismatch;
    return LinkError::None;
}

// The image is read into a scratch copy; the held copy changes only when the
// instrument's checksum confirmed the whole read. An instrument that answers
// wrongly gets every attempt; one that does not answer costs the kernel's
// timeout per request, so it gets only a few. A failed read names what its
// last attempt failed at.
bool QCalibrator::readSettings()
{
    m_lastError = LinkError::None;
    emit imageTransferStarted();
    const LinkError outcome = readImage();
    emit imageTransferFinished();
    if (outcome == LinkError::None)
        return true;
    prompts().critical(nullptr, tr("Error"), tr("Cannot read settings from VRC!"));
    return fail(outcome);
}

QCalibrator::LinkError QCalibrator::readImage()
{
    int unanswered = 0;
    LinkError outcome = LinkError::None;
    for (int attempt = 0; attempt < MaxReadAttempts; ++attempt) {
        outcome = readAttempt(m_scratch);
        if (outcome == LinkError::None) {
            m_image = m_scratch;
            return outcome;
        }
        if (outcome == LinkError::ChecksumMismatch)
            pause(m_pauses.afterChecksumMismatch);
        if (outcome == LinkError::TransferFailed && ++unanswered == MaxUnansweredReadAttempts)
            break;
    }
    return outcome;
}

bool QCalibrator::writeSettings()
{
    emit imageTransferStarted();
    const bool written = writeImage();
    emit imageTransferFinished();
    return transferred(written);
}

bool QCalibrator::writeImage()
{
    unsigned char report[ImageChunkLength] = {ImageChunkReport};
    for (int offset = 0; offset < ImageLayout::ImageSize; offset += ChunkDataSize) {
        const int length = std::min(ChunkDataSize, ImageLayout::ImageSize - offset);
        qToLittleEndian<std::uint16_t>(std::uint16_t(offset), report + ChunkWriteOffsetAt);
        qToLittleEndian<std::uint16_t>(std::uint16_t(length), report + ChunkWriteLengthAt);
        copyChunkData(report + ChunkWriteDataAt, m_image.data() + offset, length);
        // The short last chunk goes out zero-filled.
        std::memset(report + ChunkWriteDataAt + length, 0, size_t(ChunkDataSize - length));
        const bool sent = m_transport->hidSetFeature(report, ImageChunkLength);
        pause(m_pauses.afterImageChunk);
        if (!sent)
            return false;
    }
    return sendCommand(CommitImageCommand);
}

// --- Image fields -------------------------------------------------------------

int QCalibrator::serialNumber() const
{
    return int(imageU32(m_image.data(), ImageLayout::SerialNumber));
}

bool QCalibrator::setSerialNumber(int serial)
{
    setImageU32(m_image.data(), ImageLayout::SerialNumber, std::uint32_t(serial));
    m_lastError = LinkError::None;
    return true;
}

int QCalibrator::firmwareVersion() const
{
    return int(imageU32(m_image.data(), ImageLayout::FirmwareVersion));
}

int QCalibrator::deviceType() const
{
    return int(imageU32(m_image.data(), ImageLayout::DeviceType));
}

bool QCalibrator::setDeviceType(int code)
{
    setImageU32(m_image.data(), ImageLayout::DeviceType, std::uint32_t(code));
    m_lastError = LinkError::None;
    return true;
}

bool QCalibrator::setCoefficient(int index, unsigned int value)
{
    if (index < 0 || index >= ImageLayout::CoefficientCount)
        return fail(LinkError::InvalidValue);
    setImageU32(m_image.data(), ImageLayout::coefficientOffset(index), value);
    m_lastError = LinkError::None;
    return value != 0 || fail(LinkError::InvalidValue);
}

// --- Program encoding -----------------------------------------------------------
// Each step refuses what would write outside the record, and a refused
// beginProgram leaves no record to push into.

bool QCalibrator::beginProgram(int slot, const char *name)
{
    m_program = nullptr;
    if (slot < 0 || slot >= ImageLayout::ProgramSlots)
        return fail(LinkError::InvalidValue);
    const size_t nameLength = name ? std::strlen(name) : 0;
    if (nameLength > size_t(RecordLayout::MaxNameLength))
        return fail(LinkError::InvalidValue);
    m_program = programRecord(m_image.data(), slot);
    std::memset(m_program, 0, RecordLayout::Size);
    if (nameLength > 0)
        std::memcpy(m_program + RecordLayout::Name, name, nameLength);
    m_programVoltages = 0;
    m_programResistances = 0;
    m_lastError = LinkError::None;
    return true;
}

bool QCalibrator::pushVoltage(int voltage)
{
    if (!m_program || m_programVoltages >= RecordLayout::MaxVoltages)
        return fail(LinkError::InvalidValue);
    qToLittleEndian<std::uint16_t>(std::uint16_t(voltage),
                                   m_program + RecordLayout::voltageOffset(m_programVoltages));
    ++m_programVoltages;
    m_programResistances = 0;
    m_lastError = LinkError::None;
    return true;
}

bool QCalibrator::pushResistance(int val_10k)
{
    if (!m_program || m_programVoltages == 0
        || m_programResistances >= RecordLayout::MaxResistances)
        return fail(LinkError::InvalidValue);
    const int block = m_programVoltages - 1;
    qToLittleEndian<std::int32_t>(
        val_10k, m_program + RecordLayout::resistanceOffset(block, m_programResistances));
    ++m_programResistances;
    qToLittleEndian<std::uint16_t>(std::uint16_t(m_programResistances),
                                   m_program + RecordLayout::countOffset(block));
    m_lastError = LinkError::None;
    return true;
}

// --- Commands -------------------------------------------------------------------

bool QCalibrator::sendButtonPress(int code)
{
    return transferred(sendCommand(KeyPressCommand, std::uint32_t(code)));
}

bool QCalibrator::enterFirmwareUpdate()
{
    return transferred(sendCommand(EnterFirmwareUpdateCommand));
}

bool QCalibrator::startSelfTest()
{
    return transferred(sendCommand(SelfTestCommand));
}

bool QCalibrator::setKeyLock(bool locked)
{
    return transferred(sendCommand(KeyLockCommand, locked ? 1u : 0u));
}

bool QCalibrator::setSleepTimeout(int minutes)
{
    return transferred(sendCommand(SleepTimeoutCommand, std::uint32_t(minutes)));
}

bool QCalibrator::setTuningMode(int mode)
{
    return transferred(sendCommand(TuningModeCommand, std::uint32_t(mode)));
}

bool QCalibrator::readStatus(unsigned char *buffer)
{
    if (isUpdateMode())
        return fail(LinkError::InUpdateMode);
    std::memset(buffer, 0, Status::ComparedBytes);
    buffer[0] = StatusReportId;
    const std::chrono::milliseconds start = now();
    if (m_transport->hidGetFeature(buffer, StatusLength)) {
        forgetFailedPolls();
        return transferred(true);
    }
    countFailedPoll(now() - start);
    return transferred(false);
}

// The monitor sees only changes in the number of candidates: an instrument
// replugged between two ticks leaves the open handle dead with the count
// unchanged, and a hung one lets each poll run into the kernel's timeout.
void QCalibrator::countFailedPoll(std::chrono::milliseconds took)
{
    // Only against an instrument connected in its normal mode: not while
    // nothing is held, nor from a message box of a search under way.
    ConnectionState::FailedPolls *failed = m_state.failedPolls();
    if (!failed)
        return;
    ++failed->count;
    failed->time += took;
    if (failed->count < FailedPollsBeforeReset && failed->time <= FailedPollTimeBeforeReset)
        return;
    dropDevice();
}

void QCalibrator::dropDevice()
{
    if (!m_state.drop()) // nothing held to let go
        return;
    m_transport->hidClose();
    emit disconnected();
}

// Announced whatever was held: to the listeners it means nothing is connected now.
void QCalibrator::loseDevice(int count)
{
    if (!m_state.lose(count))
        return;
    m_transport->hidClose();
    emit disconnected();
}

void QCalibrator::forgetFailedPolls()
{
    if (ConnectionState::FailedPolls *failed = m_state.failedPolls())
        *failed = {};
}

// --- Firmware transfer -----------------------------------------------------------

bool QCalibrator::resetFirmwareSum()
{
    m_firmwareSum = 0;
    m_firmwareByteCount = 0;
    m_lastError = LinkError::None;
    return true;
}

bool QCalibrator::sendFirmwareChunk(const unsigned char *chunk, bool uncounted)
{
    const bool sent = sendReport(FirmwareDataReport, chunk, FirmwareChunkSize);
    for (int i = 0; i < FirmwareChunkSize; ++i)
        m_firmwareSum += chunk[i];
    if (!uncounted)
        m_firmwareByteCount += FirmwareChunkSize;
    pause(m_pauses.afterFirmwareChunk);
    return transferred(sent);
}

bool QCalibrator::sendFirmwareEnd()
{
    unsigned char data[FirmwareEndLength - 1];
    qToLittleEndian<std::uint32_t>(m_firmwareSum, data);
    qToLittleEndian<std::uint32_t>(m_firmwareByteCount, data + 4);
    const bool sent = sendReport(FirmwareEndReport, data, int(sizeof data));
    // The instrument restarts on the end report, perhaps between two ticks of
    // the monitor, which would then never see it go: let it go now, so the next
    // tick finds it again in whichever mode it returns.
    dropDevice();
    return transferred(sent);
}
