// The proximity interaction window: it stands while a gamepad player plays
// outside a cinematic, and the agents it offered are let go when it goes.
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

constexpr u32 PROXIMITY_TITLE = 79569;
// The agent kinds the automatic target takes while the window stands.
constexpr u32 PROXIMITY_TARGETS_EXPLORABLE = 1777;
constexpr u32 PROXIMITY_TARGETS_ELSEWHERE = 1696;

// A pad in use is what the view hears of (frame message 70), whether or not
// its cursor has taken over from the mouse.
bool ProximityWanted(const GmViewState& view) {
    return view.gamepadFeature && !view.observing && FrameGetActiveGamepad() >= 0 && !GmViewIsCinematic();
}

}  // namespace

void GmViewClearProximity() {
    GmViewState& view = GmViewGetState();
    while (view.proximity.Count()) {
        const GmProximityEntry entry = view.proximity[view.proximity.Count() - 1];
        view.proximity.Shrink(view.proximity.Count() - 1);
        const u32 words[2] = {entry.agent, entry.kind};
        FrameBroadcastMessage(GM_UI_MSG_PROXIMITY_REMOVED, words, nullptr);
    }
}

void GmViewUpdateProximity(FrameId view, bool applyForm) {
    GmViewState& state = GmViewGetState();
    const bool wanted = ProximityWanted(state);
    if (wanted == (state.proximityPresent != 0))
        return;
    const u32 targets = GmViewIsExplorable() ? PROXIMITY_TARGETS_EXPLORABLE : PROXIMITY_TARGETS_ELSEWHERE;
    if (wanted) {
        if (const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_PROXIMITY)) {
            if (const FrameId window = GmViewMakeWindow(view, *row, row->style, (void*)row->createParam, !state.mobile))
                FrameSetTitle(window, TextFromId(PROXIMITY_TITLE));
        }
        AvSetAutoTargetMask(targets, 0);
        state.proximityPresent = 1;
        if (applyForm)
            FrameApplyForm(view, u"GmView");
        return;
    }
    GmViewDestroyChild(view, GM_WINDOW_PROXIMITY);
    AvSetAutoTargetMask(0, targets);
    state.proximityPresent = 0;
    GmViewClearProximity();
}
