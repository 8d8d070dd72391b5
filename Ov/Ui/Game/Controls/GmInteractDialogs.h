// What the game view's key actions reach in the windows around it: the
// developer keys, the start menu's items, the skill bar's hot keys and the
// hero commander slots.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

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
