// The device command stream: 1,000,000 small records queued on a device and
// flushed to the null back end, against appending the same bytes to a
// std::vector and handing it over the same way. Both keep their capacity
// between rounds, and both are timed after one round that grows them, as a
// device's queues reach their working size in its first frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRatio.h"
#include "Base/Os/OsInit.h"
#include "Engine/Gr/Private/GrInt.h"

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

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::RegisterBenchmark("Queue1M/Ov", QueueOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Queue1M/vector", QueueVector)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter({"vector"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
