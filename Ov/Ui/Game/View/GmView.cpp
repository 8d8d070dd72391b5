// The game view: the root frame of the game while the player is on a map.
// It builds the HUD once per map and only shows or hides it afterwards, and
// every frame drives the camera, walking, the agent views and the scene.
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTimer.h"
#include "Engine/Gr/Gr.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

// The state of the single view. Its other files change it through the reference from
// GmViewGetState, and a frame id of 0 means that no view exists.
GmViewState s_view;

// Flag preferences the view reads; the table keeps them without names.
constexpr PrefId PREF_FLAG_AUTO_OBSERVER = 24;

// Subtracted from the current time, so a new map starts as if the last trade event were a minute
// old.
constexpr u32 TRADE_EVENT_PAST_MS = 60000;
constexpr u32 MOUSE_FLAGS = 47;
constexpr float LAYOUT_BOTTOM = 95;
constexpr float LAYOUT_SCENE_HELD = 100;
constexpr float SCORE_SUMMARY_WIDTH = 0.4f;

// The HUD's show types each cover a range of child codes.
struct HudRange {
    // Both ends are included.
    u32 first;
    u32 last;
};
constexpr HudRange HUD_RANGE_ALL = {10, 146};
// Narrower than the full range: codes 10, 145 and 146 keep their state while the world map covers
// the view.
constexpr HudRange HUD_RANGE_WORLD_MAP = {11, 144};

// Reads the observing and outpost fields, so OnCreate has to fill them in before it builds the
// windows.
void ResetForMap(FrameId view) {
    // Drops all flags at once. Whatever OnCreate wants set must therefore be set after
    // BuildWindows has run.
    s_view.flags = 0;
    s_view.npcDialogAgent = 0;
    s_view.spawnedObservedParties = 0;
    s_view.lastTradeEvent = TimeGetMs() - TRADE_EVENT_PAST_MS;
    s_view.interactionRetries = 0;
    // A zero byte means that nothing hides the control, so all of them start out as shown.
    for (u8& byte : s_view.visibility)
        byte = 0;
    AtReset();
    AtPartyReset();
    GmViewClearWindows();
    // The camera starts over on the agent the views follow.
    GmCamReset();
    s_view.camPlaced = 0;
    // An observer gets the observer camera and no agent here; a player's camera follows the view
    // agent with both observer modes off.
    if (s_view.observing) {
        GmCamSetMode(GM_CAM_MODE_OBSERVER, 1);
        GmCamSetMode(GM_CAM_MODE_OBSERVER_AUTO, PrefGetFlag(PREF_FLAG_AUTO_OBSERVER));
    } else {
        GmCamSetAgent(AvGetViewAgent());
        GmCamSetMode(GM_CAM_MODE_OBSERVER, 0);
        GmCamSetMode(GM_CAM_MODE_OBSERVER_AUTO, 0);
    }
    GmCamSetMode(GM_CAM_MODE_NO_MAP, s_view.outpost);
    GmCamSetInvertY(PrefGetFlag(GM_VIEW_PREF_FLAG_INVERT_CAMERA_Y));
    GmWalkClear();
    GmWalkSetPlayer(MissionCliGetPlayerId());
    GmWalkSetDoubleTap(PrefGetFlag(GM_VIEW_PREF_FLAG_DOUBLE_TAP_WALK));
    // The flags hold the opposite of the preferences: each is set when its hide preference is off.
    if (!PrefGetFlag(GM_VIEW_PREF_FLAG_HIDE_B))
        s_view.flags |= GM_VIEW_FLAG_PREF23_OFF;
    if (!PrefGetFlag(GM_VIEW_PREF_FLAG_HIDE_A))
        s_view.flags |= GM_VIEW_FLAG_PREF21_OFF;
    (void)view;
}

// The windows of a new view: the HUD, the dialogs the player left open and
// the HUD windows where the player put them.
void BuildWindows(FrameId view) {
    // Comes first because the windows made below read the visibility bytes as they are created; a
    // leftover hide bit would keep a new window hidden.
    ResetForMap(view);
    // The HUD is built into an empty view. GmViewRebuild destroys the old children before it comes
    // here.
    ASSERTMSG(!FrameGetChild(view, GM_WINDOW_PARTY_MAIN), "!FrameGetChild(frame, CONTROL_PARTY_MAIN)");
    GmViewBuildHud(view);
    GmViewReopenDialogs(view);
    s_view.toldAgent = CharCliAgentGetControlled();
    // The form is applied before the saved places are restored, so that the player's own
    // arrangement has the last word.
    FrameApplyForm(view, u"GmView");
    GmViewRestoreHudWindows(view);
}

