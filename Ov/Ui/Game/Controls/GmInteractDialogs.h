// What the game view's key actions reach in the windows around it: the
// developer keys, the skill bar's hot keys and the hero commander slots (the
// start menu's items are the kit's, GmControls.h).
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

// ---- A game master's developer keys (raw keys).
void GmViewRegisterDevKeys(FrameId view);
// 1 when it took the key; no other key handling runs then.
u32 GmViewDevKey(FrameId view, u32 key, u32 modifiers);

// ---- The skill bar: uses a hot key of the controlled character on the
// first target the skill can take: the recent automatic target or else the
// manual one, the character itself, then the other of the two (which becomes
// the manual target). 1 when the character client was asked to use it, 0 for
// an empty slot or another agent.
u32 GmSkUseHotKey(u32 agent, u32 hotKey);

// ---- Hero commander slots: which of the player's heroes owns which of the
// GM_CONTEXT_HEROES commander windows, with the hero's place among the
// player's heroes in the own party, which the windows' titles show. The
// records live in the game context, sorted by hero id; a slot keeps its hero
// while the hero stays in the party.
// {agent}: that hero's place changed; its commander window rewrites its title.
constexpr u32 UI_MSG_HERO_COMMANDER_RETITLE = 0x1000018B;
// {hero}: the hero's commander window was open when the party was rebuilt;
// the game view opens it again.
constexpr u32 UI_MSG_HERO_COMMANDER_OPEN = 0x1000019F;
// The record of a hero; null for a hero without a slot.
const GmHeroCommander* GmHeroCommanderFind(u32 heroId);
// The record of the next occupied slot from *enumIndex on, which moves past
// it; null after the last slot.
const GmHeroCommander* GmHeroCommanderEnum(u32* enumIndex);
// The record of the hero in that slot; null for a free slot.
const GmHeroCommander* GmHeroCommanderGetBySlot(u32 slot);
// A hero newly in the own party takes the lowest free slot (or keeps its
// own); null, with a log line, for a hero the party does not list as the
// player's or when every slot is taken.
const GmHeroCommander* GmHeroCommanderAdd(u32 heroId);
// Frees the hero's slot; the heroes after it move up one place.
void GmHeroCommanderRemove(u32 heroId);
// Rebuilds the records from the own party: heroes gone lose their slots,
// heroes staying keep theirs, and the open commander windows are asked back.
void GmHeroCommanderSync();
