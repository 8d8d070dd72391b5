// The game view's state and the parts its source files share.
#pragma once

#include <cstring>
#include <span>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameTimer.h"
#include "Ov/Pref/Pref.h"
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

enum : u32 {
    GM_VIEW_SCENE_LISTS = 2,
};

// The flag preferences the view reads at a map's start and follows while it
// lives, and the one that turn the two highlights on.
constexpr PrefId GM_VIEW_PREF_FLAG_HIDE_A = 21;
constexpr PrefId GM_VIEW_PREF_FLAG_INVERT_CAMERA_Y = 22;
constexpr PrefId GM_VIEW_PREF_FLAG_HIDE_B = 23;
constexpr PrefId GM_VIEW_PREF_FLAG_DOUBLE_TAP_WALK = 66;
constexpr PrefId GM_VIEW_PREF_FLAG_HIGHLIGHT_A = 89;
constexpr PrefId GM_VIEW_PREF_FLAG_HIGHLIGHT_B = 90;
// Whether the party window (and, while observing, the observed parties'
// windows) is shown.
constexpr PrefId GM_VIEW_PREF_FLAG_PARTY_SHOWN = 36;
// A floating dialog's row without a key action or a start-menu item.
constexpr u32 GM_DIALOG_NO_KEY = 298;
constexpr u32 GM_DIALOG_NO_START_ITEM = 17;
// The name of the first key bound to the action that has one; null for
// none (GmViewDialogs.cpp).
const wchar* GmViewBoundKeyName(u32 action);
// An agent the proximity window offers, with the world action kind it
// offers it for.
struct GmProximityEntry {
    u32 agent, kind, mark;
};
// Broadcast {agent, kind} as an agent leaves the proximity list.
constexpr u32 GM_UI_MSG_PROXIMITY_REMOVED = 0x10000145;

// The scene's up: its z axis points down.
inline constexpr Vec3 GM_VIEW_SCENE_UP = {0, 0, -1};

struct GmViewState {
    FrameId frame = 0;
    Vec2 lastCursor = {};
    Vec3 camPos = {};
    Vec3 camTarget = {};
    u32 camPlaced = 0;  // the camera has placed the view since it started over
    u32 toldAgent = 0;  // the controlled character the windows were last told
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
    u32 tradePlayer = 0;  // the partner of the open trade window
    u32 spawnedObservedParties = 0;
    u32 gamepadFeature = 0;
    u32 proximityPresent = 0;
    u32 mobile = 0;
    u32 observing = 0;
    u32 outpost = 0;
    float sceneElapsed = 0;
    u32 clearColor = 0;
    TGrowArray<HGrModel> scene[GM_VIEW_SCENE_LISTS];
    TGrowArray<GmProximityEntry> proximity;
};
GmViewState& GmViewGetState();
inline bool GmViewIsPlaying() {
    return !GmViewGetState().observing;
}
// Whether the map is an explorable area or a mission (not a town).
bool GmViewIsExplorable();
// Sends the view's child at code the message; 0 without that child.
int GmViewSendToChild(FrameId view, u32 code, u32 msgId, const void* msg);

// The proximity window made or destroyed as the gamepad, observing and
// cinematics want it (GmViewProximity.cpp); applyForm lays the view out
// again once it is made. Clearing empties the list from its end.
void GmViewUpdateProximity(FrameId view, bool applyForm);
void GmViewClearProximity();

// Creation's HUD (GmViewHud.cpp).
void GmViewBuildHud(FrameId view);
// Fills the options' interface page's record with the customisable HUD
// windows of the current table (playing or observing).
struct UiCustomizeCollect;
void GmViewCollectCustomizable(FrameId view, UiCustomizeCollect* collect);
// Creation's restore of every customisable HUD window of the active table,
// and the entry whose window preference that is (GM_VIEW_NO_HUD_WINDOW: none).
void GmViewRestoreHudWindows(FrameId view);
constexpr u32 GM_VIEW_NO_HUD_WINDOW = 0xFFFFFFFF;
u32 GmViewFindHudWindow(u32 pref);

