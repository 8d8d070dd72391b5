// The map's visibility cast over a window of 400 by 400 blocks of rolling
// hills against ray marching from the eye to every block over the same
// height grid. Each Ov iteration recasts (the water z alternates) and
// rebuilds the five levels of both types.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Private/MapVis.h"
#include "bench/BenchRatio.h"

namespace {

// 25 by 25 chunks: the window covers the map with the camera in the middle.
constexpr float SIDE = 25.0f * CHUNK_DIMS;
constexpr float EYE_Z = -900.0f;

bool Hills(void*, u32 cx, u32 cy, float* out) {
    for (u32 j = 0; j < MAP_VIS_CHUNK_VERTS; ++j) {
        for (u32 i = 0; i < MAP_VIS_CHUNK_VERTS; ++i) {
            const float x = (float)(cx * MAP_CHUNK_SIZE + i), y = (float)(cy * MAP_CHUNK_SIZE + j);
            const float rolling = std::sin(x * 0.045f) * std::cos(y * 0.061f) + 0.5f * std::sin((x + y) * 0.13f);
            out[j * MAP_VIS_CHUNK_VERTS + i] = -700.0f - 500.0f * rolling;
        }
    }
    return true;
}

void FullView(void*, const int rows[2], GrCullSpan* spans) {
    for (int i = 0; i < rows[1] - rows[0]; ++i)
        spans[i] = {-100000, 100000};
}

void Setup() {
    MapVisReset();
    const MapVisSource source = {{-SIDE / 2, -SIDE / 2, SIDE / 2, SIDE / 2}, nullptr, Hills, FullView, nullptr};
    MapVisSetSource(&source);
    u32 changed, water;
    MapVisCompute(0, 0, EYE_Z, 0, &changed, &water);
}

u32 CountVisible() {
    const u32* term;
    u32 count = 0;
    for (const u32* word = MapVisGetLevel(MAP_VIS_GROUND, 0, &term); word != term; ++word)
        count += (u32)__builtin_popcount(*word);
    return count;
}

void ComputeOv(benchmark::State& state) {
    Setup();
    u32 changed = 0, water = 0, casts = 0, round = 0;
    for (auto _ : state) {
        MapVisCompute(0, 0, EYE_Z, (++round & 1) ? 1.0f : 0.0f, &changed, &water);
        casts += changed;
    }
    if (casts != state.iterations())
        state.SkipWithError("an iteration did not cast");
    state.counters["visible"] = CountVisible();
}

// For every block, a line from the eye to the block's top, stepped one block
// at a time along its major axis: hidden when a block on the way rises above
// it.
void ComputeMarch(benchmark::State& state) {
    Setup();
    const MapVisHeight* grid = MapVisGetHeightGrid();
    const int camX = 200, camY = 200;  // the camera's block for a camera at the map's middle
    const float h0 = EYE_Z - 50;
    std::vector<u32> bits(MAP_CY * MAP_CX_DWORDS);
    u32 visible = 0;
    for (auto _ : state) {
        std::fill(bits.begin(), bits.end(), 0);
        visible = 0;
        for (int ty = 1; ty < (int)MAP_CY - 1; ++ty) {
            for (int tx = 1; tx < (int)MAP_CX - 1; ++tx) {
                const MapVisHeight& target = grid[ty * MAP_VIS_GRID_CX + tx];
                const int dx = tx - camX, dy = ty - camY;
                const int steps = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
                bool hidden = false;
                for (int k = 1; k < steps && !hidden; ++k) {
                    const float t = (float)k / (float)steps;
                    const int x = (int)std::lround((float)camX + t * (float)dx);
                    const int y = (int)std::lround((float)camY + t * (float)dy);
                    hidden = grid[y * MAP_VIS_GRID_CX + x].bottom < h0 + (target.top - h0) * t;
                }
                if (!hidden) {
                    bits[ty * MAP_CX_DWORDS + (tx >> 5)] |= 1u << (tx & 31);
                    ++visible;
                }
            }
        }
        benchmark::DoNotOptimize(bits.data());
    }
    state.counters["visible"] = visible;
}

}  // namespace

BENCHMARK(ComputeOv)->Name("MapVisCompute/Ov")->Unit(benchmark::kMillisecond);
BENCHMARK(ComputeMarch)->Name("MapVisCompute/March")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    BaseStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"March"}));
}
