// A 2,000-frame UI (40 windows of 49 children) on the graphics stand-in:
// layout and draw pass times. The cached draw pass is set against the same
// pass with every content layer rebuilt, which is what drawing without the
// render cache costs; the counters show that a steady pass makes no models and
// asks no frame to draw.
#include <benchmark/benchmark.h>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrScene.h"
#include "FrLocal.h"

namespace {

constexpr u32 WINDOWS = 40;
constexpr u32 CHILDREN = 49;

u64 s_drawMessages;
u64 s_modelsMade;
HGrMaterial s_material;

HGrModel Quad(float width, float height) {
    const float rect[4] = {0, 0, width, height};
    static const float s_texMin[2] = {0, 0};
    static const float s_texMax[2] = {1, 1};
    return FrameMakeQuadModel(rect, s_texMin, s_texMax, s_material);
}

// A background in layer 0 and a label in layer 6.
int BenchProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    if (hdr->msgId != FRAME_MSG_DRAW)
        return 0;
    const auto* draw = (const FrameMsgDraw*)msg;
    ++s_drawMessages;
    Frame* frame = FrameFromId(hdr->frameId);
    for (u32 layer : {0u, 6u}) {
        if (!(draw->layers & 1u << layer))
            continue;
        HGrModel model = Quad(draw->width, draw->height);
        frame->content.AddModels(1, &model, layer, true);
        ++s_modelsMade;
    }
    return 0;
}

class TestUi {
public:
    TestUi() {
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        const u32 grey = 0xff808080;
        s_material = GrMaterialCreateColorDefault(&grey);
        const u32 screen[2] = {1920, 1080};
        FrameSetScreenSize(screen, 1);
        FrameCreateRoot();
        for (u32 w = 0; w < WINDOWS; ++w) {
            const FrameId window = FrameCreate(0, 0, w + 1, &BenchProc, nullptr, nullptr);
            FramePlace(window, {(float)(w % 8) * 230, (float)(w / 8) * 210}, {220, 200});
            for (u32 c = 0; c < CHILDREN; ++c) {
                const FrameId child = FrameCreate(window, 0, c + 1, &BenchProc, nullptr, nullptr);
                FramePlace(child, {(float)(c % 7) * 30, (float)(c / 7) * 28}, {28, 26});
            }
        }
        FrameRelayoutAll();
        FrameLayoutPass();
        Draw();
        EndFrame(nullptr);
    }
    ~TestUi() {
        FrameFreeRoot();
        FrameIdReleasePending();
        FrameFreeArtTextures();
        HandleClose(s_material);
        if (m_device)
            HandleClose(m_device);
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }
    static void Draw() {
        FrameUpdateContents(0.016f);
        FrameRenderAll(0.016f);
    }
    // The frame's end hands the queued models to the device, as each tick does;
    // the benchmarks leave it out of their times, as it is the device's work and
    // the same for every pass.
    static void EndFrame(benchmark::State* state) {
        if (state)
            state->PauseTiming();
        GrDeviceEndFrame(nullptr);
        if (state)
            state->ResumeTiming();
    }

private:
    PropContext* m_prop;
    HGrDevice m_device;
};

TestUi& Ui() {
    static TestUi s_ui;
    return s_ui;
}

void Count(benchmark::State& state, u64 draws, u64 models) {
    const double passes = (double)state.iterations();
    state.counters["draws/pass"] = (double)(s_drawMessages - draws) / passes;
    state.counters["models/pass"] = (double)(s_modelsMade - models) / passes;
}

void BM_LayoutPass_Steady(benchmark::State& state) {
    Ui();
    for (auto _ : state)
        FrameLayoutPass();
}

void BM_LayoutPass_RelayoutAll(benchmark::State& state) {
    Ui();
    for (auto _ : state) {
        FrameRelayoutAll();
        FrameLayoutPass();
    }
    TestUi::Draw();
    TestUi::EndFrame(nullptr);
}

// The render cache: nothing changed, nothing rebuilt.
void BM_DrawPass_Cached(benchmark::State& state) {
    Ui();
    const u64 draws = s_drawMessages, models = s_modelsMade;
    for (auto _ : state) {
        TestUi::Draw();
        TestUi::EndFrame(&state);
    }
    Count(state, draws, models);
}

// One window changes its content each pass.
void BM_DrawPass_OneWindowChanged(benchmark::State& state) {
    Ui();
    Frame* window = FrameFromId(FrameGetChild(0, 1));
    const u64 draws = s_drawMessages, models = s_modelsMade;
    for (auto _ : state) {
        window->content.InvalidateTree();
        TestUi::Draw();
        TestUi::EndFrame(&state);
    }
    Count(state, draws, models);
}

// The baseline: every frame redraws its content every pass.
void BM_DrawPass_RebuildAll(benchmark::State& state) {
    Ui();
    const u64 draws = s_drawMessages, models = s_modelsMade;
    for (auto _ : state) {
        FrameGetRoot()->content.InvalidateTree();
        TestUi::Draw();
        TestUi::EndFrame(&state);
    }
    Count(state, draws, models);
}

BENCHMARK(BM_LayoutPass_Steady);
BENCHMARK(BM_LayoutPass_RelayoutAll);
BENCHMARK(BM_DrawPass_Cached);
BENCHMARK(BM_DrawPass_OneWindowChanged);
BENCHMARK(BM_DrawPass_RebuildAll);

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    EventStaticInit();
    GrStaticInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