// ---- Floating dialogs (GmViewDialogs.cpp) and the saved windows
// (GmViewSavedWindows.cpp).
// The party window's place outside mobile mode.
constexpr u32 GM_VIEW_PARTY_WINDOW_PREF = 75;
// Creation's reopening of the dialogs whose preferences say open.
void GmViewReopenDialogs(FrameId view);
// A dialog's title and the hotkey hint of its key action's first OS key.
void GmViewApplyDialogLook(FrameId frame, const GmWindowRow& row);
// The key bindings changed: every open dialog gets its title and hint again.
void GmViewRetitleDialogs(FrameId view);
// The view's timers the dialogs own (the world map's); 1 when it was one.
struct FrameMsgTimer;
int GmViewOnDialogTimer(FrameId view, const FrameMsgTimer& timer);
// UI messages UI_MSG_WINDOW_MOVED and PREF_UI_MSG_WINDOW; 1 when it was one.
void GmViewRegisterSavedWindowMessages(FrameId view);
int GmViewOnSavedWindowMessage(FrameId view, u32 msgId, const void* msg);

// The per-frame work and the view transform (GmViewFrame.cpp).
void GmViewOnUpdate(const FrameMsgUpdate& update);
void GmViewOnTick(const FrameMsgTick& tick);
void GmViewApplyCamera();
// The camera's frame step: the view takes the camera's placement when it is
// sound. A capture before the first frame runs it with no time passed.
void GmViewUpdateCamera(float seconds);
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

// The client modules' UI messages the view handles (GmViewUiMsg*.cpp, one
// file a concern, each with its rows); 1 when the id is one of them. The
// view's timer 0 (the error text's fade) arrives here too.
void GmViewRegisterUiMessages(FrameId view);
int GmViewOnUiMessage(u32 msgId, const void* msg, void* out);
struct GmViewUiMsgRow {
    u32 msgId;
    void (*handler)(FrameId view, u32 msgId, const void* msg, void* out);
};
std::span<const GmViewUiMsgRow> GmViewUiMsgCameraRows();  // GmViewUiMsg.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgFxRows();      // GmViewUiMsgFx.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgTextRows();    // GmViewUiMsgText.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgStateRows();   // GmViewUiMsgState.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgEntryRows();   // GmViewUiMsgEntry.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgDialogRows();  // GmViewUiMsgDialogs.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgPartyRows();   // GmViewUiMsgParty.cpp
std::span<const GmViewUiMsgRow> GmViewUiMsgHeroRows();    // GmViewHeroWarnings.cpp
// What the heroes say at a map's start (GmViewHeroWarnings.cpp): each its
// unspent attribute points, and where they fight an empty skill bar or no
// weapon; the first also as a hero joins.
struct HeroActive;
void GmViewHeroWarnings(FrameId view);
void GmViewHeroAttributeWarning(FrameId view, const HeroActive& hero);
// The procedure of an entry row (GM_WINDOW_ENTRY_*) that a window's module
// registered; null, with a log line, while none is.
FrameProc GmViewEntryProc(u32 entryCode);
// Queues the entry on the frame queue (UI_FRAME_QUEUE_MSG_ADD) with its row's
// procedure and the payload as create parameter; 0 without a queue or a
// registered procedure.
FrameId GmViewQueueEntry(FrameId queue, u32 entryCode, u32 childCode, const void* payload, u32 styles = 0);
// All of them by id, as the view dispatches them.
std::span<const GmViewUiMsgRow> GmViewUiMsgRows();
// The view's error text (code 4) with the coded text, faded out by timer 0.
void GmViewShowErrorText(FrameId view, const wchar* codedText);
int GmViewOnTimer(FrameId view, const FrameMsgTimer& timer);
// View flag 0x4: the developer's skill log; 0x8: a game master's examine mode.
enum : u32 {
    GM_VIEW_FLAG_SKILL_LOG = 0x4,
    GM_VIEW_FLAG_EXAMINE = 0x8,
};

