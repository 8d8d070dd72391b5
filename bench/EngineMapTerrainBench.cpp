// Height decoding: the terrain's height stream of the town square and of a
// 512 x 512-cell hilly terrain, as the map writer encodes them, against
// zlib's uncompress of a deflated copy (level 9) of the same heights as
// raw floats in the same chunk order. Both yield the 4-byte floats.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteTerrain.h"

namespace {

// One terrain in both encodings, with raw as the size in bytes of the decoded heights. Both
// decoders must produce that many.
struct Case {
    std::string name;
    u32 dims[2];
    std::vector<u8> stream;    // the height stream alone
    std::vector<u8> deflated;  // the decoded heights, deflated
    size_t raw = 0;
};
// Filled completely before any benchmark is registered: the runs keep pointers to the elements,
// which growth of the vector would invalidate.
std::vector<Case> s_cases;

MapTerrainDesc Hills(u32 side) {
    MapTerrainDesc d;
    d.dims[0] = d.dims[1] = side;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0, 1);
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x)
            d.heights.push_back(std::round(-300 - 600 * (1 + std::sin((float)x * 0.05f) * std::cos((float)y * 0.07f)) -
                                           200 * std::sin((float)(x + 2 * y) * 0.013f) + 4 * unit(rng)));
    d.tileMap.assign((size_t)side * side, 0);
    d.tileBytes = {0};
    d.tileIds = {0};
    return d;
}

bool Add(const std::string& name, const MapTerrainDesc& d) {
    Case c{name, {d.dims[0], d.dims[1]}, {}, {}, 0};
    const std::vector<u8> stripped = MapTerrainEncode(d, nullptr);
    if (stripped.size() < 19)
        return false;
    // The stream runs from after the packed record to where decoding stops.
    const u8* cursor = stripped.data() + 19;
    TGrowArray<u8> heights;
    // This one decode serves twice: it moves the cursor to the stream's end, which bounds the copy
    // below, and it yields the very bytes that zlib is given to deflate.
    if (!TrnHeightDecode(c.dims, &cursor, stripped.data() + stripped.size(), &heights))
        return false;
    c.stream.assign(stripped.data() + 19, cursor);
    c.raw = heights.Count();
    // compress2 takes the buffer's capacity in size and writes back the length used, so the buffer
    // starts at the worst case and is cut down afterwards.
    uLongf size = compressBound((uLong)c.raw);
    c.deflated.resize(size);
    if (compress2(c.deflated.data(), &size, heights.Ptr(), (uLong)c.raw, 9) != Z_OK)
        return false;
    c.deflated.resize(size);
    std::printf("%s: %zu bytes of heights, %zu in the height stream, %zu deflated\n", name.c_str(), c.raw,
                c.stream.size(), c.deflated.size());
    s_cases.push_back(std::move(c));
    return true;
}

void RunDecode(benchmark::State& state, const Case* c) {
    TGrowArray<u8> out;
    for (auto _ : state) {
        out.SetCount(0);
        // Decoding advances the cursor, so each pass starts again from the front of the stream.
        const u8* cursor = c->stream.data();
        benchmark::DoNotOptimize(TrnHeightDecode(c->dims, &cursor, c->stream.data() + c->stream.size(), &out));
        benchmark::ClobberMemory();
    }
    // Counts decoded bytes, as RunInflate does, so the two rates compare directly although their
    // inputs differ in size.
    state.SetBytesProcessed((i64)state.iterations() * (i64)c->raw);
}

void RunInflate(benchmark::State& state, const Case* c) {
    std::vector<u8> out(c->raw);
    for (auto _ : state) {
        // uncompress overwrites size with the length it produced, so the capacity is set anew for
        // each pass.
        uLongf size = (uLongf)out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &size, c->deflated.data(), (uLong)c->deflated.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((i64)state.iterations() * (i64)c->raw);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MapTerrainScene scene;
    MapTerrainDesc town;
    std::string error;
    // Each step needs the one before it, and the first failure ends the chain. Both cases are
    // added here, before the loop below takes their addresses.
    if (!MapTerrainSceneFromText(MapWriteBuiltInText("TownSquare.txt"), &scene, &error) ||
        !MapTerrainBuild(scene, &town, &error) || !Add("TownSquare", town) || !Add("Hills512", Hills(512))) {
        std::fprintf(stderr, "the heights could not be encoded: %s\n", error.c_str());
        return 1;
    }
    // The reference matters: &c has to point at the stored case, not at a loop copy that is gone
    // when the benchmarks run.
    for (const Case& c : s_cases) {
        benchmark::RegisterBenchmark(("HeightDecode" + c.name + "/Ov").c_str(), RunDecode, &c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("HeightDecode" + c.name + "/zlib").c_str(), RunInflate, &c)
            ->Unit(benchmark::kMicrosecond);
    }
    BenchRatioReporter reporter({"zlib"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, since the reporter gets its results from it.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
