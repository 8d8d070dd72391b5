// Natural order against glibc's strverscmp: 100,000 names of the kind lists
// show (item names with counts, numbered chapters and ranks, padded ids),
// sorted with std::sort by each comparison over the same names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "Engine/Controls/CtlText.h"

namespace {

// Sorts one generated list of names with CtlTextNaturalCompare and with strverscmp. TheNames
// builds the list once, on the first call, holding every name both as UTF-16 and as narrow text,
// and each benchmark fetches it before its timed loop starts. What gets sorted is a copy of the
// pointer list, so the strings never move and the time goes mainly to comparisons.
constexpr u32 NAMES = 100000;

struct Names {
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
    std::vector<const wchar*> widePtrs;
    std::vector<const char*> narrowPtrs;
};

// A fixed linear congruential sequence: the same names on every run.
u32 Next(u32* state) {
    *state = *state * 1664525u + 1013904223u;
    // The low bits of such a sequence repeat quickly (the lowest just alternates), so they are
    // dropped before callers take a small remainder.
    return *state >> 8;
}

const Names& TheNames() {
    static Names names = [] {
        static const char* const words[] = {"Sword", "Shield", "Potion", "Scroll", "Ring", "Amulet", "Bow",
                                            "Staff", "Helm", "Boots", "Gem", "Key", "Map", "Rune"};
        Names n;
        u32 state = 12345;
        char text[96];
        for (u32 i = 0; i < NAMES; ++i) {
            const char* a = words[Next(&state) % std::size(words)];
            const char* b = words[Next(&state) % std::size(words)];
            const u32 x = Next(&state) % 2000;
            const u32 y = Next(&state) % 50;
            switch (Next(&state) % 6) {
            case 0: std::snprintf(text, sizeof(text), "%s %u", a, x); break;
            case 1: std::snprintf(text, sizeof(text), "%s of the %s %u", a, b, y); break;
            case 2: std::snprintf(text, sizeof(text), "Chapter %u part %u", y, x); break;
            // The remainder keeps the id to three digits: x = 1007 gives "007".
            case 3: std::snprintf(text, sizeof(text), "%s-%03u", a, x % 1000); break;
            case 4: std::snprintf(text, sizeof(text), "rank%u_%s", y, a); break;
            default: std::snprintf(text, sizeof(text), "%s %u.%u", a, y, x); break;
            }
            n.narrow.emplace_back(text);
            n.wide.emplace_back(n.narrow.back().begin(), n.narrow.back().end());
        }
        // Pointers are taken only once both string lists are full: a growing vector moves its
        // strings, and a short string's characters can lie inside the string object, so earlier
        // pointers would dangle.
        for (u32 i = 0; i < NAMES; ++i) {
            n.widePtrs.push_back(n.wide[i].c_str());
            n.narrowPtrs.push_back(n.narrow[i].c_str());
        }
        return n;
    }();
    return names;
}

void Sort100kOv(benchmark::State& state) {
    const Names& names = TheNames();
    for (auto _ : state) {
        // A fresh copy each time, as sorting in place would hand the next iteration an already
        // sorted list.
        std::vector<const wchar*> order = names.widePtrs;
        // The test must be < 0, not <= 0: std::sort needs equal names to compare false both ways,
        // and the list has many duplicates, since "rank%u_%s" can make only 50 * 14 = 700
        // different names.
        std::sort(order.begin(), order.end(),
                  [](const wchar* a, const wchar* b) { return CtlTextNaturalCompare(a, b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

void Sort100kStrverscmp(benchmark::State& state) {
    const Names& names = TheNames();
    for (auto _ : state) {
        std::vector<const char*> order = names.narrowPtrs;
        std::sort(order.begin(), order.end(), [](const char* a, const char* b) { return strverscmp(a, b) < 0; });
        benchmark::DoNotOptimize(order.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Sort100k/Ov", Sort100kOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Sort100k/Strverscmp", Sort100kStrverscmp)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Strverscmp"}));
}
