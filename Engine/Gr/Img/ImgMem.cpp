// Level counts and sizes, and the one-block image layout: a null-terminated
// table of level pointers, an optional palette, then the levels smallest
// first, so that adding or dropping level 0 only moves the block's tail.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlMath.h"

namespace {

// Computes mip level counts and sizes, and allocates, resizes and checks images kept in one heap
// block. Allocation, resizing and validation all take their offsets from ImgMemCalcLayout, so they
// agree on where each level lies. The number of table slots is not stored; it is recovered from
// the address of the smallest level, which directly follows the table and palette. A cube puts a
// table of face pointers in front of its faces, each laid out like a single image. The
// format-based functions look up bit count and block size and pass them to the general ones.
constexpr u32 PTR_BYTES = sizeof(u8*);
// A level count never exceeds the chain of a 32-bit dimension.
constexpr u32 MAX_CHAIN = 34;
// How much larger than its layout a handed-over block may be.
constexpr std::size_t SLACK_BYTES = 4096;

u32 RoundUpTo(u32 value, u32 multiple) {
    ASSERT(multiple);
    ASSERTMSG(ImgIsPow2(multiple), "MathIsPow2(multiple)");
    // Works for powers of two only, where multiple - 1 is a mask of the low bits: 5 with multiple
    // 4 gives 8 & ~3 = 8, and 8 stays 8.
    return (value + multiple - 1) & ~(multiple - 1);
}

void CheckBlockSize(const ImgDims& blockSize) {
    ASSERTMSG(ImgIsPow2(blockSize.x), "MathIsPow2(blockSize.x)");
    ASSERTMSG(ImgIsPow2(blockSize.y), "MathIsPow2(blockSize.y)");
}

// Both 0 and a count beyond the full chain mean the full chain.
u32 ResolveLevels(const ImgDims& dims, u32 levels) {
    const u32 full = ImgCalcLevelCount(dims);
    return (!levels || levels > full) ? full : levels;
}

// At least one slot beyond levels is needed for the null end mark; the others let
// ImgMemSetLevelCountBits add levels without a new table.
u32 LevelSlotsFor(u32 levels) {
    return levels + IMG_LEVEL_SLOTS_SPARE > IMG_LEVEL_SLOTS_MIN ? levels + IMG_LEVEL_SLOTS_SPARE
                                                                 : IMG_LEVEL_SLOTS_MIN;
}

struct Layout {
    std::size_t header;
    std::size_t paletteBytes;
    std::size_t levelBytes;
    std::size_t offsets[MAX_CHAIN];  // from the block (face) start
};

void ImgMemCalcLayout(Layout* layout, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels,
                      u32 levelSlots, std::size_t paletteBytes) {
    ASSERT(levels);
    ASSERT(levelSlots > levels);
    ASSERT(levels <= MAX_CHAIN);
    layout->header = (std::size_t)levelSlots * PTR_BYTES;
    layout->paletteBytes = paletteBytes;
    const std::size_t start = layout->header + paletteBytes;
    std::size_t o = start;
    // Runs from the smallest level to level 0 and rounds each end up to 4 bytes. A 4x4 image at 32
    // bits with 3 levels and 16 slots of 8 bytes has level 2 at 128, level 1 at 132 and level 0 at
    // 148, with levelBytes 84.
    for (u32 level = levels; level-- > 0;) {
        layout->offsets[level] = o;
        o = (o + ImgCalcLevelSize(bitCount, blockSize, dims, level) + 3) & ~(std::size_t)3;
    }
    layout->levelBytes = o - start;
}

void ImgMemFillLevelTable(u8* start, const Layout& layout, u32 levels, u32 levelSlots) {
    u8** table = (u8**)start;
    for (u32 level = 0; level < levels; ++level)
        table[level] = start + layout.offsets[level];
    // The first null ends the level count in ImgMemSetLevelCountBits, and ValidateFace requires
    // the remaining slots to be null too.
    for (u32 slot = levels; slot < levelSlots; ++slot)
        table[slot] = nullptr;
}

// Checks one face or image whose table starts at start; usable bytes from start.
bool ValidateFace(const u8* start, std::size_t usable, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims,
                  u32 levels, std::size_t paletteBytes, std::size_t* faceBytes) {
    // The table with its end mark must fit before table[levels - 1] may be read.
    if (usable <= (std::size_t)levels * PTR_BYTES + PTR_BYTES)
        return false;
    u8* const* table = (u8* const*)start;
    const uintptr_t last = (uintptr_t)table[levels - 1];
    const uintptr_t base = (uintptr_t)start + paletteBytes;
    if (last < base || (last - base) % PTR_BYTES)
        return false;
    // The smallest level comes right after table and palette, so its distance from base is the
    // size of the table.
    const uintptr_t slots = (last - base) / PTR_BYTES;
    // Demands room for the end mark and bounds slots before it is narrowed to u32.
    if (slots <= levels || slots > usable / PTR_BYTES)
        return false;
    Layout layout;
    ImgMemCalcLayout(&layout, bitCount, blockSize, dims, levels, (u32)slots, paletteBytes);
    const std::size_t expected = layout.header + layout.paletteBytes + layout.levelBytes;
    // Must precede the loops below: expected includes the header, so passing this test keeps their
    // table reads inside the block.
    if (expected > usable)
        return false;
    for (u32 level = 0; level < levels; ++level) {
        if (table[level] != start + layout.offsets[level])
            return false;
    }
    for (uintptr_t slot = levels; slot < slots; ++slot) {
        if (table[slot])
            return false;
    }
    *faceBytes = expected;
    return true;
}

}  // namespace

