// Neighbour candidates of 2,000 walkers on a 40,960-unit map: the union of
// the cells of each walker's rectangle in the cell grid, against a plain scan
// of every agent whose rectangle meets it, which gives the same candidates.
// The run checks that both give the same sets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Agent/Private/AgentInternal.h"

namespace {

// Places a repeatable crowd of agents and times finding each one's neighbours in two ways: a bit
// set filled from the cell grid, and a list filled by testing every walker's cell rectangle. main
// creates the agents and keeps raw pointers to them in s_walkers, which both searches go through,
// so the agents must outlive the benchmarks. Before timing, main compares the two results walker
// by walker, and any difference makes the exit code 1.
constexpr u32 WALKERS = 2000;
constexpr float MAP = 40960;

std::vector<CAgent*> s_walkers;

void Factory(AgentId, u32, u32, AgentNotifyFunc* notify, void** object, float*, u32*) {
    *notify = [](const AgentNotifyRecord&) {};
    *object = nullptr;
}

bool Meets(const AgentCellRect& a, const AgentCellRect& b) {
    // Strict comparisons leave out rectangles that only touch: x ranges 0 to 4 and 4 to 8 do not
    // meet, as 4 < 4 is false.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The ids in the walker's watching rectangle, through the grid.
u32 GridCandidates(const CAgent* walker, CBitArray* set) {
    const AgentGrid& grid = AgentContextGet()->world[WORLD_SYNC].grid;
    AgentMapQuery(&grid, set, 0, walker->m_cellRect[1]);
    u32 count = 0;
    // Each step resumes one bit past the last id. After id 37, next is 38: word 1 with the mask's
    // low 6 bits clear, so 32 to 37 are not found again. After id 31 it is word 1 with a full
    // mask. A negative id ends the walk.
    for (int id = set->FindFirstSet(0); id >= 0;) {
        ++count;
        const u32 next = (u32)id + 1;
        id = set->FindFirstSet(next / 32, 0xFFFFFFFFu << (next % 32));
    }
    return count;
}

// The same ids by a scan of every agent.
u32 ScanCandidates(const CAgent* walker, std::vector<AgentId>* out) {
    out->clear();
    // The walker itself is not skipped, so it can be among its own candidates.
    for (const CAgent* other : s_walkers)
        if (Meets(other->m_cellRect[0], walker->m_cellRect[1]))
            out->push_back(other->id);
    return (u32)out->size();
}

void RunGrid(benchmark::State& state) {
    CBitArray set;
    for (auto _ : state)
        for (const CAgent* walker : s_walkers)
            benchmark::DoNotOptimize(GridCandidates(walker, &set));
    state.SetItemsProcessed((i64)state.iterations() * WALKERS);
}

void RunScan(benchmark::State& state) {
    std::vector<AgentId> ids;
    // Room for every walker up front keeps allocation out of the timed loop, as clear leaves the
    // capacity alone.
    ids.reserve(WALKERS);
    for (auto _ : state)
        for (const CAgent* walker : s_walkers)
            benchmark::DoNotOptimize(ScanCandidates(walker, &ids));
    state.SetItemsProcessed((i64)state.iterations() * WALKERS);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    AgentContextStaticInit();
    AgentRegisterDef(OV_AGENTDEF_CHAR, Factory);
    AgentSetWorldDims({0, 0, MAP, MAP});
    TimerQueueSetTime(WORLD_SYNC, 1000);
    TimerQueueSetTime(WORLD_ASYNC, 1000);
    u32 seed = 17;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give a float from 0 up to but not including 1, so the points
        // stay below MAP.
        return (float)(seed >> 8) / (float)(1u << 24);
    };
    for (AgentId id = 1; id <= WALKERS; ++id) {
        AgentCreateValues v = {};
        v.id = id;
        v.agentDef = OV_AGENTDEF_CHAR;
        v.flags = AGENT_FLAG_COLLIDE;
        v.point = {next() * MAP, next() * MAP, 0, 0};
        v.facingDir = {1, 0};
        v.maxSpeed = 200;
        v.moveSpeed = 1;
        v.boundingRadius = 24;
        v.targetPoint = v.segmentPoint = AGENT_INVALID_POSITION;
        if (const char* why = AgentCreateCheck(v)) {
            std::printf("walker %u refused: %s\n", id, why);
            return 1;
        }
        AgentCreate(v);
        s_walkers.push_back(AgentFind(WORLD_SYNC, id));
    }
    AgentNotifyDispatch();
    u32 mismatches = 0;
    u64 total = 0;
    CBitArray set;
    std::vector<AgentId> ids;
    for (const CAgent* walker : s_walkers) {
        total += ScanCandidates(walker, &ids);
        GridCandidates(walker, &set);
        u32 inSet = 0;
        for (AgentId id : ids)
            inSet += set.TestBit(id);
        // Equal sets need both tests. If the scan gives 3 and 7 and the grid 3, 7 and 9, both ids
        // are in the set and only the count, 3 against 2, shows the difference; a grid set of 3
        // and 9 already fails the first test.
        mismatches += inSet != ids.size() || GridCandidates(walker, &set) != ids.size();
    }
    std::printf("%u walkers, %.1f candidates each; walkers whose candidates differ from the scan's: %u\n", WALKERS,
                (double)total / WALKERS, mismatches);
    benchmark::RegisterBenchmark("Candidates/Ov", RunGrid)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Candidates/scan", RunScan)->Unit(benchmark::kMicrosecond);
    BenchRatioReporter reporter({"scan"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    AgentClearAll(1);
    return mismatches ? 1 : 0;
}
