// Runs the connection sequence (handshake and verified settings read) against
// an instrument built from the input: a short header picks the hello reply and
// the faults to inject, the rest seeds the settings image the instrument
// serves. Whatever it answers, the link must stay in bounds, keep its held
// image unless a read was verified, and hold exactly what was served when the
// accepted read was clean.
//
// Input (bytes past the end read as 0, so an empty input connects cleanly):
//   0      link faults: 0x01 product string fails, 0x02 open fails, 0x04 hello
//          get fails, 0x08 wrong hello marker, 0x10 wrong protocol version,
//          0x20 not fully compatible, 0x40 acknowledge fails
//   1      hello flags (bit 0: update mode, then no read happens)
//   2..3   chunk the instrument serves first (LE, modulo the chunk count)
//   4      how many checksum replies are bad before the good ones
//   5      how they are bad: 0x01 sum off by (byte >> 4) + 1, 0x02 lead marker,
//          0x04 tail marker, 0x08 the get fails; none of these: sum off
//   6..14  three chunk faults: LE16 number of the chunk get (counted over the
//          whole connection), then kind (low 4 bits) and argument (high 4 bits);
//          kinds: 1 get fails, 2 offset past the image, 3 length past the
//          chunk, 4 negative offset, 5 negative length, 6 misplaced inside the
//          image, 7 shortened, 8 previous chunk again; other kinds: no fault
//   15..   image seed, repeated over the image, each repeat xor-ed with its
//          number; without a seed byte i of the image is i modulo 256

#include "common/prompts.h"
#include "device/hidtransport.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"

#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Protocol;

namespace {

class SilentPrompts : public Prompts
{
public:
    void information(QWidget *, const QString &, const QString &) override { }
    void warning(QWidget *, const QString &, const QString &) override { }
    void critical(QWidget *, const QString &, const QString &) override { }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    bool password(QWidget *, const QString &, const QString &, QString *) override { return false; }
};

enum LinkFault : unsigned char {
    ProductStringFails = 0x01,
    OpenFails = 0x02,
    HelloGetFails = 0x04,
    WrongHelloMarker = 0x08,
    WrongProtocolVersion = 0x10,
    NotFullyCompatible = 0x20,
    AcknowledgeFails = 0x40,
};

enum ChecksumFault : unsigned char {
    SumOff = 0x01,
    WrongLeadMarker = 0x02,
    WrongTailMarker = 0x04,
    ChecksumGetFails = 0x08,
};

enum ChunkFault : unsigned char {
    NoFault = 0,
    ChunkGetFails,
    OffsetPastImage,
    LengthPastChunk,
    NegativeOffset,
    NegativeLength,
    Misplaced,
    Shortened,
    RepeatPrevious,
};

constexpr size_t HeaderSize = 15;
constexpr int ChunkFaults = 3;

struct Stats
{
    unsigned long runs = 0;
    unsigned long runsComparing = 0; // runs in which the link compared sums at least once
    unsigned long comparisons = 0;
    unsigned long accepted = 0;
};
Stats stats;

void printStats()
{
    std::fprintf(stderr,
                 "fuzz_settings_read: %lu runs, %lu reached the checksum comparison "
                 "(%lu comparisons), %lu accepted reads\n",
                 stats.runs, stats.runsComparing, stats.comparisons, stats.accepted);
}

// The instrument the input describes; it fails a transfer only where the
// input says so and records what it served, so the link's result can be judged.
class ScriptedTransport : public HidTransport
{
public:
    ScriptedTransport(const uint8_t *data, size_t size)
    {
        if (size > 0)
            std::memcpy(m_header, data, std::min(size, HeaderSize));
        m_nextChunk = qFromLittleEndian<quint16>(m_header + 2) % ImageChunks;
        const uint8_t *seed = size > HeaderSize ? data + HeaderSize : nullptr;
        const size_t seedSize = size > HeaderSize ? size - HeaderSize : 0;
        for (size_t i = 0; i < image.size(); ++i) {
            // Repeats differ, so a misplaced chunk rarely keeps the sum.
            image[i] = seed ? uint8_t(seed[i % seedSize] ^ (i / seedSize)) : uint8_t(i);
        }
        imageSum = imageChecksum(image.data());
    }

    void hidResetDeviceList() override { }
    void hidFreeDeviceList() override { }
    int hidFindDevices() override { return 1; }

