#pragma once

#include "device/calibratorsettings.h"
#include "device/connectionstate.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>

class HidTransport;

// Waits the link makes between transfers, so the instrument can keep up. The
// thread does nothing else meanwhile; tests replace the wait to observe it, and
// the clock that times failed transfers to drive it.
struct LinkPauses
{
    std::chrono::milliseconds afterImageChunk {2};
    std::chrono::milliseconds afterChecksumMismatch {50};
    std::chrono::milliseconds afterFirmwareChunk {30};
    std::function<void(std::chrono::milliseconds)> wait;
    std::function<std::chrono::milliseconds()> now; // empty: the steady clock
};

// The device link: finds the instrument among the HID candidates, performs the
// handshake, holds the one copy of its settings image and sends its commands.
// Every operation is synchronous on the calling (GUI) thread and returns
// whether its transfers succeeded; lastError() tells why the last one failed.
class QCalibrator : public QObject
{
    Q_OBJECT
public:
    // Why the last operation failed, as far as the link can tell the causes
    // apart. Each operation sets it, None on success; reading the held image
    // does not. A read that fails on every attempt names its last attempt's.
    enum class LinkError {
        None, // the last operation succeeded
        NoInstrument, // the search found no instrument to connect to, or the connected one left
        ProtocolMismatch, // an instrument answered the hello with another marker or protocol
        TransferFailed, // a report did not reach the instrument, or its reply did not come back
        MalformedReply, // a reply no sound instrument sends: data outside the image, wrong markers
        ChecksumMismatch, // the settings came whole but did not match the instrument's checksum
        InUpdateMode, // the instrument is in its firmware update mode, which does not answer this
        InvalidValue, // a slot, index, name or step outside the image (nothing stored), or a 0
                      // coefficient (stored, but unusable)
    };
    Q_ENUM(LinkError)

    // Status polls that fail in a row, by number or by the time they took,
    // before the link is dropped as dead and the next tick searches again.
    static constexpr int FailedPollsBeforeReset = 10;
    static constexpr std::chrono::milliseconds FailedPollTimeBeforeReset {5000};

    explicit QCalibrator(HidTransport *transport, QObject *parent = nullptr);
    ~QCalibrator() override;

signals:
    void connected();
    void disconnected();
    // Around each settings-image read or write, which blocks the calling
    // thread for about a second at the instrument's pace. Messages about the
    // transfer come after the finish.
    void imageTransferStarted();
    void imageTransferFinished();

public slots:
    bool sendButtonPress(int code);
    bool connect();
    bool disconnect();

public:
    bool isConnected() const { return m_state.isConnected(); }
    bool isUpdateMode() const { return m_state.isUpdateMode(); }

    // Settings image transfer.
    bool readSettings();
    bool writeSettings();

    // The held copy of the settings image, changed in place by its users.
    unsigned char *settingsImage() { return m_image.data(); }
    const unsigned char *settingsImage() const { return m_image.data(); }

    int serialNumber() const;
    bool setSerialNumber(int serial);
    int firmwareVersion() const;
    int deviceType() const;
    bool setDeviceType(int code);
    bool setCoefficient(int index, unsigned int value);

    // Encoding a test program into a slot of the held image.
    bool beginProgram(int slot, const char *name);
    bool pushVoltage(int voltage);
    bool pushResistance(int val_10k);

    // Single commands.
    bool enterFirmwareUpdate();
    bool startSelfTest();
    bool setKeyLock(bool locked);
    bool setSleepTimeout(int minutes);
    bool setTuningMode(int mode);
    bool readStatus(unsigned char *buffer);

    // Firmware transfer.
    bool resetFirmwareSum();
    bool sendFirmwareChunk(const unsigned char *chunk, bool uncounted);
    // Also lets the instrument go, as it restarts on the end report.
    bool sendFirmwareEnd();

    LinkError lastError() const { return m_lastError; }

    const LinkPauses &pauses() const { return m_pauses; }
    void setPauses(const LinkPauses &pauses) { m_pauses = pauses; }

private:
    // Records the cause of a failed operation; false.
    bool fail(LinkError cause);
    // An operation that is one transfer: its outcome, with lastError() set.
    bool transferred(bool ok);
    bool search(int count);
    bool handshake(bool &updateMode);
    bool sendReport(unsigned char reportId, const unsigned char *data, int length);
    bool sendCommand(unsigned char code, std::uint32_t argument = 0);
    LinkError readImageChunks(CalibratorSettings &image);
    LinkError readAttempt(CalibratorSettings &image);
    LinkError readImage();
    bool writeImage();
    void pause(std::chrono::milliseconds duration) const;
    std::chrono::milliseconds now() const;
    void countFailedPoll(std::chrono::milliseconds took);
    // Closes the device and announces it gone; the next tick searches again.
    void dropDevice();
    // Fewer candidates than before: closes the device and announces it gone.
    void loseDevice(int count);
    void forgetFailedPolls();

    HidTransport *m_transport;
    ConnectionState m_state;
    CalibratorSettings m_image {};
    CalibratorSettings m_scratch {}; // a read goes here until its checksum matched
    unsigned char *m_program = nullptr; // record being encoded, or none
    int m_programVoltages = 0;
    int m_programResistances = 0;
    std::uint32_t m_firmwareSum = 0;
    std::uint32_t m_firmwareByteCount = 0;
    LinkPauses m_pauses;
    LinkError m_lastError = LinkError::None;
};
