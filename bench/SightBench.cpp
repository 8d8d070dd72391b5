// Line-of-sight queries through the k-d tree of placements, against a clip
// of every placement (the same solid tests, without the tree), at 1,000 and
// 10,000 placements of walls, boxes and two-solid models over a 6 x 6-chunk
// map. Segments of 200 to 3,000 units at head height, as the sound layer's
// occlusion casts them, and swept spheres of radius 30.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Tests/Engine/Map/Sight/SightScene.h"

namespace {

// Times the same line-of-sight queries two ways over randomly placed models. A scene is built on
// the first request for its placement count and then kept, so the tree runs and the brute-force
// runs of one size share both the placements and the query list. One template holds the timed
// loop; its flag picks the query function and its argument the radius.
const MapParams kMap = {-9216, -9216, 9216, 9216, 0, {}};
constexpr u32 kQueries = 1024;
// Shares at least one bit with each of the values 12, 8 and 4 given to the solids below.
constexpr u32 kMask = 0x1C;

struct Scene {
    SightData* sight = nullptr;
    std::vector<std::array<float, 6>> queries;
};

// Callers fetch the scene before their timed loop, so the build stays out of the measurement. The
// map owns the scenes through pointers, and a returned reference stays good when another count is
// added.
Scene& GetScene(u32 count) {
    static std::map<u32, std::unique_ptr<Scene>> s_scenes;
    std::unique_ptr<Scene>& scene = s_scenes[count];
    if (scene)
        return *scene;
    scene = std::make_unique<Scene>();
    SightScriptModel(u"box", {{12, SightBoxPlanes(-50, 50, -50, 50, -100, 0)}});
    SightScriptModel(u"wall", {{8, SightBoxPlanes(-200, 200, -10, 10, -300, 0)}});
    SightScriptModel(u"pair", {{4, SightBoxPlanes(-60, 0, -30, 30, -80, 0)},
                               {8, SightBoxPlanes(0, 60, -30, 30, -120, 0)}});
    // Seeded by the count, and drawn from first for placements, then for queries: an extra draw in
    // the first loop changes every query too.
    std::mt19937 rng(count);
    std::uniform_real_distribution<float> coord(-9000, 9000), unit(0, 1);
    const wchar* names[] = {u"box", u"wall", u"pair"};
    std::vector<SightSource> sources;
    for (u32 i = 0; i < count; ++i)
        sources.push_back(SightPlace(names[i % 3], coord(rng), coord(rng), unit(rng) * 360, 0.5f + unit(rng)));
    const std::vector<u8> chunk = SightBuild(sources, kMap);
    scene->sight = SightImportBytes(chunk);
    for (u32 q = 0; q < kQueries; ++q) {
        const float x = coord(rng), y = coord(rng), length = 200 + unit(rng) * 2800, a = unit(rng) * 6.2831853f;
        // The two ends get separate heights between -60 and -180, so most segments slope.
        scene->queries.push_back({x, y, -60 - unit(rng) * 120, x + length * std::cos(a), y + length * std::sin(a),
                                  -60 - unit(rng) * 120});
    }
    return *scene;
}

template <bool Tree>
void RunQueries(benchmark::State& state, float radius) {
    Scene& scene = GetScene((u32)state.range(0));
    u32 i = 0, blocked = 0, runs = 0;
    for (auto _ : state) {
        const std::array<float, 6>& q = scene.queries[i];
        // Reset for each query, so no result carries over from the one before.
        float fraction = 1;
        blocked += Tree ? SightQuery(scene.sight, &q[0], &q[3], kMask, &fraction, radius)
                        : SightBruteQuery(scene.sight, &q[0], &q[3], kMask, &fraction, radius);
        benchmark::DoNotOptimize(fraction);
        // Wraps from 1023 to 0, since a run may need more iterations than there are queries.
        i = (i + 1) % kQueries;
        ++runs;
    }
    // The mean result per query; the guard avoids dividing by zero when the loop never ran.
    state.counters["blocked"] = (double)blocked / (double)(runs ? runs : 1);
}

void BM_SegmentTree(benchmark::State& state) {
    RunQueries<true>(state, 0);
}
void BM_SegmentEvery(benchmark::State& state) {
    RunQueries<false>(state, 0);
}
void BM_SphereTree(benchmark::State& state) {
    RunQueries<true>(state, 30);
}
void BM_SphereEvery(benchmark::State& state) {
    RunQueries<false>(state, 30);
}

BENCHMARK(BM_SegmentTree)->Name("SightSegment/Ov")->Arg(1000)->Arg(10000);
BENCHMARK(BM_SegmentEvery)->Name("SightSegment/Every")->Arg(1000)->Arg(10000);
BENCHMARK(BM_SphereTree)->Name("SightSphere/Ov")->Arg(1000)->Arg(10000);
BENCHMARK(BM_SphereEvery)->Name("SightSphere/Every")->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    // Comes before the benchmarks, which build their scenes when first run.
    BaseStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Every"}));
}
