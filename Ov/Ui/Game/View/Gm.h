// The in-game view: the game's root screen once the world is ready, and the
// context the in-game windows share.
#pragma once

#include <span>

#include "Engine/Frame/FrameInput.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The game frame's child that the game view is.
constexpr u32 CONTROL_GAME_VIEW = 6;
// The game view; its create parameter is the map entry's flags in the pointer
// (GM_VIEW_CREATE_CINEMATIC: the map opens with a cinematic, and the scene
// and the HUD wait for it).
constexpr u32 GM_VIEW_CREATE_CINEMATIC = 0x1;
int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The game view's row in the game frame's table.
extern const UiScreenRow g_gmViewScreenRow;

// Every child code below this one has a visibility byte: a bit per show type
// that hides it; a child shows only while its byte is 0.
constexpr u32 CONTROL_DIRECTLY_MAPPED_TERM = 147;
enum : u32 {
    GM_SHOW_TYPE_LAYOUT = 0,     // the HUD layout's own hiding
    GM_SHOW_TYPE_HUD = 1,        // the whole HUD (cinematics, a hidden UI)
    GM_SHOW_TYPE_WORLD_MAP = 2,  // the HUD under the world map
    GM_SHOW_TYPE_PLAYER = 3,     // the player's choice per window
    SHOW_TYPES = 4,
};
// 1 while the account feature "MobileHUD" was on when the view was made.
u32 GmViewIsMobileMode();
// The view's width and height at its last layout.
void GmViewGetSize(float out[2]);
// shown 0 sets the show type's bit of the child, 1 clears it; the child
// then shows only while no bit is left.
void GmViewSetVisibility(FrameId view, u32 controlCode, u32 shown, u32 showType);
// Show types 1 (codes 10 to 146) and 2 (11 to 144) only.
void GmViewSetHudVisibility(FrameId view, u32 showType, u32 shown);
// Destroys the child with that code; whether there was one.
bool GmViewDestroyChild(FrameId view, u32 code);

// ---- The window table (GmWindow.h): one row for every child code the view
// gives a meaning, a window's module's row in place of the table's own.
// The view reaches the windows of other modules only through the rows the
// program registers at start-up (the list stays the caller's); each takes the
// place of the table's row of its code, a row of another version is refused
// with a log line, and a registration replaces the last.
void GmViewRegisterWindowRows(std::span<const GmWindowRow* const> rows);
// The rows in table order (the HUD's in its build order); their count.
u32 GmViewGetWindowRows(const GmWindowRow* const** rows);
// The row of a child code or of a floating dialog: GmViewFindWindow,
// GmViewFindDialog (GmWindow.h).
// Makes the row's window with its procedure, title and layer, named unless
// told otherwise; 0 for a row whose window is not built.
FrameId GmViewMakeWindow(FrameId view, const GmWindowRow& row, u32 style, void* createParam, bool named);
// The same with the row's style (and its outpost bits in an outpost), then
// the row's message with the controlled character.
FrameId GmViewMakeRowWindow(FrameId view, const GmWindowRow& row, void* createParam, bool named);
// Opens the window of a child code by its row, with createParam or else the
// row's own, and applies the row's form; an open window is returned as it is,
// and a code without a built window gives 0.
FrameId GmViewOpenWindow(FrameId view, u32 code, void* createParam);
// The rows' clears, when the view starts a map.
void GmViewClearWindows();

