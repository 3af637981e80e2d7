#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

// CPU time of the calling thread in seconds: what our code costs, without
// the sleeps and waits of the instrument's pacing or of the event loop.
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A figure and its baseline, measured alternately in each iteration of one
// run, in thread CPU time. Reading the thread clock is a system call, so each
// side runs a batch of operations between two readings. The iteration's time
// is the figure's.
class SideBySide
{
public:
    SideBySide(benchmark::State &state, int batch)
        : m_state(state)
        , m_batch(batch)
    {
    }

    template<typename Op> void figure(Op op) { m_figure += timed(op); }
    template<typename Op> void baseline(Op op) { m_baseline += timed(op); }

    // Sets the iteration time to the figure's share of this iteration.
    void endIteration()
    {
        m_state.SetIterationTime(m_figure - m_figureReported);
        m_figureReported = m_figure;
    }

    // Counters per operation, in microseconds, and the ratio with its budget
    // (none given: 0).
    void report(double budget) const
    {
        const double operations = double(m_state.iterations()) * m_batch;
        m_state.counters["figure_us"] = m_figure / operations * 1e6;
        m_state.counters["baseline_us"] = m_baseline / operations * 1e6;
        m_state.counters["ratio"] = m_figure / m_baseline;
        if (budget > 0)
            m_state.counters["budget"] = budget;
    }

private:
    template<typename Op> double timed(Op op)
    {
        const double start = threadCpuSeconds();
        for (int i = 0; i < m_batch; ++i)
            op();
        return threadCpuSeconds() - start;
    }

    benchmark::State &m_state;
    int m_batch;
    double m_figure = 0;
    double m_baseline = 0;
    double m_figureReported = 0;
};
