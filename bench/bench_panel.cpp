// The front panel's costs, in thread CPU time, with the main window running on
// the simulated instrument as the program starts it (real clock, the
// window's own timers, the offscreen platform's backing store):
// - an unchanged status poll next to a bare status read on the same
//   transport; budget: ratio <= 1.1;
// - a display update in which one value changes, at the program's cadence
//   (one change per poll period, driven by the window's own poll timer), from
//   the poll's status read to the end of its paint and flush; budget: 0.5 ms
//   for the median update (update_us; the mean beside it as mean_us),
//   ratio = update_us / 0.5 ms <= 1, and no key repainted (keys_painted = 0). The
//   event loop's wake-up before the read is every poll's, changed or not: the
//   idle figure of bench_startup counts it;
// - a keystroke on the PC keyboard, press and release each: only the key that
//   changes is repainted (keys_painted = 1), in one flush (flushes = 1).

#include "app/mainwindow.h"
#include "device/protocol.h"
#include "device/qcalibrator.h"
#include "panel/modelmanager.h"
#include "panel/qmybutton.h"
#include "panel/qmyscreen.h"
#include "sidebyside.h"
#include "sim/frontpanel.h"
#include "sim/simulatedbench.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTranslator>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace {

constexpr double PollBudget = 1.1;
constexpr double DisplayUpdateBudgetUs = 500;

// Paints of the screen and the keys, and flushes of the window: each flush of
// the backing store follows one update request to the window.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(MainWindow &window)
        : m_window(&window)
    {
        qApp->installEventFilter(this);
    }

    int screenPaints = 0;
    int keyPaints = 0;
    int flushes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == m_window->form()->screen)
                ++screenPaints;
            else if (qobject_cast<QMyButton *>(watched))
                ++keyPaints;
        } else if (event->type() == QEvent::UpdateRequest
                   && (watched == m_window || watched == m_window->windowHandle())) {
            ++flushes;
        }
        return false;
    }

private:
    MainWindow *m_window;
};

// The program's transport, noting when the next status read begins.
class ReadWatch : public HidTransport
{
public:
    explicit ReadWatch(HidTransport &transport)
        : m_transport(transport)
    {
    }

    // Thread CPU time at the first status read since arm(); 0 before it.
    void arm() { statusReadAt = 0; }
    double statusReadAt = 0;

    void hidResetDeviceList() override { m_transport.hidResetDeviceList(); }
    void hidFreeDeviceList() override { m_transport.hidFreeDeviceList(); }
    int hidFindDevices() override { return m_transport.hidFindDevices(); }
    bool hidGetProductString(int index, char *text, int size) override
    {
        return m_transport.hidGetProductString(index, text, size);
    }
    bool hidOpen(int index) override { return m_transport.hidOpen(index); }
    void hidClose() override { m_transport.hidClose(); }
    bool hidGetFeature(unsigned char *buffer, int length) override
    {
        if (buffer[0] == Protocol::StatusReportId && statusReadAt == 0)
            statusReadAt = threadCpuSeconds();
        return m_transport.hidGetFeature(buffer, length);
    }
    bool hidSetFeature(const unsigned char *buffer, int length) override
    {
        return m_transport.hidSetFeature(buffer, length);
    }

private:
    HidTransport &m_transport;
};

