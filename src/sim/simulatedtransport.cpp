/*
 * Plays a HID bus in memory: a search lists the ports whose devices are present, opening takes a
 * handle on one of them, and feature reports travel through that handle to the device. Attempts
 * are counted per direction and report ID, and injected faults are matched against those counts,
 * so a test can hit one exact transfer. Delays run on the SimClock, which lets a driven clock skip
 * them. Indexes passed to hidOpen() refer to the latest hidFindDevices() result.
 */
#include "sim/simulatedtransport.h"

#include "device/featurereply.h"
#include "device/protocol.h"
#include "sim/simclock.h"
#include "sim/virtualhiddevice.h"

#include <QtEndian>

#include <cstring>

SimulatedTransport::SimulatedTransport(SimClock *clock)
    : m_clock(clock)
{
}

// The pointer leads into m_ports and holds only until another port is appended.
SimulatedTransport::Port *SimulatedTransport::portOf(VirtualHidDevice *device)
{
    for (Port &port : m_ports) {
        if (port.device == device)
            return &port;
    }
    return nullptr;
}

void SimulatedTransport::plug(VirtualHidDevice *device, qint64 delayMs)
{
    // A device that was plugged before keeps its port, and so its path and its place in the
    // listing.
    Port *port = portOf(device);
    if (!port) {
        m_ports.append({device, 0, 0, false, true});
        port = &m_ports.last();
    }
    // Plugged at 1000 with a delay of 500, the device is present from 1500 on.
    port->pluggedAt = m_clock->nowMs() + delayMs;
    port->plugged = true;
    // Makes handles from an earlier plugging stale, even when nobody used them while the device
    // was away.
    ++port->plugCount;
}

void SimulatedTransport::unplug(VirtualHidDevice *device)
{
    if (Port *port = portOf(device))
        port->plugged = false;
}

void SimulatedTransport::setAccessible(VirtualHidDevice *device, bool accessible)
{
    if (Port *port = portOf(device))
        port->accessible = accessible;
}

bool SimulatedTransport::isPresent(Port &port)
{
    // The device is asked last because isOnBus() may change its state; one not yet plugged in is
    // left alone.
    return port.plugged && m_clock->nowMs() >= port.pluggedAt && port.device->isOnBus();
}

SimulatedTransport::Handle SimulatedTransport::handleFor(int port)
{
    return {port, m_ports[port].plugCount, m_ports[port].device->busSession()};
}

// A handle stays usable only while its device has not left the bus since it was opened.
bool SimulatedTransport::isLive(const Handle &handle)
{
    if (handle.port < 0)
        return false;
    Port &port = m_ports[handle.port];
    // plugCount catches a device that was plugged again, busSession one that left and came back by
    // itself.
    return isPresent(port) && port.plugCount == handle.plugCount
        && port.device->busSession() == handle.busSession;
}

void SimulatedTransport::hidResetDeviceList()
{
    m_candidates.clear();
    m_inaccessible = 0;
}

void SimulatedTransport::hidFreeDeviceList()
{
    // Unlike a reset, this keeps m_inaccessible, so the count can still be read once the list is
    // freed.
    m_candidates.clear();
}

int SimulatedTransport::hidFindDevices()
{
    m_candidates.clear();
    m_inaccessible = 0;
    // The scan stops when the list is full, so inaccessible devices on later ports are not
    // counted.
    for (int i = 0; i < m_ports.size() && m_candidates.size() < Protocol::MaxCandidates; ++i) {
        Port &port = m_ports[i];
        if (!isPresent(port) || port.device->usagePage() != Protocol::VendorUsagePage
            || port.device->usage() != Protocol::VendorUsage
            || (!m_onlyPath.isEmpty() && pathOf(i) != m_onlyPath))
            continue;
        // Reached only by devices that passed the usage and path filters, so the inaccessible
        // count leaves out unrelated ones.
        if (port.accessible)
            m_candidates.append(i);
        else
            ++m_inaccessible;
    }
    return int(m_candidates.size());
}

