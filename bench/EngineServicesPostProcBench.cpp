// Post-processing at 1280 x 720 on llvmpipe: a frame of PostProcRender with
// classic bloom and tint over a small scene (a textured backdrop and seven
// coloured quads), against one copy pass of the same size (PostProcCopy of
// the scene surface to the back buffer), the cheapest pass there is.
//
// Every timed frame ends with GrDeviceFlush and GrDeviceEndFrame and then
// waits for llvmpipe to finish it, so that what is timed is the drawing and
// not its queueing. The back end runs on the calling thread with its context
// current there (checked before the runs), so the plain runs wait with
// glFinish on that context. The ReadBack runs wait with the back end's own
// read-back of the whole back buffer instead, and ReadBack720p/Idle times that
// read-back with nothing left to draw: a ReadBack run costing its plain run
// plus the idle read-back shows that glFinish left nothing undone. The
// FlushOnly runs do not wait, to show how much of a frame is still being drawn
// when the flush returns. Scene720p/Plain is the same scene drawn straight to
// the back buffer (clear, models, flush, wait): a frame without
// post-processing. Before the runs, the pictures are checked: the copy shows
// the scene as drawn straight, and bloom and tint change it.
//
// The CPU column is the process's, all of llvmpipe's drawing threads
// included, and it is what the ratio compares: on a shared machine it moves
// far less than the real time, which the Time column shows (the frame's
// latency, waited for).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Services/PostProc/Private/PostProcManager.h"
#include "Engine/Services/PostProc/Private/PostProcPass.h"

namespace {

constexpr u32 W = 1280, H = 720;
constexpr u32 CLEAR = 0xFF101820;
constexpr u32 TINT = 0xFFFFC080;

enum class Wait { Finish, ReadBack, FlushOnly };

struct Scene {
    HGrGeoset geoset = nullptr;
    HGrTexture backdropTexture = nullptr;
    std::vector<HGrMaterial> materials;
    std::vector<HGrModel> models;
    TGrowArray<HGrModel> list;
};

// A unit square in clip space under identity transforms, placed by its
// world matrix.
HGrModel MakeQuad(HGrGeoset geoset, HGrMaterial material, float x, float y, float sx, float sy, float z) {
    const float scale[3] = {sx, sy, 1}, offset[3] = {x, y, z};
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransScaleTranslate(GR_TRANSFORM_WORLD, scale, offset);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    GrModelSetTransform(model, 0);
    GrModelAttachViewState(model);
    return model;
}

void MakeScene(Scene* scene) {
    static const float quad[4][5] = {{-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {1, 1, 0, 1, 0}, {-1, 1, 0, 0, 0}};
    // Clockwise on the screen: the device culls the other winding.
    static const u16 indices[6] = {0, 2, 1, 0, 3, 2};
    for (u32 t : {GR_TRANSFORM_WORLD, GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION})
        GrTransIdentity(t);
    scene->geoset = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), quad, 6, indices, 0);
    // A dusk sky over dark ground with a little texture, for the blur to smear.
    constexpr u32 TS = 256;
    std::vector<u32> texels(TS * TS);
    for (u32 y = 0; y < TS; ++y)
        for (u32 x = 0; x < TS; ++x) {
            const u32 grain = (x * 7 + y * 13) % 16;
            texels[y * TS + x] = y < TS / 2 ? 0xFF000000u | (40 + y / 2 + grain) << 16 | (30 + y / 3) << 8 | (90 + grain)
                                            : 0xFF000000u | (20 + grain) << 16 | (28 + grain) << 8 | 18;
        }
    const u32 dims[2] = {TS, TS};
    u8* levels[1] = {(u8*)texels.data()};
    scene->backdropTexture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
    const u32 op = GR_TEXOP_LOAD, flags = 0;
    scene->materials.push_back(GrMaterialCreate(1, &scene->backdropTexture, &op, &flags, nullptr, nullptr, 0, 1));
    scene->models.push_back(MakeQuad(scene->geoset, scene->materials[0], 0, 0, 1, 1, 0.9f));
    // Lamps bright enough to bloom, and duller shapes in front of the sky.
    const struct {
        u32 argb;
        float x, y, sx, sy, z;
    } shapes[] = {
        {0xFFFFF4C0, -0.55f, 0.45f, 0.08f, 0.14f, 0.5f}, {0xFFFFFFFF, 0.62f, 0.52f, 0.05f, 0.09f, 0.5f},
        {0xFFE08030, -0.2f, -0.3f, 0.35f, 0.25f, 0.6f},  {0xFF30A0A0, 0.35f, -0.45f, 0.3f, 0.2f, 0.55f},
        {0xFF604830, 0.0f, -0.7f, 0.9f, 0.12f, 0.4f},    {0xFFC0E0FF, 0.1f, 0.2f, 0.04f, 0.3f, 0.45f},
        {0xFF803060, -0.7f, -0.55f, 0.2f, 0.3f, 0.5f},
    };
    for (const auto& s : shapes) {
        scene->materials.push_back(GrMaterialCreateColorDefault(&s.argb));
        scene->models.push_back(MakeQuad(scene->geoset, scene->materials.back(), s.x, s.y, s.sx, s.sy, s.z));
    }
    GrTransIdentity(GR_TRANSFORM_WORLD);
    for (HGrModel model : scene->models)
        scene->list.Add(model);
}

