// The chat filter: 100,000 chat lines cleaned with a player's file of 1,000
// phrases, against a plain strcasestr loop over the same phrases and lines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Ov/Chat/Chat.h"

namespace {

// Times the same chat lines through ChatFilterApply and through a strcasestr loop. Data builds one
// set of phrases and lines that the rest reads, and main has WriteFilterFile put those phrases in
// the player's file before either benchmark runs, so both work from the same list. The filter
// rewrites UTF-16 text in place, while the loop only counts matches in the narrow lines.
constexpr u32 LINES = 100000;
constexpr u32 RULES = 1000;

struct Set {
    std::vector<std::string> phrases;
    std::vector<std::string> lines;
    std::vector<std::u16string> wideLines;
};

std::string Word(std::mt19937& random, u32 minChars, u32 maxChars) {
    std::string word;
    // Both bounds are included: Word(random, 4, 9) takes 4 + random() % 6, so 4 to 9 letters.
    // maxChars must not be below minChars, and Data needs at least one letter because it writes to
    // word[0].
    const u32 chars = minChars + random() % (maxChars - minChars + 1);
    for (u32 i = 0; i < chars; ++i)
        word += (char)('a' + random() % 26);
    return word;
}

// Phrases of 4 to 9 letters, every tenth a whole word; lines of 6 to 14 words
// of 1 to 8 letters with a capital here and there, one line in 20 holding a
// phrase.
const Set& Data() {
    static const Set s_set = [] {
        // The fixed seed gives the same set on every run. main makes the first call, so building
        // it stays out of the timed loops.
        std::mt19937 random(11);
        Set set;
        for (u32 i = 0; i < RULES; ++i)
            set.phrases.push_back(Word(random, 4, 9));
        for (u32 i = 0; i < LINES; ++i) {
            std::string line;
            const u32 words = 6 + random() % 9;
            for (u32 w = 0; w < words; ++w) {
                std::string word = Word(random, 1, 8);
                if (random() % 7 == 0)
                    word[0] = (char)(word[0] - 'a' + 'A');
                line += (w ? " " : "") + word;
            }
            if (random() % 20 == 0)
                line += " " + set.phrases[random() % RULES] + "!";
            set.lines.push_back(line);
            set.wideLines.emplace_back(line.begin(), line.end());
        }
        return set;
    }();
    return s_set;
}

// The player's file in a data folder of the benchmark's own.
void WriteFilterFile(const Set& set) {
    std::string dir = (std::filesystem::temp_directory_path() / "ovchatbenchXXXXXX").string();
    if (!mkdtemp(dir.data()))
        std::abort();
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::filesystem::create_directories(std::filesystem::path(dir) / "Orvane");
    std::ofstream file(std::filesystem::path(dir) / "Orvane" / "ChatFilter.ini", std::ios::binary);
    file << "[ChatFilter]\n";
    // i % 10 is 0 for phrases 0, 10, 20 and so on, so 100 of the 1,000 get Word.
    for (u32 i = 0; i < set.phrases.size(); ++i)
        file << set.phrases[i] << (i % 10 ? " = Censor\n" : " = Censor, Word\n");
}

void FilterOv(benchmark::State& state) {
    const Set& set = Data();
    std::u16string text;
    for (auto _ : state) {
        u32 changed = 0;
        for (const std::u16string& line : set.wideLines) {
            // The filter changes text in place, so each line needs a fresh copy; the strcasestr
            // loop copies too, so both times include one.
            text = line;
            ChatFilterApply(text.data(), 0);
            changed += text != line;
        }
        benchmark::DoNotOptimize(changed);
        // An error also keeps this run out of the ratios, since the reporter passes over failed
        // runs.
        if (!changed)
            state.SkipWithError("no line was censored");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * LINES);
}

void FilterStrcasestr(benchmark::State& state) {
    const Set& set = Data();
    std::string text;
    for (auto _ : state) {
        u32 found = 0;
        for (const std::string& line : set.lines) {
            text = line;
            // There is no early exit: an iteration makes 100 million searches, and a line holding
            // two of the phrases counts twice.
            for (const std::string& phrase : set.phrases)
                found += strcasestr(text.c_str(), phrase.c_str()) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * LINES);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    WriteFilterFile(Data());
    benchmark::RegisterBenchmark("ChatFilter/Ov", FilterOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ChatFilter/strcasestr", FilterStrcasestr)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"strcasestr"}));
}
