// Point-in-zone tests: ZnZoneContainsPoint, which walks the zone's BSP tree,
// against the plain winding-number test over every edge, on star-shaped
// zones of 100 vertices. The run checks that both give the same answers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"
#include "Tests/Engine/Map/Zones/ZnTestChunk.h"

namespace {

using zntest::Winding;

constexpr u32 ZONES = 16;
constexpr u32 VERTICES = 100;
constexpr u32 POINTS = 1024;

Zones* s_zones;
// Entry z holds the outline of set.zones[z]. The pairing rests on main creating each zone and
// pushing its polygon in the same pass.
std::vector<std::vector<Vec2>> s_polygons;
std::vector<Vec2> s_points;

void RunOv(benchmark::State& state) {
    for (auto _ : state)
        for (u32 z = 0; z < ZONES; ++z)
            for (const Vec2& p : s_points)
                benchmark::DoNotOptimize(ZnZoneContainsPoint(&s_zones->set, s_zones->set.zones[z], &p));
    // An iteration tests every point against every zone, 16 * 1024 = 16384 items.
    state.SetItemsProcessed((i64)state.iterations() * ZONES * POINTS);
}

void RunWinding(benchmark::State& state) {
    for (auto _ : state)
        for (u32 z = 0; z < ZONES; ++z)
            for (const Vec2& p : s_points)
                benchmark::DoNotOptimize(Winding(s_polygons[z], p));
    state.SetItemsProcessed((i64)state.iterations() * ZONES * POINTS);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MapParams params = {};
    params.x1 = params.y1 = 12288;
    s_zones = ZnCreateObject(&params, 0, false);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> radius(800, 3000), coord(0, 12288);
    // Radii stay below 3000 around the centre 6144, so the outlines lie between 3144 and 9144,
    // well inside the map. Points are drawn from the whole 12288 square, of which a zone covers
    // less than a fifth, so both answers occur but "outside" dominates.
    for (u32 z = 0; z < ZONES; ++z) {
        std::vector<Vec2> poly;
        for (u32 i = 0; i < VERTICES; ++i) {
            // The angle falls by 3.6 degrees a vertex: i = 25 gives -90 degrees, the point (6144,
            // 6144 - r). One radius per angle, taken in order, keeps the outline from crossing
            // itself however much r jumps.
            const float a = -6.2831853f * (float)i / VERTICES, r = radius(rng);
            poly.push_back({6144 + r * std::cos(a), 6144 + r * std::sin(a)});
        }
        ZnZoneCreate(s_zones, 0, VERTICES, poly.data(), 0, 0, ZONE_COMPUTE_COVERAGE, nullptr);
        s_polygons.push_back(poly);
    }
    for (u32 i = 0; i < POINTS; ++i)
        s_points.push_back({coord(rng), coord(rng)});
    // Counts disagreements over all 16384 pairs. The != 0 turns ZnZoneContainsPoint's result into
    // a bool first, so any nonzero value counts as inside.
    u32 mismatches = 0;
    for (u32 z = 0; z < ZONES; ++z)
        for (const Vec2& p : s_points)
            mismatches +=
                (ZnZoneContainsPoint(&s_zones->set, s_zones->set.zones[z], &p) != 0) != Winding(s_polygons[z], p);
    std::printf("%u zones of %u vertices, %u points; answers that differ from the winding number: %u\n", ZONES,
                VERTICES, POINTS, mismatches);
    benchmark::RegisterBenchmark("ContainsPoint/Ov", RunOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ContainsPoint/winding", RunWinding)->Unit(benchmark::kMicrosecond);
    BenchRatioReporter reporter({"winding"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    // Both benchmarks read s_zones, so it can go only after the runs.
    ZnDestroy(s_zones);
    return mismatches ? 1 : 0;
}
