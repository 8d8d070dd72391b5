// The in-game view: the game's root screen once the world is ready, and the
// context the in-game windows share.
#pragma once

#include "Engine/Frame/Frame.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The game frame's child that the game view is.
constexpr u32 CONTROL_GAME_VIEW = 6;
// The game view; its create parameter is the map entry's flags in the pointer
// (bit 0: that entry had no loading screen).
int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The game view's row in the game frame's table.
extern const UiScreenRow g_gmViewScreenRow;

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