void FreeScene(Scene* scene) {
    for (HGrModel model : scene->models)
        HandleClose(model);
    for (HGrMaterial material : scene->materials)
        HandleClose(material);
    HandleClose(scene->backdropTexture);
    HandleClose(scene->geoset);
}

struct Bench {
    GlTestDevice* device;
    Scene* scene;
    std::vector<u32> pixels = std::vector<u32>((size_t)W * H);

    void ReadBack() {
        const u32 dims[2] = {W, H};
        void* levels[1] = {pixels.data()};
        GrDeviceReadPixels(device->Handle(), GR_FORMAT_ARGB8888, dims, levels);
    }
    // The end of every timed frame; the wait comes last, so that it covers
    // whatever the frame's end sent too.
    void EndFrame(Wait wait) {
        GrDeviceFlush(device->Handle());
        GrDeviceEndFrame(device->Handle());
        if (wait == Wait::Finish)
            glFinish();
        else if (wait == Wait::ReadBack)
            ReadBack();
    }
    void PostProcFrame(Wait wait) {
        PostProcRender(&scene->list, nullptr, true, &CLEAR);
        EndFrame(wait);
    }
    void CopyFrame(Wait wait) {
        PostProcCopy(POST_SURFACE_SCENE, POST_SURFACE_BACK_BUFFER);
        EndFrame(wait);
    }
    void SceneFrame() {
        GrDeviceClear(device->Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &CLEAR);
        GrDeviceRenderModels(device->Handle(), scene->list.Count(), scene->list.Ptr(), 0);
        EndFrame(Wait::Finish);
    }
};

Bench* s_bench;

// Untimed, after each run: frames left undrawn would be charged to the next.
void RunPostProc(benchmark::State& state, Wait wait) {
    for (auto _ : state)
        s_bench->PostProcFrame(wait);
    glFinish();
}

void RunCopy(benchmark::State& state, Wait wait) {
    for (auto _ : state)
        s_bench->CopyFrame(wait);
    glFinish();
}

void RunScene(benchmark::State& state) {
    for (auto _ : state)
        s_bench->SceneFrame();
}

void RunIdleReadBack(benchmark::State& state) {
    s_bench->EndFrame(Wait::Finish);
    for (auto _ : state)
        s_bench->ReadBack();
}

// Mean absolute difference of two pictures over the colour channels, in 1/255.
double MeanDifference(const std::vector<u32>& a, const std::vector<u32>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (u32 shift : {0u, 8u, 16u})
            sum += std::abs((int)(a[i] >> shift & 0xFF) - (int)(b[i] >> shift & 0xFF));
    return sum / (double)(a.size() * 3);
}

bool CheckPictures(Bench* bench) {
    bench->SceneFrame();
    bench->ReadBack();
    const std::vector<u32> plain = bench->pixels;
    bench->PostProcFrame(Wait::Finish);
    bench->ReadBack();
    const std::vector<u32> processed = bench->pixels;
    bench->CopyFrame(Wait::Finish);
    bench->ReadBack();
    const double copied = MeanDifference(bench->pixels, plain), effect = MeanDifference(processed, plain);
    std::printf("Mean difference from the plain scene: copy %.3f, bloom and tint %.3f (in 1/255)\n", copied, effect);
    return copied < 0.5 && effect > 4.0;
}

void Timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

void Register(const char* name, void (*run)(benchmark::State&, Wait), Wait wait) {
    Timed(benchmark::RegisterBenchmark(name, run, wait));
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GlTestDevice device(W, H);
    if (!device.Ok()) {
        std::fprintf(stderr, "no headless GL device\n");
        return 1;
    }
    // glFinish below waits on the context it is called on: it must be the back end's.
    if (eglGetCurrentContext() != device.Context()->devContext) {
        std::fprintf(stderr, "the back end's context is not current on this thread\n");
        return 1;
    }
    Scene scene;
    MakeScene(&scene);
    PostProcInit(POST_PROC_BLOOM | POST_PROC_TINT);
    PostProcSetBloom(0.8f, 0);
    PostProcSetBaseTint(0.35f, &TINT, 0.7f);
    PostProcUpdate(1.0f / 60);
    int result = 0;
    if (PostProcGetEnabled() != (POST_PROC_BLOOM | POST_PROC_TINT) ||
        PostProcGetFrame().active != (POST_PROC_BLOOM | POST_PROC_TINT)) {
        std::fprintf(stderr, "bloom and tint do not run on this device\n");
        result = 1;
    }
    Bench bench{&device, &scene};
    s_bench = &bench;
    if (!result && !CheckPictures(&bench)) {
        std::fprintf(stderr, "the frames do not show what they should\n");
        result = 1;
    }
    if (!result) {
        Register("PostProc720p/Ov", RunPostProc, Wait::Finish);
        Register("PostProc720p/Copy", RunCopy, Wait::Finish);
        Register("PostProc720pReadBack/Ov", RunPostProc, Wait::ReadBack);
        Register("PostProc720pReadBack/Copy", RunCopy, Wait::ReadBack);
        Register("PostProc720pFlushOnly/Ov", RunPostProc, Wait::FlushOnly);
        Register("PostProc720pFlushOnly/Copy", RunCopy, Wait::FlushOnly);
        Timed(benchmark::RegisterBenchmark("Scene720p/Plain", RunScene));
        Timed(benchmark::RegisterBenchmark("ReadBack720p/Idle", RunIdleReadBack));
        BenchRatioReporter reporter({"Copy"});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    }
    PostProcShutdown();
    FreeScene(&scene);
    benchmark::Shutdown();
    return result;
}
