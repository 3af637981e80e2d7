#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

// CPU time of the calling thread in seconds: what our code costs, without
// the sleeps and waits of the instrument's pacing or of the event loop.
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The middle of `values` (the mean of the two middle ones for an even count);
// 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A figure and its baseline, measured in turn in each iteration of one run,
// in thread CPU time, the one first in even iterations, the other in odd ones.
// Reading the thread clock is a system call, so each side runs a batch of
// operations between two readings. The iteration's time is the figure's.
// The ratio is the median of the iterations' ratios: both sides of an
// iteration run within microseconds of each other, so a host that slows down
// for a while, or a hiccup that hits one batch, does not move it.
class SideBySide
{
public:
    SideBySide(benchmark::State &state, int batch)
        : m_state(state)
        , m_batch(batch)
    {
    }

    template<typename FigureOp, typename BaselineOp>
    void iteration(FigureOp figureOp, BaselineOp baselineOp)
    {
        double figure = 0;
        double baseline = 0;
        if (m_figures.size() % 2 == 0) {
            figure = timed(figureOp);
            baseline = timed(baselineOp);
        } else {
            baseline = timed(baselineOp);
            figure = timed(figureOp);
        }
        m_figures.push_back(figure);
        m_baselines.push_back(baseline);
        m_state.SetIterationTime(figure);
    }

    // Counters per operation, in microseconds (medians), and the ratio with
    // its budget (none given: 0).
    void report(double budget) const
    {
        std::vector<double> ratios(m_figures.size());
        for (size_t i = 0; i < ratios.size(); ++i)
            ratios[i] = m_baselines[i] > 0 ? m_figures[i] / m_baselines[i] : 0;
        m_state.counters["figure_us"] = median(m_figures) / m_batch * 1e6;
        m_state.counters["baseline_us"] = median(m_baselines) / m_batch * 1e6;
        m_state.counters["ratio"] = median(ratios);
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
    std::vector<double> m_figures;
    std::vector<double> m_baselines;
};