// ---- Floating dialogs: dialog n lives at child code GmWindowDialogCode(n),
// its row in the window table (GmViewFindDialog); at most one of each.
enum : u32 {
    DLG_AGENT_COMMANDERS = 7,  // dialogs 0 .. 6 are the agent commanders
    DLG_ATTRIBUTES = 8,
    DLG_DECK_BUILDER = 10,
    DLG_FRIENDS = 13,
    DLG_GUILD = 14,
    DLG_HELP_GUIDE = 16,
    DLG_INVENTORY = 17,
    DLG_INV_AGGREGATE = 19,
    DLG_INV_AUXILIARY = 20,
    DLG_INV_EQUIP_SET = 21,
    DLG_MAP_WINDOW = 23,
    DLG_NPC_INTERACT = 25,
    DLG_OBSERVE_SELECT = 26,
    DLG_PARTY_BATTLE = 27,
    DLG_PARTY_CONTEXT_MENU = 28,
    DLG_PARTY_MINIONS = 29,
    DLG_PARTY_SEARCH = 30,
    DLG_PET_COMMANDER_PLAYER = 31,
    DLG_PET_COMMANDER_HERO_FIRST = 32,  // .. 38, by the hero's commander slot
    DLG_PVP_ITEM_CREATE = 39,
    DLG_QUEST = 40,
    DLG_SALVAGE = 41,
    DLG_SCORE_CHART = 42,
    DLG_SELECT_MISSION = 43,
    DLG_TEMPLATE_FIRST = 47,  // .. 53, the template kinds 0 .. 6 (GmViewTemplateDialog)
    DLG_TEMPLATES_MANAGE = 51,
    DLG_TRADE = 54,
    DLG_VENDOR = 55,
    DLG_VENDOR_INTERACT = 56,
};
// The one place dialogs are made and destroyed. shown 0 closes it (0 is
// returned). An open one is activated, or with an argument made anew with
// it; a new one is made by its row's procedure (an empty body in the
// dialog's chrome while its window is not built), titled, given its hotkey
// hint and put where its window preference keeps it. A dialog whose row
// keeps its open state in a window preference records shown there.
FrameId GmViewOpenDialog(FrameId view, u32 dialog, u32 shown, const void* argument);
// Opens the dialog when it is closed, else closes it; in mobile mode a
// dialog with a page of the mobile menu toggles that page instead.
void GmViewToggleDialog(FrameId view, u32 dialog, const void* argument);
// Closes the NPC interaction, the party context menu and the vendor's page.
void GmViewCloseInteractionDialogs(FrameId view);
// shown 0 destroys the mobile menu (child 92); else an open one is
// activated, a missing one made on that page.
void GmViewShowMobileMenu(FrameId view, u32 shown, u32 page);
// Runs start menu item 0 .. 16 when the start menu says it can be used; 1
// when it ran.
u32 GmViewRunStartMenuItem(FrameId view, u32 item);
// The dialog of a template kind 0 .. 6; another kind is a broken caller.
u32 GmViewTemplateDialog(u32 kind);
// The party window (child 100): shown 1 opens it when there is a party.
void GmViewShowPartyWindow(FrameId view, u32 shown);
// The start menu's party command.
void GmViewToggleParty(FrameId view);
// The prompt that asks whether to leave the game (child 98).
void GmViewOpenExitPrompt(FrameId view);
// The procedure of the mobile menu button (child 94).
int GmViewMobileMenuButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out);

// ---- The world map (child 146): it fades in, and once it covers the view
// the HUD under it hides.
enum : u32 {
    GM_WORLD_MAP_SHOWN = 0,
    GM_WORLD_MAP_OPENING = 1,  // also while it fades out
    GM_WORLD_MAP_COVERING = 2,  // it covers the view; the HUD under it is hidden
    GM_WORLD_MAP_ABSENT = 3,
};
u32 GmViewGetWorldMapState(FrameId view);
void GmViewToggleWorldMap(FrameId view);
void GmViewShowWorldMap(FrameId view, u32 shown);

// ---- Saved windows: positions in window preferences (0 .. 104), outside
// mobile mode only.
// Puts the frame where the preference keeps it.
void GmViewRestoreWindow(FrameId frame, u32 optionA, u32 optionB, u32 windowPref);
// Stores the frame's position in the preference.
void GmViewSaveWindow(FrameId frame, u32 windowPref);
// Places the customisable HUD window of that entry of the active table (29
// while playing, 9 while observing) from its preference, and hides it by
// show type 3 when the player hid it.
void GmViewRestoreHudWindow(FrameId view, u32 index);

