// The front end's image calls: checked entry points over the image library's
// image memory, conversions, flips and filters.
#include "Engine/Gr/Private/GrImage.h"

#include "Engine/Gr/GrPerf.h"

ImgDims GrImageToDims(const u32 dims[2]) {
    return {dims[0], dims[1]};
}

// Halves each side once per level and holds it at 1, so a long thin image keeps valid sides: 256
// by 16 at level 5 gives 8 by 1. Shifting a u32 by 32 or more is undefined in C++, so such levels
// skip the shift and give 1 by 1.
ImgDims GrImageLevelDims(const ImgDims& dims, u32 level) {
    const u32 x = level < 32 ? dims.x >> level : 0;
    const u32 y = level < 32 ? dims.y >> level : 0;
    return {x ? x : 1, y ? y : 1};
}

// Zero asks for the full chain, and a larger count is cut down to it. With a full count of 9,
// levels 0 gives 9, 4 gives 4 and 12 gives 9.
u32 GrImageResolveLevels(const ImgDims& dims, u32 levels) {
    const u32 full = ImgCalcLevelCount(dims);
    return levels && levels < full ? levels : full;
}

void GrImageBltChain(u8* const* destBits, const u32* destPalette, GR_FORMAT destFormat, const u8* const* sourceBits,
                     const u32* sourcePalette, GR_FORMAT sourceFormat, const ImgDims& dims, u32 levels, u32 bltFlags,
                     const char* label) {
    // One blit takes fewer than MAX_LEVEL_COUNT levels; a file may hold more.
    for (u32 first = 0; first < levels; first += MAX_LEVEL_COUNT - 1) {
        const u32 run = levels - first < MAX_LEVEL_COUNT - 1 ? levels - first : MAX_LEVEL_COUNT - 1;
        u32 passes = 1;
        // The pointer offsets and the dimensions both start at first, so the blit sees the run as
        // an image of its own whose top level is level first.
        ImgBlt(destBits + first, destPalette, destFormat, nullptr, sourceBits + first, sourcePalette, sourceFormat,
               nullptr, GrImageLevelDims(dims, first), run, bltFlags, &passes);
        // Only the run that starts at level 0 reports, so a chain split over several blits is
        // logged once at most. A null label turns the report off.
        if (passes == 2 && label && !first)
            GrPerfLogSlowBlt(__FILE__, __LINE__, label, destFormat, sourceFormat, bltFlags);
    }
}

void* GrImageAlloc(GR_FORMAT format, const u32 dims[2], u32 levels, void** palette) {
    return ImgMemAlloc(format, GrImageToDims(dims), levels, (u32**)palette);
}

void GrImageFree(void* bits) {
    MemFree(bits);
}

u32 GrImageCalcLevelCount(const u32 dims[2]) {
    return ImgCalcLevelCount(GrImageToDims(dims));
}

void GrImageBlt(void* destBits, void* destPalette, GR_FORMAT destFormat, const void* sourceBits,
                const void* sourcePalette, GR_FORMAT sourceFormat, const u32 dims[2], u32 levels, u32 bltFlags) {
    // A palette may be null only for a format that has none. Each side is checked by itself, since
    // one blit can mix the two kinds.
    ASSERT(destPalette || !(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED));
    ASSERT(sourcePalette || !(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED));
    const ImgDims d = GrImageToDims(dims);
    u32 passes = 1;
    ImgBlt((u8* const*)destBits, (const u32*)destPalette, destFormat, nullptr, (const u8* const*)sourceBits,
           (const u32*)sourcePalette, sourceFormat, nullptr, d, GrImageResolveLevels(d, levels), bltFlags, &passes);
    if (passes == 2)
        GrPerfLogSlowBlt(__FILE__, __LINE__, "GrImageBlt()", destFormat, sourceFormat, bltFlags);
}

void GrImageBltRect(void* destBits, void* destPalette, GR_FORMAT destFormat, const u32 destPos[2],
                    const u32 destDims[2], const void* sourceBits, const void* sourcePalette, GR_FORMAT sourceFormat,
                    const u32 sourceRect[4], const u32 sourceDims[2], u32 levels, u32 bltFlags) {
    ASSERT(destPalette || !(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED));
    ASSERT(sourcePalette || !(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED));
    ImgDims destBlock;
    ImgFmtGetBlockSize(&destBlock, destFormat);
    const ImgDims pos = GrImageToDims(destPos), dd = GrImageToDims(destDims), sd = GrImageToDims(sourceDims);
    const ImgRect rect = {sourceRect[0], sourceRect[1], sourceRect[2], sourceRect[3]};
    // Subtracting 1 from a power-of-two block side gives a mask of the low bits, and OR-ing the
    // values first tests them together. With a block side of 4, position 8 and size 64 give 72 & 3
    // = 0 and pass; position 6 gives 70 & 3 = 2 and fails.
    ASSERTMSG(!((pos.x | dd.x) & (destBlock.x - 1)), "!((destPos.x | destDims.x) & (destBlock.x - 1))");
    ASSERTMSG(!((pos.y | dd.y) & (destBlock.y - 1)), "!((destPos.y | destDims.y) & (destBlock.y - 1))");
    ASSERTMSG(!((rect.x0 | rect.x1 | sd.x) & (destBlock.x - 1)),
              "!((sourceRect.x0 | sourceRect.x1 | sourceDims.x) & (destBlock.x - 1))");
    ASSERTMSG(!((rect.y0 | rect.y1 | sd.y) & (destBlock.y - 1)),
              "!((sourceRect.y0 | sourceRect.y1 | sourceDims.y) & (destBlock.y - 1))");
    ASSERTMSG(GrImageIsPow2(dd.x), "MathIsPow2(destDims.x)");
    ASSERTMSG(GrImageIsPow2(dd.y), "MathIsPow2(destDims.y)");
    ASSERTMSG(GrImageIsPow2(sd.x), "MathIsPow2(sourceDims.x)");
    ASSERTMSG(GrImageIsPow2(sd.y), "MathIsPow2(sourceDims.y)");
    const u32 destLevels = ImgCalcLevelCount(dd), sourceLevels = ImgCalcLevelCount(sd);
    // A level must exist in both chains to be copied. With 9 and 7 levels, a request of 0 or 8
    // gives 7 and a request of 3 gives 3.
    u32 common = destLevels < sourceLevels ? destLevels : sourceLevels;
    if (levels && levels < common)
        common = levels;
    u32 passes = 1;
    ImgBltRect((u8* const*)destBits, (const u32*)destPalette, destFormat, pos, dd, nullptr,
               (const u8* const*)sourceBits, (const u32*)sourcePalette, sourceFormat, rect, sd, nullptr, common,
               bltFlags, &passes);
    if (passes == 2)
        GrPerfLogSlowBlt(__FILE__, __LINE__, "GrImageBlt()", destFormat, sourceFormat, bltFlags);
}

