// Vertex conversion: 1,000,000 vertices of three common triples (a set moved
// by matrix 0, grouped vertices flattened through their group matrices, and
// directions packed into a tangent frame) through the registered fast path,
// the general path, and a plain loop written for that one triple. 20,000
// vertices as well, which stay in the cache: a million are mostly a measure
// of the memory's speed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Gr/Private/GrFvf.h"

namespace {

// Both the number of matrices and the bound of the random group indices; the two have to agree, or
// a vertex would index past the matrices.
constexpr u32 GROUPS = 8;

// A conversion triple: the destination format, the source format, and whether the matrices are
// applied.
struct Job {
    u32 dest;
    u32 source;
    bool transform;
};
constexpr Job MOVE = {0x105, 0x105, true};
constexpr Job FLATTEN = {0x305, 0x307, true};
constexpr Job PACK = {0x141, 0x135, false};

// Input, output and matrices of one run, built before the timing starts. The seed is fixed, so the
// fast path, the general path and the plain loop get identical data for the same job and count.
struct Data {
    Data(const Job& job, u32 vertices) : count(vertices) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        const u32 size = GrFvfGetVertexSize(job.source);
        source.resize((std::size_t)size * count);
        for (u32 i = 0; i < count; ++i) {
            u8* v = source.data() + (std::size_t)i * size;
            for (u32 at = 0; at < size; at += 4) {
                float f = value(rng);
                std::memcpy(v + at, &f, 4);
            }
            // The group index sits right after the three position floats, at byte 12. It replaces
            // the random float written there, whose bits would be a wild matrix index.
            if (job.source & GR_FVF_GROUP) {
                u32 group = (u32)(rng() % GROUPS);
                std::memcpy(v + 12, &group, 4);
            }
        }
        dest.resize((std::size_t)GrFvfGetVertexSize(job.dest) * count);
        matrices.resize(GROUPS);
        for (GrMatrix& m : matrices) {
            for (float(&row)[4] : m.m)
                for (float& f : row)
                    f = value(rng);
            m.flags = 1;
        }
    }
    u32 count;
    std::vector<u8> source;
    std::vector<u8> dest;
    std::vector<GrMatrix> matrices;
};

// Makes the compiler treat the converted vertices as read, so the writes cannot be dropped. Items
// are vertices, which gives rates that compare across the two sizes.
void Finish(benchmark::State& state, Data& data) {
    benchmark::DoNotOptimize(data.dest.data());
    benchmark::ClobberMemory();
    state.SetItemsProcessed((int64_t)state.iterations() * data.count);
}

void FastPath(benchmark::State& state, Job job) {
    Data data(job, (u32)state.range(0));
    // Looked up once outside the loop, so the time is the conversion alone. Null means that no
    // converter is registered for the triple.
    const GrFvfConverter* path = IGrFvfFindConverter(job.dest, job.source, job.transform);
    if (!path) {
        state.SkipWithError("no fast path");
        return;
    }
    // One past the last destination byte.
    u8* term = data.dest.data() + data.dest.size();
    for (auto _ : state)
        path->Convert(data.dest.data(), term, data.source.data(), data.count, data.matrices.data());
    Finish(state, data);
}

// Unlike the fast path, this one is handed both formats in each call.
void GeneralPath(benchmark::State& state, Job job) {
    Data data(job, (u32)state.range(0));
    for (auto _ : state)
        IGrFvfConvertGeneral(data.dest.data(), job.dest, data.source.data(), job.source, data.count,
                             data.matrices.data(), job.transform);
    Finish(state, data);
}

// The plain loops, one per triple.
struct V105 {
    // These structs are laid over the raw byte buffers, so their order and size have to match the
    // format: 8 floats, 32 bytes here.
    float p[3], n[3], uv[2];
};
struct V307 {
    // 44 bytes; the group word at byte 12 is what the flattened vertex loses, which leaves 40.
    float p[3];
    u32 group;
    float n[3], uv[4];
};
struct V305 {
    float p[3], n[3], uv[4];
};
struct V135 {
    float p[3], n[3], t[3], b[3], uv[2];
};
struct V141 {
    // Three directions of 12 bytes each become one word each, so 56 source bytes shrink to 32.
    float p[3];
    u32 frame[3];
    float uv[2];
};

