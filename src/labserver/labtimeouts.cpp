/*
 * Derives the other time limits from the statement limit alone, so changing that one value moves
 * them together.
 */
#include "labserver/labtimeouts.h"

#include <QtGlobal>

#include <algorithm>

using namespace std::chrono;

milliseconds LabTimeouts::lock() const
{
    // Converted before halving: in whole seconds 1 s would become 0, which PostgreSQL takes as no
    // limit.
    return duration_cast<milliseconds>(statement) / 2;
}

seconds LabTimeouts::connect() const
{
    return std::clamp(statement, seconds(2), seconds(10));
}

seconds LabTimeouts::keepaliveIdle() const
{
    // Whole-second division gives 0 below 3 s, hence the floor.
    return std::max(seconds(1), statement / 3);
}

seconds LabTimeouts::keepaliveInterval() const
{
    return std::max(seconds(1), statement / 6);
}

milliseconds LabTimeouts::tcpUserTimeout() const
{
    return duration_cast<milliseconds>(statement);
}

milliseconds LabTimeouts::roundTripLimit() const
{
    const milliseconds limit = duration_cast<milliseconds>(statement);
    return limit + std::max(milliseconds(1000), limit / 2);
}

milliseconds LabTimeouts::connectLimit() const
{
    // Two connection attempts plus one round trip: 30 s gives 2 * 10 + 45 = 65 s.
    return duration_cast<milliseconds>(connect()) * 2 + roundTripLimit();
}

LabTimeouts LabTimeouts::fromEnvironment()
{
    LabTimeouts timeouts;
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("VRC_LAB_TIMEOUT", &ok);
    // Text that is no number, or out of range, silently keeps the default.
    if (ok && set >= 1 && set <= 3600)
        timeouts.statement = seconds(set);
    return timeouts;
}
