// The object set-up that the empty terrain and the import share.
#pragma once

#include "Base/Rtl/RtlTypes.h"

struct Terrain;

// A terrain of dims cells over rect {x0, y0, x1, y1}: arrays allocated and
// empty, texturing and update states new, the preferences applied.
Terrain* TrnObjectCreate(const float rect[4], const u32 dims[2], u32 flags);
