#pragma once

#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

// Time as the simulated instrument sees it, in milliseconds. Tests drive a
// ManualClock, so no test has to sleep for the instrument.
class SimClock
{
public:
    virtual ~SimClock() = default;
    virtual qint64 nowMs() const = 0;
    // Lets ms go by, as a slow transfer does: a driven clock jumps, a real one waits.
    virtual void advance(qint64 ms) = 0;
};

class SteadyClock : public SimClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }
    void advance(qint64 ms) override { QThread::msleep(ms > 0 ? ulong(ms) : 0); }

private:
    QElapsedTimer m_timer;
};

class ManualClock : public SimClock
{
public:
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms) override { m_now += ms; }

private:
    qint64 m_now = 0;
};
