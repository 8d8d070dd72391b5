// The game view's windows as rows: every child code of the view has one row
// in the view's window table, which builds the HUD from it, opens windows by
// their code and clears them when the map changes. A window's module exports
// its row beside its frame procedure and the program registers it with the
// view at start-up; a window that is not built yet keeps a row without a
// procedure in the table, and the view passes it over.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Controls/UiControls.h"

// Raise it with every change to GmWindowRow or GmWindowDialog.
constexpr u32 GM_WINDOW_ROW_VERSION = 3;

// The child codes of the game view, by name. Codes below 147 have a
// visibility byte in the view.
enum : u32 {
    GM_WINDOW_TITLE_LABEL = 0,  // or the developer animation monitor
    GM_WINDOW_CINEMATIC_FX = 1,
    GM_WINDOW_CREDITS = 2,
    GM_WINDOW_CREDITS_DIALOG = 3,
    GM_WINDOW_ERROR_TEXT = 4,
    GM_WINDOW_PERF = 7,
    GM_WINDOW_QUEST_COMPLETE = 8,
    GM_WINDOW_SCREEN_OVERLAY = 9,
    GM_WINDOW_BOOK = 10,
    GM_WINDOW_BUNDLE = 11,
    GM_WINDOW_CAMERA_SWIPE_ZONE = 12,
    GM_WINDOW_CHAT = 13,
    GM_WINDOW_COMPASS = 14,
    GM_WINDOW_DAMAGE_MONITOR = 15,
    GM_WINDOW_CLOCK = 16,
    GM_WINDOW_DEV_SOUND = 17,
    GM_WINDOW_DEV_TEXT = 18,
    GM_WINDOW_DIALOG_FIRST = 19,  // the floating dialogs' codes: GmWindowDialogCode
    GM_WINDOW_DIALOG_LAST = 76,
    GM_WINDOW_EFFECTS = 77,
    GM_WINDOW_DISTRICT = 78,
    GM_WINDOW_DNSTAT = 79,
    GM_WINDOW_GAMEPAD_PROMPT_TARGET = 80,
    GM_WINDOW_GAMEPAD_PROMPT_PROXIMITY = 81,
    GM_WINDOW_INPUT_GUIDE = 82,
    GM_WINDOW_JOYSTICK_REGION = 84,
    GM_WINDOW_LEVEL_PROGRESS = 85,
    GM_WINDOW_MISSION_PROGRESS = 90,
    GM_WINDOW_MISSION_STATUS = 91,
    GM_WINDOW_MOBILE_MENU = 92,
    GM_WINDOW_MOBILE_ACTION_CLUSTER = 93,
    GM_WINDOW_MOBILE_MENU_BUTTON = 94,
    GM_WINDOW_MOBILE_WEAPON_CLUSTER = 95,
    GM_WINDOW_TOUCH_STRIP = 96,
    GM_WINDOW_OBSERVE_AUTO = 97,
    GM_WINDOW_EXIT_PROMPT = 98,
    GM_WINDOW_OBSERVED_PARTIES_HUD = 99,
    GM_WINDOW_PARTY_MAIN = 100,
    GM_WINDOW_REDIRECT = 101,
    GM_WINDOW_ITEM_CONFIRM = 102,
    GM_WINDOW_PROXIMITY = 103,
    GM_WINDOW_NPC_DIALOGUE_1 = 104,
    GM_WINDOW_NPC_DIALOGUE_2 = 105,
    GM_WINDOW_BLURB = 106,
    GM_WINDOW_HINT = 107,
    GM_WINDOW_NOTIFY_TEXT = 108,
    GM_WINDOW_UNLOCK_BLURB = 109,
    GM_WINDOW_KIT_CONFIRM = 110,
    GM_WINDOW_SALVAGE_CONFIRM = 111,
    GM_WINDOW_SCORE_SUMMARY = 112,
    GM_WINDOW_SKILL_BAR = 113,
    GM_WINDOW_SKILL_MONITOR = 114,
    GM_WINDOW_SKILL_UPKEEP = 115,
    GM_WINDOW_SKILL_WARMUP = 116,
    GM_WINDOW_GOLD_DROP = 117,
    GM_WINDOW_SPLIT = 118,
    GM_WINDOW_SPLIT_TO_SLOT = 119,
    GM_WINDOW_STAT_ENERGY = 120,
    GM_WINDOW_STAT_HEALTH = 121,
    GM_WINDOW_START_MENU_BAR = 122,
    GM_WINDOW_TARGET = 123,
    GM_WINDOW_TASK_TRACKER = 124,
    GM_WINDOW_BTN_TRADE = 125,
    GM_WINDOW_WEAPON_BAR = 126,
    GM_WINDOW_START_MENU_ICON_FIRST = 127,  // start menu item n at code n + 127
    GM_WINDOW_START_MENU_ICON_LAST = 143,
    GM_WINDOW_WORLD_MAP = 146,
    GM_WINDOW_OBSERVED_PARTY = 147,  // several observed-party windows share it
    // The entries the view hands its frame queues: rows of kind
    // GM_WINDOW_KIND_ENTRY, whose procedure the queue makes its item with.
    GM_WINDOW_ENTRY_DIALOGUE_LINE = 148,  // an NPC's line on a dialogue queue
    GM_WINDOW_ENTRY_HINT = 149,           // a hint on the hint queue
    GM_WINDOW_ENTRY_NOTIFY = 150,         // a notification text on "NotifyText"
    GM_WINDOW_ENTRY_UNLOCK = 151,         // an unlock notice on "UnlockBlurb"
    GM_WINDOW_ROW_CODE_END = 152,
};

