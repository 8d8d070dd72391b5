// Level counts and sizes, and the one-block image layout.
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// Level pointers sit at the front of an image block, so the expected offsets scale with the
// pointer size and the tests hold on 32-bit and 64-bit builds alike.
constexpr std::size_t kPtr = sizeof(u8*);

// The count comes from the larger side, rounded to the nearer power of two, plus one for the 1 x 1
// level. So 5 rounds down to 4 and gives 3 levels, while 3 and 6, halfway between two powers,
// round up to 4 and 8 and give 3 and 4.
TEST(ImgCalc, LevelCount) {
    struct Case {
        ImgDims dims;
        u32 levels;
    } cases[] = {{{256, 64}, 9}, {{1, 1}, 1}, {{3, 1}, 3}, {{5, 5}, 3}, {{6, 2}, 4},
                 {{1, 256}, 9}, {{2, 2}, 2}, {{1024, 1024}, 11}, {{0x80000000u, 1}, 32}};
    // The case with the top bit of a u32 set gives 32 levels, and rounding or shifting must not
    // overflow on the way there.
    for (const Case& c : cases)
        EXPECT_EQ(ImgCalcLevelCount(c.dims), c.levels) << c.dims.x << "x" << c.dims.y;
}

// Arguments are bits per texel, block size, top-level size and level. Each side is halved per
// level and held at 1, then rounded up to whole blocks: an 8 x 2 image at level 2 is 2 x 1 texels,
// 8 bytes at 32 bits.
TEST(ImgCalc, LevelSize) {
    const ImgDims b4 = {4, 4}, b1 = {1, 1};
    EXPECT_EQ(ImgCalcLevelSize(4, b4, {256, 256}, 7), 8u);  // 2 x 2 texels, one DXT1 block
    EXPECT_EQ(ImgCalcLevelSize(4, b4, {256, 256}, 8), 8u);
    EXPECT_EQ(ImgCalcLevelSize(8, b4, {2, 2}, 0), 16u);
    EXPECT_EQ(ImgCalcLevelSize(32, b1, {8, 2}, 2), 8u);
    // Rows are packed with no alignment, even when they are not a multiple of four bytes: 5 * 3
    // texels of 3 bytes are 45.
    EXPECT_EQ(ImgCalcLevelSize(24, b1, {5, 3}, 0), 45u);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_DXT5, {64, 16}, 1), 32u * 8 / 16 * 16);
    EXPECT_EQ(ImgCalcFormatLevelSize(GR_FORMAT_P8, {16, 16}, 3), 4u);
}

// An image is one allocation: a header of level pointers followed by the texels, from the smallest
// level to the largest. A level count of 0 asks for the full chain, here 3 levels of 64 + 16 + 4 =
// 84 bytes.
TEST(ImgMem, LayoutSmallestLevelFirst) {
    // Starts as a non-null dummy so that the test can tell whether the call clears it for a format
    // without a palette.
    u32* palette = (u32*)1;
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {4, 4}, 0, &palette);
    EXPECT_EQ(palette, nullptr);
    const u8* start = (const u8*)bits;
    const std::size_t header = 12 * kPtr;
    EXPECT_EQ(bits[2], start + header);       // 1 x 1: 4 bytes
    EXPECT_EQ(bits[1], start + header + 4);   // 2 x 2: 16 bytes
    EXPECT_EQ(bits[0], start + header + 20);  // 4 x 4: 64 bytes
    // Unused header slots must be null; the first of them ends the list of levels.
    for (u32 slot = 3; slot < 12; ++slot)
        EXPECT_EQ(bits[slot], nullptr);
    // The allocation may be larger than asked for, so the exact size is not checked.
    EXPECT_GE(MemSize(bits), header + 84);
    std::memset(bits[0], 0xAB, 64);  // the whole level is writable (ASan checks the bounds)
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {4, 4}, 3, 0), 1u);
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {4, 4}, 0, 0), 1u);
    MemFree(bits);
}

// A palette of 256 four-byte entries, 1024 bytes, lies between the header and the level data.
TEST(ImgMem, PalettedLayout) {
    u32* palette = nullptr;
    ImgBits bits = ImgMemAlloc(GR_FORMAT_P8, {4, 4}, 1, &palette);
    const u8* start = (const u8*)bits;
    EXPECT_EQ((const u8*)palette, start + 12 * kPtr);
    EXPECT_EQ(bits[0], start + 12 * kPtr + 1024);
    EXPECT_EQ(bits[1], nullptr);
    // The last argument says whether a palette is present. It changes where the level data should
    // start, so the same block is valid with 1 and rejected with 0.
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_P8, {4, 4}, 1, 1), 1u);
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_P8, {4, 4}, 1, 0), 0u);
    MemFree(bits);
    // Without a palette pointer a paletted image has no palette.
    bits = ImgMemAlloc(GR_FORMAT_P8, {4, 4}, 1, nullptr);
    EXPECT_EQ(bits[0], (u8*)bits + 12 * kPtr);
    MemFree(bits);
}