u32 ImgCalcLevelCount(const ImgDims& dims) {
    ASSERT(dims.x);
    ASSERT(dims.y);
    const u32 m = dims.x > dims.y ? dims.x : dims.y;
    const u32 p = MathHighBitPos(m);
    // A size with the bit below its top bit set gets one level more: 256 and 300 give 9, but 400
    // gives 10. Levels past 1x1 repeat that size, since ImgCalcLevelSize clamps to 1.
    if (ImgIsPow2(m) || !p || !(m & (1u << (p - 1))))
        return p + 1;
    return p + 2;
}

u32 ImgCalcLevelSize(u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 level) {
    // Shifting by 32 or more is undefined, so such levels take 0 and are then raised to 1.
    u32 w = level < 32 ? dims.x >> level : 0;
    u32 h = level < 32 ? dims.y >> level : 0;
    w = RoundUpTo(w ? w : 1, blockSize.x);
    h = RoundUpTo(h ? h : 1, blockSize.y);
    // The product needs 64 bits: 32768 x 32768 x 32 is 2 to the 35th. For DXT1 at 10x6, level 1 is
    // 5x3, rounds up to 8x4 and takes 32 * 4 / 8 = 16 bytes.
    return (u32)((u64)w * h * bitCount / 8);
}

u32 ImgCalcFormatLevelSize(GR_FORMAT format, const ImgDims& dims, u32 level) {
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    return ImgCalcLevelSize(ImgFmtGetBitCount(format), blockSize, dims, level);
}

// Table, palette and levels share one block, which the caller owns. Palette space is reserved only
// if the format is paletted and the caller passes a pointer to receive it; for other formats that
// pointer is set to null.
ImgBits ImgMemAllocBits(u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels, u32** palette,
                        bool paletted) {
    CheckBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    const u32 slots = LevelSlotsFor(levels);
    Layout layout;
    ImgMemCalcLayout(&layout, bitCount, blockSize, dims, levels, slots, (palette && paletted) ? (std::size_t)IMG_PALETTE_BYTES : 0);
    u8* block = (u8*)MEMALLOC(layout.header + layout.paletteBytes + layout.levelBytes, 0);
    ImgMemFillLevelTable(block, layout, levels, slots);
    if (palette)
        *palette = layout.paletteBytes ? (u32*)(block + layout.header) : nullptr;
    return (ImgBits)block;
}

ImgBits ImgMemAlloc(GR_FORMAT format, const ImgDims& dims, u32 levels, u32** palette) {
    ASSERT(format < GR_FORMATS);
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    return ImgMemAllocBits(ImgFmtGetBitCount(format), blockSize, dims, levels, palette,
                           ImgFmtClassify(format) & IMG_FMT_PALETTED);
}

// One layout serves all faces because its offsets count from the start of a face. The face table
// heads the block, so the returned pointer is also the one to free.
ImgBits* ImgMemAllocCubeBits(u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels) {
    CheckBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    const u32 slots = LevelSlotsFor(levels);
    Layout layout;
    ImgMemCalcLayout(&layout, bitCount, blockSize, dims, levels, slots, 0);
    // Faces start on pointer boundaries so that their tables are aligned.
    const std::size_t faceBytes = (layout.header + layout.levelBytes + PTR_BYTES - 1) & ~(std::size_t)(PTR_BYTES - 1);
    const std::size_t facesStart = IMG_CUBE_FACES * PTR_BYTES;
    u8* block = (u8*)MEMALLOC(facesStart + IMG_CUBE_FACES * faceBytes, 0);
    ImgBits* faces = (ImgBits*)block;
    for (u32 f = 0; f < IMG_CUBE_FACES; ++f) {
        u8* face = block + facesStart + f * faceBytes;
        faces[f] = (ImgBits)face;
        ImgMemFillLevelTable(face, layout, levels, slots);
    }
    return faces;
}

ImgBits* ImgMemAllocCube(GR_FORMAT format, const ImgDims& dims, u32 levels) {
    ASSERT(format < GR_FORMATS);
    // The cube layout reserves no palette space.
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    return ImgMemAllocCubeBits(ImgFmtGetBitCount(format), blockSize, dims, levels);
}

