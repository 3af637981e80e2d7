#pragma once

#include "device/hiddirectory.h"
#include "device/hidtransport.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <limits>

class SimClock;
class VirtualHidDevice;

// A HID bus of virtual devices behind the transport seam. Devices can be
// plugged and unplugged, and faults injected at any transfer.
class SimulatedTransport : public HidTransport, public HidDirectory
{
public:
    enum class Direction { Get, Set };
    struct Transfer
    {
        Direction direction;
        QByteArray bytes; // a set: what was sent; a get: the reply handed back
        bool ok;
    };
    using Tamper = std::function<void(unsigned char *reply, int length)>;
    static constexpr int Forever = -1;

    // The clock is advanced by transfers that fail slowly.
    explicit SimulatedTransport(SimClock *clock);

    // Devices are listed in the order they were plugged; the transport does not own them.
    void plug(VirtualHidDevice *device, qint64 delayMs = 0);
    void unplug(VirtualHidDevice *device);
    // A vendor-page device without read/write permission is seen but not listed.
    void setAccessible(VirtualHidDevice *device, bool accessible);
    int inaccessibleCount() const override { return m_inaccessible; }

    // A device's path is "sim:" and its place in the plugging order, from 1.
    QByteArray candidatePath(int index) const override;
    void restrictToPath(const QByteArray &path) override { m_onlyPath = path; }

    // Fault injection, counted in transfers of one direction and report ID from
    // now on: the nth (1-based) and the count - 1 after it fail, or are altered or cut.
    void failTransfers(Direction direction, int reportId, int nth = 1, int count = 1);
    // Each failure first lets delayMs go by, like a request that runs into the
    // kernel's timeout because the device does not answer.
    void failTransfersSlowly(Direction direction, int reportId, qint64 delayMs, int nth = 1,
                             int count = 1);
    void tamperReplies(int reportId, Tamper tamper, int nth = 1, int count = Forever);
    // Only the first `bytes` of the device's reply reach the host.
    void cutReplies(int reportId, int bytes, int nth = 1, int count = 1);
    void clearFaults();

    void setLogging(bool on) { m_logging = on; }
    const QList<Transfer> &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    QList<QByteArray> sent(int reportId) const; // every set attempt of that report
    int transferCount(Direction direction, int reportId) const; // attempts since construction

    void hidResetDeviceList() override;
    void hidFreeDeviceList() override;
    int hidFindDevices() override;
    bool hidGetProductString(int index, char *text, int size) override;
    bool hidOpen(int index) override;
    void hidClose() override;
    bool hidGetFeature(unsigned char *buffer, int length) override;
    bool hidSetFeature(const unsigned char *buffer, int length) override;

private:
    static QByteArray pathOf(int port);
    struct Port
    {
        VirtualHidDevice *device;
        qint64 pluggedAt;
        int plugCount;
        bool plugged;
        bool accessible;
    };
    struct Handle
    {
        int port = -1;
        int plugCount = 0;
        int busSession = 0;
    };
    struct Fault
    {
        enum class Kind { Fail, Alter, Cut };
        Kind kind;
        Direction direction;
        int reportId;
        qint64 first = 0;
        qint64 last = 0;
        Tamper tamper {}; // Alter
        qint64 delayMs = 0; // Fail
        int replyBytes = 0; // Cut
    };

    Port *portOf(VirtualHidDevice *device);
    bool isPresent(Port &port);
    Handle handleFor(int port);
    bool isLive(const Handle &handle);
    qint64 &counter(Direction direction, int reportId);
    void addFault(Fault fault, int nth, int count);
    const Fault *faultFor(Fault::Kind kind, Direction direction, int reportId, qint64 number) const;
    bool failsNow(Direction direction, int reportId, qint64 number);
    void record(Direction direction, const unsigned char *bytes, int length, bool ok);

    SimClock *m_clock;
    QList<Port> m_ports;
    QList<int> m_candidates; // port of each listed candidate
    int m_inaccessible = 0;
    QByteArray m_onlyPath;
    Handle m_open;
    QList<Fault> m_faults;
    qint64 m_counters[2][256] = {};
    bool m_logging = false;
    QList<Transfer> m_log;
};

// Reply tampers for the usual faults of the instrument's replies.
namespace Tampers {
SimulatedTransport::Tamper wrongChecksumMarkers();
SimulatedTransport::Tamper checksumOffBy(int delta);
SimulatedTransport::Tamper chunkPlacedAt(int offset, int length);
SimulatedTransport::Tamper hello(unsigned char marker, unsigned char protocol,
                                 unsigned char compatibility, unsigned char flags);
} // namespace Tampers
