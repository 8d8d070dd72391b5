// The pregame frame: the login and character selection screens, the PvP/PvE
// choice and the scene behind them, as the game frame drives it.
#pragma once

#include "Engine/Frame/Frame.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The pregame frame; its create parameter is the account name (the login
// screen opens) or null (the character selection opens).
int UiPregameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The pregame's row in the game frame's table.
extern const UiScreenRow g_uiPregameScreenRow;

// The login of a start record when there is no game window and so no
// pregame frame: the same login as PREGAME_MSG_LOGIN_FORWARD.
void UiPregameLoginStart(const PregameLoginForward& forward);
void UiPregameLoginStop();

// ---------------------------------------------------------------------------
// The pregame frame's other messages, children and notifications
// ---------------------------------------------------------------------------
enum : u32 {
    PREGAME_MSG_GET_CREATE_HEIGHT = 87,        // out float: the new character's height
    PREGAME_MSG_GET_CREATE_SCREEN_RANGE = 88,  // out float[2]: its top on screen at the smallest and largest scale
    PREGAME_MSG_SET_CREATE_APPEARANCE = 89,    // value in the pointer: the packed appearance
    PREGAME_MSG_SET_CREATE_EQUIPMENT = 90,     // const u32[2]: {item, equipment slot}
    PREGAME_MSG_FOCUS_CREATE = 91,             // value in the pointer: focus the new character (1) or none (0)
    PREGAME_MSG_GET_CREATE_SLOT = 92,          // out u32: the slot of the new character, -1 for none
    PREGAME_MSG_SET_CAMERA = 96,               // value in the pointer: camera state 0 to 3
};

// Camera states: 0 orbits by itself (login, the PvP/PvE choice, the first
// creation steps), 1 turns only (creation: height and colours), 2 close up
// (creation: appearance), 3 free (selection, creation's name step).
enum : u32 {
    PREGAME_CAMERA_ORBIT = 0,
    PREGAME_CAMERA_TURN = 1,
    PREGAME_CAMERA_CLOSE = 2,
    PREGAME_CAMERA_FREE = 3,
    PREGAME_CAMERA_STATES = 4,
};

// The pregame's children by child code.
enum : u32 {
    PREGAME_CHILD_LOGIN = 0,
    PREGAME_CHILD_SELECT = 1,
    PREGAME_CHILD_PVP_CHOICE = 2,
    PREGAME_CHILD_DNSTAT = 3,
};

// What the character selection screen (child 1) notifies the pregame.
class UiChModel;
struct CharacterInfo;
enum : u32 {
    PREGAME_SELECT_NOTIFY_PLAY = 7,
    PREGAME_SELECT_NOTIFY_ADD_SLOT = 8,      // const PregameSlotAdd*
    PREGAME_SELECT_NOTIFY_CREATE = 9,        // param: the slot to create a character in
    PREGAME_SELECT_NOTIFY_CLEAR_SLOTS = 10,
    PREGAME_SELECT_NOTIFY_REMOVE = 11,       // const wchar*: the character's name
    PREGAME_SELECT_NOTIFY_LOGOUT = 12,
    PREGAME_SELECT_NOTIFY_STORE = 13,        // passed on as the pregame's notification 11
    PREGAME_SELECT_NOTIFY_RENAME = 14,       // const PregameRename*
    PREGAME_SELECT_NOTIFY_PLAY_CHARACTER = 15,  // passed on as the pregame's notification 13
    PREGAME_SELECT_NOTIFY_SELECT = 16,       // const wchar*: the character's name
    PREGAME_SELECT_NOTIFY_ACCOUNT_NAME = 17,  // passed on as the pregame's notification 14
};
// A slot's character and its model (either may be null: an empty slot).
struct PregameSlotAdd {
    const CharacterInfo* character;
    UiChModel* model;
};
// Characters of a slot's name, terminator included.
constexpr u32 PREGAME_NAME_CHARS = 20;
struct PregameRename {
    wchar oldName[PREGAME_NAME_CHARS];
    wchar newName[PREGAME_NAME_CHARS];
};

