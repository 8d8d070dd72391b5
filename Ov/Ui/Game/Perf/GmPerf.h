// The performance display: the game view's child 7 "Perf", made with the
// command-line flag perf. It writes a line of frame and network figures once
// a second and, while it exists, keeps a graph of the sound system's load.
#pragma once

#include "Engine/Frame/FrameMsg.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"

int GmPerfProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// Its row in the game view's window table.
extern const GmWindowRow g_gmPerfWindowRow;

// The text that holds the figures: triangles of the last frame, frames in
// the last second, bytes a second of the busier network direction.
constexpr TextId GM_PERF_TEXT = 1115;
