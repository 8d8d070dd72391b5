// What the game view's key actions reach in the windows around it: the
// floating dialogs and the world map, the developer keys, the start menu's
// items, the skill bar's hot keys and the hero commander slots.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

// ---- Floating dialogs: their child codes are the window table's
// (GmWindowDialogCode).
enum : u32 {
    DLG_ATTRIBUTES = 8,
    DLG_DECK_BUILDER = 10,
    DLG_FRIENDS = 13,
    DLG_GUILD = 14,
    DLG_HELP_GUIDE = 16,
    DLG_INVENTORY = 17,
    DLG_INV_AGGREGATE = 19,
    DLG_INV_EQUIP_SET = 21,
    DLG_MAP_WINDOW = 23,
    DLG_OBSERVE_SELECT = 26,
    DLG_PARTY_CONTEXT_MENU = 28,
    DLG_PARTY_MINIONS = 29,
    DLG_PARTY_SEARCH = 30,
    DLG_PVP_ITEM_CREATE = 39,
    DLG_QUEST = 40,
    DLG_SALVAGE = 41,
    DLG_SCORE_CHART = 42,
    DLG_SELECT_MISSION = 43,
    DLG_TRADE = 54,
};
// Makes or destroys the dialog, made with the argument's record (or none);
// its frame, or 0 when it was closed.
FrameId GmViewOpenDialog(FrameId view, u32 dialog, u32 shown, const void* argument);
// Opens the dialog when it is closed, else closes it; in mobile mode a
// dialog with a page of the mobile menu toggles that page instead.
void GmViewToggleDialog(FrameId view, u32 dialog, const void* argument);
// Closes the NPC interaction, the party context menu and the vendor's page.
void GmViewCloseInteractionDialogs(FrameId view);
// The start menu's party command.
void GmViewToggleParty(FrameId view);
// The prompt that asks whether to leave the game.
void GmViewOpenExitPrompt(FrameId view);

// ---- The world map (child 146).
enum : u32 {
    GM_WORLD_MAP_SHOWN = 0,
    GM_WORLD_MAP_OPENING = 1,
    GM_WORLD_MAP_COVERING = 2,  // it covers the view; the HUD under it is hidden
    GM_WORLD_MAP_ABSENT = 3,
};
u32 GmViewGetWorldMapState(FrameId view);
void GmViewToggleWorldMap(FrameId view);
void GmViewShowWorldMap(FrameId view, u32 shown);

// ---- A game master's developer keys (raw keys).
void GmViewRegisterDevKeys(FrameId view);
// 1 when it took the key; no other key handling runs then.
u32 GmViewDevKey(FrameId view, u32 key, u32 modifiers);

// ---- Start menu items.
constexpr u32 START_MENU_ITEMS = 17;
// The next item, in table order, whose key action is keyAction; *index
// counts the matches taken and moves past the one returned. START_MENU_ITEMS
// when there is none.
u32 StartMenuItemFromKey(u32 keyAction, u32* index);
bool StartMenuItemIsUsable(u32 item);

// ---- The skill bar: uses a hot key of the controlled character on the
// first target the skill can take: the recent automatic target or else the
// manual one, the character itself, then the other of the two (which becomes
// the manual target). 1 when the character client was asked to use it, 0 for
// an empty slot or another agent.
u32 GmSkUseHotKey(u32 agent, u32 hotKey);

// ---- Hero commander slots: the record of the next occupied slot from
// *enumIndex on, which moves past it; null after the last slot.
const GmHeroCommander* GmHeroCommanderEnum(u32* enumIndex);
// The record of the hero in that slot; null for a free slot.
const GmHeroCommander* GmHeroCommanderGetBySlot(u32 slot);
