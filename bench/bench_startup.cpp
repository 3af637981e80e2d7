// Whole-process costs of vrc-panel, each child started from exec on an X
// server (our own Xvfb when DISPLAY is unset) with a fresh settings folder.
//
// BM_StartUpToFirstFrame - budget: ratio <= 1.05 and rss_ratio <= 1.3.
//   Exec to the first frame on the X server (the FirstFrame variable makes the
//   child exit there) of three programs in each iteration, in rotating order:
//   vrc-panel; bench_form_window, the main window's form set up on a plain
//   QMainWindow and nothing else, the floor that the form as specified sets
//   (ratio = vrc-panel / form); and bench_minimal_window, a Qt window of the
//   same size showing one line of text (a QLabel), reported beside it
//   (minimal_ratio): every real window draws text, and the first text
//   initialises the fonts, which an empty window never pays. Memory is
//   budgeted against the minimal window (rss_ratio).
//   One unmeasured run of each first, so that all find the page cache warm.
//   The counters are medians over the iterations (a build or a hiccup on the
//   same machine hits single runs; the median ignores it), the ratios medians
//   of each iteration's pairs; the time column is the mean of vrc-panel's runs.
// BM_IdleWhileConnected - budget: ratio = cpu_percent / 0.5 <= 1.
//   CPU of `vrc-panel --simulate` over 10 s once it is connected, all threads.
//   xserver_cpu_percent is what Xvfb spent meanwhile, when it is ours.

#include "sidebyside.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// FirstFrame::EnvironmentVariable; its header needs Qt, which this does not link.
constexpr char ExitAfterFirstFrame[] = "VRC_EXIT_AFTER_FIRST_FRAME";
constexpr int StartUpIterations = 20;
constexpr auto ChildTimeout = std::chrono::seconds(30);
// Plug-in at 1.5 s, then the next 1.5 s connect tick reads the settings: it
// connects about 3 s after the start; the rest is room for a slower machine.
constexpr auto ConnectSettle = std::chrono::seconds(8);
constexpr auto IdleWindow = std::chrono::seconds(10);
constexpr double IdleBudgetPercent = 0.5;

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "vrc-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// The X server every child uses; ours when DISPLAY was unset.
struct XServer
{
    std::string display;
    pid_t ownPid = -1;
} xServer;

void stopOwnXServer()
{
    if (xServer.ownPid > 0) {
        kill(xServer.ownPid, SIGTERM);
        waitpid(xServer.ownPid, nullptr, 0);
        xServer.ownPid = -1;
    }
}

void onInterrupt(int signal)
{
    if (xServer.ownPid > 0)
        kill(xServer.ownPid, SIGTERM);
    _exit(128 + signal);
}

// The parent's environment with `overrides` ("NAME=value") replacing their names.
std::vector<std::string> environmentWith(const std::vector<std::string> &overrides)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced
            = std::any_of(overrides.begin(), overrides.end(),
                          [&](const std::string &o) { return o.rfind(name, 0) == 0; });
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Spawns `args` with standard output (and, if `quiet`, errors) to /dev/null;
// `keepFd` goes to the child as descriptor `keepFdAs`.
pid_t spawn(std::vector<std::string> args, std::vector<std::string> env, bool quiet = false,
            int keepFd = -1, int keepFdAs = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFdAs);
    std::vector<char *> argv = pointers(args);
    std::vector<char *> envp = pointers(env);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Blocks until `pid` ends or `timeout` passes (then kills it); reaps it.
bool reap(pid_t pid, std::chrono::milliseconds timeout, int *status, rusage *usage)
{
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p {pidfd, POLLIN, 0};
        while (poll(&p, 1, int(timeout.count())) < 0 && errno == EINTR) { }
        close(pidfd);
        if (p.revents == 0) {
            kill(pid, SIGKILL);
            wait4(pid, status, 0, usage);
            return false;
        }
    }
    while (wait4(pid, status, 0, usage) < 0 && errno == EINTR) { }
    return true;
}

// Starts Xvfb on the first free display; it writes the number when it is ready.
std::string startOwnXServer()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return "pipe: " + std::string(std::strerror(errno));
    const int childFd = fds[1] == 3 ? 4 : 3;
    const pid_t pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(childFd), "-screen", "0",
                             "1280x800x24", "-nolisten", "tcp", "-noreset"},
                            environmentWith({}), true, fds[1], childFd);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return "cannot start /usr/bin/Xvfb (scripts/install-deps.sh installs it); or set DISPLAY";
    }
    xServer.ownPid = pid;
    std::string number;
    pollfd p {fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, size_t(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        stopOwnXServer();
        return "Xvfb did not report a display";
    }
    xServer.display = ":" + number.substr(0, number.find('\n'));
    return {};
}

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    double maxRssMb = 0;
    bool ok = false;
};