void GrImageFlip(void* bits, GR_FORMAT format, const u32 dims[2], u32 levels, u32 flags) {
    ASSERT(format < GR_FORMATS);
    const ImgDims d = GrImageToDims(dims);
    ImgFlip((u8* const*)bits, format, d, GrImageResolveLevels(d, levels), (flags & GR_IMAGE_FLIP_X) ? 1 : 0,
            (flags & GR_IMAGE_FLIP_Y) ? 1 : 0);
}

// Fills levels levelsProvided to levelsWanted - 1, scaling each from the level before it. Another
// format than ARGB8888 goes through an ARGB working chain and back. The caller's bits must already
// have a pointer and memory for each wanted level.
void GrImageBuildMips(void* bits, void* palette, GR_FORMAT format, const u32 dims[2], u32 levelsProvided,
                      u32 levelsWanted, float sharpness) {
    ASSERT(format < GR_FORMATS);
    // The first new level reads work[level - 1], so level 0 has to be there already.
    ASSERT(levelsProvided);
    const ImgDims d = GrImageToDims(dims);
    levelsWanted = GrImageResolveLevels(d, levelsWanted);
    if (levelsProvided >= levelsWanted)
        return;
    ImgBits image = (ImgBits)bits;
    ImgBits work = image;
    if (format != GR_FORMAT_ARGB8888) {
        work = ImgMemAlloc(GR_FORMAT_ARGB8888, d, levelsWanted, nullptr);
        GrImageBltChain(work, nullptr, GR_FORMAT_ARGB8888, image, (const u32*)palette, format, d, levelsProvided, 0,
                        nullptr);
    }
    // The order must rise: level 3 is made from level 2, which this loop may just have written.
    for (u32 level = levelsProvided; level < levelsWanted; ++level)
        ImgScale((u32*)work[level], GrImageLevelDims(d, level), (const u32*)work[level - 1],
                 GrImageLevelDims(d, level - 1), sharpness);
    if (work != image) {
        // Only the new levels are converted back, so those the caller supplied stay as they were.
        // With 2 provided and 5 wanted, this writes levels 2, 3 and 4, a run of 3 that starts at
        // the dimensions of level 2.
        GrImageBltChain(image + levelsProvided, (const u32*)palette, format, work + levelsProvided, nullptr,
                        GR_FORMAT_ARGB8888, GrImageLevelDims(d, levelsProvided), levelsWanted - levelsProvided, 0,
                        nullptr);
        MemFree(work);
    }
}

void GrImageScale(void* destPixels, void* destPalette, GR_FORMAT destFormat, const u32 destDims[2],
                  const void* sourcePixels, const void* sourcePalette, GR_FORMAT sourceFormat,
                  const u32 sourceDims[2], float sharpness) {
    ASSERT(destFormat < GR_FORMATS);
    ASSERT(destDims[0]);
    ASSERT(destDims[1]);
    ASSERT(sourceFormat < GR_FORMATS);
    ASSERT(sourceDims[0]);
    ASSERT(sourceDims[1]);
    const ImgDims dd = GrImageToDims(destDims), sd = GrImageToDims(sourceDims);
    const u8* source[1] = {(const u8*)sourcePixels};
    ImgBits sourceArgb = nullptr;
    if (sourceFormat != GR_FORMAT_ARGB8888) {
        sourceArgb = ImgMemAlloc(GR_FORMAT_ARGB8888, sd, 1, nullptr);
        ImgBlt(sourceArgb, nullptr, GR_FORMAT_ARGB8888, nullptr, source, (const u32*)sourcePalette, sourceFormat,
               nullptr, sd, 1, 0, nullptr);
    }
    ImgBits destArgb = destFormat != GR_FORMAT_ARGB8888 ? ImgMemAlloc(GR_FORMAT_ARGB8888, dd, 1, nullptr) : nullptr;
    // A side that is ARGB already is read or written in place; a temporary image exists only for a
    // side in another format.
    ImgScale(destArgb ? (u32*)destArgb[0] : (u32*)destPixels, dd,
             sourceArgb ? (const u32*)sourceArgb[0] : (const u32*)sourcePixels, sd, sharpness);
    if (destArgb) {
        u8* dest[1] = {(u8*)destPixels};
        ImgBlt(dest, (const u32*)destPalette, destFormat, nullptr, destArgb, nullptr, GR_FORMAT_ARGB8888, nullptr, dd,
               1, 0, nullptr);
    }
    MemFree(destArgb);
    MemFree(sourceArgb);
}
