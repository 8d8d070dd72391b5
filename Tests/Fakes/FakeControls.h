// Fake of the controls library (Engine/Controls/Controls.h): an image control
// is a plain frame; the pictures set on it are kept per frame.
#pragma once

#include <map>

#include "Engine/Frame/FrameDraw.h"

struct FakeCtlImage {
    HGrMaterial material = nullptr;  // own reference, null when hidden
    float dims[2] = {};
    float texPos[2] = {};
    float texSize[2] = {};
    u32 sets = 0;  // CtlImgSetImage calls
};

// Pictures by frame; entries of destroyed frames stay until the reset.
std::map<FrameId, FakeCtlImage>& FakeCtlImages();
// Closes the kept materials.
void FakeControlsReset();