    bool hidGetProductString(int index, char *text, int size) override
    {
        if (index != 0 || size < 4)
            std::abort();
        std::strcpy(text, "VRC");
        return !linkFault(ProductStringFails);
    }

    bool hidOpen(int index) override
    {
        if (index != 0)
            std::abort();
        return !linkFault(OpenFails);
    }

    void hidClose() override { }

    bool hidSetFeature(const unsigned char *buffer, int length) override
    {
        if (buffer[0] == HelloReport) {
            if (length != 1 + int(sizeof hostAcknowledge)
                || qFromLittleEndian<quint32>(buffer + 1) != hostAcknowledge)
                std::abort();
            return !linkFault(AcknowledgeFails);
        }
        return true;
    }

    bool hidGetFeature(unsigned char *buffer, int length) override
    {
        switch (buffer[0]) {
        case HelloReport:
            expectLength(length, HelloLength);
            return replyHello(buffer);
        case ImageChunkReport:
            expectLength(length, ImageChunkLength);
            return replyChunk(buffer);
        case ChecksumReport:
            expectLength(length, ChecksumLength);
            return replyChecksum(buffer);
        default:
            return false;
        }
    }

    bool updateModeFlag() const { return (m_header[1] & UpdateModeFlag) != 0; }

    CalibratorSettings image {};
    quint16 imageSum = 0;
    int chunkGets = 0;
    int checksumGets = 0;
    int comparisons = 0; // well-formed checksum replies: the link compares sums
    quint16 lastReportedSum = 0; // in the last well-formed checksum reply
    bool lastAttemptClean = false; // the chunks before it covered the image as served
    bool linkFaultServed = false;
    int faultsServed = 0; // chunk faults and bad checksum replies
    int failedTransfers = 0;

private:
    bool linkFault(unsigned char fault)
    {
        const bool on = (m_header[0] & fault) != 0;
        linkFaultServed |= on && fault != NotFullyCompatible;
        return on;
    }

    static void expectLength(int length, int expected)
    {
        // Asking for fewer bytes than the reply has would cut it off.
        if (length != expected)
            std::abort();
    }

    // A silent instrument costs a timeout per request: the read gives up
    // after a few failed transfers.
    void expectAnswered() const
    {
        if (failedTransfers >= MaxUnansweredReadAttempts)
            std::abort();
    }

    bool replyHello(unsigned char *buffer)
    {
        if (linkFault(HelloGetFails))
            return false;
        buffer[0] = linkFault(WrongHelloMarker) ? HelloMarker ^ 0xFF : HelloMarker;
        buffer[1] = linkFault(WrongProtocolVersion) ? ProtocolVersion + 1 : ProtocolVersion;
        buffer[2] = linkFault(NotFullyCompatible) ? FullyCompatible + 1 : FullyCompatible;
        buffer[3] = m_header[1];
        buffer[4] = 0;
        return true;
    }

    unsigned char chunkFaultAt(int get, int *argument) const
    {
        for (int i = 0; i < ChunkFaults; ++i) {
            const unsigned char *fault = m_header + 6 + 3 * i;
            if (qFromLittleEndian<quint16>(fault) == get && (fault[2] & 0x0F) <= RepeatPrevious) {
                *argument = fault[2] >> 4;
                return fault[2] & 0x0F;
            }
        }
        return NoFault;
    }

    bool replyChunk(unsigned char *buffer)
    {
        expectAnswered();
        int argument = 0;
        const unsigned char fault = chunkFaultAt(chunkGets++, &argument);
        faultsServed += fault != NoFault;
        if (fault == ChunkGetFails) {
            ++failedTransfers;
            m_cleanChunks = 0;
            return false;
        }
        if (fault == RepeatPrevious)
            m_nextChunk = (m_nextChunk + ImageChunks - 1) % ImageChunks;
        const int chunk = m_nextChunk;
        m_nextChunk = (m_nextChunk + 1) % ImageChunks;
        const int realOffset = chunk * ChunkDataSize;
        const int realLength = std::min(ChunkDataSize, ImageLayout::ImageSize - realOffset);
        int offset = realOffset;
        int length = realLength;
        constexpr int Max = std::numeric_limits<std::int16_t>::max();
        constexpr int Min = std::numeric_limits<std::int16_t>::min();
        switch (fault) {
        case OffsetPastImage:
            offset = argument == 15 ? Max : ImageLayout::ImageSize - length + 1 + argument;
            break;
        case LengthPastChunk:
            length = argument == 15 ? Max : ChunkDataSize + 1 + argument;
            break;
        case NegativeOffset:
            offset = argument == 15 ? Min : -1 - argument;
            break;
        case NegativeLength:
            length = argument == 15 ? Min : -1 - argument;
            break;
        case Misplaced:
            offset += 1 + argument;
            if (offset + length > ImageLayout::ImageSize)
                offset = realOffset - 1 - argument;
            break;
        case Shortened:
            length = argument % realLength;
            break;
        default:
            break;
        }
        m_cleanChunks = fault == NoFault ? m_cleanChunks + 1 : 0;
        std::memset(buffer, 0, ImageChunkLength);
        qToLittleEndian<std::int16_t>(std::int16_t(offset), buffer + ChunkReplyOffsetAt);
        qToLittleEndian<std::int16_t>(std::int16_t(length), buffer + ChunkReplyLengthAt);
        std::memcpy(buffer + ChunkReplyDataAt, image.data() + realOffset, size_t(realLength));
        return true;
    }

