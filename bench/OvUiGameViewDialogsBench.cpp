// Opening and closing all 58 floating dialogs through the view's table
// (GmViewOpenDialog: the row's look-up, its window preference, the chrome,
// the title, the hotkey hint, the form and the saved place), against a plain
// loop of the same frame creations, chrome, titles and form without the
// table. The difference is what the rows and the preferences cost.
#include <benchmark/benchmark.h>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlTime.h"
#include "BenchRatio.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Tests/Engine/Frame/FrTestRoot.h"

namespace {

struct Ui {
    Ui() {
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        const u32 screen[2] = {1024, 768};
        FrameSetScreenSize(screen, 1);
        frtest::RootCreate();
        // The dialogs need no more of the view than a parent.
        m_view = FrameCreate(0, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, FrameDefProc, nullptr, nullptr);
    }
    ~Ui() {
        frtest::RootFree();
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }
    PropContext* m_prop;
    FrameId m_view;
};

Ui& TheUi() {
    static Ui s_ui;
    return s_ui;
}

void BM_Dialogs_Ov(benchmark::State& state) {
    const FrameId view = TheUi().m_view;
    for (auto _ : state) {
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog)
            benchmark::DoNotOptimize(GmViewOpenDialog(view, dialog, 1, nullptr));
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog)
            GmViewOpenDialog(view, dialog, 0, nullptr);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * GM_FLOATING_DIALOGS);
}

void BM_Dialogs_Loop(benchmark::State& state) {
    const FrameId view = TheUi().m_view;
    for (auto _ : state) {
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
            const FrameId frame =
                FrameCreate(view, 32, GM_WINDOW_DIALOG_CODES[dialog], FrameDefProc, nullptr, u"Dialog");
            FrameSubclass(frame, UiCtlDlgProc, UI_DLG_CLOSE | UI_DLG_TITLE);
            FrameSetTitle(frame, TextFromId(706));
            FrameApplyForm(view, u"GmView-Dialog");
            benchmark::DoNotOptimize(frame);
        }
        for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog)
            FrameDestroy(FrameGetChild(view, GM_WINDOW_DIALOG_CODES[dialog]));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * GM_FLOATING_DIALOGS);
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    EventStaticInit();
    benchmark::RegisterBenchmark("OpenClose58Dialogs/Ov", BM_Dialogs_Ov);
    benchmark::RegisterBenchmark("OpenClose58Dialogs/Loop", BM_Dialogs_Loop);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"Loop"}));
}
