#pragma once

#include <chrono>

// How long the lab's results server may take, so that a server that stops
// answering never holds the window or vrc-cli without limit. The server
// keeps the limits on statements and locks itself; the connection's own
// (connect_timeout, TCP keepalives, tcp_user_timeout) go into the connection
// string where the setting names none; and a round trip the client waited on
// well past them (a server stopped, a peer that takes the connection and
// never answers) is told by a LabCallClock.
struct LabTimeouts
{
    static constexpr std::chrono::seconds DefaultStatement {30};

    // A statement's time limit on the server (statement_timeout).
    std::chrono::seconds statement = DefaultStatement;

    // A lock waited for: half a statement's limit, so that a table held by
    // someone else is told as such (lock_timeout).
    std::chrono::milliseconds lock() const;
    // Connecting (connect_timeout): the statement's limit, from 2 s (libpq's
    // least) to 10 s.
    std::chrono::seconds connect() const;
    // TCP keepalives: the first probe after a third of the statement's limit
    // idle, then every sixth, three unanswered ending the connection; data
    // unacknowledged for the statement's limit ends it too (tcp_user_timeout).
    std::chrono::seconds keepaliveIdle() const;
    std::chrono::seconds keepaliveInterval() const;
    static constexpr int KeepaliveCount = 3;
    std::chrono::milliseconds tcpUserTimeout() const;

    // How long the client waits on one round trip before it takes the
    // server for one that does not answer: half as long again as the
    // server's own limit, so that a server that answers always does first.
    std::chrono::milliseconds roundTripLimit() const;
    // ...and on connecting, which libpq tries once for each address of a host.
    std::chrono::milliseconds connectLimit() const;

    // The limits with the statement's from the environment variable
    // VRC_LAB_TIMEOUT (whole seconds, 1 to 3600) where it is set, for tests
    // and for a lab whose server is slow; the default otherwise.
    static LabTimeouts fromEnvironment();
};
