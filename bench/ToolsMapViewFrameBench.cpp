// The viewer's frame of the town square on the OpenGL ES 3 device, headless
// (llvmpipe where there is no GPU), at each stop of its tour: the map's
// update and render and the device's drawing, read back as the picture is.
// Against it, the frame of an empty scene: the device's own cost of a frame.
// The archive is written into a folder under $OV_BENCH_DIR (default /tmp),
// removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Base/Os/OsInit.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Model.h"
#include "Tools/MapView/MapView.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/ToolPicture.h"

namespace {

constexpr u32 WIDTH = 640, HEIGHT = 480;
constexpr float FRAME = 1.0f / 60;

struct Town {
    std::filesystem::path folder;
    std::unique_ptr<ToolPicture> picture;
    MapViewSource source;
    std::unique_ptr<MapViewScene> scene;
    bool ok = false;
};

bool Open(Town& town) {
    const char* root = std::getenv("OV_BENCH_DIR");
    town.folder = std::filesystem::path(root ? root : "/tmp") / ("OvMapViewFrameBench-" + std::to_string(getpid()));
    std::filesystem::create_directories(town.folder);
    const std::string path = (town.folder / "Maps.dat").string();
    MapWriteDesc desc;
    std::string error;
    if (!MapWriteBuiltIn("TownSquare.txt", &desc, &error) ||
        !MapWriteArchive(path, MAP_VIEW_SMALL_FILE_ID, MapWriteBuild(desc), &error))
        return false;
    // The archive is the default property context's; the picture then makes its own.
    if (!town.source.Open(path.c_str(), "small", &error))
        return false;
    town.picture = std::make_unique<ToolPicture>(WIDTH, HEIGHT);
    if (!town.picture->Ok())
        return false;
    town.scene = std::make_unique<MapViewScene>(WIDTH, HEIGHT);
    town.scene->Load(town.source.MapName());
    return true;
}

Town& TheTown() {
    static Town s_town;
    static const bool s_opened = (s_town.ok = Open(s_town));
    (void)s_opened;
    return s_town;
}

void Frame(Town& town) {
    town.scene->Advance(FRAME);
    town.scene->Draw();
    town.picture->Capture();
    GrDeviceEndFrame(town.picture->Device());
}

void TownFrame(benchmark::State& state) {
    Town& town = TheTown();
    if (!town.ok) {
        state.SkipWithError("the town square did not load");
        return;
    }
    town.scene->SetCamera(MapViewTourStopAt((u32)state.range(0)).camera);
    town.scene->Settle();
    for (u32 i = 0; i < 4; ++i)
        Frame(town);
    for (auto _ : state)
        Frame(town);
    state.SetLabel(MapViewTourStopAt((u32)state.range(0)).name);
}

void EmptyFrame(benchmark::State& state) {
    Town& town = TheTown();
    if (!town.ok) {
        state.SkipWithError("no device");
        return;
    }
    const u32 black = 0xFF000000;
    for (auto _ : state) {
        GrDeviceClear(nullptr, GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        town.picture->Capture();
        GrDeviceEndFrame(town.picture->Device());
    }
}

BENCHMARK(TownFrame)->DenseRange(0, MAP_VIEW_TOUR_STOPS - 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NATIVE_VECTOR_WIDTH", "128", 0);
    BaseStaticInit();
    GrStaticInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Town& town = TheTown();
    town.scene.reset();
    ModelShutdown();
    town.picture.reset();
    town.source.Close();
    std::error_code ignored;
    std::filesystem::remove_all(town.folder, ignored);
    benchmark::Shutdown();
    return 0;
}