QByteArray SimulatedTransport::pathOf(int port)
{
    // Built from the port and not from the candidate index. Ports are never removed, so port 0
    // stays "sim:1" whatever else is unplugged.
    return "sim:" + QByteArray::number(port + 1);
}

QByteArray SimulatedTransport::candidatePath(int index) const
{
    return index >= 0 && index < m_candidates.size() ? pathOf(m_candidates[index]) : QByteArray();
}

bool SimulatedTransport::hidGetProductString(int index, char *text, int size)
{
    if (index < 0 || index >= m_candidates.size() || !text || size <= 0)
        return false;
    // The device may have left the bus since the search, so presence is checked again.
    Port &port = m_ports[m_candidates[index]];
    if (!isPresent(port) || !port.accessible)
        return false;
    // One byte is kept for the terminator; a size of 1 gives an empty string.
    const QByteArray latin = port.device->productString().toLatin1().left(size - 1);
    std::memcpy(text, latin.constData(), size_t(latin.size()));
    text[latin.size()] = '\0';
    return true;
}

bool SimulatedTransport::hidOpen(int index)
{
    // Closing first means that a failed open leaves no handle, not the previous one.
    hidClose();
    if (index < 0 || index >= m_candidates.size())
        return false;
    const int port = m_candidates[index];
    if (!isPresent(m_ports[port]) || !m_ports[port].accessible)
        return false;
    m_open = handleFor(port);
    return true;
}

void SimulatedTransport::hidClose()
{
    m_open = Handle {};
}

qint64 &SimulatedTransport::counter(Direction direction, int reportId)
{
    // The mask keeps the index within the 256 counters of a direction.
    return m_counters[direction == Direction::Get ? 0 : 1][reportId & 0xFF];
}

int SimulatedTransport::transferCount(Direction direction, int reportId) const
{
    return int(m_counters[direction == Direction::Get ? 0 : 1][reportId & 0xFF]);
}

const SimulatedTransport::Fault *SimulatedTransport::faultFor(Fault::Kind kind, Direction direction,
                                                              int reportId, qint64 number) const
{
    // Where ranges of the same kind overlap, the fault added first wins.
    for (const Fault &fault : m_faults) {
        if (fault.kind == kind && fault.direction == direction && fault.reportId == reportId
            && number >= fault.first && number <= fault.last)
            return &fault;
    }
    return nullptr;
}

// A slow failure takes its time before the transfer gives up.
bool SimulatedTransport::failsNow(Direction direction, int reportId, qint64 number)
{
    const Fault *fault = faultFor(Fault::Kind::Fail, direction, reportId, number);
    if (fault && fault->delayMs > 0)
        m_clock->advance(fault->delayMs);
    return fault != nullptr;
}

void SimulatedTransport::addFault(Fault fault, int nth, int count)
{
    // Counters are raised before faults are matched. After 3 transfers, nth 1 and count 2 give
    // first 4 and last 5, the next two transfers.
    fault.first = counter(fault.direction, fault.reportId) + nth;
    // A negative count, such as Forever, leaves the range open; a count of 0 puts last before
    // first, so nothing matches.
    fault.last = count < 0 ? std::numeric_limits<qint64>::max() : fault.first + count - 1;
    m_faults.append(std::move(fault));
}

void SimulatedTransport::failTransfers(Direction direction, int reportId, int nth, int count)
{
    addFault({Fault::Kind::Fail, direction, reportId}, nth, count);
}

void SimulatedTransport::failTransfersSlowly(Direction direction, int reportId, qint64 delayMs,
                                             int nth, int count)
{
    Fault fault {Fault::Kind::Fail, direction, reportId};
    fault.delayMs = delayMs;
    addFault(std::move(fault), nth, count);
}

void SimulatedTransport::tamperReplies(int reportId, Tamper tamper, int nth, int count)
{
    Fault fault {Fault::Kind::Alter, Direction::Get, reportId};
    fault.tamper = std::move(tamper);
    addFault(std::move(fault), nth, count);
}

void SimulatedTransport::cutReplies(int reportId, int bytes, int nth, int count)
{
    Fault fault {Fault::Kind::Cut, Direction::Get, reportId};
    fault.replyBytes = bytes;
    addFault(std::move(fault), nth, count);
}

