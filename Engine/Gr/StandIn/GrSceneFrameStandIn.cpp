// Stand-in for the scene service that solid-colour textures call: colour
// blocks are encoded for real, since the textures show them.

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"

void GrColorEncodeDxtBlock(u32 argb, GR_FORMAT* format, void* block) {
    ImgDxtEncodeSolidBlock(argb, format, block);
}
