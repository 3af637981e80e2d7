// A settings-image read and write through the link, next to the same 388
// transfers made directly on the same transport. Budget: ratio <= 1.05.
//
// Both sides run on the simulated instrument as the program starts it (real
// clock, the link's own clock), in thread CPU time, alternately in each
// iteration. The link's pauses between chunks are the instrument's pacing,
// spent asleep; they are set to zero so that a run takes seconds, not hours.

#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "sidebyside.h"
#include "sim/simulatedbench.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Chunks = Protocol::ImageChunks;
constexpr double Budget = 1.05;
constexpr int Batch = 10;

struct Setup
{
    Setup()
    {
        LinkPauses none;
        none.afterImageChunk = none.afterChecksumMismatch = none.afterFirmwareChunk
            = std::chrono::milliseconds(0);
        link.setPauses(none);
        link.connect();
    }

    SimulatedBench bench {1, 0};
    HidTransport &transport = bench.transport();
    QCalibrator link {&bench.transport()};
};

// What a read needs at the least: every chunk, then the checksum report.
void directRead(HidTransport &transport)
{
    unsigned char chunk[Protocol::ImageChunkLength];
    for (int k = 0; k < Chunks; ++k) {
        chunk[0] = Protocol::ImageChunkReport;
        transport.hidGetFeature(chunk, Protocol::ImageChunkLength);
        benchmark::DoNotOptimize(chunk);
    }
    unsigned char checksum[Protocol::ChecksumLength] = {Protocol::ChecksumReport};
    transport.hidGetFeature(checksum, Protocol::ChecksumLength);
    benchmark::DoNotOptimize(checksum);
}

// What a write needs at the least: every chunk, then the commit command.
void directWrite(HidTransport &transport)
{
    unsigned char chunk[Protocol::ImageChunkLength] = {Protocol::ImageChunkReport};
    for (int k = 0; k < Chunks; ++k) {
        chunk[1] = static_cast<unsigned char>(k * 32);
        chunk[2] = static_cast<unsigned char>((k * 32) >> 8);
        chunk[3] = k == Chunks - 1 ? 28 : 32;
        transport.hidSetFeature(chunk, Protocol::ImageChunkLength);
    }
    const unsigned char commit[Protocol::CommandLength]
        = {Protocol::CommandReport, Protocol::CommitImageCommand};
    transport.hidSetFeature(commit, Protocol::CommandLength);
}

template<typename LinkOp, typename DirectOp>
void compare(benchmark::State &state, LinkOp linkOp, DirectOp directOp)
{
    Setup s;
    SideBySide run(state, Batch);
    bool ok = true;
    for (auto _ : state) {
        run.iteration([&] { ok = linkOp(s.link) && ok; }, [&] { directOp(s.transport); });
    }
    if (!ok)
        state.SkipWithError("a transfer failed");
    run.report(Budget);
}

void BM_ReadSettings(benchmark::State &state)
{
    compare(
        state, [](QCalibrator &link) { return link.readSettings(); }, directRead);
}

void BM_WriteSettings(benchmark::State &state)
{
    compare(
        state, [](QCalibrator &link) { return link.writeSettings(); }, directWrite);
}

} // namespace

BENCHMARK(BM_ReadSettings)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSettings)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