// ---- Pointer, selection and item commands.
// UI_MSG_GAME_SELECT {flags, agent} selects an agent, UI_MSG_GAME_SELECT_PLAYER
// {flags, player} the player's character; any window selects an agent this way.
constexpr u32 UI_MSG_GAME_SELECT = 0x100000B3;
constexpr u32 UI_MSG_GAME_SELECT_PLAYER = 0x100000B4;
struct UiMsgGameSelect {
    enum : u32 {
        FLAG_DBL_CLICK = 0x1,  // always with FLAG_DUE_TO_CLICK
        FLAG_DUE_TO_CLICK = 0x2,
        FLAG_NO_INTERACT = 0x4,
    };
    u32 flags;
    u32 agent;  // the player for UI_MSG_GAME_SELECT_PLAYER
};
// The chat's game-master commands: the current target examined, examine
// mode switched; and the lines the friends, guild and party search windows
// hand the chat window (it takes them as its message 90).
constexpr u32 UI_MSG_EXAMINE_TARGET = 0x10000198;
constexpr u32 UI_MSG_EXAMINE_TOGGLE = 0x10000199;
constexpr u32 UI_MSG_CHAT_FORWARD = 0x10000092;
constexpr u32 GM_CHAT_MSG_FORWARDED = 90;
// An agent under the pointer {agent, 0 for none}; the gamepad prompt of the
// proximity list's choice {agent}.
constexpr u32 UI_MSG_AGENT_HOVER = 0x1000018C;
constexpr u32 UI_MSG_PROXIMITY_PROMPT = 0x10000146;
// The developer's skill log: while on, the skills every agent cancels,
// finishes, uses, has interrupted or warms up are written to chat channel 5.
// Flips it; whether it is on now.
bool GmViewToggleSkillLog(FrameId view);
// The party window's action button of kind 2; nothing answers it yet.
constexpr u32 UI_MSG_PARTY_ACTION_2 = 0x100001A7;
// The compass's commander toggles and the skill templates' window.
constexpr u32 UI_MSG_HERO_COMMANDER_TOGGLE = 0x100001A0;  // {hero}
constexpr u32 UI_MSG_PET_COMMANDER_TOGGLE = 0x100001B7;   // {agent}
constexpr u32 UI_MSG_TEMPLATE_CLOSE = 0x100001BC;         // {kind}
constexpr u32 UI_MSG_TEMPLATE_IS_OPEN = 0x100001BD;       // {kind, out}
constexpr u32 UI_MSG_TEMPLATE_LOAD = 0x100001BE;          // {which, agent}
constexpr u32 UI_MSG_TEMPLATE_MANAGE = 0x100001BF;        // {which}
constexpr u32 UI_MSG_TEMPLATE_SAVE = 0x100001C0;          // {which, agent}

