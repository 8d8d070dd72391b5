// What the pregame scene and the character screens it hosts say to each
// other: the creation's questions about the new character, the selection
// screen's notifications and messages. The screens reach one another only
// through these and the game frame's table (UiScreens.h).
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Messages the character creation sends the pregame.
enum : u32 {
    PREGAME_MSG_GET_CREATE_HEIGHT = 87,        // out float: the new character's height
    PREGAME_MSG_GET_CREATE_SCREEN_RANGE = 88,  // out float[2]: its top on screen at the smallest and largest scale
    PREGAME_MSG_SET_CREATE_APPEARANCE = 89,    // value in the pointer: the packed appearance
    PREGAME_MSG_SET_CREATE_EQUIPMENT = 90,     // const u32[2]: {item, equipment slot}
    PREGAME_MSG_FOCUS_CREATE = 91,             // value in the pointer: focus the new character (1) or none (0)
    PREGAME_MSG_GET_CREATE_SLOT = 92,          // out u32: the slot of the new character, -1 for none
    PREGAME_MSG_SET_CAMERA = 96,               // value in the pointer: camera state 0 to 3
};

// What the character selection screen (the pregame's child 1) notifies the pregame.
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

// Messages the pregame sends the selection screen.
enum : u32 {
    CHAR_SELECT_MSG_GET_SELECTED = 85,  // out u32: the selected slot (0 when none)
    CHAR_SELECT_MSG_PLAY = 86,          // const wchar*: select that character (null: none), then play it
    CHAR_SELECT_MSG_SELECTED = 87,      // const wchar*: the pregame selected that character (null: none)
    CHAR_SELECT_MSG_REFRESH = 88,       // the character list changed
};
