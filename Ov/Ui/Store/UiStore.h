// The in-game store, a screen of the game frame.
#pragma once

#include "Ov/Ui/Shell/UiScreens.h"

// Its notifications and create parameter: Ov/Ui/Shell/UiScreens.h.
int UiStoreProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The store's row in the game frame's table.
extern const UiScreenRow g_uiStoreScreenRow;
