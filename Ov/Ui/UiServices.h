// Services of many windows: the frame rate, the shell's UI messages and states,
// the chat log's lines, sounds, web pages, territory names and skill icon files.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Highest frame rate without a cap of the UI's own, and the clamp of every rate.
constexpr u32 UI_FRAME_RATE_MAX = 400;
constexpr u32 UI_FRAME_RATE_MIN = 15;
// Sets the event frame rate from rate (0: no cap of the UI's own), the
// preference FpsLimit, the display's refresh and vertical sync, and the "fps"
// option; 0 leaves the pacing to the display.
void UiSetFrameRate(u32 rate);
// The rate UiSetFrameRate hands the event loop.
u32 UiComputeFrameRate(u32 rate);

// UI messages of the shell.
enum : u32 {
    UI_MSG_GAME_SESSION = 0x10000050,         // {a, b}: a session starts (either nonzero) or ends
    UI_MSG_GAME_LEAVING = 0x1000009D,         // the game is being left
    UI_MSG_RATING_NOTICE_START = 0x10000147,
    UI_MSG_RATING_NOTICE_STOP = 0x10000148,
    UI_MSG_GET_STATE = 0x10000175,            // out: the UI state, preset UI_STATE_NONE
    UI_MSG_ICON_RELEASED = 0x10000177,        // {u32 item id}: its icon was dropped, fetch it again
    UI_MSG_OPEN_URL = 0x10000180,             // {narrow URL}
    UI_MSG_URL_DECLINED = 0x10000181,         // {narrow URL}
    UI_MSG_URL_LAUNCHED = 0x10000182,         // {narrow URL}
    UI_MSG_CONFIRM = 0x10000183,              // {value}: ask the player when nonzero
    UI_MSG_CONFIRM_GET = 0x10000185,          // out: the pending value
    UI_MSG_STORED_SET = 0x10000186,           // {value}
    UI_MSG_STORED_GET = 0x10000187,           // out: the stored value
    // {narrow URL}: as UI_MSG_OPEN_URL, but the player is asked every time,
    // whatever the preference: the address came from a downloaded file.
    UI_MSG_OPEN_URL_ASK = 0x1000FF01,
};
// The UI states a game frame answers to UI_MSG_GET_STATE; UiGetState gives
// UI_STATE_NONE when no game frame answers.
enum : i32 {
    UI_STATE_ACCOUNT_EDIT = 0,
    UI_STATE_PREGAME_LOGIN = 1,
    UI_STATE_PREGAME_CHAR_SELECT = 2,
    UI_STATE_PREGAME_CHAR_CREATE_PREPARE = 3,
    UI_STATE_CHAR_CREATE = 4,
    UI_STATE_PREGAME = 5,
    UI_STATE_STORE = 6,
    UI_STATE_LOADING = 7,
    UI_STATE_GAME = 8,
    UI_STATE_GAME_LEAVING = 9,
    UI_STATE_NONE = 10,
};
i32 UiGetState();

// Lines for the chat log of a game session (the root adds them): a coded
// text (UI_MSG_COMM_LINE: the first two fields); text 1643 with a value
// (UI_MSG_CHAR_AGENT_CHAT); the same with a name (UI_MSG_CHAR_NAMED_CHAT); a
// player's line (UI_MSG_CHAR_PLAYER_CHAT_ALT).
struct UiMsgChatAppend {
    u32 channel;
    const wchar* codedText;
    const wchar* value;  // coded; plain when NAMED has a name
    const wchar* name;   // NAMED only; may be empty
};
struct UiMsgChatAppendPlayer {
    u32 channel;
    const wchar* codedText;
    u32 playerId;
};
// Plays an interface sound of an archive file; always also while the game
// is not in front.
void UiPlaySound(u32 soundFileId, bool always);

// Opens the web page of a URL id (1 .. URL_IDS - 1) through the root frame,
// which may ask the player first.
void UiOpenUrl(u32 urlId);
void UiOpenUrlStringA(const char* url);
void UiOpenUrlString(const wchar* url);
// An address from downloaded data: only an http or https address is offered,
// always with the root's question first; false (with a log line) for another.
bool UiOpenUrlStringAsk(const wchar* url);
// Whether the address starts with http:// or https:// (either case).
bool UiIsWebUrl(const wchar* url);
bool UiIsWikiUrl(const char* url);
// The name text of a territory; CONST_TEXT_ID_NONE for one without.
u32 UiGetTerritoryTextId(i32 territory);
// The art file of a skill's icon: its alternate for an account of home
// territory 5 or 6; with allowHd, the account feature HdUi and the preference
// flag HdUi, its high-definition icon. Each only where the record has one; 0
// (no icon) for an id outside the skill table.
u32 UiGetSkillIconFileId(u32 skillId, bool allowHd);