// The PvP/PvE choice "CharCreate-PvpPvm" (child 2): notification 7 back, 8
// the chosen card in the parameter (0 PvE, 1 PvP, -1 none).
enum : u32 {
    PVP_CHOICE_NOTIFY_BACK = 7,
    PVP_CHOICE_NOTIFY_CHOSEN = 8,
};
int UiPvpChoiceProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---------------------------------------------------------------------------
// The card selection scene: a row of choices as 3-D cards standing on a
// curved path in front of the camera, made as a child (styles 128) with a
// UiCardSelectParams as its create parameter.
// ---------------------------------------------------------------------------
using HGrMaterial = HandleRec*;
struct UiCardSelectParams {
    float cardWidth;
    float cardHeight;
    float arcDepthEnd;
    float arcDepthMid;
    float textScale;
    u32 visibleCards;  // at least 2
};
// Messages; a card index travels as the value in the pointer.
enum : u32 {
    CARDSEL_MSG_ADD = 85,             // const UiCardSelectAdd*
    CARDSEL_MSG_CLEAR = 86,
    CARDSEL_MSG_DISABLE = 87,         // card index
    CARDSEL_MSG_ENABLE = 88,          // card index
    CARDSEL_MSG_GET_SELECTED = 89,    // out i32: -1 for none
    CARDSEL_MSG_IS_VISIBLE = 90,      // card index, out u32
    CARDSEL_MSG_RESTART_REVEAL = 91,
    CARDSEL_MSG_SELECT = 92,          // card index, -1 for none; no notification
    CARDSEL_MSG_SET_FACE = 93,        // const UiCardSelectFace*
    CARDSEL_MSG_SET_TEXT = 94,        // const UiCardSelectText*
};
struct UiCardSelectAdd {
    u32 enabled;
    HGrMaterial material;  // the card keeps its own reference
    float uvRect[4];
};
struct UiCardSelectFace {
    u32 index;
    HGrMaterial material;
};
constexpr u32 CARDSEL_TEXT_VERTICAL = 0x1;
struct UiCardSelectText {
    u32 index;
    u32 flags;  // CARDSEL_TEXT_VERTICAL
    u32 reserved;
    const wchar* codedText;
};
// Notifications to the parent: the data is a UiCardSelectNote (7 and 8), the
// parameter the card index (9).
enum : u32 {
    CARDSEL_NOTIFY_HOT = 7,       // value: became hot by the mouse
    CARDSEL_NOTIFY_CHOSEN = 8,    // value: activated (double click, gamepad press)
    CARDSEL_NOTIFY_DISABLED = 9,  // a disabled card was clicked
};
struct UiCardSelectNote {
    u32 value;
    u32 index;
};
int UiCardSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Where card index of count lies on the path (0..1 is on screen).
float UiCardSelectPathPos(u32 index, u32 count, u32 visibleCards, float scroll);
// The scroll range: the scroll stays within -limit..limit (0: pinned).
float UiCardSelectScrollLimit(u32 count, u32 visibleCards);

// ---------------------------------------------------------------------------
// Character models of the pregame screens: the shared character lights, the
// equipment rule and the stances that suit the item in the hands
// ---------------------------------------------------------------------------
#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/Composite/Composite.h"

// The pair of character lights in a zone of their own, made by the first
// user and closed by the last.
void UiCharLightsAcquire();
void UiCharLightsRelease();
void UiCharLightsApply(u32 count, const HGrModel* models);
// Users of the lights (0: none made).
u32 UiCharLightsGetUsers();

// Equipment slots of the items table; the hands are 0 (main) and 1 (off).
constexpr u32 UI_CHAR_EQUIP_SLOTS = 9;
enum : u32 {
    UI_CHAR_EQUIP_MAIN_HAND = 0,
    UI_CHAR_EQUIP_OFF_HAND = 1,
};
// Flags of UiCharModelApplyEquipment: 1, 4 and 8 leave slots 4, 7 and 8
// empty; 2 holds the last pose of the stance.
enum : u32 {
    UI_CHAR_EQUIP_HIDE_4 = 0x1,
    UI_CHAR_EQUIP_HOLD = 0x2,
    UI_CHAR_EQUIP_HIDE_7 = 0x4,
    UI_CHAR_EQUIP_HIDE_8 = 0x8,
};
// Puts equipment slot index of items (colours: a dye per slot, or null) on
// the composite, and for the hands the stance on the model (may be null).
void UiCharModelApplyEquipment(HCompositePlayer composite, HModel model, const u32* items, const u32* colors,
                               u32 index, u32 flags);
// Plays the first stance of the item's type that the model has.
void UiCharModelPlayStance(HModel model, u32 itemId, bool hold);
// The animation id of a stance letter ('a' to 'z'; any other byte the no-stance id).
u32 UiCharStanceSequence(u8 letter);
