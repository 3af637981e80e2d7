#pragma once

#include <chrono>

class QThread;

// The threads that talk to the lab's results server. One held by a server
// that does not answer cannot be ended from outside, and the program's
// normal exit would cut it off wherever it is: the program waits for them at
// its end, and ends without the libraries' exit code when one is still held
// (endProcessNow).
namespace LabThreads {
// Kept in view until `thread` is destroyed.
void track(QThread *thread);
// Waits until every thread in view has finished, at most `timeout`; false
// when one is still running.
bool waitForAll(std::chrono::milliseconds timeout);
} // namespace LabThreads
