// Building coded strings against snprintf: 1,000,000 strings, each a text id
// with a number and a name, built and strictly validated as every text
// function does, beside snprintf writing the same text with the same values.
// Scratch buffers are released every 64 strings, as a busy frame would.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchRatio.h"
#include "Engine/Text/Text.h"

namespace {

constexpr u32 STRINGS = 1000000;
constexpr u32 STRINGS_PER_FRAME = 64;

void Format1MOv(benchmark::State& state) {
    for (auto _ : state) {
        for (u32 i = 0; i < STRINGS; ++i) {
            CodedString coded =
                TextFormat(1000 + i % 4096, TEXT_PARAM_NUM1, i, TEXT_PARAM_STR1, u"Merchant", TEXT_PARAM_END);
            benchmark::DoNotOptimize(coded);
            if (i % STRINGS_PER_FRAME == STRINGS_PER_FRAME - 1)
                TextReleaseBuffers();
        }
        TextReleaseBuffers();
    }
}

void Format1MSnprintf(benchmark::State& state) {
    char text[64];
    for (auto _ : state) {
        for (u32 i = 0; i < STRINGS; ++i) {
            std::snprintf(text, sizeof(text), "Item %u costs %u, sold by %s", 1000 + i % 4096, i, "Merchant");
            benchmark::DoNotOptimize(text);
        }
    }
}

// A coded string inside another: two parts to build and validate.
void FormatNested1MOv(benchmark::State& state) {
    for (auto _ : state) {
        for (u32 i = 0; i < STRINGS; ++i) {
            CodedString inner = TextFormat(2000 + i % 512, TEXT_PARAM_NUM1, i, TEXT_PARAM_END);
            CodedString coded = TextFormat(1000 + i % 4096, TEXT_PARAM_CODED1, inner, TEXT_PARAM_END);
            benchmark::DoNotOptimize(coded);
            if (i % STRINGS_PER_FRAME == STRINGS_PER_FRAME - 1)
                TextReleaseBuffers();
        }
        TextReleaseBuffers();
    }
}

void FormatNested1MSnprintf(benchmark::State& state) {
    char inner[32];
    char text[64];
    for (auto _ : state) {
        for (u32 i = 0; i < STRINGS; ++i) {
            std::snprintf(inner, sizeof(inner), "%u coins", i);
            std::snprintf(text, sizeof(text), "Reward %u: %s", 1000 + i % 4096, inner);
            benchmark::DoNotOptimize(text);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    TextStaticInit();
    benchmark::RegisterBenchmark("Format1M/Ov", Format1MOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Format1M/Snprintf", Format1MSnprintf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FormatNested1M/Ov", FormatNested1MOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FormatNested1M/Snprintf", FormatNested1MSnprintf)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Snprintf"}));
}
