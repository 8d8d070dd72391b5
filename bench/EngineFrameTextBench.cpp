// Line breaking of a 20,000-word mixed Latin and CJK text: the frame text
// layout (on the font stand-in, every character half a cell wide) set
// against ICU's line-break iterator walking the same text. The layout also
// measures and places each line; ICU only finds the break opportunities.
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "Base/Os/OsInit.h"
#include "BenchRatio.h"
#include "Engine/Event/Event.h"
#include "FrTextLocal.h"

namespace {

constexpr u32 WORDS = 20000;
constexpr float WIDTH = 600;
// Tall enough for every line (taller rectangles take 1000 lines at most).
constexpr float HEIGHT = 4194300;

// A fixed mix: Latin words of 2 to 9 letters, runs of 1 to 4 ideographs and
// kana, with commas, full stops and brackets of both scripts.
const std::u16string& Text() {
    static const std::u16string s_text = [] {
        std::u16string text;
        u32 state = 12345;
        auto next = [&state](u32 range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 16) % range;
        };
        for (u32 word = 0; word < WORDS; ++word) {
            if (next(2)) {
                const u32 letters = 2 + next(8);
                for (u32 i = 0; i < letters; ++i)
                    text += (wchar)(u'a' + next(26));
                text += next(8) ? u" " : u", ";
            } else {
                if (!next(6))
                    text += u'\x300C';
                const u32 chars = 1 + next(4);
                for (u32 i = 0; i < chars; ++i)
                    text += (wchar)(next(3) ? 0x4E00 + next(0x5000) : 0x3042 + next(0x50));
                text += next(4) ? u"" : next(2) ? u"\x3002" : u"\x300D\x3001";
            }
        }
        return text;
    }();
    return s_text;
}

void LayoutOv(benchmark::State& state) {
    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    const std::u16string& text = Text();
    const float rect[4] = {0, 0, WIDTH, HEIGHT};
    u32 consumed = 0;
    TGrowArray<TextLayoutLine> lines;
    for (auto _ : state) {
        lines.Shrink(0);
        const TextLayoutParams params = {FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_LINEDATA, nullptr, &consumed,
                                         &lines, nullptr};
        FrameLayoutText(nullptr, text.c_str(), (u32)text.size(), rect, 0, 0, 0, 0, &params, nullptr);
        benchmark::DoNotOptimize(consumed);
    }
    if (consumed != text.size())
        state.SkipWithError("the layout left text out");
    state.counters["lines"] = (double)lines.Count();
    state.SetItemsProcessed((int64_t)state.iterations() * WORDS);
    FrameFlushFonts();
    PropContextSet(nullptr);
    PropContextDestroy(prop);
}

void LayoutIcu(benchmark::State& state) {
    const std::u16string& text = Text();
    const icu::UnicodeString string(false, text.data(), (int32_t)text.size());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(icu::Locale::getJapanese(),
                                                                                      status));
    if (U_FAILURE(status)) {
        state.SkipWithError("no ICU line-break iterator");
        return;
    }
    u32 count = 0;
    for (auto _ : state) {
        breaks->setText(string);
        count = 0;
        for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["breaks"] = (double)count;
    state.SetItemsProcessed((int64_t)state.iterations() * WORDS);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    EventStaticInit();
    benchmark::RegisterBenchmark("LineBreak20kWords/Ov", LayoutOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LineBreak20kWords/Icu", LayoutIcu)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter({"Icu"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