// ---- Pointer, selection and item commands (GmViewPointer.cpp,
// GmViewItemCmd.cpp).
enum : u32 {
    GM_VIEW_FLAG_CURSOR_OVER = 0x100,  // the pointer is over the scene
    GM_VIEW_FLAG_DRAG_HOVER = 0x200,   // something is dragged over the scene
    GM_VIEW_FLAG_NO_ACTIONS = 0x10000,
};
// The item commands' UI messages.
enum : u32 {
    GM_UI_MSG_KIT_PENDING = 0x10000102,  // {word, kit item}
    GM_UI_MSG_ITEM_TO_SLOT = 0x100001A5,  // {item, bag, slot, split}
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
// UI messages UI_MSG_GAME_SELECT and UI_MSG_GAME_SELECT_PLAYER.
void GmViewOnSelect(u32 msgId, const void* msg);
// The item commands' UI messages (ITEM_UI_KIT_USE, GM_UI_MSG_KIT_PENDING,
// GM_UI_MSG_ITEM_TO_SLOT) and the notifications of the view's item windows; 1
// when they were.
void GmViewRegisterItemMessages(FrameId view);
int GmViewOnItemUiMessage(FrameId view, u32 msgId, const void* msg);
int GmViewOnItemNotify(FrameId view, const FrameMsgNotify& notify);
// Whether a cinematic runs or the world map covers the scene.
bool GmViewIsCinematic();
bool GmViewIsWorldMapShown();

// ---- Key actions (GmViewKeys.cpp).
// The view flags the keys hold.
enum : u32 {
    GM_VIEW_FLAG_CONCISE_HELD = 0x20000,        // a game master holds the concise skill texts
    GM_VIEW_FLAG_HIGHLIGHT_TOGGLE = 0x100000,   // key 304's switch of both highlight sets
};
constexpr u32 GM_VIEW_HOT_KEYS = 8;
// The key actions of the view's table (CONST_KEY_FIRST upward; 300 and up
// have no entry in the key table).
enum : u32 {
    GM_KEY_INTERACT = 128,
    GM_KEY_WEAPON_SET_1 = 129,  // .. 132
    GM_KEY_CLOSE_DIALOGS = 133,
    GM_KEY_WEAPON_SET_CYCLE = 134,
    GM_KEY_CHAT = 136,
    GM_KEY_HIGHLIGHT_A = 137,
    GM_KEY_ATTRIBUTES = 138,
    GM_KEY_INVENTORY = 139,
    GM_KEY_WORLD_MAP = 140,
    GM_KEY_QUEST = 142,
    GM_KEY_DECK_BUILDER = 143,
    GM_KEY_LOOK_BACK = 144,
    GM_KEY_FOE_FIRST = 147,
    GM_KEY_CALL = 148,  // also holds highlight set B
    GM_KEY_FOE_NEXT = 149,
    GM_KEY_PARTY_SLOT_1 = 150,  // .. 157
    GM_KEY_FOE_PREV = 158,
    GM_KEY_SELECT_MARKED = 159,
    GM_KEY_TARGET_SELF = 160,
    GM_KEY_CHAT_TOGGLE = 161,
    GM_KEY_SKILL_1 = 164,  // .. 171
    CONST_KEY_ACTION_CANCEL = 175,
    GM_KEY_FREE_LOOK = 176,
    GM_KEY_BAG_1 = 178,  // .. 181
    GM_KEY_MAP_WINDOW = 182,
    GM_KEY_INV_AGGREGATE = 184,
    GM_KEY_FRIENDS = 185,
    GM_KEY_GUILD = 186,
    GM_KEY_GROUP3_FIRST = 188,
    GM_KEY_SCORE_CHART = 189,
    GM_KEY_CHAT_REPLY = 190,
    GM_KEY_PARTY = 191,
    GM_KEY_OBSERVE = 194,
    GM_KEY_GROUP2_FIRST = 195,
    GM_KEY_GROUP2_NEXT = 196,
    GM_KEY_GROUP2_PREV = 197,
    GM_KEY_PARTY_SLOT_9 = 198,  // .. 201
    GM_KEY_PARTY_NEXT = 202,
    GM_KEY_PARTY_PREV = 203,
    GM_KEY_CALL_TARGET = 204,
    GM_KEY_DROP_BUNDLE = 205,
    GM_KEY_ZOOM_IN = 206,
    GM_KEY_ZOOM_OUT = 207,
    GM_KEY_SUPPRESS_ACTIONS = 208,
    GM_KEY_TEMPLATE_FIRST = 209,  // .. 213: template kinds 2 .. 6
    CONST_KEY_COMMAND_HENCHMEN = 214,
    CONST_KEY_COMMAND_HERO1 = 215,
    CONST_KEY_COMMAND_HERO2 = 216,
    CONST_KEY_COMMAND_HERO3 = 217,
    GM_KEY_PVP_ITEMS = 218,
    CONST_KEY_COMMAND_PARTY_CANCEL = 219,
    GM_KEY_COMMANDER_1 = 220,  // .. 222
    GM_KEY_PET_COMMANDER = 223,
    GM_KEY_HERO_PET_1 = 224,  // .. 226
    GM_KEY_CLEAR_TARGET = 227,
    GM_KEY_HELP_GUIDE = 228,
    GM_KEY_HERO1_SKILL_1 = 229,  // .. 252: heroes 1 .. 3, eight hot keys each
    GM_KEY_PARTY_MINIONS = 253,
    GM_KEY_HERO_PET_4 = 254,  // .. 257
    CONST_KEY_COMMAND_HERO4 = 258,
    CONST_KEY_COMMAND_HERO5 = 259,
    CONST_KEY_COMMAND_HERO6 = 260,
    CONST_KEY_COMMAND_HERO7 = 261,
    GM_KEY_HERO4_SKILL_1 = 262,  // .. 293: heroes 4 .. 7
    GM_KEY_COMMANDER_4 = 294,    // .. 297
    GM_KEY_SMART_FOE = 300,
    GM_KEY_CAMERA_FOCUS = 301,
    GM_KEY_PAD_CANCEL = 302,
    GM_KEY_MENU = 303,
    GM_KEY_HIGHLIGHT_TOGGLE = 304,
    GM_KEY_FOE_STEP_NEXT = 305,
    GM_KEY_FOE_STEP_PREV = 306,
    GM_KEY_PARTY_WINDOW = 309,
    GM_KEY_INVENTORY_PAD = 310,
    GM_KEY_WEAPON_NEXT = 315,
    GM_KEY_WEAPON_PREV = 316,
    GM_KEY_GAMEPAD_CURSOR = 317,
};
// The keys the view takes without the focus: those of playing only while
// playing (with walking's), the others always.
void GmViewRegisterKeys(FrameId view);
// Frame messages 32 and 34; 1 when the view took the key.
int GmViewKeyDown(FrameId view, const FrameMsgKey& key);
int GmViewKeyUp(FrameId view, const FrameMsgKey& key);
// Hands the agent views the highlight mask of view flags 0x4000 and 0x8000.
void GmViewApplyHighlights();

// The view built again in place (UI_MSG_VIEW_REBUILD): every child goes,
// walking, the camera and the agent texts start over, the windows of
// creation are made anew and an open party window opens again.
void GmViewRebuild(FrameId view);
// The view's children's notifications (frame message 49): the item windows'
// (GmViewOnItemNotify) and the rest (GmViewNotify.cpp); 1 when it was one.
int GmViewOnChildNotify(FrameId view, const FrameMsgNotify& notify);
// The start menu's desktop icons made anew, those the player kept.
void GmViewCreateStartMenuIcons(FrameId view);

// The windows whose rows name an agent message hear the controlled character
// again when it changes: the HUD is built before the player's agent is known.
void GmViewTellWindowsTheirAgent(FrameId view);
