// UI controls as the frame system uses them.
#pragma once

#include "Engine/Frame/Frame.h"

using HGrMaterial = HandleRec*;

// Frame procedure of the image control.
int CtlImgProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The picture an image-control frame draws: material null hides it; dims in
// UI units, texPos and texSize in texture coordinates.
void CtlImgSetImage(FrameId frameId, HGrMaterial material, const float dims[2], const float texPos[2],
                    const float texSize[2]);