void SimulatedTransport::clearFaults()
{
    m_faults.clear();
}

void SimulatedTransport::record(Direction direction, const unsigned char *bytes, int length,
                                bool ok)
{
    // The bytes are copied, since the caller may reuse its buffer for the next transfer.
    if (m_logging)
        m_log.append({direction, QByteArray(reinterpret_cast<const char *>(bytes), length), ok});
}

// Reads the log, so it finds only attempts made while logging was on and since the last
// clearLog().
QList<QByteArray> SimulatedTransport::sent(int reportId) const
{
    QList<QByteArray> reports;
    for (const Transfer &t : m_log) {
        if (t.direction == Direction::Set && !t.bytes.isEmpty()
            && static_cast<unsigned char>(t.bytes[0]) == reportId)
            reports.append(t.bytes);
    }
    return reports;
}

bool SimulatedTransport::hidGetFeature(unsigned char *buffer, int length)
{
    if (!buffer || length <= 0)
        return false;
    // Read before the device answers, because a reply may overwrite byte 0; the instrument's hello
    // puts its marker there.
    const int reportId = buffer[0];
    // Counted before the handle is checked, so attempts without a live device move the fault
    // ranges along too.
    const qint64 number = ++counter(Direction::Get, reportId);
    // The order matters: a dead handle fails without waiting out a slow fault, and an injected
    // failure keeps the request from the device.
    bool ok = isLive(m_open) && !failsNow(Direction::Get, reportId, number)
        && m_ports[m_open.port].device->getFeature(buffer, length);
    if (ok) {
        // Altering comes before cutting, so both faults can apply to the same reply.
        if (const Fault *fault = faultFor(Fault::Kind::Alter, Direction::Get, reportId, number))
            fault->tamper(buffer, length);
        const Fault *cut = faultFor(Fault::Kind::Cut, Direction::Get, reportId, number);
        ok = completeFeatureReply(buffer, length, cut ? cut->replyBytes : length);
    }
    record(Direction::Get, buffer, length, ok);
    return ok;
}

bool SimulatedTransport::hidSetFeature(const unsigned char *buffer, int length)
{
    if (!buffer || length <= 0)
        return false;
    const int reportId = buffer[0];
    const qint64 number = ++counter(Direction::Set, reportId);
    // On an injected failure the device never sees the report, so its state stays as it was.
    const bool ok = isLive(m_open) && !failsNow(Direction::Set, reportId, number)
        && m_ports[m_open.port].device->setFeature(buffer, length);
    record(Direction::Set, buffer, length, ok);
    return ok;
}

namespace Tampers {

SimulatedTransport::Tamper wrongChecksumMarkers()
{
    return [](unsigned char *reply, int) {
        // Flipping every bit changes the byte whatever its value was.
        reply[0] ^= 0xFF;
    };
}

SimulatedTransport::Tamper checksumOffBy(int delta)
{
    return [delta](unsigned char *reply, int) {
        // The sum sits in bytes 2 and 3, after the lead marker. The cast below wraps it to 16
        // bits.
        const auto sum = qFromLittleEndian<std::uint16_t>(reply + 2);
        qToLittleEndian<std::uint16_t>(std::uint16_t(sum + delta), reply + 2);
    };
}

SimulatedTransport::Tamper chunkPlacedAt(int offset, int length)
{
    // Only the header is rewritten; the data stays that of the chunk the device really sent.
    return [offset, length](unsigned char *reply, int) {
        qToLittleEndian<std::int16_t>(std::int16_t(offset), reply + Protocol::ChunkReplyOffsetAt);
        qToLittleEndian<std::int16_t>(std::int16_t(length), reply + Protocol::ChunkReplyLengthAt);
    };
}

SimulatedTransport::Tamper hello(unsigned char marker, unsigned char protocol,
                                 unsigned char compatibility, unsigned char flags)
{
    return [=](unsigned char *reply, int) {
        reply[0] = marker;
        reply[1] = protocol;
        reply[2] = compatibility;
        reply[3] = flags;
    };
}

} // namespace Tampers
