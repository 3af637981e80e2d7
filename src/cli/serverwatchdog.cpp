/*
 * Runs a thread that looks at the shared clock about ten times a second and ends the process once
 * a server call is overdue; destruction stops and joins it.
 */
#include "cli/serverwatchdog.h"

#include "cli/cli.h"
#include "common/processend.h"
#include "labserver/labcallclock.h"

#include <chrono>
#include <cstdio>

namespace {
constexpr std::chrono::milliseconds LookEvery {100};
} // namespace

ServerWatchdog::ServerWatchdog()
    : m_clock(std::make_shared<LabCallClock>())
    , m_thread(&ServerWatchdog::watch, this)
{
}

ServerWatchdog::~ServerWatchdog()
{
    {
        // Set under the mutex, so the wake cannot fall between the thread's test of the flag and
        // its wait.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ServerWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // False after a timeout with no stop asked.
    while (!m_wake.wait_for(lock, LookEvery, [this] { return m_stopping; })) {
        if (!m_clock->overdue())
            continue;
        const long long seconds
            = std::chrono::duration_cast<std::chrono::seconds>(m_clock->limit()).count();
        std::fprintf(stderr,
                     "vrc-cli: The lab's results server stopped answering: no reply in %lld s; "
                     "gave up.\n",
                     seconds);
        endProcessNow(ExitFailed);
    }
}
