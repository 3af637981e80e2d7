#pragma once

#include <atomic>
#include <chrono>

// The round trip to the lab's results server under way, if any, and when it
// should be over. The store that waits on it marks its start and end; another
// thread (vrc-cli's watchdog, the window's status) tells from it that the
// server does not answer, which libpq alone never tells of a server that
// took the connection and went silent.
class LabCallClock
{
public:
    // A round trip begins that should be over within `limit`.
    void begin(std::chrono::milliseconds limit);
    void end();
    // Whether the round trip under way has run past its limit.
    bool overdue() const;
    // The limit of the round trip under way, or of the last one.
    std::chrono::milliseconds limit() const { return std::chrono::milliseconds(m_limitMs.load()); }

private:
    // The steady clock's milliseconds when it is due; 0 while none runs.
    std::atomic<long long> m_dueMs {0};
    std::atomic<long long> m_limitMs {0};
};

// Marks one round trip on `clock` (none: nothing to mark) for its scope.
class LabRoundTrip
{
public:
    LabRoundTrip(LabCallClock *clock, std::chrono::milliseconds limit)
        : m_clock(clock)
    {
        if (m_clock)
            m_clock->begin(limit);
    }
    ~LabRoundTrip()
    {
        if (m_clock)
            m_clock->end();
    }
    LabRoundTrip(const LabRoundTrip &) = delete;
    LabRoundTrip &operator=(const LabRoundTrip &) = delete;

private:
    LabCallClock *m_clock;
};
