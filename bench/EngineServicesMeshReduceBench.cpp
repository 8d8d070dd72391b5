// Mesh reduction of a 100,000-triangle terrain patch (251 x 201 vertices,
// rolling hills with a little roughness) to a tenth of its triangles, against
// meshoptimizer's meshopt_simplify on the same positions. Ours is timed as a
// caller runs it: adjacency, then the reduction. Two ways of asking: by a
// triangle count, and by an error bound that each side's own error measure
// sets so that about the same tenth is left. The adjacency is also timed alone.
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Engine/Services/Services.h"

namespace {

constexpr u32 kColumns = 251, kRows = 201;  // 250 x 200 quads, two triangles each
constexpr u32 kTriangles = (kColumns - 1) * (kRows - 1) * 2;
constexpr u32 kTarget = kTriangles / 10;
constexpr float kWeld = 0.001f;
constexpr float kBorderWeight = 100.0f, kSeamWeight = 100.0f;
// meshoptimizer's error is relative to the mesh's extent; 1 never stops a
// count target early.
constexpr float kMeshoptNoErrorLimit = 1.0f;

struct Terrain {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<u16> indices;
    std::vector<unsigned> indices32;

    Terrain() {
        u32 hash = 12345;
        for (u32 r = 0; r < kRows; ++r)
            for (u32 c = 0; c < kColumns; ++c) {
                hash = hash * 1664525u + 1013904223u;
                const float x = (float)c, y = (float)r;
                const float rough = (float)(hash >> 8) / (float)(1u << 24) * 0.05f;
                const float z = 6.0f * std::sin(x * 0.031f) * std::cos(y * 0.027f) + 2.0f * std::sin(x * 0.11f + y * 0.07f) +
                                rough;
                positions.insert(positions.end(), {x, y, z});
            }
        for (u32 r = 0; r + 1 < kRows; ++r)
            for (u32 c = 0; c + 1 < kColumns; ++c) {
                const u16 a = (u16)(r * kColumns + c), b = (u16)(a + 1), d = (u16)(a + kColumns), e = (u16)(d + 1);
                indices.insert(indices.end(), {a, b, e, a, e, d});
            }
        indices32.assign(indices.begin(), indices.end());
    }

    // Triangles left.
    size_t ReduceOv(float limit, bool byCount) const {
        const MeshReduceVertices layout{12, 0, kColumns * kRows, positions.data()};
        MeshAdjacency adj;
        TGrowArray<u16> out;
        MeshReduceBuildAdjacency(12, kColumns * kRows, positions.data(), (u32)indices.size(), indices.data(), kWeld,
                                 &adj);
        if (byCount)
            MeshReduceByCount(layout, (u32)indices.size(), indices.data(), 0, nullptr, &adj, kTarget, kBorderWeight,
                              kSeamWeight, &out);
        else
            MeshReduceToError(layout, (u32)indices.size(), indices.data(), 0, nullptr, &adj, limit, kBorderWeight,
                              kSeamWeight, &out);
        benchmark::DoNotOptimize(out.Ptr());
        return out.Count() / 3;
    }
    size_t ReduceMeshopt(float limit, bool byCount) const {
        std::vector<unsigned> out(indices32.size());
        const size_t n = meshopt_simplify(out.data(), indices32.data(), indices32.size(), positions.data(),
                                          kColumns * kRows, 12, byCount ? kTarget * 3 : 0,
                                          byCount ? kMeshoptNoErrorLimit : limit, 0, nullptr);
        benchmark::DoNotOptimize(out.data());
        return n / 3;
    }

    // The error bound that leaves kTarget triangles, within a few percent.
    float Bisect(size_t (Terrain::*reduce)(float, bool) const) const {
        float lo = 0, hi = 1;
        while ((this->*reduce)(hi, false) > kTarget)
            hi *= 4;
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            const size_t left = (this->*reduce)(mid, false);
            if (left > kTarget * 105 / 100)
                lo = mid;
            else if (left < kTarget * 95 / 100)
                hi = mid;
            else
                return mid;
        }
        return hi;
    }
};

const Terrain& GetTerrain() {
    static const Terrain s_terrain;
    return s_terrain;
}

void Run(benchmark::State& state, size_t (Terrain::*reduce)(float, bool) const, bool byCount) {
    const Terrain& t = GetTerrain();
    // Found once for each side: the benchmark library calls this several times.
    static const float s_ovLimit = t.Bisect(&Terrain::ReduceOv);
    static const float s_meshoptLimit = t.Bisect(&Terrain::ReduceMeshopt);
    const float limit = byCount ? 0.0f : reduce == &Terrain::ReduceOv ? s_ovLimit : s_meshoptLimit;
    size_t left = 0;
    for (auto _ : state)
        left = (t.*reduce)(limit, byCount);
    state.counters["triangles"] = (double)left;
}

// The adjacency alone, which ours needs before either reduction (no pair).
void BM_AdjacencyOv(benchmark::State& state) {
    const Terrain& t = GetTerrain();
    for (auto _ : state) {
        MeshAdjacency adj;
        MeshReduceBuildAdjacency(12, kColumns * kRows, t.positions.data(), (u32)t.indices.size(), t.indices.data(),
                                 kWeld, &adj);
        benchmark::DoNotOptimize(adj.byIndex.Ptr());
    }
}

void BM_ByCountOv(benchmark::State& state) { Run(state, &Terrain::ReduceOv, true); }
void BM_ByCountMeshopt(benchmark::State& state) { Run(state, &Terrain::ReduceMeshopt, true); }
void BM_ToErrorOv(benchmark::State& state) { Run(state, &Terrain::ReduceOv, false); }
void BM_ToErrorMeshopt(benchmark::State& state) { Run(state, &Terrain::ReduceMeshopt, false); }

BENCHMARK(BM_AdjacencyOv)->Name("MeshAdjacency100k/Ov")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByCountOv)->Name("MeshReduce100kByCount/Ov")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByCountMeshopt)->Name("MeshReduce100kByCount/meshopt")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToErrorOv)->Name("MeshReduce100kToError/Ov")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToErrorMeshopt)->Name("MeshReduce100kToError/meshopt")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    return BenchRatioMain(argc, argv, BenchRatioReporter({"meshopt"}));
}
