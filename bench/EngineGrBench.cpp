// The device command stream: 1,000,000 small records queued on a device and
// flushed to the null back end, against appending the same bytes to a
// std::vector and handing it over the same way. Both keep their capacity
// between rounds, and both are timed after one round that grows them, as a
// device's queues reach their working size in its first frames.
// Texture upload: the full chain of a 2048 x 2048 DXT5 texture read level by
// level through the back ends' callback into ARGB 8888, as a back end that
// cannot hold DXT5 does, against libsquish decoding the same blocks.
#include <benchmark/benchmark.h>
#include <squish.h>

#include <vector>

#include "BenchRatio.h"
#include "Base/Os/OsInit.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrTexture.h"

namespace {

constexpr u32 RECORDS = 1000000;

// The null back end answers "unsupported", so a flush reports failure.
u32 RoundOv(CIGrDevice* device) {
    for (u32 i = 0; i < RECORDS; ++i)
        IGrDeviceQueueRecord(device, 2, DDI_CMD_CLEAR, DdiCmdClear{{}, DDI_CLEAR_COLOR, i});
    return IGrDeviceFlushQueues(device);
}

u32 RoundVector(std::vector<u8>* queue) {
    for (u32 i = 0; i < RECORDS; ++i) {
        const DdiCmdClear record = {{sizeof record, DDI_CMD_CLEAR}, DDI_CLEAR_COLOR, i};
        const u8* bytes = (const u8*)&record;
        queue->insert(queue->end(), bytes, bytes + sizeof record);
    }
    const u32 result = NullDdi(1, (u32)queue->size(), queue->data());
    queue->clear();
    return result == DDI_RESULT_OK;
}

void QueueOv(benchmark::State& state) {
    CIGrDevice device(DDI_INTERFACE_NULL);
    u32 accepted = RoundOv(&device);
    for (auto _ : state)
        accepted += RoundOv(&device);
    benchmark::DoNotOptimize(accepted);
    state.SetItemsProcessed((int64_t)state.iterations() * RECORDS);
}

void QueueVector(benchmark::State& state) {
    std::vector<u8> queue;
    u32 accepted = RoundVector(&queue);
    for (auto _ : state)
        accepted += RoundVector(&queue);
    benchmark::DoNotOptimize(accepted);
    state.SetItemsProcessed((int64_t)state.iterations() * RECORDS);
}

constexpr u32 TEXTURE_SIDE = 2048;

// A DXT5 chain of noise blocks: every block decodes, none is uniform.
struct Dxt5Chain {
    Dxt5Chain() {
        levels = ImgCalcLevelCount(dims);
        bits = ImgMemAlloc(GR_FORMAT_DXT5, dims, levels, nullptr);
        CRandom random;
        random.Seed(5);
        for (u32 level = 0; level < levels; ++level) {
            const u32 bytes = ImgCalcFormatLevelSize(GR_FORMAT_DXT5, dims, level);
            for (u32 i = 0; i < bytes; ++i)
                bits[level][i] = (u8)(random.Get() >> 7);
        }
    }
    ~Dxt5Chain() { MemFree(bits); }
    Dxt5Chain(const Dxt5Chain&) = delete;
    Dxt5Chain& operator=(const Dxt5Chain&) = delete;

    ImgDims dims = {TEXTURE_SIDE, TEXTURE_SIDE};
    u32 levels = 0;
    ImgBits bits = nullptr;
};

const Dxt5Chain& Chain() {
    static const Dxt5Chain s_chain;
    return s_chain;
}

void UploadOv(benchmark::State& state) {
    const Dxt5Chain& chain = Chain();
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const u32 dims[2] = {chain.dims.x, chain.dims.y};
    HGrTexture texture = GrTextureCreate(chain.bits, GR_FORMAT_DXT5, dims, chain.levels, 0);
    const u32 id = IGrTextureGetId(IGrTextureResolve(texture, "texture"));
    const GrDdiCallbacks* callbacks = IGrDdiCallbacks();
    std::vector<u32> dest((std::size_t)TEXTURE_SIDE * TEXTURE_SIDE);
    for (auto _ : state) {
        for (u32 level = 0; level < chain.levels; ++level) {
            const ImgDims d = {std::max(TEXTURE_SIDE >> level, 1u), std::max(TEXTURE_SIDE >> level, 1u)};
            callbacks->TextureBlt(id, dest.data(), GR_FORMAT_ARGB8888, d.x * 4, level);
        }
        benchmark::DoNotOptimize(dest.data());
    }
    HandleClose(texture);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    state.SetBytesProcessed((int64_t)state.iterations() * TEXTURE_SIDE * TEXTURE_SIDE * 4 * 4 / 3);
}

void UploadSquish(benchmark::State& state) {
    const Dxt5Chain& chain = Chain();
    std::vector<u32> dest((std::size_t)TEXTURE_SIDE * TEXTURE_SIDE);
    for (auto _ : state) {
        for (u32 level = 0; level < chain.levels; ++level) {
            const u32 side = std::max(TEXTURE_SIDE >> level, 1u);
            squish::DecompressImage((squish::u8*)dest.data(), (int)side, (int)side, chain.bits[level], squish::kDxt5);
        }
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * TEXTURE_SIDE * TEXTURE_SIDE * 4 * 4 / 3);
}

}  // namespace

int main(int argc, char** argv) {
    ImgStaticInit();
    benchmark::RegisterBenchmark("Queue1M/Ov", QueueOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queue1M/vector", QueueVector)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Dxt5Upload2048/Ov", UploadOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Dxt5Upload2048/squish", UploadSquish)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"vector", "squish"}));
}
