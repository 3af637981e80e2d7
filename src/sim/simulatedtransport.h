#pragma once

#include "device/hidtransport.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <limits>

class SimClock;
class VirtualHidDevice;

// A HID bus of virtual devices behind the transport seam. Devices can be
// plugged and unplugged, and faults injected at any transfer.
class SimulatedTransport : public HidTransport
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

    explicit SimulatedTransport(const SimClock *clock);

    // Devices are listed in the order they were plugged; the transport does not own them.
    void plug(VirtualHidDevice *device, qint64 delayMs = 0);
    void unplug(VirtualHidDevice *device);
    // A vendor-page device without read/write permission is seen but not listed.
    void setAccessible(VirtualHidDevice *device, bool accessible);
    int inaccessibleCount() const { return m_inaccessible; }

    // Fault injection, counted in transfers of one direction and report ID from
    // now on: the nth (1-based) and the count - 1 after it fail, or are altered.
    void failTransfers(Direction direction, int reportId, int nth = 1, int count = 1);
    void tamperReplies(int reportId, Tamper tamper, int nth = 1, int count = Forever);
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
        Direction direction;
        int reportId;
        qint64 first;
        qint64 last;
        Tamper tamper; // empty: the transfer fails
    };

    Port *portOf(VirtualHidDevice *device);
    bool isPresent(Port &port);
    Handle handleFor(int port);
    bool isLive(const Handle &handle);
    qint64 &counter(Direction direction, int reportId);
    void addFault(Direction direction, int reportId, int nth, int count, Tamper tamper);
    const Fault *faultFor(Direction direction, int reportId, qint64 number, bool tamper) const;
    void record(Direction direction, const unsigned char *bytes, int length, bool ok);

    const SimClock *m_clock;
    QList<Port> m_ports;
    QList<int> m_candidates; // port of each listed candidate
    int m_inaccessible = 0;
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
