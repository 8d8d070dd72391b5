// Windows the player placed: their positions kept in window preferences,
// restored when they open and saved when their chrome says they moved.
#include "Engine/Frame/Frame.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

constexpr u32 VENDOR_WINDOW_PREF = 95;

// The preference of one of the view's own children that keeps its place;
// PREF_WINDOWS for the others.
u32 SavedPrefOf(FrameId view, FrameId frame) {
    if (!FrameIsValid(frame) || FrameGetParent(frame) != view)
        return PREF_WINDOWS;
    const u32 code = FrameGetChildCode(frame);
    if (const u32 dialog = GmWindowDialogFromCode(code); dialog < GM_FLOATING_DIALOGS)
        return dialog == DLG_VENDOR ? VENDOR_WINDOW_PREF : GmViewFindDialog(dialog)->dialog.windowPref;
    if (code == GM_WINDOW_PARTY_MAIN && !GmViewIsMobileMode())
        return GM_VIEW_PARTY_WINDOW_PREF;
    return PREF_WINDOWS;
}

}  // namespace

void GmViewRestoreWindow(FrameId frame, u32 optionA, u32 optionB, u32 windowPref) {
    // The chrome takes its resizing from its own style: the two options have
    // nothing further to turn off.
    (void)optionA;
    (void)optionB;
    if (GmViewIsMobileMode())
        return;
    PrefWindow window;
    PrefGetWindow(windowPref, &window);
    PrefPlacement placement;
    PrefWindowToPlacement(window, &placement);
    FramePosition position;
    // A record that holds no place leaves the frame where its form puts it:
    // one never saved, and one read back from the account's blob, which
    // keeps no bit for "no place" and gives zeros.
    const bool placed = !(placement.flags & FRAME_ANCHOR_AUTO) &&
                        (placement.number[0] || placement.number[1] || placement.number[2] || placement.number[3]);
    if (placed) {
        position.anchorFlags = placement.flags;
        position.x1 = placement.number[0];
        position.y1 = placement.number[1];
        position.x2 = placement.number[2];
        position.y2 = placement.number[3];
    }
    FrameSetPosition(frame, &position);
}

void GmViewSaveWindow(FrameId frame, u32 windowPref) {
    if (!GmViewIsMobileMode())
        UiCtlPlaceSaveWindow(frame, windowPref);
}

void GmViewRegisterSavedWindowMessages(FrameId view) {
    FrameRegisterMessage(view, UI_MSG_WINDOW_MOVED);
    FrameRegisterMessage(view, PREF_UI_MSG_WINDOW);
}

int GmViewOnSavedWindowMessage(FrameId view, u32 msgId, const void* msg) {
    switch (msgId) {
        case UI_MSG_WINDOW_MOVED: {
            FrameId frame = 0;
            if (!GmViewRead(msg, &frame))
                return 1;
            if (const u32 pref = SavedPrefOf(view, frame); pref < PREF_WINDOWS)
                GmViewSaveWindow(frame, pref);
            return 1;
        }
        case PREF_UI_MSG_WINDOW: {
            PrefUiMsgWindow changed{};
            if (!GmViewRead(msg, &changed))
                return 1;
            const u32 index = GmViewFindHudWindow(changed.pref);
            if (index != GM_VIEW_NO_HUD_WINDOW)
                GmViewRestoreHudWindow(view, index);
            return 1;
        }
        default:
            return 0;
    }
}
