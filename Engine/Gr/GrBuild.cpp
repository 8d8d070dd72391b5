// Small shapes built in code (quads, boxes, discs, cylinders) and the one-block
// DXT texture of a solid colour.
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"

void GrBuildColorBlock(const u32* argb, GR_FORMAT* outFormat, u32 block[4]) {
    const u32 alpha = *argb >> 24;
    if (!alpha) {
        // Equal endpoints with every index 3: transparent black whatever the colour.
        *outFormat = GR_FORMAT_DXT1;
        block[0] = 0xFFFFFFFF;
        block[1] = 0xFFFFFFFF;
        return;
    }
    if (alpha == 255) {
        *outFormat = GR_FORMAT_DXT1;
        ImgDxtEncodeColorBlock(block, *argb, false);
        return;
    }
    *outFormat = GR_FORMAT_DXT5;
    ImgDxtEncodeAlphaBlock(block, alpha);
    ImgDxtEncodeColorBlock(block + 2, *argb, false);
}
