// Stand-in for the scene services that the graphics device calls at the end
// of its sub-frames, frames and life: no models are prepared and no lights
// are lit, so there is nothing to release. Colour blocks are encoded for
// real: solid-colour textures show them.

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrSceneInt.h"

void GrModelReleasePrepared(u32) {}
void GrLightEndSubFrame() {}
void GrLightEndFrame() {}

void GrColorEncodeDxtBlock(u32 argb, GR_FORMAT* format, void* block) {
    ImgDxtEncodeSolidBlock(argb, format, block);
}
