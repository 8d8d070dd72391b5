// The sky's textures: each name has its file, the ramp darkens from the
// horizon up, and the clouds repeat without a seam and leave sky between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Tools/SkyWrite/SkyWrite.h"

namespace skywrite {

struct Picture {
    u32 width = 0, height = 0;
    std::vector<u32> argb;  // top row first
    u32 At(u32 x, u32 y) const { return argb[(size_t)y * width + x]; }
};

Picture Read(const std::vector<u8>& tga) {
    Picture p;
    if (tga.size() < 18 || tga[2] != 2 || tga[16] != 32)
        return p;
    p.width = tga[12] | tga[13] << 8;
    p.height = tga[14] | tga[15] << 8;
    if (tga.size() != 18 + 4 * (size_t)p.width * p.height)
        return {};
    for (size_t i = 18; i < tga.size(); i += 4)
        p.argb.push_back((u32)tga[i] | (u32)tga[i + 1] << 8 | (u32)tga[i + 2] << 16 | (u32)tga[i + 3] << 24);
    return p;
}

u32 Channel(u32 argb, u32 shift) {
    return argb >> shift & 0xFF;
}

TEST(SkyWrite, EveryNameHasItsPicture) {
    const char* names[SKY_WRITE_TEXTURES] = {"SkyRampDay", "SkyCloudsHigh", "SkyCloudsLow", "CloudsNoise1",
                                             "CloudsNoise2"};
    const std::vector<std::pair<u32, std::vector<u8>>> all = SkyWriteTextures();
    ASSERT_EQ(all.size(), SKY_WRITE_TEXTURES);
    for (u32 i = 0; i < SKY_WRITE_TEXTURES; ++i) {
        const u32 id = SkyWriteTextureId(names[i]);
        EXPECT_EQ(id, all[i].first) << names[i];
        const Picture p = Read(all[i].second);
        EXPECT_GT(p.width, 0u) << names[i];
        // Powers of two, as the graphics layer wants them.
        EXPECT_EQ(p.width & (p.width - 1), 0u) << names[i];
        EXPECT_EQ(p.height & (p.height - 1), 0u) << names[i];
    }
    EXPECT_EQ(SkyWriteTextureId("skyrampday"), 0u);
    EXPECT_TRUE(SkyWriteTexture(SKY_WRITE_RAMP_DAY + 100).empty());
}

TEST(SkyWrite, TheRampPalesTowardsTheHorizon) {
    const Picture p = Read(SkyWriteTexture(SKY_WRITE_RAMP_DAY));
    ASSERT_FALSE(p.argb.empty());
    const u32 zenith = p.At(0, 0), horizon = p.At(0, p.height - 1);
    EXPECT_GT(Channel(zenith, 0), Channel(zenith, 16) + 60);  // a deep blue overhead
    for (u32 y = 1; y < p.height; ++y) {
        ASSERT_GE(Channel(p.At(0, y), 16), Channel(p.At(0, y - 1), 16)) << y;
        ASSERT_EQ(p.At(p.width - 1, y), p.At(0, y)) << y;  // the same all round
    }
    EXPECT_GT(Channel(horizon, 16), 200u);
    EXPECT_EQ(horizon >> 24, 0xFFu);
}

TEST(SkyWrite, CloudsRepeatWithoutASeam) {
    for (u32 id : {SKY_WRITE_CLOUDS_HIGH, SKY_WRITE_CLOUDS_LOW, SKY_WRITE_CLOUDS_NOISE1, SKY_WRITE_CLOUDS_NOISE2}) {
        SCOPED_TRACE(id);
        const Picture p = Read(SkyWriteTexture(id));
        ASSERT_FALSE(p.argb.empty());
        // Across each edge the cover steps no more than between neighbours
        // inside, and some sky and some thick cloud are both there.
        u32 clear = 0, thick = 0, edgeStep = 0, innerStep = 0;
        for (u32 i = 0; i < p.width; ++i) {
            edgeStep = std::max(edgeStep, (u32)std::abs((int)(p.At(i, 0) >> 24) - (int)(p.At(i, p.height - 1) >> 24)));
            edgeStep = std::max(edgeStep, (u32)std::abs((int)(p.At(0, i) >> 24) - (int)(p.At(p.width - 1, i) >> 24)));
            innerStep = std::max(innerStep, (u32)std::abs((int)(p.At(i, 1) >> 24) - (int)(p.At(i, 2) >> 24)));
        }
        for (u32 texel : p.argb) {
            clear += texel >> 24 == 0;
            thick += texel >> 24 > 150;
        }
        EXPECT_LE(edgeStep, innerStep + 8);
        EXPECT_GT(clear, p.argb.size() / 5);
        EXPECT_GT(thick, 0u);
    }
}

}  // namespace skywrite
