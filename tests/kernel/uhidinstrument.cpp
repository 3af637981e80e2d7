/*
 * Presents a HID device to the kernel through /dev/uhid and answers its feature report requests
 * from a VirtualInstrument, so that a host can reach it through hidraw. The constructor describes
 * the reports, sends the create event and starts a thread in serve(), which passes get and set
 * requests to answerGet() and answerSet(). That thread and the test's own share the instrument,
 * the request log, the armed faults and the plugged state, all under m_mutex once the thread runs.
 */
#include "uhidinstrument.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <linux/uhid.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace Protocol;

namespace {

struct FeatureReport
{
    unsigned char id;
    int length; // with byte 0, as the host asks for it
};

// The second collection of the split layout starts at the firmware reports.
constexpr int FirstCollectionReports = 4;
// The order counts: the split layout cuts this table at index 4, which leaves three reports for
// its second collection.
constexpr FeatureReport Reports[] = {
    {HelloReport, HelloLength},
    {StatusReportId, StatusLength},
    {ImageChunkReport, ImageChunkLength},
    {CommandReport, CommandLength},
    {FirmwareDataReport, FirmwareDataLength},
    {ChecksumReport, ChecksumLength},
    {FirmwareEndReport, FirmwareEndLength},
};

// The kernel's request names no length: the device knows its reports.
int reportLength(unsigned char id)
{
    for (const FeatureReport &report : Reports) {
        if (report.id == id)
            return report.length;
    }
    // Zero marks an ID outside the table, which answerGet() turns into an error reply.
    return 0;
}

// Describes the reports from first up to, but not including, last as one top-level collection.
// Report Count is a single byte here, so a report's length may be 256 at most.
QByteArray collection(const FeatureReport *first, const FeatureReport *last)
{
    QByteArray d;
    const auto put = [&d](std::initializer_list<unsigned> bytes) {
        for (unsigned b : bytes)
            d.append(char(b));
    };
    // Items hold their values low byte first. The maximum takes two bytes because a lone 0xFF
    // would be read as the signed value -1.
    put({0x06, VendorUsagePage & 0xFF, VendorUsagePage >> 8, // Usage Page
         0x09, VendorUsage, // Usage
         0xA1, 0x01, // Collection (Application)
         0x15, 0x00, 0x26, 0xFF, 0x00, // Logical Minimum 0, Maximum 255
         0x75, 0x08}); // Report Size 8
    for (const FeatureReport *report = first; report != last; ++report) {
        // The count leaves out byte 0, the report ID: a length of 8 gives a Report Count of 7.
        put({0x85, report->id, // Report ID
             0x09, 0x01, // Usage
             0x95, unsigned(report->length - 1), // Report Count
             0xB1, 0x02}); // Feature (Data, Variable, Absolute)
    }
    put({0xC0}); // End Collection
    return d;
}

QByteArray reportDescriptor(UhidInstrument::Layout layout)
{
    const FeatureReport *end = std::end(Reports);
    if (layout == UhidInstrument::Layout::OneCollection)
        return collection(Reports, end);
    const FeatureReport *split = Reports + FirstCollectionReports;
    return collection(Reports, split) + collection(split, end);
}

// Writes no terminator: the field must be zeroed beforehand, and its last byte is left alone. A
// 64-byte field takes up to 63 bytes of text.
void copyString(__u8 *field, std::size_t size, const QByteArray &text)
{
    std::memcpy(field, text.constData(), std::min(size - 1, std::size_t(text.size())));
}

bool writeEvent(int fd, const uhid_event &event)
{
    return write(fd, &event, sizeof event) == ssize_t(sizeof event);
}

} // namespace

UhidInstrument::UhidInstrument(const QByteArray &uniq, Layout layout)
    : m_uniq(uniq)
{
    m_instrument.skipStartUp();
    m_uhid = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    m_stop = eventfd(0, EFD_CLOEXEC);
    // Without both descriptors there is no device and no thread; the destructor closes whichever
    // one did open.
    if (m_uhid < 0 || m_stop < 0)
        return;

    uhid_event event {};
    event.type = UHID_CREATE2;
    uhid_create2_req &create = event.u.create2;
    copyString(create.name, sizeof create.name, m_instrument.productString().toLatin1());
    copyString(create.phys, sizeof create.phys, "vrc-kernel-test");
    copyString(create.uniq, sizeof create.uniq, uniq);
    // hidapi skips BUS_VIRTUAL devices; a calibrator is a USB device.
    create.bus = BUS_USB;
    create.vendor = 0x1209;
    create.product = 0x0001;
    create.version = 1;
    const QByteArray descriptor = reportDescriptor(layout);
    // One collection takes 71 bytes: 14 to open, 8 for each of 7 reports and 1 to close. Two take
    // 86, well within rd_data.
    create.rd_size = __u16(descriptor.size());
    std::memcpy(create.rd_data, descriptor.constData(), std::size_t(descriptor.size()));
    // Set before the thread starts, so this write needs no lock.
    m_plugged = writeEvent(m_uhid, event);
    if (m_plugged)
        m_thread = std::thread([this] { serve(); });
}

UhidInstrument::~UhidInstrument()
{
    // Comes before the closes because serve() polls and reads both descriptors.
    unplug();
    if (m_uhid >= 0)
        close(m_uhid);
    if (m_stop >= 0)
        close(m_stop);
}

bool UhidInstrument::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

