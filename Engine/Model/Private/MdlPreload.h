// The preload's entries, as its tests see them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Finished entries kept after each frame step.
constexpr u32 MDL_PRELOAD_KEEP = 32;
// Entries alive (pending and finished).
u32 MdlPreloadEntryCount();
// Whether an entry exists for the file id, and whether its model exists.
bool MdlPreloadHas(u32 fileId, bool* modelExists);
