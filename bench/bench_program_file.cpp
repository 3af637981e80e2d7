// Reading a program file must cost time linear in its size, whatever the
// shape of its lines. A file without line feeds is the worst case; budget: a
// file of 1 MiB, the largest the program reads, costs at most 1.2 times
// sixteen files of 64 KiB (ratio <= 1.2), in thread CPU time, both read
// alternately in each iteration. A file of short lines is shown beside it
// without a budget: its hundred thousand lines outgrow the processor's caches,
// which sixteen small files do not.

#include "programs/programfile.h"
#include "sidebyside.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double Budget = 1.2;
constexpr qsizetype Large = ProgramFile::MaxFileSize;
constexpr qsizetype Small = Large / 16;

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

template<QByteArray (*Make)(qsizetype), bool Budgeted> void readFile(benchmark::State &state)
{
    const QByteArray large = Make(Large);
    const QByteArray small = Make(Small);
    SideBySide run(state, 1);
    for (auto _ : state) {
        run.iteration([&] { benchmark::DoNotOptimize(ProgramFile::read(large)); },
                      [&] {
                          for (qsizetype done = 0; done < Large; done += Small)
                              benchmark::DoNotOptimize(ProgramFile::read(small));
                      });
    }
    state.SetBytesProcessed(state.iterations() * Large);
    run.report(Budgeted ? Budget : 0);
}

} // namespace

BENCHMARK_TEMPLATE(readFile, withoutLineFeeds, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(readFile, shortLines, false)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
