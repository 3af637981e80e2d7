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
// whether its transfers succeeded.
class QCalibrator : public QObject
{
    Q_OBJECT
public:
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

    const LinkPauses &pauses() const { return m_pauses; }
    void setPauses(const LinkPauses &pauses) { m_pauses = pauses; }

private:
    enum class ReadOutcome { Ok, TransferFailed, BadReply, ChecksumMismatch };

    bool search(int count);
    bool handshake(bool &updateMode);
    bool sendReport(unsigned char reportId, const unsigned char *data, int length);
    bool sendCommand(unsigned char code, std::uint32_t argument = 0);
    ReadOutcome readImageChunks(CalibratorSettings &image);
    ReadOutcome readAttempt(CalibratorSettings &image);
    bool readImage();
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
};
