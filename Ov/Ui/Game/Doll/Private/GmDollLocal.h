// What a doll cell holds, for its own tests.
#pragma once

#include "Ov/Ui/Game/Doll/GmDoll.h"

struct GmDoll {
    u32 appearance = 0;
    bool hasAppearance = false;
    u32 view = 0;
    float size = 1;
    float hold = 0;       // seconds the animation still stands still
    float animation = 0;  // seconds the animation has run
};

// The cell's record; null for a frame that is not a doll cell.
const GmDoll* GmDollGet(FrameId frameId);
