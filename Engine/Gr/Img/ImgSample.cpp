// Alpha of one DXT5 texel at a texture coordinate, read from its 3-bit
// index without decoding the block.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"

u32 ImgSampleAlpha(const void* bits, GR_FORMAT format, const ImgDims& dims, const Vec2& uv) {
    ASSERT(bits);
    ASSERT(format == GR_FORMAT_DXT5);
    ASSERT(dims.x && dims.y);
    ASSERT(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    const u32 x = (u32)std::floor(uv.x * (float)(dims.x - 1));
    const u32 y = (u32)std::floor(uv.y * (float)(dims.y - 1));
    // Rows of blocks are ceil(width / 4) long, also for widths that are not a
    // multiple of 4.
    const u32 blocksPerRow = (dims.x + 3) / 4;
    const u8* block = (const u8*)bits + 16 * ((std::size_t)(y / 4) * blocksPerRow + x / 4);
    const u32 t = (y % 4) * 4 + x % 4;
    const u64 codes = ImgLoad64(block) >> 16;
    const u32 m = (u32)(codes >> (3 * t)) & 7;
    const u32 a0 = block[0], a1 = block[1];
    if (m == 0)
        return a0;
    if (m == 1)
        return a1;
    if (a0 > a1)
        return ((8 - m) * a0 + (m - 1) * a1 + 3) / 7;
    if (m == 6)
        return 0;
    if (m == 7)
        return 255;
    return ((6 - m) * a0 + (m - 1) * a1 + 3) / 5;
}
