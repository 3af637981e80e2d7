#pragma once

#include "device/qcalibrator.h"
#include "scriptedprompts.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"

#include <QSignalSpy>

#include <chrono>
#include <initializer_list>

// A report written out byte by byte, for comparing with what was sent.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The real link over the simulated bus, with a driven clock, scripted prompts,
// the transfer log on, every pause recorded instead of waited and failed
// transfers timed on the driven clock.
struct SimRig
{
    explicit SimRig(int deviceType = 1)
        : instrument(&clock, deviceType)
    {
        transport.setLogging(true);
        LinkPauses none;
        none.wait = [this](std::chrono::milliseconds d) {
            waits.append(int(d.count()));
        };
        none.now = [this] {
            return std::chrono::milliseconds(clock.nowMs());
        };
        link.setPauses(none);
    }

    // Plugs the instrument and runs one monitor tick; true when it connected.
    bool connectInstrument()
    {
        transport.plug(&instrument);
        QSignalSpy spy(&link, &QCalibrator::connected);
        link.connect();
        return spy.count() == 1 && link.isConnected();
    }

    // Runs monitor ticks every 100 ms of the driven clock until the link emits
    // `signal`; false when it did not within `withinMs`.
    template<typename Signal> bool tickUntil(Signal signal, qint64 withinMs = 5000)
    {
        QSignalSpy spy(&link, signal);
        for (qint64 t = 0; t <= withinMs && spy.isEmpty(); t += 100) {
            link.connect();
            clock.advance(100);
        }
        return !spy.isEmpty();
    }

    // The link's held copy and the instrument's stored image, for comparing.
    QByteArray held() const
    {
        return QByteArray(reinterpret_cast<const char *>(link.settingsImage()),
                          ImageLayout::ImageSize);
    }
    QByteArray stored() const
    {
        return QByteArray(reinterpret_cast<const char *>(instrument.storedImage().data()),
                          ImageLayout::ImageSize);
    }

    ManualClock clock;
    VirtualInstrument instrument;
    SimulatedTransport transport {&clock};
    ScriptedPrompts prompts;
    QCalibrator link {&transport};
    QList<int> waits; // milliseconds of each pause the link made
};
