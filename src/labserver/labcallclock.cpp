/*
 * Keeps a round trip's due time in an atomic that another thread can poll while the caller waits.
 */
#include "labserver/labcallclock.h"

#include <algorithm>

namespace {
long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void LabCallClock::begin(std::chrono::milliseconds limit)
{
    m_limitMs = limit.count();
    // Never 0, which means that none runs.
    m_dueMs = std::max(1LL, nowMs() + limit.count());
}

void LabCallClock::end()
{
    m_dueMs = 0;
}

bool LabCallClock::overdue() const
{
    // Read once, since end() may zero it between the two tests.
    const long long due = m_dueMs;
    return due != 0 && nowMs() > due;
}
