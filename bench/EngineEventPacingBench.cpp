// The frames a second the event scheduler's pacing delivers to one
// interactive context at 60 frames a second, finely and coarsely paced, and
// the share of a core the process takes meanwhile, against a plain thread
// that sleeps until each frame's time (clock_nanosleep to an absolute time)
// for the same frames. The pool and the quit that releases ExeRun happen once
// in a process, so each run is a child process of its own that reports its
// figures through a pipe.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "Base/Os/OsExe.h"
#include "BenchRatio.h"
#include "Engine/Event/Event.h"

namespace {

constexpr u32 RATE = 60;
constexpr u64 NS_PER_FRAME = 1000000000ull / RATE;

// The frames measured, from the first to the last: two seconds, a few in the
// test run's smoke start.
u32 FramesMeasured() {
    return std::getenv("OV_BENCH_SMOKE") ? 6 : 2 * RATE;
}

u64 ClockNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return (u64)ts.tv_sec * 1000000000ull + (u64)ts.tv_nsec;
}

struct Figures {
    u64 wallNs;  // from the first frame to the last
    u64 cpuNs;   // the process's processor time meanwhile
    u32 frames;  // frames after the first
    u32 ok;
};

// One frame: its times, the first one's kept.
struct FrameClock {
    u64 firstWall = 0, firstCpu = 0;
    u32 frames = 0;
    // True once the last frame measured has come.
    bool Frame(Figures* out) {
        const u64 wall = ClockNs(CLOCK_MONOTONIC), cpu = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
        if (!frames++) {
            firstWall = wall;
            firstCpu = cpu;
            return false;
        }
        if (frames <= FramesMeasured())
            return false;
        *out = {wall - firstWall, cpu - firstCpu, frames - 1, 1};
        return true;
    }
};

Figures RunInChild(Figures (*run)(bool), bool fine) {
    int pipeEnds[2];
    if (pipe(pipeEnds))
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const Figures figures = run(fine);
        const bool written = write(pipeEnds[1], &figures, sizeof(figures)) == (ssize_t)sizeof(figures);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    Figures figures{};
    if (child < 0 || read(pipeEnds[0], &figures, sizeof(figures)) != (ssize_t)sizeof(figures))
        figures = {};
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status)))
        figures.ok = 0;
    return figures;
}

// ---------------------------------------------------------------------------
// Ours: an interactive context on the worker pool
// ---------------------------------------------------------------------------
FrameClock s_clock;
Figures s_figures;

void PacedFrame(const EventInfo*, const void*) {
    if (s_clock.Frame(&s_figures))
        EventQuit();
}

void PacedCreate(const EventInfo*, const void*) {
    EventSetFrameRate(RATE);
    EventRegisterHandler(EVENT_FRAME, PacedFrame, 0);
}

Figures RunOurs(bool fine) {
    EventSetFinePacing(fine);
    if (!EventContextCreate(PacedCreate, 0, nullptr, nullptr))
        return {};
    ExeRun();
    return s_figures;
}

// ---------------------------------------------------------------------------
// The plain loop: one thread sleeping until each frame's time
// ---------------------------------------------------------------------------
Figures RunSleepUntil(bool) {
    Figures figures{};
    std::thread loop([&] {
        FrameClock clock;
        timespec due{};
        clock_gettime(CLOCK_MONOTONIC, &due);
        for (;;) {
            if (clock.Frame(&figures))
                return;
            due.tv_nsec += (long)NS_PER_FRAME;
            if (due.tv_nsec >= 1000000000L) {
                due.tv_nsec -= 1000000000L;
                ++due.tv_sec;
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr)) {
            }
        }
    });
    loop.join();
    return figures;
}

void Pace(benchmark::State& state, Figures (*run)(bool), bool fine) {
    double wall = 0, cpu = 0, frames = 0;
    for (auto _ : state) {
        const Figures figures = RunInChild(run, fine);
        if (!figures.ok || !figures.wallNs) {
            state.SkipWithError("the paced run did not finish");
            return;
        }
        state.SetIterationTime((double)figures.wallNs / 1e9);
        wall += (double)figures.wallNs / 1e9;
        cpu += (double)figures.cpuNs / 1e9;
        frames += figures.frames;
    }
    state.counters["frames/s"] = frames / wall;
    state.counters["core%"] = 100 * cpu / wall;
}

// The plain loop sets the same pace for both of ours.
BENCHMARK_CAPTURE(Pace, Pacing60Fine/Ov, RunOurs, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pace, Pacing60Fine/SleepUntil, RunSleepUntil, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pace, Pacing60Coarse/Ov, RunOurs, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Pace, Pacing60Coarse/SleepUntil, RunSleepUntil, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    EventStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"SleepUntil"}, true));
}