// dims describes the new level 0, not the old one. Levels are matched from the small end: going
// from 4x4 with 3 levels to 8x8 with 4 turns old level 0 into level 1. Added large levels are left
// for the caller to fill. Use only the returned pointer afterwards, as bits may have been freed.
ImgBits ImgMemSetLevelCountBits(ImgBits bits, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims,
                                u32 levels) {
    CheckBlockSize(blockSize);
    levels = ResolveLevels(dims, levels);
    u32 prevLevels = 0;
    while (bits[prevLevels])
        ++prevLevels;
    ASSERT(prevLevels);
    if (prevLevels == levels)
        return bits;

    u8* start = (u8*)bits;
    // Recovers the slot count as ValidateFace does, which holds here only for an image without a
    // palette.
    const u32 slots = (u32)(((uintptr_t)bits[prevLevels - 1] - (uintptr_t)start) / PTR_BYTES);
    if (slots >= levels + 1) {
        Layout layout;
        ImgMemCalcLayout(&layout, bitCount, blockSize, dims, levels, slots, 0);
        // With the slot count kept, the small levels have the same offsets in the old and new
        // layouts, so no pixels move and only the table is rewritten. If the block cannot be
        // resized in place, the levels are copied to a new one below.
        if (MemRealloc(start, layout.header + layout.levelBytes, MEM_FLAG_INPLACE, __FILE__, __LINE__)) {
            ImgMemFillLevelTable(start, layout, levels, slots);
            return bits;
        }
    }

    ImgBits grown = ImgMemAllocBits(bitCount, blockSize, dims, levels, nullptr, false);
    if (levels > prevLevels) {
        const u32 k = levels - prevLevels;
        for (u32 j = 0; j < prevLevels; ++j)
            std::memcpy(grown[j + k], bits[j], ImgCalcLevelSize(bitCount, blockSize, dims, j + k));
    } else {
        // Here the k largest old levels are dropped, and old level k becomes level 0.
        const u32 k = prevLevels - levels;
        for (u32 j = 0; j < levels; ++j)
            std::memcpy(grown[j], bits[j + k], ImgCalcLevelSize(bitCount, blockSize, dims, j));
    }
    MemFree(bits);
    return grown;
}

ImgBits ImgMemSetLevelCount(ImgBits bits, GR_FORMAT format, const ImgDims& dims, u32 levels) {
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    return ImgMemSetLevelCountBits(bits, ImgFmtGetBitCount(format), blockSize, dims, levels);
}

u32 ImgMemValidateBits(const void* bits, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels,
                       u32 paletted) {
    CheckBlockSize(blockSize);
    if (!bits)
        return 0;
    levels = ResolveLevels(dims, levels);
    const std::size_t usable = MemSize(bits);
    std::size_t bytes;
    if (!ValidateFace((const u8*)bits, usable, bitCount, blockSize, dims, levels, paletted ? (std::size_t)IMG_PALETTE_BYTES : 0,
                      &bytes))
        return 0;
    // ValidateFace has made sure that bytes does not exceed usable, so the subtraction cannot
    // wrap.
    return usable - bytes <= SLACK_BYTES;
}

u32 ImgMemValidate(const void* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, u32 paletted) {
    ASSERT(format < GR_FORMATS);
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    return ImgMemValidateBits(bits, ImgFmtGetBitCount(format), blockSize, dims, levels,
                              paletted && (ImgFmtClassify(format) & IMG_FMT_PALETTED));
}

u32 ImgMemValidateCubeBits(const void* bits, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims,
                           u32 levels) {
    CheckBlockSize(blockSize);
    if (!bits)
        return 0;
    levels = ResolveLevels(dims, levels);
    const std::size_t usable = MemSize(bits);
    const std::size_t facesStart = IMG_CUBE_FACES * PTR_BYTES;
    // Makes sure the face table can be read before faces[0] and faces[1] are used.
    if (usable <= (std::size_t)levels * PTR_BYTES + facesStart + PTR_BYTES)
        return 0;
    const u8* block = (const u8*)bits;
    const u8* const* faces = (const u8* const*)bits;
    // Face 0 follows the face table; its length gives every face's place.
    if (faces[0] != block + facesStart || faces[1] <= faces[0])
        return 0;
    const std::size_t faceBytes = (std::size_t)(faces[1] - faces[0]);
    if (faceBytes % PTR_BYTES || usable < facesStart + IMG_CUBE_FACES * faceBytes ||
        usable > facesStart + IMG_CUBE_FACES * faceBytes + SLACK_BYTES)
        return 0;
    for (u32 f = 0; f < IMG_CUBE_FACES; ++f) {
        const u8* face = block + facesStart + f * faceBytes;
        std::size_t bytes;
        // Each face must sit exactly one stride after the last, and may leave only the padding to
        // the next pointer boundary unused. The larger slack is granted once, for the block as a
        // whole.
        if (faces[f] != face || !ValidateFace(face, faceBytes, bitCount, blockSize, dims, levels, 0, &bytes) ||
            faceBytes - bytes >= PTR_BYTES)
            return 0;
    }
    return 1;
}

u32 ImgMemValidateCube(const void* bits, GR_FORMAT format, const ImgDims& dims, u32 levels) {
    ASSERT(format < GR_FORMATS);
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    return ImgMemValidateCubeBits(bits, ImgFmtGetBitCount(format), blockSize, dims, levels);
}
