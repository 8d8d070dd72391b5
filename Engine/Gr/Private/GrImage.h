// Shared by the front end's image calls: dims and level counts as the image
// library takes them, and conversions of whole level chains.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Img/Img.h"

ImgDims GrImageToDims(const u32 dims[2]);
// Each side halved per level, at least 1.
ImgDims GrImageLevelDims(const ImgDims& dims, u32 level);
// The full chain of dims, limited to levels when nonzero.
u32 GrImageResolveLevels(const ImgDims& dims, u32 levels);
inline bool GrImageIsPow2(u32 v) {
    return v && !(v & (v - 1));
}
// Converts packed levels in runs that one blit takes, so that any chain a
// file may hold converts; a two-pass run traces label (null: no trace).
void GrImageBltChain(u8* const* destBits, const u32* destPalette, GR_FORMAT destFormat, const u8* const* sourceBits,
                     const u32* sourcePalette, GR_FORMAT sourceFormat, const ImgDims& dims, u32 levels, u32 bltFlags,
                     const char* label);
