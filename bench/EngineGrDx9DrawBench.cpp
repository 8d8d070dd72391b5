// Draw records through the buffers: 100,000 geometry-set draw records (over
// 1,000 sets of 24 vertices and 36 indices, the front end's callbacks
// scripted) prepared and bound each frame by the Direct3D 9 back end on the
// recording device in counting mode, against the OpenGL ES 3 back end
// preparing and binding the same records on llvmpipe. After the first frame
// every set is cached on both sides: what is measured is the per-draw
// lookup, the buffer touch and the stream and index binding, and the end of
// the frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "BenchDrawRecords.h"
#include "BenchRatio.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"
#include "Fakes/FakeD3d9.h"

namespace {

// MakeRecords fills these three before a benchmark runs, and they stay unchanged afterwards: the
// callbacks below give out raw pointers into the first two, which growing a vector would leave
// dangling.
std::vector<u8> s_vertices;
std::vector<u16> s_indices;
std::vector<DdiCmdBatchDraw> s_draws;

}  // namespace

// The lambdas capture nothing and read the file's statics instead. Entries not assigned here keep
// their zero value from the braces.
GrDdiCallbacks BenchDrawCallbacks() {
    GrDdiCallbacks c{};
    c.PerfAddCounter = [](u32, u32) {};
    c.IdMarkRealised = [](u32, u32, u32) {};
    // Returns 0 and leaves the output untouched.
    c.DeviceGetMetric = [](u32, u32, u32*) -> u32 { return 0; };
    // The set number is ignored: each set has the same indices and vertices, so the sets differ
    // only in the number they are looked up by.
    c.GeosetGetIndices = [](u32, u32* count, const u16** indices, u32* inUse) {
        *count = BENCH_INDICES;
        *indices = s_indices.data();
        *inUse = BENCH_VERTICES;
    };
    c.GeosetGetVertices = [](u32, u32* count, const void** vertices, u32* fvf) {
        *count = BENCH_VERTICES;
        *vertices = s_vertices.data();
        *fvf = BENCH_FVF;
    };
    // Copies in the source's layout. The destination format and the matrix are ignored, so the
    // bytes written are count times the source's vertex size.
    c.FvfConvert = [](void* dest, u32, const void* source, u32 sourceFvf, u32 count, const GrMatrix*) {
        std::memcpy(dest, source, (size_t)count * GrFvfGetVertexSize(sourceFvf));
    };
    return c;
}

const std::vector<DdiCmdBatchDraw>& BenchDrawRecords() {
    return s_draws;
}

namespace {

void MakeRecords() {
    s_vertices.assign((size_t)BENCH_VERTICES * GrFvfGetVertexSize(BENCH_FVF), 0);
    // With 24 vertices and 36 indices this gives 0 to 23, then 0 to 11, so no index passes the
    // last vertex.
    for (u32 i = 0; i < BENCH_INDICES; ++i)
        s_indices.push_back((u16)(i % BENCH_VERTICES));
    for (u32 n = 0; n < BENCH_DRAWS; ++n) {
        DdiCmdBatchDraw draw{};
        draw.hdr = {sizeof draw, DDI_CMD_BATCH_DRAW_GEOSET};
        draw.model = n;
        // 7919 shares no factor with 1,000, so 1,000 draws in a row meet each set once: n = 0, 1,
        // 2 give sets 1, 920, 839. Numbers start at 1, and the product stays below 2^32 for
        // 100,000 draws.
        draw.set = 1 + (n * 7919u) % BENCH_SETS;  // the sets in a scattered order
        draw.view = 1;
        s_draws.push_back(draw);
    }
}

// Owns its raw pointers but has no destructor: Free has to be called, and after the last
// benchmark, as DrawDx9 borrows the context.
struct Dx9Side {
    D3dModule* module = nullptr;
    D3d9* d3d = nullptr;
    D3dDevice* device = nullptr;
    DxContext* context = nullptr;

    // Returns false at the first step that fails. What was made before stays in the members, and
    // Free tests each of them.
    bool Make() {
        // The reset comes first, as it would otherwise undo the counting mode and the adapter, and
        // both are set before the module is loaded and the device created.
        FakeD3dReset();
        FakeD3dGet().countingOnly = true;
        FakeD3dGet().adapters.push_back(FakeD3dCapableAdapter(0x10DE, 0x0400, FakeD3dDriver(6, 14, 10, 7000), "Bench"));
        module = D3d9Load();
        d3d = module ? D3d9GetCreate(module)(D3D_SDK_VERSION) : nullptr;
        if (!d3d)
            return false;
        D3dPresentParams params{};
        params.backBufferWidth = params.backBufferHeight = 64;
        params.backBufferFormat = D3DFMT_X8R8G8B8;
        params.backBufferCount = 1;
        params.swapEffect = D3DSWAPEFFECT_DISCARD;
        params.windowed = 1;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device) !=
            D3D_OK)
            return false;
        context = new DxContext{};
        context->device = device;
        context->frameNumber = 1;
        context->boneCapacity = 64;
        // Has to precede the first prepare, which gets its geometry through these callbacks.
        IDxSetCallbacks(BenchDrawCallbacks());
        return true;
    }
    // Takes things down in reverse order: the context's buffers while their device still exists,
    // then the device, the Direct3D object and last the module they came from.
    void Free() {
        if (context) {
            IDxBufferReleaseAll(context);
            delete context;
        }
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        if (module)
            D3dUnload(module);
        FakeD3dReset();
    }
};

// One iteration is one frame over all the records. The context outlives the call, so buffers
// cached in one run are there for the next.
void DrawDx9(benchmark::State& state, Dx9Side* side) {
    DxContext* context = side->context;
    u64 drawn = 0;
    for (auto _ : state) {
        for (const DdiCmdBatchDraw& draw : s_draws) {
            u32 software = 0, fvf = 0, vertexCount = 0;
            IDx9::DxBufferAlloc* vertex = nullptr;
            IDx9::DxBufferAlloc* index = nullptr;
            IDxBufferPrepareGeoset(context, 0, draw, &software, &fvf, &vertex, &index, &vertexCount);
            // A draw that did not get both buffers is passed over and not counted, which shows as
            // a "bound" counter below 100,000.
            if (!vertex || !index)
                continue;
            IDxBufferSetStream(context, vertex);
            IDxBufferSetIndices(context, index);
            u32 start = 0, count = 0;
            IDxBufferGetRange(index, &start, &count);
            benchmark::DoNotOptimize(start + count);
            ++drawn;
        }
        IDxBufferEndFrame(context);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * BENCH_DRAWS);
    state.counters["bound"] = (double)drawn / (double)state.iterations();
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    MakeRecords();
    Dx9Side dx9;
    BenchGlSide* gles = BenchGlSideMake();
    if (!dx9.Make() || !gles) {
        std::fprintf(stderr, "no recording device or no headless GL context\n");
        return 1;
    }
    benchmark::RegisterBenchmark("Prepare100000/Ov", DrawDx9, &dx9)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Prepare100000/GLES", BenchGlSideDraw, gles)->Unit(benchmark::kMillisecond);
    // The steps are written out here because both sides have to be freed after the run and before
    // main returns.
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter({"GLES"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    BenchGlSideFree(gles);
    dx9.Free();
    return 0;
}
