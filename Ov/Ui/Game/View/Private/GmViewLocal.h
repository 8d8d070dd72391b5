// The game view's state and the parts its source files share.
#pragma once

#include <cstring>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Game/View/Gm.h"

using HGrModel = HandleRec*;

// View flags.
enum : u32 {
    GM_VIEW_FLAG_CURSOR_MOVED = 0x1,
    GM_VIEW_FLAG_AGENT_HOVERED = 0x2,
    GM_VIEW_FLAG_PREF21_OFF = 0x80,
    GM_VIEW_FLAG_PREF23_OFF = 0x400,
    GM_VIEW_FLAG_EXPLORABLE_SPECIAL = 0x800,
    GM_VIEW_FLAG_POST_PROCESS = 0x1000,
    GM_VIEW_FLAG_MATCH_SHOWN = 0x10,
    GM_VIEW_FLAG_CAPTION_AFTER_CINEMATIC = 0x20,
    GM_VIEW_FLAG_CAPTION_AFTER_GUILD = 0x40,
    GM_VIEW_FLAG_HIGHLIGHT_A = 0x4000,
    GM_VIEW_FLAG_HIGHLIGHT_B = 0x8000,
    GM_VIEW_FLAG_SCENE_HELD = 0x40000,
    GM_VIEW_FLAG_WORLD_MAP = 0x80000,
};

// Child codes the view's own code addresses.
enum : u32 {
    GM_VIEW_CHILD_CINEMATIC_FX = 1,
    GM_VIEW_CHILD_PARTY_MAIN = 100,
    GM_VIEW_CHILD_PROXIMITY = 103,
    GM_VIEW_CHILD_SCORE_SUMMARY = 112,
    GM_VIEW_CHILD_WORLD_MAP = 146,
    GM_VIEW_CHILD_OBSERVED_PARTY = 147,
};

enum : u32 {
    GM_VIEW_SCENE_LISTS = 2,
};

struct GmViewState {
    FrameId frame = 0;
    Vec2 lastCursor = {};
    Vec3 camPos = {};
    Vec3 camTarget = {};
    u32 postSettings = 0;
    float width = 0;
    float height = 0;
    float fov = 0;
    u64 lastUpdate = 0;
    u32 npcDialogAgent = 0;
    u32 flags = 0;
    u8 visibility[CONTROL_DIRECTLY_MAPPED_TERM] = {};
    float interactionRetries = 0;
    u32 lastTradeEvent = 0;
    u32 spawnedObservedParties = 0;
    u32 gamepadFeature = 0;
    u32 proximityPresent = 0;
    u32 mobile = 0;
    u32 observing = 0;
    u32 outpost = 0;
    float sceneElapsed = 0;
    u32 clearColor = 0;
    TGrowArray<HGrModel> scene[GM_VIEW_SCENE_LISTS];
};
GmViewState& GmViewGetState();

// Creation's HUD (GmViewHud.cpp).
void GmViewBuildHud(FrameId view);

// The per-frame work and the view transform (GmViewFrame.cpp).
void GmViewOnUpdate(const FrameMsgUpdate& update);
void GmViewOnTick(const FrameMsgTick& tick);
void GmViewApplyCamera();
// Whether the eight corners of the live clip volume all lie within the
// world's bounds; logs them when not.
bool GmViewCheckFrustum(const Vec3& position, const Vec3& target, float fov);

// The 3D scene (GmViewScene.cpp).
void GmViewOnPrepare(const FrameMsgPrepare& prepare);
void GmViewOnRender(const FrameMsgRender3d& render);
void GmViewSceneClear();

// A UI message's payload copied out; a message without one is logged and
// dropped.
template <typename T>
bool GmViewRead(const void* msg, T* out) {
    if (!msg) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a UI message without its payload is dropped");
        return false;
    }
    std::memcpy(out, msg, sizeof(T));
    return true;
}

// The UI messages the view turns into camera and walking calls
// (GmViewUiMsg.cpp); 1 when the id is one of them.
void GmViewRegisterUiMessages(FrameId view);
int GmViewOnUiMessage(u32 msgId, const void* msg);

// ---- Pointer, selection and item commands (GmViewPointer.cpp,
// GmViewItemCmd.cpp).
enum : u32 {
    GM_VIEW_FLAG_CURSOR_OVER = 0x100,  // the pointer is over the scene
    GM_VIEW_FLAG_DRAG_HOVER = 0x200,   // something is dragged over the scene
    GM_VIEW_FLAG_NO_ACTIONS = 0x10000,
};
// The item commands' UI messages.
enum : u32 {
    GM_UI_MSG_KIT_USE = 0x100000FD,      // {word, item, a, b, c}
    GM_UI_MSG_KIT_PENDING = 0x10000102,  // {word, kit item}
    GM_UI_MSG_ITEM_TO_SLOT = 0x100001A5,  // {item, bag, slot, split}
};
enum : u32 {
    GM_VIEW_CHILD_HINT = 107,
    GM_VIEW_CHILD_ITEM_CONFIRM = 102,
    GM_VIEW_CHILD_KIT_CONFIRM = 110,
    GM_VIEW_CHILD_SALVAGE_CONFIRM = 111,
    GM_VIEW_CHILD_GOLD_DROP = 117,
    GM_VIEW_CHILD_SPLIT = 118,
    GM_VIEW_CHILD_SPLIT_TO_SLOT = 119,
};
// The mouse, stick, drag and drop messages of the scene; 1 when the message
// is one of them.
int GmViewOnPointer(FrameId view, u32 msgId, const void* msg, void* out);
// A new view starts without held buttons, pick or cursor of its own.
void GmViewPointerReset();
// The cursor's step of every drawn frame, after the agent views are drawn;
// the art file of the cursor it chose over the scene (0: the default).
void GmViewCursorStep();
u32 GmViewGetCursorArt();
// The zoom of a wheel turn in notches, fractions included; 0 below a notch.
float GmViewWheelNotches(float delta);
// UI messages 0x100000B3 and 0x100000B4.
void GmViewOnSelect(u32 msgId, const void* msg);
// The item commands' UI messages (0x100000FD, 0x10000102, 0x100001A5) and
// the notifications of the view's item windows; 1 when they were.
void GmViewRegisterItemMessages(FrameId view);
int GmViewOnItemUiMessage(FrameId view, u32 msgId, const void* msg);
int GmViewOnItemNotify(FrameId view, const FrameMsgNotify& notify);
// Whether a cinematic runs or the world map covers the scene.
bool GmViewIsCinematic();
bool GmViewIsWorldMapShown();
