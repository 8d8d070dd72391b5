// Expansion of the writer's packed character (levels of detail off) into its
// expanded and collision files in an in-memory archive, against zlib's
// uncompress of a deflated copy of the expanded file it yields. The same
// expansion with the levels of detail on is run apart, to show the mesh
// reduction's share. Before the runs the expanded file is checked to be the
// one the runs produce, and the inflated copy to equal it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "BenchRatio.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Fakes/FakeArchive.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

// Every expansion writes under this one id, so Make must read a result back before it expands
// another file.
constexpr u32 FILE_ID = 0x2345;

struct Setup {
    PropContext* prop = nullptr;
    HArchive archive = nullptr;
    // packed has the levels of detail off and packedWithLevels has them on. expanded is what
    // packed yields, and deflated is its zlib copy.
    std::vector<u8> packed, packedWithLevels, expanded, deflated;

    // Prepares the inputs and proves each path once before it is timed. It may return false
    // halfway, leaving later members null or empty, which Free allows for.
    bool Make() {
        archive = FileArchiveOpen(u"/bench/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        if (!archive)
            return false;
        FileArchiveSetDefault(archive);
        prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(prop);
        // Replaces the packed geometry chunk with one written without levels of detail; the other
        // chunks stay the writer's own.
        packed = ModelWritePackedFile(ModelWriteKind::Character,
                                      {{MODEL_CHUNK_PACKED_GEOMETRY, ModelWritePackedGeometry(ModelWriteKind::Character, false)}});
        packedWithLevels = ModelWritePackedFile(ModelWriteKind::Character);
        if (!Expand(packed))
            return false;
        // The expansion leaves its result in the archive rather than returning it, so the bytes
        // are fetched from the fake's stream. This has to come before packedWithLevels is expanded
        // under the same id.
        const std::string stream = FakeArchiveData(Container(), FILE_ID, MODEL_STREAM_EXPANDED);
        expanded.assign(stream.begin(), stream.end());
        // compressBound gives the worst case, so compress2 cannot run out of room. size goes in as
        // the capacity and comes back as the bytes written, to which the buffer is then cut.
        uLongf size = compressBound((uLong)expanded.size());
        deflated.resize(size);
        if (compress2(deflated.data(), &size, expanded.data(), (uLong)expanded.size(), Z_BEST_COMPRESSION) != Z_OK)
            return false;
        deflated.resize(size);
        std::vector<u8> inflated(expanded.size());
        uLongf back = (uLongf)inflated.size();
        if (uncompress(inflated.data(), &back, deflated.data(), (uLong)deflated.size()) != Z_OK || inflated != expanded)
            return false;
        std::printf("packed %zu bytes (with levels of detail %zu), expanded %zu, deflated %zu\n", packed.size(),
                    packedWithLevels.size(), expanded.size(), deflated.size());
        // Expanded last, so that a failure shows here and not as a short time in
        // RunExpandWithLevels.
        return Expand(packedWithLevels);
    }

    ExeFileArchive* Container() { return (ExeFileArchive*)FileGetContainer(archive); }

    bool Expand(const std::vector<u8>& file) {
        return MdlDecompBloat(FILE_ID, (u32)file.size(), file.data(), nullptr) != 0;
    }

    // Undoes Make in an order that never leaves a global pointing at something gone: the context
    // is unset before it is destroyed, and the default archive is cleared before its handle
    // closes. The prop test covers a Make that failed to open the archive.
    void Free() {
        if (prop) {
            PropContextSet(nullptr);
            PropContextDestroy(prop);
        }
        FileArchiveSetDefault(nullptr);
        if (archive)
            HandleClose(archive);
        FakeArchiveReset();
    }
};

Setup* s_setup;

void RunExpand(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(s_setup->Expand(s_setup->packed));
    // Counts output bytes, as RunInflate does, so the two rates compare directly.
    state.SetBytesProcessed((i64)state.iterations() * (i64)s_setup->expanded.size());
}

void RunExpandWithLevels(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(s_setup->Expand(s_setup->packedWithLevels));
    // Uses the size of the file expanded without levels, the same base as the other runs, so the
    // rates differ only as the times do.
    state.SetBytesProcessed((i64)state.iterations() * (i64)s_setup->expanded.size());
}

void RunInflate(benchmark::State& state) {
    // Allocated once outside the loop, to keep the allocation out of zlib's time.
    std::vector<u8> out(s_setup->expanded.size());
    for (auto _ : state) {
        // uncompress overwrites size with the length it produced, so the capacity is set afresh
        // each time.
        uLongf size = (uLongf)out.size();
        benchmark::DoNotOptimize(uncompress(out.data(), &size, s_setup->deflated.data(), (uLong)s_setup->deflated.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((i64)state.iterations() * (i64)s_setup->expanded.size());
}

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup setup;
    // The benchmarks reach the inputs through this pointer to a local of main, which outlives the
    // runs.
    s_setup = &setup;
    int result = 0;
    if (!setup.Make()) {
        std::fprintf(stderr, "the packed character could not be expanded and deflated\n");
        result = 1;
    } else {
        benchmark::RegisterBenchmark("ExpandCharacter/Ov", RunExpand)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("ExpandCharacter/zlib", RunInflate)->Unit(benchmark::kMicrosecond);
        // Has no zlib partner under its name; it is there to be read against ExpandCharacter/Ov.
        benchmark::RegisterBenchmark("ExpandCharacterWithLevels/Ov", RunExpandWithLevels)->Unit(benchmark::kMicrosecond);
        BenchRatioReporter reporter({"zlib"});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
    }
    // Reached after a failed Make too, so a partial setup is also released.
    setup.Free();
    benchmark::Shutdown();
    return result;
}