void OnCreate(FrameId view, const FrameMsgCreate* create) {
    // The create parameter carries flag bits in a pointer, not an address. A missing create
    // message counts as no flags.
    const u32 createFlags = create ? (u32)(unsigned_ptr)create->createParam : 0;
    // These four fields come before BuildWindows: its reset and the window code choose between
    // playing, observing, outpost and mobile by them.
    s_view.frame = view;
    s_view.mobile = AccountFeatureIsEnabled(CLIENT_FEATURE_MOBILE_HUD) ? 1 : 0;
    s_view.observing = MissionCliIsObserver() ? 1 : 0;
    s_view.outpost = MissionCliGetMapKind() == MISSION_MAP_OUTPOST ? 1 : 0;
    FrameSetHideable(view, false);
    BuildWindows(view);
    GmViewRegisterKeys(view);
    GmViewRegisterUiMessages(view);
    GmViewRegisterItemMessages(view);
    GmViewRegisterSavedWindowMessages(view);
    FrameRegisterMessage(view, UI_MSG_CUSTOMIZE_COLLECT);
    GmViewPointerReset();
    for (u32 msgId : {FRAME_MSG_UPDATE, FRAME_MSG_TICK, FRAME_MSG_PREPARE, FRAME_MSG_GAMEPAD_ACTIVE, FRAME_MSG_KEY_REMAP})
        FrameRegisterMessage(view, msgId);
    FrameSetMouseFlags(view, MOUSE_FLAGS, 0);
    if (createFlags & GM_VIEW_CREATE_CINEMATIC) {
        // The HUD is already built at this point, so this both hides its windows and leaves the
        // hide bit for those made later, until the same show type is shown again.
        s_view.flags |= GM_VIEW_FLAG_SCENE_HELD | GM_VIEW_FLAG_CAPTION_AFTER_CINEMATIC;
        GmViewSetHudVisibility(view, GM_SHOW_TYPE_HUD, 0);
    } else {
        s_view.flags &= ~GM_VIEW_FLAG_CAPTION_AFTER_CINEMATIC;
    }
    if (PrefGetFlag(GM_VIEW_PREF_FLAG_HIGHLIGHT_A))
        s_view.flags |= GM_VIEW_FLAG_HIGHLIGHT_A;
    if (PrefGetFlag(GM_VIEW_PREF_FLAG_HIGHLIGHT_B))
        s_view.flags |= GM_VIEW_FLAG_HIGHLIGHT_B;
    // Runs after both highlight flags have been read from the preferences.
    GmViewApplyHighlights();
    GmViewHeroWarnings(view);
    s_view.lastUpdate = TimeGetFileTime();
}

// Undoes what outlives the frame: the walk, camera, agent text, scene and proximity state. The
// mode fields stay, as OnCreate works them out again.
void OnDestroy() {
    GmWalkClear();
    GmCamReset();
    s_view.camPlaced = 0;
    s_view.toldAgent = 0;
    AtReset();
    GmViewSceneClear();
    GmViewClearProximity();
    s_view.proximityPresent = 0;
    s_view.width = 0;
    s_view.height = 0;
    // With the id at 0, GmViewProc no longer applies the camera and GmViewRebuild refuses to run.
    s_view.frame = 0;
}

void OnPlace(FrameId view, const FrameMsgPlace& place) {
    // The space above the bottom strip. A client height of 1080 leaves 985, or 885 while the scene
    // is held.
    float available = place.clientHeight - LAYOUT_BOTTOM;
    if (s_view.flags & GM_VIEW_FLAG_SCENE_HELD)
        available -= LAYOUT_SCENE_HELD;
    // The summary is offered 0.4 of the width, then centred by its measured size with its lower
    // edge on the available height. In a client 1920 wide it is offered 768, and if it takes all
    // of that it starts at x = 576.
    if (const FrameId summary = FrameGetChild(view, GM_WINDOW_SCORE_SUMMARY)) {
        const FramePoint size = FrameMeasure(summary, {SCORE_SUMMARY_WIDTH * place.clientWidth, place.clientHeight});
        FrameSetSize(summary, size);
        FrameMove(summary, {(place.clientWidth - size.x) / 2, available - size.y});
    }
    // A nonzero device mode selects the windowed form. It is applied at every placing, so a change
    // of mode is picked up with the next layout.
    FrameApplyForm(view, GrDeviceGetMode(nullptr) ? u"GmView-Windowed" : u"GmView-FullScreen");
    s_view.width = place.clientWidth;
    s_view.height = place.clientHeight;
}

}  // namespace

