// The context the in-game windows share, as the shell and the interface's
// controls drive it; the game view keeps it (and its fake the tests').
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

void GmContextCreate();
void GmContextDestroy();
// Resets the context for a new session; nothing without one.
void GmContextReset();

// The game camera's field of view, stored in radians, and its rotation speed
// (1 the normal), kept above 0.
void GmCamSetFov(float degrees);
void GmCamSetRotationSpeed(float speed);
// The inventory owner word of an agent's inventory: the controlled agent's
// from the item client, else the one its character record names; 0 for none.
u32 GmItemGetAgentInventory(u32 agent);

// The context record: state of the in-game windows that outlives the game
// view and every rebuild of the HUD. A reset clears it in place, so the
// addresses of its fields (the deck builder hands out the deck words) stay
// valid.
constexpr u32 GM_CONTEXT_HEROES = 7;
constexpr u32 GM_CONTEXT_TOURNAMENT_NONE = 11;
struct GmHeroCommander {
    u32 rosterIndex;
    u32 slotIndex;
    u32 heroId;
};
struct GmContext {
    u32 playerDeckState;
    u32 heroDeckState[GM_CONTEXT_HEROES];
    TGrowArray<GmHeroCommander> heroCommanders;  // sorted by hero id
    u32 commanderHeroIds[GM_CONTEXT_HEROES];     // 0 a free slot
    float mapZoom;
    u32 battleTournament;
    TGrowArray<u16> battleListA;  // outposts of map type 15
    TGrowArray<u16> battleListB;  // outposts of map type 4
    u32 partySearchTab;
};
// Asserts "s_context" without one.
GmContext* GmContextGet();

// Seconds a message text stays on screen; asserts "text" for null.
float GmApiGetTextDisplayTime(const wchar* text);
// The text id naming an item of that type and flags; GM_TEXT_NONE for none.
constexpr u32 GM_TEXT_NONE = 100298;
u32 GmApiGetItemKindTextId(u32 itemType, u32 itemFlags);
// 1 while the account feature "MobileHUD" is off.
u32 GmApiIsMobileHudOff();