struct Rig
{
    Rig()
    {
        LinkPauses none;
        none.afterImageChunk = std::chrono::milliseconds(0);
        link.setPauses(none);
        window.setCalibrator(&link);
        window.setTranslator(&translator);
        window.show();
        link.connect();
        // Until the window is on screen and has shown the first report.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Runs the event loop, as the program does, until `done` holds; the poll
    // timer wakes it at least once per period.
    template<typename Done> static void runUntil(Done done)
    {
        QElapsedTimer limit;
        limit.start();
        while (!done() && limit.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    SimulatedBench bench {1, 0};
    ReadWatch watch {bench.transport()};
    QCalibrator link {&watch};
    QTranslator translator;
    MainWindow window {nullptr};
};

void BM_UnchangedPoll(benchmark::State &state)
{
    Rig rig;
    ModelManager *poller = rig.window.statusPoller();
    HidTransport &transport = rig.watch; // the link's own
    SideBySide run(state, 1000);
    unsigned char report[Protocol::StatusLength];
    for (auto _ : state) {
        run.iteration([&] { poller->run(); },
                      [&] {
                          report[0] = Protocol::StatusReportId;
                          benchmark::DoNotOptimize(
                              transport.hidGetFeature(report, Protocol::StatusLength));
                      });
    }
    run.report(PollBudget);
}
BENCHMARK(BM_UnchangedPoll)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The instrument's number goes from "1" to "12" and back, one step per
// iteration, so each update changes the shown value and nothing else.
void BM_DisplayUpdate(benchmark::State &state)
{
    Rig rig;
    QMyScreen *screen = rig.window.form()->screen;
    rig.link.sendButtonPress(12); // "1"
    Rig::runUntil([&] { return screen->valueText().startsWith(QLatin1Char('1')); });
    PaintWatch watch(rig.window);
    // Its paint too, so that every paint seen below is an iteration's own.
    const int settled = watch.screenPaints;
    Rig::runUntil([&] { return watch.screenPaints > settled; });
    std::vector<double> updates;
    updates.reserve(size_t(state.max_iterations));
    int keyPaints = 0, flushes = 0;
    bool typeDigit = true;
    for (auto _ : state) {
        const QString before = screen->valueText();
        rig.link.sendButtonPress(typeDigit ? 4 : int(FrontPanel::ShiftKey)); // "2" or delete
        typeDigit = !typeDigit;
        const int screenPaints = watch.screenPaints;
        const int keysBefore = watch.keyPaints, flushesBefore = watch.flushes;
        rig.watch.arm();
        Rig::runUntil(
            [&] { return screen->valueText() != before && watch.screenPaints > screenPaints; });
        // The paint ran inside the sync that flushed it, before runUntil returned.
        const double spent = threadCpuSeconds() - rig.watch.statusReadAt;
        state.SetIterationTime(spent);
        updates.push_back(spent);
        keyPaints += watch.keyPaints - keysBefore;
        flushes += watch.flushes - flushesBefore;
        if (screen->valueText() == before) {
            state.SkipWithError("the shown value did not change");
            break;
        }
    }
    if (updates.empty())
        return;
    const double n = double(updates.size());
    // The typical update: a host that stalls us now and then leaves caches
    // cold for one update; the mean is shown beside it.
    const double mean = std::accumulate(updates.begin(), updates.end(), 0.0) / n;
    const double typical = median(updates);
    state.counters["update_us"] = typical * 1e6;
    state.counters["mean_us"] = mean * 1e6;
    state.counters["keys_painted"] = keyPaints / n;
    state.counters["flushes"] = flushes / n;
    state.counters["budget_us"] = DisplayUpdateBudgetUs;
    state.counters["ratio"] = typical * 1e6 / DisplayUpdateBudgetUs;
}
BENCHMARK(BM_DisplayUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// PC keys "2" and Down (delete) by turns; each iteration is a press and a
// release, measured up to their paint. The instrument's resulting display
// update is awaited outside the measured time.
void BM_Keystroke(benchmark::State &state)
{
    Rig rig;
    PaintWatch watch(rig.window);
    double cpu = 0;
    int keyPaints = 0, flushes = 0, events = 0;
    bool digit = true;
    auto send = [&](QEvent::Type type, int key) {
        const int keysBefore = watch.keyPaints, flushesBefore = watch.flushes;
        const double start = threadCpuSeconds();
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&rig.window, &event);
        Rig::runUntil([&] { return watch.keyPaints > keysBefore; });
        QCoreApplication::processEvents();
        const double spent = threadCpuSeconds() - start;
        keyPaints += watch.keyPaints - keysBefore;
        flushes += watch.flushes - flushesBefore;
        ++events;
        return spent;
    };
    for (auto _ : state) {
        const int key = digit ? Qt::Key_2 : Qt::Key_Down;
        digit = !digit;
        const double spent = send(QEvent::KeyPress, key) + send(QEvent::KeyRelease, key);
        state.SetIterationTime(spent);
        cpu += spent;
        const int screenPaints = watch.screenPaints;
        Rig::runUntil([&] { return watch.screenPaints > screenPaints; });
    }
    state.counters["keystroke_us"] = cpu / double(state.iterations()) * 1e6;
    state.counters["keys_painted"] = double(keyPaints) / events;
    state.counters["flushes"] = double(flushes) / events;
}
BENCHMARK(BM_Keystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