// One child from spawn to exit. Exec starts its peak RSS at ours (vfork
// shares our pages until then), so a peak at or below ours tells nothing.
Run runToFirstFrame(const std::string &program)
{
    TempDir config;
    const auto started = Clock::now();
    const pid_t pid = spawn({program},
                            environmentWith({"DISPLAY=" + xServer.display, "QT_QPA_PLATFORM=xcb",
                                             "XDG_CONFIG_HOME=" + config.path(),
                                             std::string(ExitAfterFirstFrame) + "=1"}));
    Run run;
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage {};
    const bool ended = reap(pid, ChildTimeout, &status, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    auto ms = [](const timeval &t) {
        return t.tv_sec * 1e3 + t.tv_usec / 1e3;
    };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.maxRssMb = usage.ru_maxrss / 1024.0;
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    run.ok = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0
        && usage.ru_maxrss > self.ru_maxrss;
    if (!run.ok) {
        std::fprintf(stderr, "%s: %s, status %d, peak RSS %ld KiB (ours %ld KiB)\n",
                     program.c_str(),
                     !ended                    ? "timed out"
                         : WIFSIGNALED(status) ? strsignal(WTERMSIG(status))
                                               : "ended",
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss, self.ru_maxrss);
    }
    return run;
}

constexpr char FailedChild[] = "a child did not end with status 0 after its first frame, or its "
                               "peak RSS was not above ours";

// The runs of one program over the iterations.
struct Series
{
    std::string path;
    std::vector<double> ms, cpuMs, rssMb;
    Run last;

    void add(const Run &run)
    {
        last = run;
        ms.push_back(run.wallMs);
        cpuMs.push_back(run.cpuMs);
        rssMb.push_back(run.maxRssMb);
    }
};

void BM_StartUpToFirstFrame(benchmark::State &state)
{
    Series program, form, minimal;
    program.path = VRC_PANEL_PATH;
    form.path = FORM_WINDOW_PATH;
    minimal.path = MINIMAL_WINDOW_PATH;
    Series *const all[] = {&program, &form, &minimal};
    // Warm-up: loads the programs and their libraries into the page cache.
    for (const Series *series : all) {
        if (!runToFirstFrame(series->path).ok) {
            state.SkipWithError(FailedChild);
            return;
        }
    }
    std::vector<double> ratio, cpuRatio, minimalRatio, rssRatio;
    int first = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            Series &series = *all[(first + i) % 3];
            series.add(runToFirstFrame(series.path));
            if (!series.last.ok) {
                state.SkipWithError(FailedChild);
                return;
            }
        }
        first = (first + 1) % 3;
        state.SetIterationTime(program.last.wallMs / 1e3);
        ratio.push_back(program.last.wallMs / form.last.wallMs);
        cpuRatio.push_back(program.last.cpuMs / form.last.cpuMs);
        minimalRatio.push_back(program.last.wallMs / minimal.last.wallMs);
        rssRatio.push_back(program.last.maxRssMb / minimal.last.maxRssMb);
    }
    state.counters["program_ms"] = median(program.ms);
    state.counters["form_ms"] = median(form.ms);
    state.counters["minimal_ms"] = median(minimal.ms);
    state.counters["ratio"] = median(ratio);
    state.counters["minimal_ratio"] = median(minimalRatio);
    state.counters["program_cpu_ms"] = median(program.cpuMs);
    state.counters["form_cpu_ms"] = median(form.cpuMs);
    state.counters["cpu_ratio"] = median(cpuRatio);
    state.counters["program_rss_mb"] = median(program.rssMb);
    state.counters["minimal_rss_mb"] = median(minimal.rssMb);
    state.counters["rss_ratio"] = median(rssRatio);
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->Iterations(StartUpIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct CpuSample
{
    double seconds = 0;
    long long timesRun = 0;
};

// Run time of all threads: the schedstat nanoseconds are exact where the
// clock ticks of /proc/PID/stat (10 ms) would be a fifth of the budget.
std::optional<CpuSample> cpuOf(pid_t pid)
{
    CpuSample sample;
    std::error_code error;
    for (const auto &task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long runNs = 0, waitNs = 0, times = 0;
        if (in >> runNs >> waitNs >> times) {
            sample.seconds += runNs / 1e9;
            sample.timesRun += times;
        }
    }
    if (error)
        return std::nullopt;
    return sample;
}

void BM_IdleWhileConnected(benchmark::State &state)
{
    TempDir config;
    const pid_t pid = spawn({VRC_PANEL_PATH, "--simulate"},
                            environmentWith({"DISPLAY=" + xServer.display, "QT_QPA_PLATFORM=xcb",
                                             "XDG_CONFIG_HOME=" + config.path()}));
    if (pid < 0) {
        state.SkipWithError("cannot start vrc-panel");
        return;
    }
    std::this_thread::sleep_for(ConnectSettle);
    double cpuPercent = 0, xPercent = 0, wakeupsPerS = 0;
    bool alive = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto c0 = cpuOf(pid);
        const auto x0 = xServer.ownPid > 0 ? cpuOf(xServer.ownPid) : std::nullopt;
        std::this_thread::sleep_for(IdleWindow);
        const auto c1 = cpuOf(pid);
        const auto x1 = xServer.ownPid > 0 ? cpuOf(xServer.ownPid) : std::nullopt;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(wall);
        alive = c0 && c1 && waitpid(pid, nullptr, WNOHANG) == 0;
        if (!alive)
            break;
        cpuPercent = 100 * (c1->seconds - c0->seconds) / wall;
        wakeupsPerS = double(c1->timesRun - c0->timesRun) / wall;
        if (x0 && x1)
            xPercent = 100 * (x1->seconds - x0->seconds) / wall;
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage {};
    reap(pid, ChildTimeout, &status, &usage);
    if (!alive) {
        state.SkipWithError("vrc-panel --simulate ended early");
        return;
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["ratio"] = cpuPercent / IdleBudgetPercent;
    state.counters["wakeups_per_s"] = wakeupsPerS;
    if (xServer.ownPid > 0)
        state.counters["xserver_cpu_percent"] = xPercent;
}
BENCHMARK(BM_IdleWhileConnected)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Qt warns on every start without one.
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    static std::optional<TempDir> ownRuntime;
    if (!runtime || !*runtime)
        setenv("XDG_RUNTIME_DIR", ownRuntime.emplace().path().c_str(), 1);
    const char *display = std::getenv("DISPLAY");
    if (display && *display) {
        xServer.display = display;
    } else {
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
        const std::string error = startOwnXServer();
        if (!error.empty()) {
            std::fprintf(stderr, "bench_startup needs an X server: %s\n", error.c_str());
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopOwnXServer();
    return 0;
}