// The header is not fixed at 12 slots, so code must find texel data through the pointers and not
// from an assumed header size.
TEST(ImgMem, LevelSlotsGrowWithLevels) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_L8, {1024, 4}, 0, nullptr);  // 11 levels: 16 slots
    // Level 10, the 1 x 1 one, is the first data after the header.
    EXPECT_EQ(bits[10], (u8*)bits + 16 * kPtr);
    EXPECT_EQ(bits[11], nullptr);
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_L8, {1024, 4}, 0, 0), 1u);
    MemFree(bits);
}

// Validation recomputes the layout that the format, size and count imply and compares the stored
// pointers with it. A 16 x 8 image has 5 levels, so slots 0 to 4 are in use.
TEST(ImgMem, ValidateRejectsOtherLayouts) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB565, {16, 8}, 0, nullptr);
    EXPECT_EQ(ImgMemValidate(nullptr, GR_FORMAT_RGB565, {16, 8}, 0, 0), 0u);
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_RGB565, {16, 8}, 0, 0), 1u);
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_RGB565, {16, 8}, 4, 0), 0u);   // fewer levels
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_RGB565, {32, 8}, 0, 0), 0u);   // other dims
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {16, 8}, 0, 0), 0u); // other texel size

    // Slot 5 already ends the level list and slot 6 lies behind it, so the check has to cover the
    // whole header and not stop at the first null.
    u8* spare = bits[6];
    bits[6] = (u8*)bits;  // a spare entry that is not null
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_RGB565, {16, 8}, 0, 0), 0u);
    bits[6] = spare;

    // Both pointers still lead into the block; it is their order in memory that breaks the
    // smallest-first rule.
    u8* top = bits[0];  // largest level first
    bits[0] = bits[4];
    bits[4] = top;
    EXPECT_EQ(ImgMemValidate(bits, GR_FORMAT_RGB565, {16, 8}, 0, 0), 0u);
    MemFree(bits);
}

// Builds blocks by hand with a correct layout but a growing amount of unused space behind the last
// level.
TEST(ImgMem, ValidateRejectsBlocksFarTooLarge) {
    const ImgDims dims = {8, 8};
    ImgBits ref = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
    // Level 0 lies last, so its offset plus its 8 * 8 * 4 = 256 bytes is the exact size the layout
    // needs.
    const std::size_t size = (std::size_t)(ref[0] - (u8*)ref) + 256;
    for (std::size_t extra : {std::size_t(0), std::size_t(4000), std::size_t(8192)}) {
        u8* block = (u8*)MEMALLOC(size + extra, 0);
        std::memset(block, 0, size + extra);
        // The pointers are absolute, so copying a layout means taking each level's offset from the
        // reference block and adding it to the new base.
        for (u32 level = 0; level < 4; ++level)
            ((u8**)block)[level] = block + (ref[level] - (u8*)ref);
        // Up to 4000 spare bytes pass as allocator slack while 8192 do not, so the limit lies
        // somewhere between the two.
        EXPECT_EQ(ImgMemValidate(block, GR_FORMAT_ARGB8888, dims, 0, 0), extra <= 4000 ? 1u : 0u) << extra;
        MemFree(block);
    }
    MemFree(ref);
}

// The size passed is that of the new top level. Levels are matched from the small end, so growing
// from 4 x 4 to 8 x 8 turns old level 0 into new level 1, and each fill value 0x10 + level moves
// down by one index.
TEST(ImgMem, GrowKeepsSmallerLevels) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {4, 4}, 0, nullptr);
    for (u32 level = 0; level < 3; ++level)
        std::memset(bits[level], 0x10 + level, ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, {4, 4}, level));
    // The block may move, so the returned pointer has to replace the old one and level pointers
    // read earlier must be fetched again.
    bits = ImgMemSetLevelCount(bits, GR_FORMAT_ARGB8888, {8, 8}, 4);
    ASSERT_EQ(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {8, 8}, 4, 0), 1u);
    for (u32 level = 1; level < 4; ++level) {
        const u32 bytes = ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, {8, 8}, level);
        for (u32 i = 0; i < bytes; ++i)
            ASSERT_EQ(bits[level][i], 0x10 + level - 1) << level;
    }
    // The new top level holds nothing this test relies on, so it is filled here before use: 8 * 8
    // * 4 = 256 bytes.
    std::memset(bits[0], 0x55, 256);
    // Dropping the top level again keeps the others in place.
    bits = ImgMemSetLevelCount(bits, GR_FORMAT_ARGB8888, {4, 4}, 3);
    ASSERT_EQ(ImgMemValidate(bits, GR_FORMAT_ARGB8888, {4, 4}, 3, 0), 1u);
    for (u32 level = 0; level < 3; ++level)
        EXPECT_EQ(bits[level][0], 0x10 + level);
    EXPECT_EQ(bits[3], nullptr);
    // The same count returns the block unchanged.
    EXPECT_EQ(ImgMemSetLevelCount(bits, GR_FORMAT_ARGB8888, {4, 4}, 0), bits);
    MemFree(bits);
}

