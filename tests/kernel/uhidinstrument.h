#pragma once

#include "sim/simclock.h"
#include "sim/virtualinstrument.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <mutex>
#include <thread>

struct uhid_get_report_req;
struct uhid_set_report_req;

// One instrument plugged in through the kernel's uhid driver: hid-generic and
// hidraw see an ordinary USB HID device, and every feature request that reaches
// it is answered by a VirtualInstrument on a thread of its own.
class UhidInstrument
{
public:
    // The instrument's feature reports in one top-level collection, or split
    // over two with the same usage (hidapi then lists the node twice).
    enum class Layout { OneCollection, TwoCollections };

    // `uniq` tells its hidraw node from others'.
    explicit UhidInstrument(const QByteArray &uniq, Layout layout = Layout::OneCollection);
    ~UhidInstrument();
    UhidInstrument(const UhidInstrument &) = delete;
    UhidInstrument &operator=(const UhidInstrument &) = delete;

    bool isPlugged() const;
    // "/dev/hidrawN" once the kernel has made the node; empty when none came.
    QByteArray hidrawPath() const;
    void unplug();

    // The requests that reached the device since the last call, in order, with
    // repeats folded: "get 5", "set 7 x387".
    QStringList takeLog();

    // Faults, each for the next matching request only.
    // Unplugs on the n-th (from 1) Set Feature of `reportId` instead of answering.
    void unplugOnSet(unsigned char reportId, int nth);
    // Leaves the n-th Set Feature of `reportId` unanswered.
    void ignoreSet(unsigned char reportId, int nth);
    // Answers the next Get Feature with only its first `bytes` bytes.
    void shortenNextReply(int bytes);

    template<class F> auto withInstrument(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_instrument);
    }

private:
    void serve();
    void answerGet(const uhid_get_report_req &get);
    void answerSet(const uhid_set_report_req &set);
    void note(bool get, unsigned char reportId);
    void destroyLocked();

    QByteArray m_uniq;
    SteadyClock m_clock;
    mutable std::mutex m_mutex;
    VirtualInstrument m_instrument {&m_clock};
    int m_uhid = -1;
    int m_stop = -1; // eventfd that ends serve()
    bool m_plugged = false;
    std::thread m_thread;

    struct SetFault
    {
        unsigned char reportId = 0;
        int remaining = 0; // sets of that ID still to pass; 0 when none is armed
        bool unplug = false;
    } m_setFault;
    int m_shortReply = -1;

    QList<QPair<QString, int>> m_log; // request, times in a row
};
