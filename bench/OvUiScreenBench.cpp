// Screenshots: UiScreenCapture of a 1920 x 1080 back buffer on a headless
// device (llvmpipe) -- the read-back, the JPEG at quality 95 with full-size
// chroma, the file handed to the file layer -- against libjpeg-turbo's
// tjCompress2 of the same pixels with the same settings, in memory. Process
// CPU time: the read-back's and the file layer's threads count on our side.
// The shots go to a folder under $OV_BENCH_DIR (default /tmp), emptied
// between runs.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "BenchRatio.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/UiScreen.h"
#include "Ov/Ui/UiScreenScene.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 W = 1920, H = 1080;

fs::path s_screens;

// A screen of gradients, panels and fine noise, as a game scene under its
// interface, drawn once: every capture reads the same back buffer.
void DrawScene(HGrDevice device) {
    constexpr u32 TW = 2048, TH = 1024;
    std::vector<u32> texels(TW * TH);
    u32 seed = 12345;
    for (u32 y = 0; y < TH; ++y)
        for (u32 x = 0; x < TW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const u32 noise = seed >> 29;
            const bool panel = (x / 256 + y / 128) % 5 == 0;
            const u32 r = (panel ? 40 : 248 * x / TW) + noise;
            const u32 g = (panel ? 50 : 248 * y / TH) + noise;
            const u32 b = (panel ? 80 : 60 + (x ^ y) % 64) + noise;
            texels[y * TW + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    UiScreenDrawPicture(device, texels, TW, TH);
}

void EmptyScreens() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(s_screens, ignored))
        fs::remove(entry.path(), ignored);
}

void CaptureOv(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        EmptyScreens();
        UiScreenPrepare(true);
        state.ResumeTiming();
        UiScreenCapture();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * W * H);
}

void CompressTurbo(benchmark::State& state, const std::vector<u32>* pixels) {
    tjhandle tj = tjInitCompress();
    unsigned long cap = tjBufSize(W, H, TJSAMP_444);
    unsigned char* buf = tjAlloc((int)cap);
    unsigned long bytes = 0;
    for (auto _ : state) {
        bytes = cap;
        if (tjCompress2(tj, (const unsigned char*)pixels->data(), W, W * 4, H, TJPF_BGRX, &buf, &bytes, TJSAMP_444,
                        95, TJFLAG_NOREALLOC) != 0) {
            state.SkipWithError("tjCompress2 failed");
            break;
        }
    }
    state.SetItemsProcessed((int64_t)state.iterations() * W * H);
    state.counters["bytes"] = (double)bytes;
    tjFree(buf);
    tjDestroy(tj);
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    EventStaticInit();
    TextStaticInit();
    const char* base = std::getenv("OV_BENCH_DIR");
    std::string dataHome = std::string(base && *base ? base : "/tmp") + "/OvUiScreenBenchXXXXXX";
    if (!mkdtemp(dataHome.data())) {
        std::fprintf(stderr, "no folder for the shots\n");
        return 1;
    }
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    s_screens = fs::path(dataHome) / "Orvane" / "Screens";
    int result = 0;
    {
        GlTestDevice device(W, H);
        if (!device.Ok()) {
            std::fprintf(stderr, "no headless GL device\n");
            return 1;
        }
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FrameSystemInit(device.Handle());
        DrawScene(device.Handle());
        // The same pixels for the library, as the capture reads them.
        std::vector<u32> pixels((size_t)W * H);
        void* levels[1] = {pixels.data()};
        const u32 dims[2] = {W, H};
        GrDeviceReadPixels(device.Handle(), GR_FORMAT_XRGB8888, dims, levels);
        UiScreenPrepare(true);
        UiScreenCapture();
        if (!fs::exists(s_screens / "ov001.jpg")) {
            std::fprintf(stderr, "no shot written\n");
            result = 1;
        } else {
            auto* ov = benchmark::RegisterBenchmark("Screenshot1080p/Ov", CaptureOv);
            auto* turbo = benchmark::RegisterBenchmark("Screenshot1080p/TurboJPEG", CompressTurbo, &pixels);
            for (benchmark::internal::Benchmark* b : {ov, turbo})
                b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
            benchmark::Initialize(&argc, argv);
            BenchRatioReporter reporter({"TurboJPEG"});
            benchmark::RunSpecifiedBenchmarks(&reporter);
            reporter.PrintRatios();
            benchmark::Shutdown();
        }
        FrameSystemShutdown();
        EventReleaseGrDevice();
    }
    std::error_code ignored;
    fs::remove_all(dataHome, ignored);
    return result;
}
