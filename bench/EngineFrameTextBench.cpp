// Line breaking of mixed Latin and CJK text against ICU's line-break
// iterator walking the same text:
// - the frame text layout of 20,000 words in the built-in font, each glyph
//   measured with its ink profile; the layout also measures and places each
//   line, ICU only finds the break opportunities;
// - a multi-line edit that holds 20,000 characters: a keystroke (a character
//   typed or taken back, and the layout of the edit's redraw, which lays out
//   again the lines around the change and finds the window of lines around
//   the cursor), and a relayout of the whole text, as a change of the edit's
//   width makes; each set against one pass of ICU over those characters. The
//   models of the shown lines are the graphics front end's work and are left
//   out: the edit's draw asks for no layer.
#include <benchmark/benchmark.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "Base/Os/OsInit.h"
#include "Base/Os/OsInput.h"
#include "BenchRatio.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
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

// ICU's line-break iterator over the whole text, once an iteration.
void WalkIcu(benchmark::State& state, const std::u16string& text, u32 items) {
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
    state.SetItemsProcessed((int64_t)state.iterations() * items);
}

void LayoutIcu(benchmark::State& state) {
    WalkIcu(state, Text(), WORDS);
}

// --- the multi-line edit ---
constexpr u32 CHARS = 20000;

// Latin words of 2 to 9 letters and runs of 1 to 4 ideographs and kana, with
// punctuation of both scripts and a line break now and then.
const std::u16string& EditText() {
    static const std::u16string s_text = [] {
        std::u16string text;
        u32 state = 12345;
        auto next = [&state](u32 range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 16) % range;
        };
        while (text.size() < CHARS) {
            if (next(2)) {
                const u32 letters = 2 + next(8);
                for (u32 i = 0; i < letters; ++i)
                    text += (wchar)(u'a' + next(26));
                text += next(40) ? next(8) ? u" " : u", " : u".\n";
            } else {
                const u32 chars = 1 + next(4);
                for (u32 i = 0; i < chars; ++i)
                    text += (wchar)(next(3) ? 0x4E00 + next(0x5000) : 0x3042 + next(0x50));
                text += next(4) ? u"" : u"\x3002";
            }
        }
        text.resize(CHARS);
        return text;
    }();
    return s_text;
}

class EditUi {
public:
    EditUi() {
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        const u32 screen[2] = {1920, 1080};
        FrameSetScreenSize(screen, 1);
        FrameCreateRoot();
        FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, nullptr);
        m_edit = FrameCreate(0, CTL_EDIT_STYLE_MULTILINE, 1, &CtlEditProc, nullptr, nullptr);
        FramePlace(m_edit, {100, 100}, {600, 400});
        CtlEditSetText(m_edit, EditText().c_str());
        CtlEditSetSelection(m_edit, CHARS / 2, CHARS / 2);
        FrameRelayoutAll();
        FrameLayoutPass();
        Draw();
    }
    ~EditUi() {
        FrameFreeRoot();
        FrameIdReleasePending();
        FrameFreeArtTextures();
        FrameFlushFonts();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }
    void Draw(float width = 600) {
        const FrameMsgDraw draw = {0, width, 400, {0, 0, width, 400}, {0, 0, width, 400}};
        FrameFromId(m_edit)->msg.Send(FRAME_MSG_DRAW, &draw, nullptr);
    }
    void Type(wchar ch) {
        const FrameMsgKeyChar record = {ch, 0, 0, 0};
        FrameFromId(m_edit)->msg.Send(FRAME_MSG_KEY_CHAR, &record, nullptr);
    }
    void Backspace() {
        const FrameMsgKey record = {OS_KEY_BACKSPACE, 0, 0};
        FrameFromId(m_edit)->msg.Send(FRAME_MSG_KEY_ACTION, &record, nullptr);
    }
    u32 Length() const { return CtlEditGetTextLength(m_edit); }

private:
    PropContext* m_prop;
    FrameId m_edit;
};

// Each iteration is one keystroke: a character typed in the middle of the
// text, then taken back, each followed by the edit's redraw.
void KeystrokeOv(benchmark::State& state) {
    EditUi ui;
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            ui.Backspace();
        else
            ui.Type(u'x');
        typed = !typed;
        ui.Draw();
    }
    if (ui.Length() != CHARS + (typed ? 1 : 0))
        state.SkipWithError("the edit lost text");
    state.SetItemsProcessed((int64_t)state.iterations() * CHARS);
}

// Each iteration lays the whole text out, one unit wider or narrower.
void RelayoutOv(benchmark::State& state) {
    EditUi ui;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        ui.Draw(wide ? 601 : 600);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * CHARS);
}

void BreakIcu(benchmark::State& state) {
    WalkIcu(state, EditText(), CHARS);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    EventStaticInit();
    GrStaticInit();
    benchmark::RegisterBenchmark("LineBreak20kWords/Ov", LayoutOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LineBreak20kWords/Icu", LayoutIcu)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EditKeystroke20kChars/Ov", KeystrokeOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EditKeystroke20kChars/Icu", BreakIcu)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EditRelayout20kChars/Ov", RelayoutOv)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("EditRelayout20kChars/Icu", BreakIcu)->Unit(benchmark::kMicrosecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Icu"}));
}
