// The game view's frame of the arrival on the demo world's town square at
// 1280 x 720 on llvmpipe, in process against the loopback game server on the
// stepped clock (Tests/Ov/Ui/Game/View/GmViewWorld.h): the frame system's
// tick and frame (camera, walking, agent views, map update and render,
// post-processing, the device's drawing), 300 of them. Against it, a plain
// GLES loop drawing what one such frame drew: the frame's GL calls recorded
// and replayed on the same objects (BenchGlFrame.h). Both end with
// glFinish; times are wall-clock on the context's thread (llvmpipe's threads
// do the shading). The counters give the camera's (GmCamUpdate) and
// walking's (GmWalkUpdate) CPU time per frame on the context's thread, at
// the arrival, measured apart from the frames.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Base/Os/OsInit.h"
#include "BenchGlFrame.h"
#include "BenchRatio.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/GmViewWorld.h"
#include "Ov/Ui/Game/View/GmViewWorldInit.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

using namespace GcScenario;

// Frames of each run; the test run's start of every benchmark asks for three.
u32 Frames() {
    static const u32 s_frames = std::getenv("OV_BENCH_SMOKE") ? 3 : 300;
    return s_frames;
}
constexpr u32 FRAME_MS = 16;

// ---- The frames.

// One frame of the program on the context: the tick and the frame pass, as
// a pass of the event loop hands them out, then glFinish.
void ProgramFrame() {
    u8 frameData[8] = {};
    const u32 ms = FRAME_MS;
    EventTestDispatch(EVENT_TICK, sizeof(ms), &ms);
    EventTestDispatch(EVENT_FRAME, sizeof(ms), &ms, frameData);
    glFinish();
}

double SecondsOf(const std::function<void()>& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

void ArrivalOv(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        OnContext([&] { seconds = SecondsOf(ProgramFrame); });
        state.SetIterationTime(seconds);
    }
    // The camera's and walking's own time a frame, apart from the frames.
    double camera = 0, walking = 0;
    OnContext([&] {
        Vec3 eye{}, target{};
        float fov = 0;
        double start = ThreadCpuSeconds();
        for (u32 i = 0; i < Frames(); ++i)
            GmCamUpdate(FRAME_MS / 1000.0f, &eye, &target, &fov);
        camera = (ThreadCpuSeconds() - start) / Frames();
        start = ThreadCpuSeconds();
        for (u32 i = 0; i < Frames(); ++i)
            GmWalkUpdate(FRAME_MS / 1000.0f);
        walking = (ThreadCpuSeconds() - start) / Frames();
    });
    state.counters["camera_us"] = camera * 1e6;
    state.counters["walking_us"] = walking * 1e6;
    state.counters["gl_calls"] = (double)BenchGlCallCount();
}

void ArrivalGles(benchmark::State& state) {
    for (auto _ : state) {
        double seconds = 0;
        OnContext([&] {
            seconds = SecondsOf([] {
                BenchGlReplay();
                glFinish();
            });
        });
        state.SetIterationTime(seconds);
    }
    state.counters["gl_calls"] = (double)BenchGlCallCount();
}

BENCHMARK(ArrivalOv)->Name("Arrival/Ov")->Iterations(Frames())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ArrivalGles)->Name("Arrival/Gles")->Iterations(Frames())->UseManualTime()->Unit(benchmark::kMillisecond);

int s_argc;
char** s_argv;
int s_result = 1;

// Arrives, records one frame, then runs the benchmarks on the driver thread.
void Scenario() {
    if (!GmWorldArrive())
        return;
    StepPeerClocks(500, GM_WORLD_TOWN, GM_WORLD_STEP_MS);
    OnContext([] {
        // A frame first, so that the recorded one has every program built.
        ProgramFrame();
        BenchGlRecordBegin();
        ProgramFrame();
        BenchGlRecordEnd();
    });
    if (!BenchGlCallCount()) {
        std::fprintf(stderr, "the frame drew nothing\n");
        return;
    }
    s_result = BenchRatioMain(s_argc, s_argv, BenchRatioReporter({"Gles"}, true));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
    // The user folders in a private folder, as the tests have them.
    const char* base = std::getenv("OV_BENCH_DIR");
    const std::filesystem::path root =
        std::filesystem::path(base ? base : "/tmp") / ("OvUiGameViewFrameBench-" + std::to_string(getpid()));
    for (const char* dir : {"", "/home", "/data", "/config", "/run"})
        std::filesystem::create_directories(root.string() + dir);
    setenv("OV_TEST_ROOT", root.c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    BaseStaticInit();
    GmViewWorldStaticInit();
    s_argc = argc;
    s_argv = argv;
    GcPeerRunOnWorld(GmWorldCreate, Scenario, GmWorldEnd, GmWorldUseArchive);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return s_result || g_scenarioFailed ? 1 : 0;
}
