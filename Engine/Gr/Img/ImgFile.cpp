// Limits shared by the image file probes.
#include "Engine/Gr/Img/Private/ImgFilePrivate.h"

// Sizes one mip level in 64-bit arithmetic, with each side clamped to at least 1 and rounded up to
// whole blocks, and tests the dims a file claims against the limits with that size.
u64 ImgFileLevelBytes(GR_FORMAT format, const ImgDims& dims, u32 level) {
    ImgDims block;
    ImgFmtGetBlockSize(&block, format);
    // Shifting a 32-bit value by 32 or more is undefined, so deeper levels take 0 here.
    u64 w = level < 32 ? dims.x >> level : 0;
    u64 h = level < 32 ? dims.y >> level : 0;
    w = w ? w : 1;
    h = h ? h : 1;
    w = (w + block.x - 1) / block.x * block.x;
    h = (h + block.y - 1) / block.y * block.y;
    return w * h * ImgFmtGetBitCount(format) / 8;
}

u32 ImgFileCheckDims(GR_FORMAT format, const ImgDims& dims, u32 bytes) {
    if (!dims.x || !dims.y || dims.x > IMG_FILE_MAX_DIM || dims.y > IMG_FILE_MAX_DIM)
        return 0;
    const u64 pixels = (u64)dims.x * dims.y;
    if (pixels > IMG_FILE_FREE_PIXELS && pixels > (u64)bytes * IMG_FILE_PIXELS_PER_BYTE)
        return 0;
    return ImgFileLevelBytes(format, dims, 0) <= IMG_FILE_MAX_LEVEL_BYTES;
}
