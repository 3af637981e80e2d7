#pragma once

#include "device/calibratorsettings.h"
#include "sim/frontpanel.h"
#include "sim/virtualhiddevice.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

class SimClock;

// A model of the instrument's firmware at the feature-report level: handshake,
// settings image transfer with its checksum, commands, status and the
// firmware update mode with its restarts.
class VirtualInstrument : public VirtualHidDevice
{
public:
    static constexpr int DefaultSerialNumber = 251204;
    static constexpr int DefaultFirmwareVersion = 263;
    // Time the instrument needs to leave the bus and come back after a restart.
    static constexpr qint64 RestartMs = 2000;
    // How long "Ready for update" stays on the screen before the restart.
    static constexpr qint64 UpdateNoticeMs = 500;

    // The hello the instrument sends; the update-mode flag is added from its state.
    struct Hello
    {
        unsigned char marker = Protocol::HelloMarker;
        unsigned char protocol = Protocol::ProtocolVersion;
        unsigned char compatibility = Protocol::FullyCompatible;
    };

    struct Command
    {
        int code;
        std::uint32_t argument;
    };

    explicit VirtualInstrument(const SimClock *clock, int deviceType = 1);
    // The screen reads this instrument's own image, so an instrument is not copied.
    VirtualInstrument(const VirtualInstrument &) = delete;
    VirtualInstrument &operator=(const VirtualInstrument &) = delete;

    QString productString() const override;
    bool isOnBus() override;
    int busSession() const override { return m_busSession; }
    bool getFeature(unsigned char *buffer, int length) override;
    bool setFeature(const unsigned char *buffer, int length) override;

    // What the instrument stores, and the copy that chunk writes go into until
    // the commit.
    CalibratorSettings &storedImage() { return m_stored; }
    const CalibratorSettings &storedImage() const { return m_stored; }
    const CalibratorSettings &pendingImage() const { return m_pending; }
    // Stores `image` as if it had been written and committed.
    void loadImage(const CalibratorSettings &image);
    // As if it had been switched on a while ago: past its start-up logo.
    void skipStartUp();

    void setHello(const Hello &hello) { m_hello = hello; }
    bool isUpdateMode() const { return m_updateMode; }
    // Starts the instrument as if it had been powered up in its update mode.
    void powerUpInUpdateMode();
    bool hostAcknowledged() const { return m_acknowledged; }

    const PanelState &panel();
    const QList<Command> &commands() const { return m_commands; }
    bool isTuning() const { return m_tuning; }
    int firmwareVersion() const;

    // The firmware accepted by the last good update, and the version the
    // instrument reports after the next one (by default one step up).
    const QByteArray &installedFirmware() const { return m_installedFirmware; }
    void setVersionAfterUpdate(int version) { m_versionAfterUpdate = version; }

private:
    qint64 now() const;
    void sync();
    void restart(qint64 leaveAt, bool intoUpdateMode);
    void resetFirmwareReception();

    bool replyHello(unsigned char *buffer);
    bool replyChunk(unsigned char *buffer);
    bool replyChecksum(unsigned char *buffer);
    bool acceptHelloAnswer(const unsigned char *report);
    bool acceptChunk(const unsigned char *report);
    bool acceptCommand(const unsigned char *report);
    bool acceptFirmwareData(const unsigned char *report);
    bool acceptFirmwareEnd(const unsigned char *report);

    const SimClock *m_clock;
    CalibratorSettings m_stored {};
    CalibratorSettings m_pending {};
    FrontPanel m_front {m_stored};
    Hello m_hello;
    QList<Command> m_commands;
    int m_nextChunk = 0;
    int m_busSession = 0;
    bool m_onBus = true;
    qint64 m_leaveAt = -1;
    qint64 m_returnAt = -1;
    bool m_returnInUpdateMode = false;
    bool m_updateMode = false;
    bool m_acknowledged = false;
    bool m_tuning = false;
    QByteArray m_firmwareReceived;
    std::uint32_t m_firmwareSum = 0;
    QByteArray m_installedFirmware;
    int m_versionAfterUpdate = -1;
};