// The floating dialogs, 0 .. 57, and their child codes in dialog order.
constexpr u32 GM_FLOATING_DIALOGS = 58;
constexpr u32 GM_WINDOW_DIALOG_CODES[GM_FLOATING_DIALOGS] = {
    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
    39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,
};
// The child code of a floating dialog; a dialog number out of range is a
// broken caller.
inline u32 GmWindowDialogCode(u32 dialog) {
    ASSERTMSG(dialog < GM_FLOATING_DIALOGS, "dialog < arrsize(s_floatingDialogs)");
    return GM_WINDOW_DIALOG_CODES[dialog];
}
// The dialog that lives at a child code; GM_FLOATING_DIALOGS for any other code.
constexpr u32 GmWindowDialogFromCode(u32 code) {
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
        if (GM_WINDOW_DIALOG_CODES[dialog] == code)
            return dialog;
    }
    return GM_FLOATING_DIALOGS;
}

// The create parameter of an unlock notice's entry: the notice's kind (0 a
// hero, 1 a PvP unlock, 2 a map, 3 a skill) and the UI message's payload.
struct GmWindowUnlockEntry {
    u32 kind;
    const void* payload;
};

enum GmWindowKind : u32 {
    GM_WINDOW_KIND_HUD = 0,     // built with the view, shown and hidden afterwards
    GM_WINDOW_KIND_DIALOG = 1,  // a floating dialog, opened and closed by the player
    GM_WINDOW_KIND_POPUP = 2,   // made by the view's own code when it asks or tells something
    GM_WINDOW_KIND_ENTRY = 3,   // an item the view queues on one of its frame queues
};

// Where and when the view builds a HUD row.
enum : u32 {
    GM_WINDOW_PLAYING = 0x1,
    GM_WINDOW_OBSERVING = 0x2,
    GM_WINDOW_ALWAYS = GM_WINDOW_PLAYING | GM_WINDOW_OBSERVING,
    GM_WINDOW_MOBILE_ONLY = 0x4,
    GM_WINDOW_NOT_MOBILE = 0x8,
    GM_WINDOW_UNNAMED_IN_MOBILE = 0x10,
    GM_WINDOW_PERF_ONLY = 0x20,  // with the command-line flag perf
};

// A floating dialog's own columns.
struct GmWindowDialog {
    u32 number;         // 0 .. 57
    u32 dialogStyle;    // the chrome's style
    u32 flags;          // bit 0: open state and position kept in the window preference
    u32 keyAction;      // 298: none
    u32 startMenuItem;  // 17: none
    u32 windowPref;     // 105: none
};

struct GmWindowRow {
    u32 version;           // GM_WINDOW_ROW_VERSION as the window was built
    u32 code;              // its child code of the view
    const char* codeName;  // the code's name, for log lines and tests
    const wchar* name;     // its frame name; null: unnamed (forms cannot address it)
    GmWindowKind kind;
    FrameProc proc;            // null: the window is not built yet
    const wchar* form;         // the form applied to the view once it is made; null: none of its own
    u32 title;                 // text id of its title; 0: none
    i32 layer;                 // 0: the default
    u32 when;                  // GM_WINDOW_PLAYING ... for HUD rows
    u32 style;                 // create style
    const void* createParam;   // handed to the procedure on creation
    GmWindowDialog dialog;     // floating dialogs only
    // Forgets what the window's module kept of the last map; null: nothing.
    void (*clear)();
    u32 outpostStyle;  // style bits added in outposts
    u32 agentMessage;  // sent with the controlled character right after creation; 0: none
};

// A HUD window's row, in the form the view's "GmView" places: the same
// builder serves the view's own rows and those a window's module exports.
constexpr GmWindowRow GmWindowHudRow(u32 code, const char* codeName, const wchar* name, u32 style, FrameProc proc,
                                     u32 title, i32 layer, u32 when, const void* createParam = nullptr) {
    return {GM_WINDOW_ROW_VERSION, code, codeName, name, GM_WINDOW_KIND_HUD, proc, u"GmView", title, layer, when,
            style, createParam, {}, nullptr, 0, 0};
}

// The row of a child code, or of a floating dialog, in the game view's table
// (the view keeps it); null for a code no row has.
const GmWindowRow* GmViewFindWindow(u32 code);
const GmWindowRow* GmViewFindDialog(u32 dialog);

// ---- One window life cycle.
// A window class derives from GmWindow and its procedure is
// GmWindowProc<Class>: the view opens it with its create parameter, it is
// updated every frame and closed when its frame goes. Everything else is the
// instance binding of UiCtlInstance.
class GmWindow : public UiCtlInstance {
public:
    virtual void OnOpen(const void* createParam) {}
    virtual void OnUpdate(float seconds) {}
    virtual void OnClose() {}

private:
    void OnFrameCreate(const FrameMsgCreate* msg) final {
        // The frame system hands the per-frame update only to frames that ask.
        FrameRegisterMessage(m_frameId, FRAME_MSG_UPDATE);
        OnOpen(msg ? msg->createParam : nullptr);
    }
    void OnFrameUpdate(const FrameMsgUpdate* msg) final { OnUpdate(msg ? msg->smoothed : 0.0f); }
    void OnFrameDestroy() final { OnClose(); }
};

template <class T>
    requires std::derived_from<T, GmWindow>
int GmWindowProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return UiCtlInstanceProc<T>(hdr, msg, out);
}
