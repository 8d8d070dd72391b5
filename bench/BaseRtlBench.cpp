// Name lookups in THash against std::unordered_map with the same hash and
// comparison, at 100,000 names, for each slot count the table may have.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/Rtl.h"

namespace {

constexpr int NAMES = 100000;

// The key is built from a bare pointer, and the link sits in the node itself, so both the node and
// its text must stay in place while the table is in use.
struct NameNode : CHashKeyStrPtrI {
    explicit NameNode(const wchar* name) : CHashKeyStrPtrI(name) {}
    THashLink<NameNode> link;
    int value = 0;
};
using NameHash = HASH_DECLARE(NameNode, CHashKeyStrPtrI, link);

struct Names {
    Names() {
        char text[32];
        for (int i = 0; i < NAMES; ++i) {
            // 1000003 is prime and greater than NAMES, so the numbers are distinct but scattered:
            // 0, 7919, 15838 and so on. The largest product, 99999 * 7919, still fits in 32 bits.
            std::snprintf(text, sizeof(text), "Model_%06d.dat", (int)((i * 7919u) % 1000003u));
            // Copying char by char widens the text to UTF-16 correctly because it is plain ASCII.
            stored.emplace_back(text, text + std::strlen(text));
            // Lookups use other buffers, in another case.
            std::snprintf(text, sizeof(text), "MODEL_%06d.DAT", (int)((i * 7919u) % 1000003u));
            queries.emplace_back(text, text + std::strlen(text));
        }
    }
    std::vector<std::u16string> stored;
    std::vector<std::u16string> queries;
};

const Names& GetNames() {
    // Built on the first call and kept until exit, so pointers from c_str() stay valid for both
    // benchmarks.
    static Names s_names;
    return s_names;
}

struct HashI {
    std::size_t operator()(const wchar* name) const { return StrHashI(name); }
};
struct EqualI {
    bool operator()(const wchar* a, const wchar* b) const { return !StrCmpI(a, b); }
};

// slots 0: left to grow by itself (up to 1024).
void BM_THashFind(benchmark::State& state) {
    const Names& names = GetNames();
    std::vector<std::unique_ptr<NameNode>> nodes;
    NameHash hash;
    // The count is set before the first Add; 0 skips the call.
    if (state.range(0))
        hash.SetSlotCount((u32)state.range(0));
    for (const std::u16string& name : names.stored) {
        nodes.push_back(std::make_unique<NameNode>(name.c_str()));
        hash.Add(nodes.back().get());
    }
    // Read after the adds, so for argument 0 it shows the size the table grew to.
    state.counters["slots"] = hash.SlotCount();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash.Find(names.queries[i].c_str()));
        if (++i == names.queries.size())
            i = 0;
    }
}
BENCHMARK(BM_THashFind)->Arg(0)->Arg(2048)->Arg(65536);

void BM_StdUnorderedMapFind(benchmark::State& state) {
    const Names& names = GetNames();
    std::unordered_map<const wchar*, int, HashI, EqualI> map;
    // The map keeps only pointers into the stored names. Queries come from other buffers, so a
    // match depends on EqualI comparing the text.
    for (const std::u16string& name : names.stored)
        map.emplace(name.c_str(), 0);
    state.counters["slots"] = (double)map.bucket_count();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(names.queries[i].c_str()));
        if (++i == names.queries.size())
            i = 0;
    }
}
BENCHMARK(BM_StdUnorderedMapFind);

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