// Tears down and remakes the windows inside the same root frame, leaving the frame and its message
// registrations alone. A call for a frame other than the current view is ignored.
void GmViewRebuild(FrameId view) {
    if (!view || view != s_view.frame)
        return;
    // Has to be noted now, since the party window is among the children destroyed below.
    const bool partyShown = FrameGetChild(view, GM_WINDOW_PARTY_MAIN) != 0;
    // The ids are collected first: the walk goes on from the last child, and a destroyed child has
    // no next one.
    TGrowArray<FrameId> children;
    for (FrameId child = FrameEnumChild(view, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(view, FRAME_ENUM_NEXT_CHILD, child))
        children.Add(child);
    for (const FrameId child : children)
        FrameDestroy(child);
    GmViewClearProximity();
    s_view.proximityPresent = 0;
    GmViewPointerReset();
    BuildWindows(view);
    FrameInvalidateLayout(view);
    // ResetForMap sets the camera's agent only while playing; here it is set while observing too.
    GmCamSetAgent(AvGetViewAgent());
    GmWalkSetPlayer(MissionCliGetPlayerId());
    // If BuildWindows has already made the party window, this just activates it.
    if (partyShown)
        GmViewShowPartyWindow(view, 1);
}

GmViewState& GmViewGetState() {
    return s_view;
}

u32 GmViewIsMobileMode() {
    return s_view.mobile;
}

void GmViewGetSize(float out[2]) {
    out[0] = s_view.width;
    out[1] = s_view.height;
}

// Each show type owns one bit of the control's byte, and a set bit means hidden. Hidden by types 1
// and 3 the byte is 0x0A; showing it again for type 1 leaves 0x08, so the control stays hidden
// until type 3 releases it too.
void GmViewSetVisibility(FrameId view, u32 controlCode, u32 shown, u32 showType) {
    ASSERTMSG(controlCode < CONTROL_DIRECTLY_MAPPED_TERM, "controlCode < CONTROL_DIRECTLY_MAPPED_TERM");
    // The bit is stored in a byte, so a show type above 7 would be lost in the cast.
    ASSERTMSG(showType < SHOW_TYPES, "showType < SHOW_TYPES");
    u8& byte = s_view.visibility[controlCode];
    if (shown)
        byte &= (u8)~(1u << showType);
    else
        byte |= (u8)(1u << showType);
    // The byte is kept even when the child does not exist; a dialog or party window created later
    // looks at it and starts hidden.
    if (const FrameId child = FrameGetChild(view, controlCode))
        FrameShow(child, byte == 0);
}

void GmViewSetHudVisibility(FrameId view, u32 showType, u32 shown) {
    HudRange range{};
    switch (showType) {
        case GM_SHOW_TYPE_HUD:
            range = HUD_RANGE_ALL;
            break;
        case GM_SHOW_TYPE_WORLD_MAP:
            range = HUD_RANGE_WORLD_MAP;
            break;
        default:
            ErrFatalf("No valid case for switch variable '\"\"'");
            return;
    }
    // Goes through the codes and not the children, so that windows not yet made get their bit as
    // well.
    for (u32 code = range.first; code <= range.last; ++code)
        GmViewSetVisibility(view, code, shown, showType);
    // Observed party windows follow the main party window's byte. Several children can carry their
    // code, so they are found by walking the children and not by a lookup of the code.
    if (!s_view.observing)
        return;
    const bool partyShown = s_view.visibility[GM_WINDOW_PARTY_MAIN] == 0;
    for (FrameId child = FrameEnumChild(view, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(view, FRAME_ENUM_NEXT_CHILD, child)) {
        if (FrameGetChildCode(child) == GM_WINDOW_OBSERVED_PARTY)
            FrameShow(child, partyShown);
    }
}

bool GmViewIsExplorable() {
    return MissionCliGetMapKind() == MISSION_MAP_GAME;
}

// The result 0 can mean either that the child does not exist or that it answered 0.
int GmViewSendToChild(FrameId view, u32 code, u32 msgId, const void* msg) {
    const FrameId child = FrameGetChild(view, code);
    return child ? FrameSendMessage(child, msgId, msg, nullptr) : 0;
}

bool GmViewDestroyChild(FrameId view, u32 code) {
    const FrameId child = FrameGetChild(view, code);
    if (!child)
        return false;
    FrameDestroy(child);
    return true;
}

// A handler that returns 1 ends the message here; after a break it goes on to FrameDefProc.
// Create, destroy, place and the per-frame messages are handled and still passed on.
int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId view = hdr->frameId;
    // Every message sees the current transform: the camera is applied lazily.
    // A frame torn down with the root has no id left, nor has the view once
    // destroyed.
    if (view && s_view.frame == view && (s_view.camPos.x != s_view.camTarget.x || s_view.camPos.y != s_view.camTarget.y ||
                                 s_view.camPos.z != s_view.camTarget.z))
        GmViewApplyCamera();
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            // The view draws the 3D scene.
            *((const FrameMsgClassCreate*)msg)->styles |= FRAME_STYLE_CLIP_CHILDREN;
            break;
        case FRAME_MSG_CREATE:
            OnCreate(view, (const FrameMsgCreate*)msg);
            break;
        case FRAME_MSG_DESTROY:
            OnDestroy();
            break;
        // Returns at once, so the default procedure never gets the 3D render message.
        case FRAME_MSG_RENDER_3D:
            GmViewOnRender(*(const FrameMsgRender3d*)msg);
            return 1;
        case FRAME_MSG_PLACE:
            OnPlace(view, *(const FrameMsgPlace*)msg);
            break;
        case FRAME_MSG_UPDATE:
            GmViewOnUpdate(*(const FrameMsgUpdate*)msg);
            break;
        case FRAME_MSG_TICK:
            GmViewOnTick(*(const FrameMsgTick*)msg);
            break;
        case FRAME_MSG_PREPARE:
            GmViewOnPrepare(*(const FrameMsgPrepare*)msg);
            break;
        case FRAME_MSG_GAMEPAD_ACTIVE:
            GmViewUpdateProximity(view, true);
            break;
        case FRAME_MSG_KEY_ACTION:
            if (msg && GmViewKeyDown(view, *(const FrameMsgKey*)msg))
                return 1;
            break;
        case FRAME_MSG_KEY_UP:
            if (msg && GmViewKeyUp(view, *(const FrameMsgKey*)msg))
                return 1;
            break;
        // The pointer, wheel, stick and drag messages share one handler, which gets the id to tell
        // them apart and the out pointer for its answer.
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_DELTA:
        case FRAME_MSG_WHEEL:
        case FRAME_MSG_GAMEPAD_STICK:
        case FRAME_MSG_GAMEPAD_MODE:
        case FRAME_MSG_DRAG_OVER:
        case FRAME_MSG_DROP:
            if (GmViewOnPointer(view, hdr->msgId, msg, out))
                return 1;
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (msg && GmViewOnChildNotify(view, *(const FrameMsgNotify*)msg))
                return 1;
            break;
        case FRAME_MSG_TIMER:
            // The dialog timer is asked first and takes every timer with the world map's code, so
            // GmViewOnTimer never sees that one.
            if (msg && (GmViewOnDialogTimer(view, *(const FrameMsgTimer*)msg) ||
                        GmViewOnTimer(view, *(const FrameMsgTimer*)msg)))
                return 1;
            break;
        case FRAME_MSG_KEY_REMAP:
            GmViewRetitleDialogs(view);
            break;
        case FRAME_MSG_CURSOR_SHOW:
            // Set when the message carries 0; a message with another value leaves the flag as it
            // is.
            if (msg && !*(const u32*)msg)
                s_view.flags |= GM_VIEW_FLAG_CURSOR_MOVED;
            break;
        case UI_MSG_CUSTOMIZE_COLLECT:
            GmViewCollectCustomizable(view, (UiCustomizeCollect*)msg);
            return 1;
        default:
            // The three handlers are tried in this order, and the first that takes the message
            // keeps it from the others.
            if (GmViewOnUiMessage(hdr->msgId, msg, out) || GmViewOnItemUiMessage(view, hdr->msgId, msg) ||
                GmViewOnSavedWindowMessage(view, hdr->msgId, msg))
                return 1;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

const UiScreenRow g_gmViewScreenRow = {UI_SCREEN_VERSION, "GameView", UiScreenCreateFrame<GmViewProc>, nullptr, nullptr,
                                       nullptr};
