// Our own cost of a settings-image read and write, next to the same 388
// transfers made directly on the simulated transport. The budget: our work
// stays under 1 % of the ~0.4 s that 388 real USB transfers take at best.

#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Chunks = Protocol::ImageChunks;
constexpr double UsbTimeOf388TransfersUs = 400000.0;

struct Setup
{
    Setup()
    {
        transport.plug(&instrument);
        LinkPauses none;
        none.afterImageChunk = none.afterChecksumMismatch = none.afterFirmwareChunk
            = std::chrono::milliseconds(0);
        link.setPauses(none);
        link.connect();
    }

    ManualClock clock;
    VirtualInstrument instrument {&clock};
    SimulatedTransport transport {&clock};
    QCalibrator link {&transport};
};

void directRead(HidTransport &transport)
{
    unsigned char chunk[Protocol::ImageChunkLength];
    for (int k = 0; k < Chunks; ++k) {
        chunk[0] = Protocol::ImageChunkReport;
        transport.hidGetFeature(chunk, Protocol::ImageChunkLength);
    }
    unsigned char checksum[Protocol::ChecksumLength] = {Protocol::ChecksumReport};
    transport.hidGetFeature(checksum, Protocol::ChecksumLength);
    benchmark::DoNotOptimize(checksum);
}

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
    using Clock = std::chrono::steady_clock;
    Clock::duration linkTime {}, directTime {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(linkOp(s.link));
        const auto t1 = Clock::now();
        directOp(s.transport);
        const auto t2 = Clock::now();
        linkTime += t1 - t0;
        directTime += t2 - t1;
    }
    const double n = double(state.iterations());
    const double linkUs = std::chrono::duration<double, std::micro>(linkTime).count() / n;
    const double directUs = std::chrono::duration<double, std::micro>(directTime).count() / n;
    state.counters["link_us"] = linkUs;
    state.counters["direct_us"] = directUs;
    state.counters["link_to_direct"] = linkUs / directUs;
    // Our own work as a share of what the USB transfers take: must stay below 0.01.
    state.counters["own_share_of_usb"] = (linkUs - directUs) / UsbTimeOf388TransfersUs;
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

BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSettings)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
