// What the game view's pointer and item commands ask of the interaction
// windows: the world actions on agents and the chat's call key.
#pragma once

#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

// World actions of an agent (0 .. 5), or none.
constexpr u32 GM_WORLD_ACTION_NONE = 6;
// The agent's primary world action.
u32 GmCoreActionGetWorldAction(u32 agent);
// Carries out world action (below GM_WORLD_ACTION_NONE) on the agent;
// noCall is set for a plain single click.
void GmCoreActionDoWorldAction(u32 action, u32 agent, u32 noCall);

// Whether a key bound to the call key action is held (0 while observing):
// clicks then announce to the party instead of acting.
u32 GmChatIsCallKeyDown();

// The person notifications: a friend or a guild member came online (type 1)
// or went offline (type 0), by the name and the character's name.
void PersonNotifyFriend(u32 type, const wchar* name, const wchar* characterName);
void PersonNotifyGuildMember(u32 type, const wchar* name, const wchar* characterName);
