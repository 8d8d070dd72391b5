// Stand-in for the scene services that the graphics device calls at the end
// of its sub-frames, frames and life: no models are prepared and no lights
// are lit, so there is nothing to release. Colour blocks are encoded for
// real: solid-colour textures show them.
#include <cstring>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"

void GrModelReleasePrepared(u32) {}
void GrLightEndSubFrame() {}
void GrLightEndFrame() {}
void GrTransReleaseShared() {}

void GrColorEncodeDxtBlock(u32 argb, GR_FORMAT* format, void* block) {
    const u32 alpha = argb >> 24;
    u8* out = (u8*)block;
    *format = alpha && alpha != 255 ? GR_FORMAT_DXT5 : GR_FORMAT_DXT1;
    if (!alpha) {
        std::memset(out, 0xFF, 8);
        return;
    }
    if (alpha != 255) {
        ImgDxtEncodeAlphaBlock(out, alpha);
        out += 8;
    }
    ImgDxtEncodeColorBlock(out, argb | 0xFF000000, false);
}