// Dialog messages no client module names: the hair stylist from the UI,
// the automatic tournament's toggle and its battle guide, the dye window
// from the inventory, the help guide from the chat, equipping an item on an
// agent {item, agent}, the template code dialog {?, which}.
constexpr u32 UI_MSG_HAIR_STYLE_OPEN = 0x1000019A;
constexpr u32 UI_MSG_AUTO_TOURN_TOGGLE = 0x1000016F;
constexpr u32 UI_MSG_AUTO_TOURN_OPEN = 0x1000018E;
constexpr u32 UI_MSG_DYE_OPEN = 0x10000197;
constexpr u32 UI_MSG_HELP_GUIDE_OPEN = 0x1000019D;
constexpr u32 UI_MSG_ITEM_EQUIP_ON = 0x100001A4;
constexpr u32 UI_MSG_TEMPLATE_CODE = 0x100001C1;
// {agent}: a trade with that agent's player is asked for, or the open
// trade with that player comes to the front (the trade button, core actions).
constexpr u32 UI_MSG_TRADE_WITH = 0x100001A8;
// The trade window's message 85: the partner asked again.
constexpr u32 GM_TRADE_MSG_AGAIN = 85;
// The party windows' requests: the battle window shown or closed {shown},
// the party search's toggle.
constexpr u32 UI_MSG_PARTY_BATTLE_SHOW = 0x100001AB;
constexpr u32 UI_MSG_PARTY_SEARCH_TOGGLE = 0x100001B0;
// The commanders: {hero} closes the hero's commander; {pet} closes the pet
// commanders of that pet; {agent} opens the pet commander of the pet's
// owner; {pet, out} asks whether a pet commander of the pet is open.
constexpr u32 UI_MSG_HERO_COMMANDER_CLOSE = 0x1000019E;
constexpr u32 UI_MSG_PET_COMMANDER_CLOSE = 0x100001B2;
constexpr u32 UI_MSG_PET_COMMANDER_OPEN = 0x100001B5;
constexpr u32 UI_MSG_PET_COMMANDER_IS_OPEN = 0x100001B4;
// {reason}: the mission client asks the view to build itself again (reason 3).
constexpr u32 UI_MSG_VIEW_REBUILD = 0x10000086;
constexpr u32 GM_VIEW_REBUILD_REASON = 3;

// What interacting with the agent would do: its world action (0 .. 5, 1 in
// place of 0, 2, 3 and 5 when call is set), or GM_WORLD_ACTION_NONE (6).
// selectFlags never has FLAG_NO_INTERACT, nor a double click without a click.
u32 GmViewGetInteraction(u32 agent, u32 call, u32 selectFlags);
// Interacts with the agent; with nothing to do, a held call key announces it.
void GmViewInteract(u32 agent, u32 call, u32 selectFlags);
// A click on the scene (the view's mouse event: the held buttons, the point
// in device coordinates, FRAME_MOUSE_EVENT_* flags) selects the agent under
// it, or walks there.
void GmViewSelectAtPoint(FrameId view, const FrameMouseEvent& click);
// Tells the server what the player selected; player 0 takes the agent's.
void GmViewReportSelection(u32 agent, u32 player);
// The overhead prompt of the gamepad button of a key action over an agent,
// at code 80 (the target) or 81 (the proximity choice); it goes first.
void GmViewShowGamepadPrompt(FrameId view, u32 agent, u32 code, u32 keyAction);
// Nonzero for another player's character that is not a foe.
u32 GmViewCanTradeWith(u32 agent);
// Drops or destroys an item, asking first where that could be a mistake.
void GmViewDropItemPrompt(FrameId view, u32 item);
// The split window for moving part of a stack into a bag slot.
void GmViewSplitToSlot(FrameId view, u32 item, u32 bag, u32 slot);
// The identification or salvage prompt for an item the pending kit is used
// on: request {word, item, a, b, c}.
void GmViewKitPrompt(FrameId view, const u32 request[5]);
// A floating dialog's notification (dialog n at child n + 19).
void GmViewOnDialogNotify(FrameId view, u32 dialog, const FrameMsgNotify& notify);
// ---- What the view's key actions do.
// The hero and henchmen flag commands of the compass: key 214, 215 .. 217,
// 258 .. 261, 175 or 219; any other key is a broken caller.
void GmViewCommandParty(FrameId view, u32 key);
// Uses, toggles (while actions are suppressed) or cancels the skill on the
// hot key of the hero with that position among the player's heroes.
void GmViewUseHeroSkill(u32 rosterIndex, u32 hotKey);
// Closes every open floating dialog but the trade, and when cancelling the
// party minions too; whether one closed.
bool GmViewCloseAllDialogs(FrameId view, bool cancelling);
// The player's cancel: the character's action, walking and the flags.
void GmViewCancelAction(FrameId view);
// Selects the own party's member at that slot.
void GmViewSelectPartySlot(u32 slot);
// Selects the next or previous member of the own party.
void GmViewCyclePartySelection(bool forward);
