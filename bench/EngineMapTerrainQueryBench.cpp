// Altitude under a disc: TrnQueryAltitude, which visits only the cells under
// the disc, against the brute-force way, the same disc test run over every
// triangle of the terrain, on 256 x 256 cells of rough hills. Both give the
// highest ground and the mean normal; the run checks that they agree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Map/Terrain/Private/TrnQuery.h"
#include "Engine/Map/Terrain/TrnTestTerrain.h"

namespace {

// With CHUNK_SIZE cells to a chunk side, 8 chunks make the 256 cells a side that the terrain has.
constexpr u32 CHUNKS = 8;
constexpr u32 DISCS = 64;

TrnTestTerrain* s_terrain;
// One list for each entry of RADII, under the same index. main fills them before the runs, so both
// benchmarks time the same discs.
std::vector<MathCircle> s_discs[3];
const float RADII[3] = {1, 200, 1000};

// Every triangle of the grid through the disc test, as the cells are split.
float Brute(const Terrain* t, const MathCircle& c, Vec3* normal) {
    // Highest ground means smallest z here, so the search starts from infinity and any triangle
    // under the disc replaces it.
    TrnAltitude acc = {INFINITY, {0, 0, 0}};
    int found = 0;
    // TrnTriangleTest receives the radius but no centre, so x and y are shifted to put the disc's
    // centre at the origin. z stays absolute, and bestZ needs no shift back.
    auto rel = [&](u32 x, u32 y) {
        const Vec3 p = TrnSamplePos(t, x, y);
        return Vec3{p.x - c.x, p.y - c.y, p.z};
    };
    for (u32 y = 0; y < t->dims[1]; ++y) {
        for (u32 x = 0; x < t->dims[0]; ++x) {
            // dims counts cells, so the corners at x + 1 and y + 1 reach sample dims itself, one
            // past the last cell index.
            const Vec3 tl = rel(x, y), tr = rel(x + 1, y), bl = rel(x, y + 1), br = rel(x + 1, y + 1);
            // The cell is split along the tr-bl diagonal. |= does not short-circuit, so the second
            // triangle still adds to acc after the first one has hit.
            found |= TrnTriangleTest(tl, tr, bl, c.radius, TRN_TEST_ALTITUDE | TRN_TEST_NORMAL, &acc);
            found |= TrnTriangleTest(tr, br, bl, c.radius, TRN_TEST_ALTITUDE | TRN_TEST_NORMAL, &acc);
        }
    }
    *normal = acc.normalSum;
    MathNormalizeInPlace(normal);
    // With no triangle under the disc bestZ would still be infinite, hence the 0.
    return found ? acc.bestZ : 0;
}

void RunOv(benchmark::State& state, u32 size) {
    float z;
    Vec3 n;
    for (auto _ : state) {
        for (const MathCircle& c : s_discs[size]) {
            benchmark::DoNotOptimize(TrnQueryAltitude(&s_terrain->terrain, &c, &z, &n));
            benchmark::DoNotOptimize(z);
        }
    }
    // An iteration runs all 64 discs, so an item is a single query while the reported time covers
    // 64 of them.
    state.SetItemsProcessed((i64)state.iterations() * DISCS);
}

void RunBrute(benchmark::State& state, u32 size) {
    Vec3 n;
    for (auto _ : state) {
        for (const MathCircle& c : s_discs[size])
            benchmark::DoNotOptimize(Brute(&s_terrain->terrain, c, &n));
    }
    state.SetItemsProcessed((i64)state.iterations() * DISCS);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TrnTestTerrain terrain(CHUNKS, CHUNKS);
    s_terrain = &terrain;
    // The fixed seed repeats the terrain and discs from run to run. Fill's noise and the disc
    // centres draw from this one generator, so a change in the number of noise draws also moves
    // every disc.
    std::mt19937 rng(7);
    // Centres fall anywhere up to the terrain's border, so some discs can hang over the edge.
    std::uniform_real_distribution<float> noise(-100, 100), pos(0, CHUNK_WORLD_SIZE * CHUNKS);
    terrain.Fill([&](u32 x, u32 y) { return 500 * std::sin(0.05f * x) * std::cos(0.07f * y) + noise(rng); });
    u32 mismatches = 0;
    for (u32 s = 0; s < 3; ++s) {
        for (u32 i = 0; i < DISCS; ++i) {
            const MathCircle c = {pos(rng), pos(rng), RADII[s]};
            s_discs[s].push_back(c);
            float z;
            Vec3 n, bn;
            TrnQueryAltitude(&terrain.terrain, &c, &z, &n);
            const float bz = Brute(&terrain.terrain, c, &bn);
            // The tests are joined with || into one bool, so a disc adds at most 1 however many
            // values differ.
            mismatches += std::fabs(z - bz) > 1e-3f || std::fabs(n.x - bn.x) > 1e-4f || std::fabs(n.z - bn.z) > 1e-4f;
        }
    }
    std::printf("%u discs of each radius on %u x %u cells; answers that differ from brute force: %u\n", DISCS,
                CHUNKS * CHUNK_SIZE, CHUNKS * CHUNK_SIZE, mismatches);
    for (u32 s = 0; s < 3; ++s) {
        const std::string name = "AltitudeR" + std::to_string((int)RADII[s]);
        // s is the index into s_discs, not the radius. Both names share a stem, such as
        // AltitudeR200, and differ in the suffix, of which "brute" is given to the reporter as the
        // reference.
        benchmark::RegisterBenchmark((name + "/Ov").c_str(), RunOv, s)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/brute").c_str(), RunBrute, s)->Unit(benchmark::kMicrosecond);
    }
    BenchRatioReporter reporter({"brute"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    // Mismatches do not stop the timing; they only show in the exit code.
    return mismatches ? 1 : 0;
}
