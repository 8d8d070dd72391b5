// Loading the expanded town square as a client map (and destroying it)
// against reading its bytes: a copy of them in memory, and a read of stream
// 1 from an archive on disk as the map's file entry reads it before the load
// (in a folder under $OV_BENCH_DIR, default /tmp, removed at the end).
// The map is written with its props' models into that archive and expanded
// there once. The props' models are the model layer's fake: what is timed is
// the map core's reading of its chunks, not the model files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Tests/Engine/Map/MapPropsArchive.h"
#include "Tools/MapWrite/MapWrite.h"
#include "bench/BenchRatio.h"

namespace {

struct Town {
    std::filesystem::path folder;
    HArchive archive = nullptr;
    u32 fileId = 0;
    std::u16string name;
    std::vector<u8> bloated;
    bool ok = false;
};

Town& TheTown() {
    static Town s_town = [] {
        Town town;
        MapWriteDesc desc;
        std::string error;
        if (!MapWriteBuiltIn("TownSquare.txt", &desc, &error))
            return town;
        town.fileId = MAP_WRITE_FILE_BASE + desc.map;
        town.name = MapPropsIdName(town.fileId);
        const char* root = std::getenv("OV_BENCH_DIR");
        town.folder = std::filesystem::path(root ? root : "/tmp") / ("OvEngineMapLoadBench-" + std::to_string(getpid()));
        std::filesystem::create_directories(town.folder);
        const std::string path = (town.folder / "Ov.dat").string();
        if (!MapWriteArchive(path, town.fileId, MapWriteBuild(desc), &error))
            return town;
        std::u16string wide(path.begin(), path.end());
        town.archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        if (!town.archive)
            return town;
        FileArchiveSetDefault(town.archive);
        MapPropsScriptCollision();
        TGrowArray<u8> stripped;
        if (HFile file = FileOpenIdEx(nullptr, town.fileId, 0, FILE_OPEN_READ, nullptr)) {
            u32 bytes = 0;
            if (const void* data = FileLockData(file, &bytes)) {
                stripped.Append((const u8*)data, bytes);
                FileUnlockData(file, data);
            }
            HandleClose(file);
        }
        TGrowArray<u8> out;
        if (!stripped.Count() || !MapBloatFile(town.fileId, stripped.Count(), stripped.Ptr(), &out, nullptr, 0))
            return town;
        town.bloated.assign(out.Ptr(), out.Ptr() + out.Count());
        town.ok = true;
        return town;
    }();
    return s_town;
}

void LoadOv(benchmark::State& state) {
    Town& town = TheTown();
    if (!town.ok) {
        state.SkipWithError("the town square did not expand");
        return;
    }
    MsProgress progress;
    for (auto _ : state) {
        MsProgressInit(&progress, nullptr, 0);
        Map* map = MapDataLoad(MAP_TYPE_CLIENT, town.name.c_str(), 0, (u32)town.bloated.size(), town.bloated.data(),
                               &progress);
        if (!map) {
            state.SkipWithError("the town square did not load");
            break;
        }
        MapDataDestroy(map);
        FakeCalls().clear();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)town.bloated.size());
    state.counters["bytes"] = (double)town.bloated.size();
}

void LoadMemcpy(benchmark::State& state) {
    Town& town = TheTown();
    std::vector<u8> copy(town.bloated.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), town.bloated.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)town.bloated.size());
}

// What MapLoad does before the load: open stream 1, lock its data, copy it
// out, close.
void LoadArchive(benchmark::State& state) {
    Town& town = TheTown();
    if (!town.ok) {
        state.SkipWithError("the town square did not expand");
        return;
    }
    TGrowArray<u8> bytes;
    for (auto _ : state) {
        bytes.Clear();
        HFile file = FileOpenIdEx(nullptr, town.fileId, 1, FILE_OPEN_READ, nullptr);
        u32 count = 0;
        if (const void* data = file ? FileLockData(file, &count) : nullptr) {
            bytes.Append((const u8*)data, count);
            FileUnlockData(file, data);
        }
        HandleCloseSafe(file);
        if (bytes.Count() != town.bloated.size()) {
            state.SkipWithError("stream 1 did not read");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)town.bloated.size());
}

BENCHMARK(LoadOv)->Name("TownSquare/Ov");
BENCHMARK(LoadMemcpy)->Name("TownSquare/Memcpy");
BENCHMARK(LoadArchive)->Name("TownSquare/Archive");

}  // namespace

int main(int argc, char** argv) {
    GrStaticInit();
    const int result = BenchRatioMain(argc, argv, BenchRatioReporter({"Memcpy", "Archive"}));
    Town& town = TheTown();
    if (town.archive) {
        FileArchiveSetDefault(nullptr);
        HandleClose(town.archive);
    }
    std::error_code error;
    if (!town.folder.empty())
        std::filesystem::remove_all(town.folder, error);
    return result;
}