QByteArray UhidInstrument::hidrawPath() const
{
    // hid-generic binds, and hidraw makes the node, on a kernel worker after
    // the create returned.
    const QByteArray wanted = "HID_UNIQ=" + m_uniq;
    QDeadlineTimer deadline(5000);
    do {
        const QDir nodes(QStringLiteral("/sys/class/hidraw"));
        for (const QString &name : nodes.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            QFile uevent(nodes.filePath(name + QStringLiteral("/device/uevent")));
            if (!uevent.open(QIODevice::ReadOnly))
                continue;
            const QByteArray node = "/dev/" + name.toLatin1();
            // Whole lines are compared, so one instrument's name may be the start of another's.
            // The sysfs entry can appear before the /dev node, hence the second check.
            if (uevent.readAll().split('\n').contains(wanted) && QFile::exists(node))
                return node;
        }
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return {};
}

// The join comes before the lock: serve() may be waiting for m_mutex to finish a request, and
// joining with it held would deadlock. A second call finds nothing to join and nothing to destroy.
void UhidInstrument::unplug()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        if (write(m_stop, &one, sizeof one) == ssize_t(sizeof one))
            m_thread.join();
        else
            m_thread.detach();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    destroyLocked();
}

// The caller holds m_mutex. Both unplug() and an armed fault in answerSet() come here, and
// m_plugged keeps the destroy event from being sent twice. The thread runs on until unplug() stops
// it.
void UhidInstrument::destroyLocked()
{
    if (!m_plugged)
        return;
    uhid_event event {};
    event.type = UHID_DESTROY;
    writeEvent(m_uhid, event);
    m_plugged = false;
}

QStringList UhidInstrument::takeLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList log;
    for (const auto &[request, times] : std::as_const(m_log))
        log.append(times == 1 ? request : QStringLiteral("%1 x%2").arg(request).arg(times));
    m_log.clear();
    return log;
}

// The caller holds m_mutex. Only neighbouring repeats are folded, so the order of requests
// survives: 387 gets of report 7 in a row become "get 7 x387", while get 5, set 5, get 5 stays
// three entries.
void UhidInstrument::note(bool get, unsigned char reportId)
{
    const QString request = QStringLiteral("%1 %2").arg(get ? "get" : "set").arg(reportId);
    if (!m_log.isEmpty() && m_log.last().first == request)
        ++m_log.last().second;
    else
        m_log.append({request, 1});
}

// Counts only sets of reportId from now on, 1 being the next. There is one fault slot, shared with
// ignoreSet(), so a later call replaces an earlier one.
void UhidInstrument::unplugOnSet(unsigned char reportId, int nth)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setFault = {reportId, nth, true};
}

void UhidInstrument::ignoreSet(unsigned char reportId, int nth)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setFault = {reportId, nth, false};
}

// Stays armed until a get succeeds, then clears itself; a refused get does not use it up. Zero
// gives an empty reply.
void UhidInstrument::shortenNextReply(int bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shortReply = bytes;
}

void UhidInstrument::serve()
{
    pollfd fds[2] = {{m_uhid, POLLIN, 0}, {m_stop, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop is checked before any request is read, so queued requests cannot delay
        // unplug().
        if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP)) != 0)
            return;
        uhid_event event {};
        if (read(m_uhid, &event, sizeof event) <= 0)
            continue;
        // Other events, such as start and open, expect no reply and are dropped.
        if (event.type == UHID_GET_REPORT)
            answerGet(event.u.get_report);
        else if (event.type == UHID_SET_REPORT)
            answerSet(event.u.set_report);
    }
}

void UhidInstrument::answerGet(const uhid_get_report_req &get)
{
    uhid_event event {};
    event.type = UHID_GET_REPORT_REPLY;
    uhid_get_report_reply_req &reply = event.u.get_report_reply;
    // The kernel matches a reply to its waiting request by this ID.
    reply.id = get.id;

    std::lock_guard<std::mutex> lock(m_mutex);
    note(true, get.rnum);
    const int length = get.rtype == UHID_FEATURE_REPORT ? reportLength(get.rnum) : 0;
    reply.data[0] = get.rnum;
    // The instrument's reply goes out as it fills the buffer, from byte 0.
    if (length > 0 && m_instrument.getFeature(reply.data, length)) {
        // With a length of 5, a limit of 3 sends 3 bytes and a limit of 9 still sends 5.
        reply.size = __u16(m_shortReply >= 0 ? std::min(m_shortReply, length) : length);
        m_shortReply = -1;
    } else {
        reply.err = EIO;
    }
    writeEvent(m_uhid, event);
}

void UhidInstrument::answerSet(const uhid_set_report_req &set)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    note(false, set.rnum);
    // The test order matters: the count drops only for the chosen report. With nth 100, 99 sets
    // are handled normally and the 100th is logged but never reaches the instrument; at zero the
    // fault is spent.
    if (m_setFault.remaining > 0 && set.rnum == m_setFault.reportId
        && --m_setFault.remaining == 0) {
        if (m_setFault.unplug)
            destroyLocked();
        // No reply is sent, so a device that is still plugged leaves the host waiting until the
        // kernel's timeout.
        return;
    }

    uhid_event event {};
    event.type = UHID_SET_REPORT_REPLY;
    event.u.set_report_reply.id = set.id;
    // hidraw passes the report on whole, its ID in byte 0.
    const bool accepted = set.rtype == UHID_FEATURE_REPORT
        && m_instrument.setFeature(set.data, std::min<int>(set.size, UHID_DATA_MAX));
    event.u.set_report_reply.err = accepted ? 0 : EIO;
    writeEvent(m_uhid, event);
}
