// The in-game view: the game's root screen once the world is ready, and the
// context the in-game windows share.
#pragma once

#include "Engine/Text/Text.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Shell/UiScreens.h"

// The game frame's child that the game view is.
constexpr u32 CONTROL_GAME_VIEW = 6;
// The game view; its create parameter is the map entry's flags in the pointer
// (bit 0: that entry had no loading screen).
int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The game view's row in the game frame's table.
extern const UiScreenRow g_gmViewScreenRow;