// Going from 64 x 64 to 16 x 16 drops two levels at once, so old level 2 becomes level 0 and its
// fill value is the new index plus 2.
TEST(ImgMem, ShrinkManyLevelsOfDxt) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT1, {64, 64}, 0, nullptr);
    for (u32 level = 0; level < 7; ++level)
        std::memset(bits[level], level, ImgCalcFormatLevelSize(GR_FORMAT_DXT1, {64, 64}, level));
    bits = ImgMemSetLevelCount(bits, GR_FORMAT_DXT1, {16, 16}, 5);
    ASSERT_EQ(ImgMemValidate(bits, GR_FORMAT_DXT1, {16, 16}, 5, 0), 1u);
    // Byte 7 is the last of the first 8-byte DXT1 block, and even the 1 x 1 level stores one whole
    // block.
    for (u32 level = 0; level < 5; ++level)
        EXPECT_EQ(bits[level][7], level + 2);
    MemFree(bits);
}

// The six faces share one allocation: an array of six face pointers, followed directly by the
// block of face 0. Freeing the array frees the faces too, so a face must not be freed alone.
TEST(ImgMem, Cube) {
    ImgBits* faces = ImgMemAllocCube(GR_FORMAT_DXT5, {8, 8}, 0);
    for (u32 f = 0; f < IMG_CUBE_FACES; ++f) {
        ASSERT_NE(faces[f], nullptr);
        EXPECT_EQ((u8*)faces[f][4], nullptr);  // 8, 4, 2 and 1 texels
        // In DXT5, 8 x 8 texels take four blocks of 16 bytes; the 4 x 4, 2 x 2 and 1 x 1 levels
        // take one each.
        for (u32 level = 0; level < 4; ++level)
            std::memset(faces[f][level], f, 16 * (level ? 1 : 4));
    }
    EXPECT_EQ((u8*)faces[0], (u8*)faces + 6 * kPtr);
    EXPECT_EQ(ImgMemValidateCube(faces, GR_FORMAT_DXT5, {8, 8}, 0), 1u);
    EXPECT_EQ(ImgMemValidateCube(faces, GR_FORMAT_DXT5, {8, 8}, 2), 0u);
    EXPECT_EQ(ImgMemValidateCube(faces, GR_FORMAT_DXT1, {8, 8}, 0), 0u);
    // Two faces sharing one image must be rejected even though that image is valid by itself,
    // since each face has its own place in the block.
    ImgBits keep = faces[3];
    faces[3] = faces[2];
    EXPECT_EQ(ImgMemValidateCube(faces, GR_FORMAT_DXT5, {8, 8}, 0), 0u);
    faces[3] = keep;
    EXPECT_EQ(ImgMemValidateCube(nullptr, GR_FORMAT_DXT5, {8, 8}, 0), 0u);
    MemFree(faces);
}

// Zero sizes, block sides that are no power of two, paletted cubes and unknown formats are caller
// errors that stop the program; no error value comes back for them.
TEST(ImgMemDeathTest, BrokenPreconditionsStop) {
    EXPECT_DEATH(ImgCalcLevelCount({0, 4}), "dims.x");
    EXPECT_DEATH(ImgCalcLevelCount({4, 0}), "dims.y");
    EXPECT_DEATH(ImgMemAllocCube(GR_FORMAT_P8, {4, 4}, 0), "!\\(ImgFmtClassify\\(format\\) & IMG_FMT_PALETTED\\)");
    EXPECT_DEATH(ImgMemAllocBits(32, {3, 1}, {4, 4}, 0, nullptr, false), "MathIsPow2\\(blockSize.x\\)");
    EXPECT_DEATH(ImgCalcLevelSize(32, {1, 0}, {4, 4}, 0), "multiple");
    EXPECT_DEATH(ImgMemAlloc((GR_FORMAT)30, {4, 4}, 0, nullptr), "format < GR_FORMATS");
    // A header whose first pointer is null has no levels, so there is nothing to keep and the
    // count of previous levels fails its check.
    EXPECT_DEATH(
        {
            u8* empty[12] = {};
            ImgMemSetLevelCount(empty, GR_FORMAT_ARGB8888, {4, 4}, 1);
        },
        "prevLevels");
}

}  // namespace
