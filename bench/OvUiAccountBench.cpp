// The user agreement dialog's layout of a 100 KiB text: the text measured
// into lines and one frame made, measured and placed for each line, as a new
// width makes it; against the text measurement alone (FrameMeasureText of
// the same text at the same width), which is the least any layout must do.
// On the graphics fake: the models of the shown lines are the graphics
// front end's work and are left out.
#include <benchmark/benchmark.h>

#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTime.h"
#include "BenchRatio.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeArchive.h"
#include "Ov/Ui/Account/UiAccount.h"

namespace {

constexpr u32 TEXT_BYTES = 100 * 1024;
constexpr float WIDTH = 600;

// Paragraphs of Latin words of 2 to 9 letters, a blank line between them;
// a byte-order mark first, as the data set's texts have.
const std::u16string& Text() {
    static const std::u16string s_text = [] {
        std::u16string text = u"\xFEFF";
        u32 state = 12345;
        auto next = [&state](u32 range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 16) % range;
        };
        while (text.size() < TEXT_BYTES / 2) {
            const u32 letters = 2 + next(8);
            for (u32 i = 0; i < letters; ++i)
                text += (wchar)(u'a' + next(26));
            text += next(60) ? next(10) ? u" " : u", " : u".\n\n";
        }
        text.resize(TEXT_BYTES / 2);
        return text;
    }();
    return s_text;
}

class EulaUi {
public:
    EulaUi() {
        m_archive = FileArchiveOpen(u"/bench/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        FileArchiveSetDefault(m_archive);
        const std::u16string& text = Text();
        FakeArchivePut((ExeFileArchive*)FileGetContainer(m_archive), 381417, 0,
                       std::string((const char*)text.data(), text.size() * sizeof(wchar)));
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        // The graphics fake and its font: nothing here renders, and both
        // sides measure the same glyphs.
        FrameSystemInit(FakeGrDeviceHandle());
        const u32 screen[2] = {1920, 1080};
        FrameSetScreenSize(screen, 1);
        const u32 extents[2] = {1, 2};
        const wchar* names[] = {u"Latin.fnt"};
        const FrameFontRange ranges[] = {{0x20, 0x7E}};
        FrameDefineFont(0, 0, 0, 0, extents, 1, names, ranges, 0);
        FrameDefineTextStyle(0, 0, 0, 0xFFFFFFFF, nullptr);
        m_dialog = FrameCreate(0, 0, 10, ActDlgEulaProc, nullptr, u"Eula");
        Place(WIDTH);
    }
    ~EulaUi() {
        FrameDestroy(m_dialog);
        FrameFreeArtTextures();
        FrameSystemShutdown();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        FakeArchiveReset();
    }
    void Place(float width) {
        FramePlace(m_dialog, {0, 0}, {width, 800});
        FrameLayoutPass();
    }
    u32 Lines() const {
        FrameId list = 0;
        FrameSendMessage(FrameGetChild(m_dialog, ACT_DLG_EULA_CHILD_TEXT), CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
        u32 count = 0;
        while (list && FrameGetChild(list, count))
            ++count;
        return count;
    }
    FrameId Dialog() const { return m_dialog; }

private:
    HArchive m_archive = nullptr;
    PropContext* m_prop = nullptr;
    FrameId m_dialog = 0;
};

// One screen for the process: the event module keeps the device it was given.
EulaUi* s_ui;

// Each iteration lays the dialog out one unit wider or narrower: every line
// measured again, its frame made, measured and placed.
void LayoutOv(benchmark::State& state) {
    EulaUi& ui = *s_ui;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        ui.Place(wide ? WIDTH + 1 : WIDTH);
    }
    state.counters["lines"] = (double)ui.Lines();
    if (ui.Lines() < 100)
        state.SkipWithError("the dialog shows no text");
    state.SetBytesProcessed((int64_t)state.iterations() * TEXT_BYTES);
}

// The same text measured into its lines at the same widths, nothing more.
void LayoutMeasure(benchmark::State& state) {
    EulaUi& ui = *s_ui;
    const std::u16string& text = Text();
    TGrowArray<TextLayoutLine> lines;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const float rect[4] = {0, 0, (wide ? WIDTH + 1 : WIDTH) - ACT_EULA_WRAP_MARGIN, ACT_EULA_LAYOUT_HEIGHT};
        lines.Shrink(0);
        TextLayoutParams params = {};
        params.flags = FRAME_TEXT_PARAM_LINEDATA;
        params.lineData = &lines;
        benchmark::DoNotOptimize(FrameMeasureText(ui.Dialog(), text.c_str() + 1, (u32)text.size() - 1, rect, 0,
                                                  FRAME_TEXT_STYLE_DEFAULT, 0, &params));
    }
    state.counters["lines"] = (double)lines.Count();
    state.SetBytesProcessed((int64_t)state.iterations() * TEXT_BYTES);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    EventStaticInit();
    GrStaticInit();
    benchmark::RegisterBenchmark("EulaLayout100KiB/Ov", LayoutOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EulaLayout100KiB/Measure", LayoutMeasure)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    {
        EulaUi ui;
        s_ui = &ui;
        BenchRatioReporter reporter({"Measure"});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        s_ui = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
