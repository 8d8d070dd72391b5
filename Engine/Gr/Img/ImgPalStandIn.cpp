// TEMPORARY STAND-IN for the palette quantisation module (inverse palettes
// with the coarse colour grid). It gives the same kind of table by a plain
// nearest-colour search over the opaque entries, so that blits into P 8 work
// until the real module replaces this file.
#include "Engine/Gr/Img/Img.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

u8* ImgPalBuildInverse(const u32* palette) {
    u8* inverse = (u8*)MEMALLOC(65537, 0);
    u32 lowest = 0;
    for (u32 i = 1; i < 256; ++i) {
        if ((palette[i] >> 24) < (palette[lowest] >> 24))
            lowest = i;
    }
    for (u32 c = 0; c < 65536; ++c) {
        const i32 r = (i32)ImgPrec(IMG_PREC_UP_8_5, c >> 11);
        const i32 g = (i32)ImgPrec(IMG_PREC_UP_8_6, (c >> 5) & 63);
        const i32 b = (i32)ImgPrec(IMG_PREC_UP_8_5, c & 31);
        u32 best = lowest, bestD = 0xFFFFFFFFu;
        for (u32 i = 0; i < 256; ++i) {
            const u32 p = palette[i];
            if ((p >> 24) < 128)
                continue;
            const i32 dr = r - (i32)((p >> 16) & 0xFF), dg = g - (i32)((p >> 8) & 0xFF), db = b - (i32)(p & 0xFF);
            const u32 d = (u32)(dr * dr + dg * dg + db * db);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        inverse[c] = (u8)best;
    }
    inverse[65536] = (u8)lowest;
    return inverse;
}

void ImgPalFreeInverse(u8* inverse) {
    ASSERT(inverse);
    MemFree(inverse);
}

u32 ImgPalHasAlpha(const u32* palette) {
    for (u32 i = 0; i < 256; ++i) {
        if ((palette[i] >> 24) != 255)
            return 1;
    }
    return 0;
}
