// What a doll cell holds, for its own tests.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Ov/Ui/UiMath.h"

struct HandleRec;

enum : u32 {
    DOLL_FRAMING_NONE = 14,  // the full body
    DOLL_LIGHTS = 2,
};

struct GmDoll {
    u32 appearance = 0;
    bool hasAppearance = false;
    u32 view = 0;
    float size = 1;
    float hold = 0;         // seconds the animation still stands still
    float animation = 0;    // seconds the animation has run
    float pendingStep = 0;  // seconds run since the model last drew

    HandleRec* composite = nullptr;  // the doll's own player composite
    HandleRec* model = nullptr;
    HandleRec* lights[DOLL_LIGHTS] = {};
    HandleRec* lightZone = nullptr;
    TGrowArray<HandleRec*> renderList{64};
    bool modelReady = false;

    SmoothValue fov = {0.25f, 0.90757126f, 0.90757126f, 0};
    SmoothValue yaw = {0.25f, 1.5707964f, 1.5707964f, 0};
    SmoothValue3 lookAt = {0.25f, {0, 0, -34}, {0, 0, -34}, {}};
    u32 framing = DOLL_FRAMING_NONE;
    u32 pendingFraming = DOLL_FRAMING_NONE;
};

// The cell's record; null for a frame that is not a doll cell.
const GmDoll* GmDollGet(FrameId frameId);