// Treats m as three rows of four with the translation in the last column: an identity with m[3] =
// 5 takes (1, 2, 3) to (6, 2, 3). out must not be p, since later rows still read all of p.
void Point(float out[3], const float m[12], const float p[3]) {
    for (int r = 0; r < 3; ++r)
        out[r] = m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3];
}
// Leaves out the translation column, as a direction has no place. The result is not normalised, so
// a scaling matrix changes its length.
void Direction(float out[3], const float m[12], const float d[3]) {
    for (int r = 0; r < 3; ++r)
        out[r] = m[4 * r] * d[0] + m[4 * r + 1] * d[1] + m[4 * r + 2] * d[2];
}

void LoopMove(benchmark::State& state) {
    Data data(MOVE, (u32)state.range(0));
    for (auto _ : state) {
        const V105* in = (const V105*)data.source.data();
        V105* out = (V105*)data.dest.data();
        // Matrix 0 moves the whole set, so it is fetched once per pass and not per vertex.
        const float* m = &data.matrices[0].m[0][0];
        for (u32 i = 0; i < data.count; ++i) {
            Point(out[i].p, m, in[i].p);
            Direction(out[i].n, m, in[i].n);
            out[i].uv[0] = in[i].uv[0];
            out[i].uv[1] = in[i].uv[1];
        }
    }
    Finish(state, data);
}

void LoopFlatten(benchmark::State& state) {
    Data data(FLATTEN, (u32)state.range(0));
    for (auto _ : state) {
        const V307* in = (const V307*)data.source.data();
        V305* out = (V305*)data.dest.data();
        for (u32 i = 0; i < data.count; ++i) {
            // Only the low byte picks the matrix. Groups here are 0 to 7, so the mask does not
            // change them.
            const float* m = &data.matrices[in[i].group & 0xFF].m[0][0];
            Point(out[i].p, m, in[i].p);
            Direction(out[i].n, m, in[i].n);
            std::memcpy(out[i].uv, in[i].uv, sizeof out[i].uv);
        }
    }
    Finish(state, data);
}

// Leaves the matrices unused, as PACK has transform off; the directions go through the engine's
// own packing function.
void LoopPack(benchmark::State& state) {
    Data data(PACK, (u32)state.range(0));
    for (auto _ : state) {
        const V135* in = (const V135*)data.source.data();
        V141* out = (V141*)data.dest.data();
        for (u32 i = 0; i < data.count; ++i) {
            std::memcpy(out[i].p, in[i].p, sizeof out[i].p);
            out[i].frame[0] = IGrFvfPackUnit(in[i].n);
            out[i].frame[1] = IGrFvfPackUnit(in[i].t);
            out[i].frame[2] = IGrFvfPackUnit(in[i].b);
            out[i].uv[0] = in[i].uv[0];
            out[i].uv[1] = in[i].uv[1];
        }
    }
    Finish(state, data);
}

}  // namespace

int main(int argc, char** argv) {
    IGrFvfStaticInit();
    // Each loop names its job constant itself, so a row's job and loop have to be kept matching by
    // hand.
    const struct {
        const char* name;
        Job job;
        void (*loop)(benchmark::State&);
    } jobs[] = {
        {"Move105", MOVE, LoopMove},
        {"Flatten305From307", FLATTEN, LoopFlatten},
        {"Pack141From135", PACK, LoopPack},
    };
    for (const auto& j : jobs) {
        const std::string name = j.name;
        // The argument reaches the benchmark as state.range(0) and is added to its name, as in
        // Move105/Ov/20000.
        for (int64_t vertices : {1000000, 20000}) {
            benchmark::RegisterBenchmark((name + "/Ov").c_str(), FastPath, j.job)
                ->Arg(vertices)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/general").c_str(), GeneralPath, j.job)
                ->Arg(vertices)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((name + "/loop").c_str(), j.loop)->Arg(vertices)->Unit(benchmark::kMicrosecond);
        }
    }
    return BenchRatioMain(argc, argv, BenchRatioReporter({"general", "loop"}));
}
