#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Time as the simulated instrument sees it, in milliseconds. Tests drive a
// ManualClock, so no test has to sleep for the instrument.
class SimClock
{
public:
    virtual ~SimClock() = default;
    virtual qint64 nowMs() const = 0;
};

class SteadyClock : public SimClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

class ManualClock : public SimClock
{
public:
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 0;
};
