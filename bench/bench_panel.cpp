// The front panel's costs: a status poll whose report did not change (budget:
// under 2 us of our own code beyond the status read), a display update with
// its repaint (under 1 ms), and start-up to a painted window (under 0.5 s).

#include "app/mainwindow.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "panel/modelmanager.h"
#include "sim/simclock.h"
#include "sim/simulatedtransport.h"
#include "sim/virtualinstrument.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QImage>
#include <QTranslator>
#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

struct Rig
{
    Rig()
    {
        transport.plug(&instrument);
        window.setCalibrator(&link);
        window.setTranslator(&translator);
        window.show();
        link.connect();
        clock.advance(2000); // past the start-up logo
        window.statusPoller()->run();
    }

    ManualClock clock;
    VirtualInstrument instrument {&clock};
    SimulatedTransport transport {&clock};
    QCalibrator link {&transport};
    QTranslator translator;
    MainWindow window {nullptr};
};

// The status read alone: what the poll costs beyond our own code.
void BM_StatusRead(benchmark::State &state)
{
    Rig rig;
    unsigned char report[Protocol::StatusLength];
    for (auto _ : state) {
        report[0] = Protocol::StatusReportId;
        benchmark::DoNotOptimize(rig.link.readStatus(report));
    }
}
BENCHMARK(BM_StatusRead);

// A poll whose report did not change; subtract BM_StatusRead for our own share.
void BM_UnchangedPoll(benchmark::State &state)
{
    Rig rig;
    ModelManager *poller = rig.window.statusPoller();
    for (auto _ : state)
        poller->run();
}
BENCHMARK(BM_UnchangedPoll);

// A changed report redrawn: the display model and a paint of the whole panel,
// screen and sixteen keys, which is more than a real update repaints.
void BM_DisplayUpdateWithRepaint(benchmark::State &state)
{
    Rig rig;
    ModelManager *poller = rig.window.statusPoller();
    QWidget *panel = rig.window.form()->background;
    unsigned char report[2][Protocol::StatusLength] = {};
    for (int i = 0; i < 2; ++i) {
        report[i][0] = Protocol::StatusReportId;
        report[i][Protocol::Status::Mode] = 1;
        qToLittleEndian<quint32>(0x0C00'0000 | quint32(100 + i),
                                 report[i] + Protocol::Status::DisplayNumber);
    }
    // Rendering into an image paints every widget for sure, on any platform.
    QImage target(panel->size(), QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        poller->updateDisplay(report[n ^= 1], rig.link.settingsImage());
        panel->render(&target);
    }
}
BENCHMARK(BM_DisplayUpdateWithRepaint)->Unit(benchmark::kMicrosecond);

// From nothing to a painted main window, connected to nothing yet.
void BM_StartUpToPaintedWindow(benchmark::State &state)
{
    for (auto _ : state) {
        ManualClock clock;
        SimulatedTransport transport {&clock};
        QCalibrator link {&transport};
        QTranslator translator;
        MainWindow window(nullptr);
        window.setCalibrator(&link);
        window.setTranslator(&translator);
        window.show();
        window.repaint();
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(BM_StartUpToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