    bool replyChecksum(unsigned char *buffer)
    {
        expectAnswered();
        lastAttemptClean = m_cleanChunks >= ImageChunks;
        m_cleanChunks = 0;
        const bool bad = checksumGets++ < m_header[4];
        faultsServed += bad;
        const unsigned char how = (m_header[5] & 0x0F) ? m_header[5] : SumOff;
        if (bad && (how & ChecksumGetFails)) {
            ++failedTransfers;
            return false;
        }
        quint16 sum = imageSum;
        if (bad && (how & SumOff))
            sum += quint16((how >> 4) + 1);
        const bool leadOk = !bad || !(how & WrongLeadMarker);
        const bool tailOk = !bad || !(how & WrongTailMarker);
        qToLittleEndian<quint16>(leadOk ? ChecksumLeadMarker : quint16(~ChecksumLeadMarker),
                                 buffer);
        qToLittleEndian<quint16>(sum, buffer + 2);
        qToLittleEndian<quint16>(tailOk ? ChecksumTailMarker : quint16(~ChecksumTailMarker),
                                 buffer + 4);
        buffer[6] = 0;
        if (leadOk && tailOk) {
            ++comparisons;
            lastReportedSum = sum;
        }
        return true;
    }

    unsigned char m_header[HeaderSize] = {};
    int m_nextChunk = 0;
    int m_cleanChunks = 0; // well-formed, in-place chunk replies in a row
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SilentPrompts silent;
    static const bool registered = std::atexit(printStats) == 0;
    (void)registered;
    setPrompts(&silent);

    ScriptedTransport transport(data, size);
    bool connected = false;
    bool updateMode = false;
    {
        QCalibrator link(&transport);
        LinkPauses none;
        none.wait = [](std::chrono::milliseconds) {
        };
        link.setPauses(none);
        link.connect();
        connected = link.isConnected();
        updateMode = link.isUpdateMode();
        const unsigned char *held = link.settingsImage();

        if (connected && !updateMode) {
            // An accepted read matches the sum the instrument reported last,
            // and is exactly the served image when no chunk went astray.
            if (transport.comparisons == 0 || imageChecksum(held) != transport.lastReportedSum)
                std::abort();
            if (transport.lastAttemptClean
                && std::memcmp(held, transport.image.data(), transport.image.size()) != 0)
                std::abort();
        } else {
            // A read that was never verified leaves the held image as it was.
            for (size_t i = 0; i < transport.image.size(); ++i) {
                if (held[i] != 0)
                    std::abort();
            }
        }
    }
    if (connected && updateMode != transport.updateModeFlag())
        std::abort();
    if (updateMode && (transport.chunkGets != 0 || transport.checksumGets != 0))
        std::abort();
    if (transport.checksumGets > MaxReadAttempts
        || transport.chunkGets > MaxReadAttempts * ImageChunks)
        std::abort();
    // Every attempt that fails holds a fault: an instrument that always answers
    // gets all attempts, and a faultless one is read at the first.
    const bool answering = !transport.linkFaultServed && transport.failedTransfers == 0;
    if (answering && transport.faultsServed < MaxReadAttempts && !connected)
        std::abort();
    if (answering && transport.faultsServed == 0 && !updateMode
        && (transport.chunkGets != ImageChunks || transport.checksumGets != 1))
        std::abort();

    ++stats.runs;
    stats.comparisons += unsigned(transport.comparisons);
    stats.runsComparing += transport.comparisons > 0;
    stats.accepted += connected && !updateMode;
    return 0;
}
