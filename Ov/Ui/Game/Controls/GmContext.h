// The context the in-game windows share, as the shell and the interface's
// controls drive it; the game view keeps it (and its fake the tests').
#pragma once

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
