// The environment's update over 1,000 local records spread across a map of
// 16 by 16 chunks, at a focus point that walks the map some tens of units a
// frame as a camera's does, against the plain way: weighing every record at
// the point and blending the settings of those that cover it, then the same
// frame's work on the result (the update of an environment of the global
// record alone). Ours asks the partition for the records near the point.
// Both run on the graphics front end without a device, the post-processing
// and the model fake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Environment/Environment.h"
#include "TestContext.h"
#include "Tools/MapWrite/MapWriteEnv.h"
#include "bench/BenchRatio.h"

namespace {

constexpr u32 RECORDS = 1000;
constexpr u32 FOCUS_POINTS = 8192;  // a walk: some tens of units a frame
constexpr i32 HALF_SIDE = 8 * 3072;
const MapParams RECT = {-HALF_SIDE, -HALF_SIDE, HALF_SIDE, HALF_SIDE, 0, {}};
const Vec3 VIEW = {0, 0.6f, 0.8f};

// A fixed scatter: circles of radius 300 to 800 with soft edges, each
// setting the fog and the light.
MapWriteEnvDesc Scatter() {
    MapWriteEnvDesc d;
    MapWriteEnvRecord g;
    g.fog = MapWriteEnvFog{0xB8C4D0, 6000, 36000, 0, 0};
    g.light = MapWriteEnvLight{0xC8D4E0, 0.45f, 0xFFF0D8, 0.9f};
    d.records.push_back(g);
    u32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (u32 i = 0; i < RECORDS; ++i) {
        MapWriteEnvRecord r;
        r.shape = MapWriteEnvRecord::CIRCLE;
        r.x = (i32)(next() % (2 * HALF_SIDE)) - HALF_SIDE;
        r.y = (i32)(next() % (2 * HALF_SIDE)) - HALF_SIDE;
        r.outer = 300 + next() % 500;
        r.inner = r.outer / 2;
        r.fog = MapWriteEnvFog{next() & 0xFFFFFF, 1000 + next() % 2000, 10000 + next() % 20000, 0, 0};
        r.light = MapWriteEnvLight{next() & 0xFFFFFF, 0.5f, next() & 0xFFFFFF, 0.75f};
        d.records.push_back(r);
    }
    return d;
}

std::vector<Vec3> FocusPoints() {
    std::vector<Vec3> points;
    for (u32 i = 0; i < FOCUS_POINTS; ++i) {
        const float t = (float)i / FOCUS_POINTS;
        const float reach = 0.95f * HALF_SIDE;
        points.push_back({reach * std::cos(6.2831853f * t * 3), reach * std::sin(6.2831853f * t * 5), -200});
    }
    return points;
}

void UpdateOv(benchmark::State& state) {
    const MapWriteEnvDesc desc = Scatter();
    std::vector<u32> ids;
    const std::vector<u8> chunk = MapWriteEnvChunk(desc, &ids);
    Environment* env = EnvImport(&RECT, (u32)chunk.size(), chunk.data(), nullptr, nullptr, nullptr);
    if (!env) {
        state.SkipWithError("the chunk did not import");
        return;
    }
    const std::vector<Vec3> points = FocusPoints();
    u32 at = 0;
    float sum = 0;
    for (auto _ : state) {
        EnvUpdate(env, nullptr, 0.016f, &points[at++ % FOCUS_POINTS], &VIEW);
        sum += EnvGetViewDistance(env);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["fogEnd"] = sum / (float)state.iterations();
    EnvDestroy(env);
}

// Every record weighed at the point; the covering ones' fog and light mixed
// with the global record's as the environment mixes them, then the frame's
// work on the mix.
void UpdateEvery(benchmark::State& state) {
    const MapWriteEnvDesc desc = Scatter();
    const MapWriteEnvRecord& g = desc.records[0];
    MapWriteEnvDesc globalOnly;
    globalOnly.records.push_back(g);
    std::vector<u32> ids;
    const std::vector<u8> chunk = MapWriteEnvChunk(globalOnly, &ids);
    Environment* env = EnvImport(&RECT, (u32)chunk.size(), chunk.data(), nullptr, nullptr, nullptr);
    if (!env) {
        state.SkipWithError("the chunk did not import");
        return;
    }
    const std::vector<Vec3> points = FocusPoints();
    u32 at = 0;
    float sum = 0;
    for (auto _ : state) {
        const Vec3& p = points[at++ % FOCUS_POINTS];
        float total = 0, fog[3] = {}, light[8] = {};
        for (size_t i = 1; i < desc.records.size(); ++i) {
            const MapWriteEnvRecord& r = desc.records[i];
            const float dx = p.x - (float)r.x, dy = p.y - (float)r.y;
            const float d = dx * dx + dy * dy;
            const float outerSq = (float)r.outer * (float)r.outer, innerSq = (float)r.inner * (float)r.inner;
            if (d > outerSq)
                continue;
            const float w = d < innerSq ? 1 : (outerSq - d) / (outerSq - innerSq);
            fog[0] += w * (float)r.fog->start;
            fog[1] += w * (float)r.fog->end;
            fog[2] += w * (float)(r.fog->color & 0xFF);
            for (u32 c = 0; c < 3; ++c) {
                light[c] += w * (float)((r.light->ambient >> (8 * c)) & 0xFF);
                light[4 + c] += w * (float)((r.light->sun >> (8 * c)) & 0xFF);
            }
            light[3] += w * r.light->ambientIntensity;
            light[7] += w * r.light->sunIntensity;
            total += w;
        }
        if (total < 1) {
            fog[1] += (1 - total) * (float)g.fog->end;
            total = 1;
        }
        sum += fog[1] / total;
        benchmark::DoNotOptimize(fog);
        benchmark::DoNotOptimize(light);
        EnvUpdate(env, nullptr, 0.016f, &p, &VIEW);
    }
    state.counters["fogEnd"] = sum / (float)state.iterations();
    EnvDestroy(env);
}

}  // namespace

BENCHMARK(UpdateOv)->Name("EnvUpdate/Ov")->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateEvery)->Name("EnvUpdate/EveryRecord")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    GrStaticInit();
    TestContext context(PROP_FLAG_INTERACTIVE);  // the lights' context
    // The sky's update reads the device's metrics.
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
    if (!device) {
        std::fprintf(stderr, "no null device\n");
        return 1;
    }
    const int rc = BenchRatioMain(argc, argv, BenchRatioReporter({"EveryRecord"}));
    HandleClose(device);
    return rc;
}
