// The AVX2 pixel matching of the DXT encoder gives the same blocks as the
// SSE2 form, for every colour mode and alpha treatment.
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgDxtAvx2.h"

namespace {

// Restores the start-up choice when a test ends.
struct Avx2Choice {
    // Must be built before the first ImgDxtAvx2Enable call, because it saves the flag as it stands
    // then; the destructor restores it even when a failed ASSERT or a skip returns early.
    Avx2Choice() : m_initial(g_imgDxtAvx2) {}
    ~Avx2Choice() { g_imgDxtAvx2 = m_initial; }
    bool m_initial;
};

// Blocks of several kinds: noise, smooth ramps, few colours, sparse alpha.
void MakeBlock(CRandom* rnd, u32 kind, u32 pixels[16]) {
    const u32 base = rnd->Get() ^ (rnd->Get() << 16);
    for (u32 i = 0; i < 16; ++i) {
        u32 px;
        switch (kind % 4) {
        case 0:
            px = rnd->Get() ^ (rnd->Get() << 16);
            break;
        case 1: {
            const u32 t = i * 17;
            // t runs from 0 to 255 (15 * 17), so red climbs from 0 to the base's red while blue
            // falls from 255 to 0.
            px = (base & 0xFF000000u) | ((((base >> 16) & 0xFF) * t / 255) << 16) | ((t ^ base) & 0xFF00) | (255 - t);
            break;
        }
        case 2:
            // Flips one bit in each colour channel, so the block holds at most two colours, both
            // with the same alpha.
            px = (rnd->Get() & 1) ? base : base ^ 0x00402010u;
            break;
        default:
            px = (rnd->Get() ^ (rnd->Get() << 16)) & ((rnd->Get() & 3) ? 0x00FFFFFFu : 0xFFFFFFFFu);
            break;
        }
        pixels[i] = px;
    }
}

TEST(ImgDxtAvx2, SameBlocksAsSse2) {
    Avx2Choice restore;
    ImgDxtAvx2Enable(true);
    // If the flag stays false after the request, both runs would take the same path and the
    // comparison would prove nothing.
    if (!g_imgDxtAvx2)
        GTEST_SKIP() << "no AVX2 on this processor";
    const DxtColorMode modes[] = {DXT_COLOR_OPAQUE, DXT_COLOR_ALPHA_1BIT, DXT_COLOR_EXPLICIT, DXT_COLOR_INTERPOLATED};
    const DxtAlphaTreatment treatments[] = {DXT_ALPHA_STRAIGHT, DXT_ALPHA_PREMULTIPLIED, DXT_ALPHA_BRIGHTNESS};
    CRandom rnd;
    rnd.Seed(2024);
    u32 compared = 0;
    for (u32 n = 0; n < 4000; ++n) {
        u32 source[16];
        MakeBlock(&rnd, n, source);
        for (DxtColorMode mode : modes) {
            for (DxtAlphaTreatment treatment : treatments) {
                u32 a[16], b[16], outA[4] = {}, outB[4] = {}, countA, countB;
                // Separate copies, so nothing the first run does to its pixels can reach the
                // second.
                std::memcpy(a, source, sizeof a);
                std::memcpy(b, source, sizeof b);
                ImgDxtAvx2Enable(false);
                ImgDxtEncodeBlock(outA, &countA, a, mode, treatment);
                ImgDxtAvx2Enable(true);
                ImgDxtEncodeBlock(outB, &countB, b, mode, treatment);
                ASSERT_EQ(countA, countB);
                // Both buffers start at zero and are compared whole, so a nonzero word that only
                // one form writes past the count shows too.
                ASSERT_EQ(0, std::memcmp(outA, outB, sizeof outA))
                    << "block " << n << " mode " << mode << " treatment " << treatment;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 4000u * 12u);
}

}  // namespace
