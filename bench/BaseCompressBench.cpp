// The program's compressor against zlib on the same mixed corpus: inflate
// against our decompression, deflate level 6 against our compression (speed
// and size), and our delta method against an edited old copy.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Base/Compress/Compress.h"
#include "BaseRuntimeBench.h"
#include "Tests/Base/Compress/CmpCorpus.h"

namespace {

constexpr u32 ITEM_BYTES = 1 << 20;

struct Entry {
    std::string name;
    CmpCorpus::Bytes data;
    CmpCorpus::Bytes old;    // edited old copy for the delta method
    CmpCorpus::Bytes ours;   // CmpCompress without old copy
    CmpCorpus::Bytes delta;  // CmpCompress with the old copy
    CmpCorpus::Bytes zlib;   // deflate level 6
};

CmpCorpus::Bytes Ours(const CmpCorpus::Bytes& data, const CmpCorpus::Bytes* old) {
    CmpCorpus::Bytes out(data.size());
    u32 outBytes = 0;
    CmpCompress(data.data(), (u32)data.size(), out.data(), &outBytes, old ? old->data() : nullptr,
                old ? (u32)old->size() : 0, 0);
    out.resize(outBytes);
    return out;
}

CmpCorpus::Bytes Deflate(const CmpCorpus::Bytes& data) {
    uLongf bytes = compressBound((uLong)data.size());
    CmpCorpus::Bytes out(bytes);
    compress2(out.data(), &bytes, data.data(), (uLong)data.size(), 6);
    out.resize(bytes);
    return out;
}

std::vector<Entry>& Corpus() {
    static std::vector<Entry> s_entries = [] {
        std::vector<Entry> entries;
        CmpCorpus::Bytes all;
        for (auto& item : CmpCorpus::Mixed(ITEM_BYTES, 1)) {
            all.insert(all.end(), item.data.begin(), item.data.end());
            entries.push_back({item.name, std::move(item.data)});
        }
        entries.push_back({"mixed", std::move(all)});
        for (Entry& e : entries) {
            e.old = CmpCorpus::Edit(e.data, 2);
            e.ours = Ours(e.data, nullptr);
            e.delta = Ours(e.data, &e.old);
            e.zlib = Deflate(e.data);
        }
        return entries;
    }();
    return s_entries;
}

void SetCounters(benchmark::State& state, const Entry& e, size_t packed) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)e.data.size());
    state.counters["ratio"] = (double)packed / (double)e.data.size();
}

void BM_CmpDecompress(benchmark::State& state, size_t item) {
    const Entry& e = Corpus()[item];
    CmpCorpus::Bytes out(e.data.size());
    for (auto _ : state) {
        bool ok = CmpDecompress(out.data(), (u32)out.size(), e.ours.data(), (u32)e.ours.size(), nullptr, 0);
        benchmark::DoNotOptimize(ok);
    }
    SetCounters(state, e, e.ours.size());
}

void BM_ZlibInflate(benchmark::State& state, size_t item) {
    const Entry& e = Corpus()[item];
    CmpCorpus::Bytes out(e.data.size());
    for (auto _ : state) {
        uLongf bytes = (uLongf)out.size();
        int rc = uncompress(out.data(), &bytes, e.zlib.data(), (uLong)e.zlib.size());
        benchmark::DoNotOptimize(rc);
    }
    SetCounters(state, e, e.zlib.size());
}

void BM_CmpDecompressDelta(benchmark::State& state, size_t item) {
    const Entry& e = Corpus()[item];
    CmpCorpus::Bytes out(e.data.size());
    for (auto _ : state) {
        bool ok = CmpDecompress(out.data(), (u32)out.size(), e.delta.data(), (u32)e.delta.size(), e.old.data(),
                                (u32)e.old.size());
        benchmark::DoNotOptimize(ok);
    }
    SetCounters(state, e, e.delta.size());
}

void BM_CmpCompress(benchmark::State& state, size_t item) {
    const Entry& e = Corpus()[item];
    CmpCorpus::Bytes out(e.data.size());
    u32 outBytes = 0;
    for (auto _ : state) {
        CmpCompress(e.data.data(), (u32)e.data.size(), out.data(), &outBytes, nullptr, 0, 0);
        benchmark::DoNotOptimize(outBytes);
    }
    SetCounters(state, e, outBytes);
}

void BM_ZlibDeflate6(benchmark::State& state, size_t item) {
    const Entry& e = Corpus()[item];
    CmpCorpus::Bytes out(compressBound((uLong)e.data.size()));
    uLongf bytes = 0;
    for (auto _ : state) {
        bytes = (uLongf)out.size();
        int rc = compress2(out.data(), &bytes, e.data.data(), (uLong)e.data.size(), 6);
        benchmark::DoNotOptimize(rc);
    }
    SetCounters(state, e, bytes);
}

void BM_CmpCompressDelta(benchmark::State& state, size_t item) {
    const Entry& e = Corpus()[item];
    CmpCorpus::Bytes out(e.data.size());
    u32 outBytes = 0;
    for (auto _ : state) {
        CmpCompress(e.data.data(), (u32)e.data.size(), out.data(), &outBytes, e.old.data(), (u32)e.old.size(), 0);
        benchmark::DoNotOptimize(outBytes);
    }
    SetCounters(state, e, outBytes);
}

}  // namespace

void CompressBenchRegister() {
    using Job = void (*)(benchmark::State&, size_t);
    const struct {
        const char* name;
        Job job;
    } jobs[] = {
        // Pairs side by side: ours, then zlib, item by item.
        {"Decompress/Ov/", BM_CmpDecompress},
        {"Decompress/zlib/", BM_ZlibInflate},
        {"DecompressDelta/Ov/", BM_CmpDecompressDelta},
        {"Compress/Ov/", BM_CmpCompress},
        {"Compress/zlib/", BM_ZlibDeflate6},
        {"CompressDelta/Ov/", BM_CmpCompressDelta},
    };
    for (size_t item = 0; item < Corpus().size(); ++item) {
        for (const auto& job : jobs) {
            benchmark::RegisterBenchmark((job.name + Corpus()[item].name).c_str(), job.job, item)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

void CompressBenchPrintSizes() {
    std::printf("%-11s %10s %12s %8s %12s %8s %12s %8s\n", "item", "bytes", "ours", "ratio", "zlib-6", "ratio",
                "ours-delta", "ratio");
    for (const Entry& e : Corpus()) {
        const double n = (double)e.data.size();
        std::printf("%-11s %10zu %12zu %8.4f %12zu %8.4f %12zu %8.4f\n", e.name.c_str(), e.data.size(),
                    e.ours.size(), (double)e.ours.size() / n, e.zlib.size(), (double)e.zlib.size() / n,
                    e.delta.size(), (double)e.delta.size() / n);
    }
}
