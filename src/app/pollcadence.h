#pragma once

#include <QtGlobal>

#include <optional>

// How often the window polls the instrument's status report: quickly while
// something happens on the panel, slower once nothing has for a while, so an
// idle connection costs little CPU while a change made on the instrument's
// own keys still shows within the idle interval.
class PollCadence
{
public:
    static constexpr int BusyIntervalMs = 30;
    static constexpr int IdleIntervalMs = 100;
    // How long after the last activity the quick polls go on.
    static constexpr qint64 BusySpanMs = 2000;

    // A key press, a changed display or a new connection at `nowMs`.
    void noteActivity(qint64 nowMs) { m_lastActivityMs = nowMs; }

    // The wait before the next poll, asked at `nowMs`.
    int intervalAt(qint64 nowMs) const
    {
        const bool busy = m_lastActivityMs && nowMs - *m_lastActivityMs < BusySpanMs;
        return busy ? BusyIntervalMs : IdleIntervalMs;
    }

private:
    std::optional<qint64> m_lastActivityMs;
};
