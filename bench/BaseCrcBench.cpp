// CRC-32: ours against zlib's on the same buffers.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "Base/Rtl/RtlCrc.h"
#include "BaseRuntimeBench.h"

namespace {
std::vector<u8> Buffer(size_t bytes) {
    std::vector<u8> data(bytes);
    u32 x = 12345;
    for (auto& b : data) {
        x = x * 1664525 + 1013904223;
        b = (u8)(x >> 24);
    }
    return data;
}

void BM_CrcCompute(benchmark::State& state) {
    const auto data = Buffer((size_t)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CrcCompute(0, data.data(), data.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}

void BM_ZlibCrc32(benchmark::State& state) {
    const auto data = Buffer((size_t)state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, data.data(), (uInt)data.size()));
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
}
}  // namespace

void CrcBenchRegister() {
    for (const int64_t size : {64, 4096, 1 << 20}) {
        benchmark::RegisterBenchmark("Crc32/Ov", BM_CrcCompute)->Arg(size);
        benchmark::RegisterBenchmark("Crc32/zlib", BM_ZlibCrc32)->Arg(size);
    }
}
