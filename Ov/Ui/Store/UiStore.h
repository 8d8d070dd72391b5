// The in-game store, a screen of the game frame.
#pragma once

#include "Engine/Frame/Frame.h"

// Notification 7: the store was closed.
constexpr u32 UI_STORE_NOTIFY_CLOSED = 7;
// The create parameter: three words {c, a, b} of the pregame's request.
int UiStoreProc(const FrameMsgHdr* hdr, const void* msg, void* out);
