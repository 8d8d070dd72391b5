// Procedural shapes and solid-colour blocks: the shapes read back through the
// geometry-set callbacks the back ends use, the blocks through the DXT decoder.
#include <gtest/gtest.h>

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"

namespace {

TEST(GrBuildColorBlock, FormatAndWordsFollowTheAlpha) {
    const struct {
        u32 argb;
        GR_FORMAT format;
        u32 words[4];
    } cases[] = {
        // Alpha 0: the transparent block, whatever the colour.
        {0x00FFFFFF, GR_FORMAT_DXT1, {0xFFFFFFFF, 0xFFFFFFFF}},
        {0x00123456, GR_FORMAT_DXT1, {0xFFFFFFFF, 0xFFFFFFFF}},
        // Opaque white has no code above it: colour1 steps down, all index 0.
        {0xFFFFFFFF, GR_FORMAT_DXT1, {0xFFFEFFFF, 0}},
        // Alpha block of one value, then the colour block.
        {0x80FFFFFF, GR_FORMAT_DXT5, {0x8080, 0, 0xFFFEFFFF, 0}},
        {0x01000000, GR_FORMAT_DXT5, {0x0101, 0, 0x00000001, 0x55555555}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argb);
        u32 block[4] = {0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD};
        GR_FORMAT format = GR_FORMATS;
        GrBuildColorBlock(&c.argb, &format, block);
        EXPECT_EQ(c.format, format);
        const u32 words = format == GR_FORMAT_DXT1 ? 2 : 4;
        for (u32 i = 0; i < words; ++i)
            EXPECT_EQ(c.words[i], block[i]) << i;
        if (words == 2) {
            EXPECT_EQ(0xDEADu, block[2]) << "a DXT1 block is two words";
        }
    }
}

TEST(GrBuildColorBlock, EveryPixelDecodesToTheColour) {
    const u32 colors[] = {0xFF000000, 0xFF808080, 0xFF123456, 0xFFFF8001, 0x40C0A020, 0xFE0B1C2D, 0x01FFFFFF};
    for (const u32 argb : colors) {
        SCOPED_TRACE(argb);
        u32 block[4];
        GR_FORMAT format;
        GrBuildColorBlock(&argb, &format, block);
        u32 pixels[16];
        if (format == GR_FORMAT_DXT1)
            ImgDxtDecodeBlock(pixels, block, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        else
            ImgDxtDecodeBlock(pixels, block, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
        for (const u32 pixel : pixels) {
            EXPECT_EQ(argb >> 24, pixel >> 24);
            for (u32 shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR((int)(argb >> shift & 0xFF), (int)(pixel >> shift & 0xFF), 4) << shift;
        }
    }
}

}  // namespace
