// Reading a program file must cost time linear in its size, whatever the
// shape of its lines: a file without line feeds is the worst case. Budget:
// the time per byte of a 16 MB file at most 1.2 times that of a 1 MB one
// (the "per byte" counter); a file of ordinary short lines is the baseline.

#include "programs/programfile.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray withoutLineFeeds(qsizetype size)
{
    QByteArray content(size, 'x');
    content[0] = 'R';
    return content;
}

QByteArray shortLines(qsizetype size)
{
    QByteArray content;
    content.reserve(size);
    while (content.size() < size)
        content += "R12345\r\n";
    content.truncate(size);
    return content;
}

template<QByteArray (*Make)(qsizetype)> void readFile(benchmark::State &state)
{
    const QByteArray content = Make(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ProgramFile::read(content));
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["per byte"]
        = benchmark::Counter(double(state.iterations()) * double(content.size()),
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_TEMPLATE(readFile, withoutLineFeeds)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(readFile, shortLines)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
