#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class LabCallClock;

// Ends vrc-cli when the lab's results server keeps one round trip past its
// limit (LabCallClock): libpq sets no limit of its own on an answer, and a
// server that took the connection and went silent would hold the tool for
// ever. It says so in one line on standard error and ends with status 1 at
// once, without the destructors that would wait on that connection.
class ServerWatchdog
{
public:
    ServerWatchdog();
    ~ServerWatchdog();
    ServerWatchdog(const ServerWatchdog &) = delete;
    ServerWatchdog &operator=(const ServerWatchdog &) = delete;

    // The clock to give every store of the server in this run.
    std::shared_ptr<LabCallClock> clock() const { return m_clock; }

private:
    void watch();

    std::shared_ptr<LabCallClock> m_clock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
