// The loading screen: it covers the game screen while the client travels to
// a map, and fades out when the game screen says the world is ready.
#pragma once

#include "Engine/Frame/Frame.h"

// Copied from the map-load start's record (UI message 0x10000111).
struct LdFrameCreateParam {
    u32 mapId = 0;
    u32 sameMapLoaded = 0;  // nonzero: the snapshot of the current map is the background
    u32 holdProgress = 0;
};

enum : u32 {
    LD_FRAME_MSG_FADE_OUT = 85,
};

int LdFrameProc(const FrameMsgHdr* hdr, const void* msg, void* out);
