// Area queries of the spatial partition (cell rectangle, cell query, gather
// of distinct objects) against a scan that tests every object's rectangle,
// at 1,000 and 10,000 objects on a 32 x 16 grid of 768-unit cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlRandom.h"
#include "BenchRatio.h"
#include "Engine/Services/Services.h"

namespace {

// Times the same area queries two ways on the same data: BM_QueryPartition narrows each query to
// cells and gathers the objects found there, while BM_QueryScan compares it with every object.
// Both take their scene from GetScene, so they walk one query list in one order. The first
// GetScene call builds both scenes before its caller's timed loop, after main has set up the base
// library.
const PartitionRect kMap = {0, 0, 24576, 12288};
constexpr u32 kChunkTiles = 8;
constexpr int kQueries = 1024;

struct Obj {
    PartitionRect rect;
    CPartition::Entry entry;
};

float Uniform(CRandom* rng, float lo, float hi) {
    return lo + (hi - lo) * rng->GetFloat();
}

// Objects of 50 to 1,500 units (props, light ranges) and queries of 200 to
// 2,000 units (model bounds), spread over the map.
PartitionRect RandomRect(CRandom* rng, float minSize, float maxSize) {
    // x and y are the centre, so a rectangle can reach past the map: centre x = 0 with w = 1500
    // gives x0 = -750.
    const float x = Uniform(rng, kMap.x0, kMap.x1), y = Uniform(rng, kMap.y0, kMap.y1);
    const float w = Uniform(rng, minSize, maxSize), h = Uniform(rng, minSize, maxSize);
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

struct Scene {
    explicit Scene(u32 objects) : count(objects), objs(new Obj[objects]) {
        CRandom rng;
        // A fixed seed gives the same scene on every run. The queries come from the same generator
        // after the objects, so the two sizes get different queries.
        rng.Seed(objects);
        // Update receives just an object's address and rectangle, so the partition must know
        // beforehand where in an Obj the entry lies.
        part.SetEntryOffset((u32)LINK_OFFSET(Obj, entry));
        part.SetQueryStamp(0);
        part.Create(&kMap, kChunkTiles);
        for (u32 i = 0; i < count; ++i) {
            objs[i].rect = RandomRect(&rng, 50, 1500);
            part.Update(&objs[i], &objs[i].rect);
        }
        for (int i = 0; i < kQueries; ++i)
            queries.push_back(RandomRect(&rng, 200, 2000));
    }
    u32 count;
    CPartition part;
    std::unique_ptr<Obj[]> objs;  // goes before the partition that holds its tags
    std::vector<PartitionRect> queries;
};

Scene& GetScene(u32 count) {
    static Scene s_small(1000), s_large(10000);
    return count == 1000 ? s_small : s_large;
}

void BM_QueryPartition(benchmark::State& state) {
    Scene& scene = GetScene((u32)state.range(0));
    TGrowArray<void*> out;
    size_t found = 0, i = 0;
    for (auto _ : state) {
        int cells[4];
        scene.part.GetCellRect(cells, &scene.queries[i]);
        scene.part.QueryCells(cells);
        // Drops the previous query's objects, so that Count() covers this query alone.
        out.SetCount(0);
        scene.part.GatherTags(&out);
        found += out.Count();
        benchmark::DoNotOptimize(out.Ptr());
        i = (i + 1) % kQueries;
    }
    state.counters["objects"] = benchmark::Counter((double)found / (double)state.iterations());
}

void BM_QueryScan(benchmark::State& state) {
    Scene& scene = GetScene((u32)state.range(0));
    TGrowArray<void*> out;
    size_t found = 0, i = 0;
    for (auto _ : state) {
        const PartitionRect& q = scene.queries[i];
        out.SetCount(0);
        for (u32 k = 0; k < scene.count; ++k) {
            const PartitionRect& r = scene.objs[k].rect;
            // Strict comparisons: rectangles that only share an edge do not overlap. An object
            // ending at x = 100 misses a query starting at 100.
            if (r.x0 < q.x1 && q.x0 < r.x1 && r.y0 < q.y1 && q.y0 < r.y1)
                out.Add(&scene.objs[k]);
        }
        found += out.Count();
        benchmark::DoNotOptimize(out.Ptr());
        i = (i + 1) % kQueries;
    }
    state.counters["objects"] = benchmark::Counter((double)found / (double)state.iterations());
}

BENCHMARK(BM_QueryPartition)->Name("PartitionQuery/Ov")->Arg(1000)->Arg(10000);
BENCHMARK(BM_QueryScan)->Name("PartitionQuery/Scan")->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Scan"}));
}
