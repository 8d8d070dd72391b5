// The DXT encoder's output is pinned by a hash over many seeded blocks, so
// that any change to its speed-ups that alters a single block shows here.
// The constant was computed with the plain encoder before it was tuned.
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgDxtAvx2.h"

namespace {

// Restores the start-up choice when a test ends.
struct Avx2Choice {
    Avx2Choice() : m_initial(g_imgDxtAvx2) {}
    ~Avx2Choice() { g_imgDxtAvx2 = m_initial; }
    bool m_initial;
};

u32 Rand32(CRandom* rnd) {
    return rnd->Get() ^ (rnd->Get() << 16);
}

u32 Clamp(i32 v) {
    return v < 0 ? 0 : v > 255 ? 255 : (u32)v;
}

// A base colour (or a ramp between two colours) with per-channel noise of
// +-noise; alpha gets the same treatment, so the alpha modes see mixed
// opaque and transparent pixels.
void MakeBlock(CRandom* rnd, u32 noise, bool ramp, u32 pixels[16]) {
    const u32 from = Rand32(rnd), to = Rand32(rnd);
    for (u32 i = 0; i < 16; ++i) {
        u32 px = 0;
        for (u32 ch = 0; ch < 4; ++ch) {
            const i32 a = (i32)((from >> (8 * ch)) & 0xFF), b = (i32)((to >> (8 * ch)) & 0xFF);
            i32 v = ramp ? a + (b - a) * (i32)i / 15 : a;
            if (noise)
                v += (i32)(rnd->Get() % (2 * noise + 1)) - (i32)noise;
            px |= Clamp(v) << (8 * ch);
        }
        pixels[i] = px;
    }
}

u64 HashAll() {
    const DxtColorMode modes[] = {DXT_COLOR_OPAQUE, DXT_COLOR_ALPHA_1BIT, DXT_COLOR_EXPLICIT, DXT_COLOR_INTERPOLATED};
    const DxtAlphaTreatment treatments[] = {DXT_ALPHA_STRAIGHT, DXT_ALPHA_PREMULTIPLIED, DXT_ALPHA_BRIGHTNESS};
    static const u32 s_noise[] = {0, 2, 6, 16, 48, 128, 255};
    CRandom rnd;
    rnd.Seed(77001);
    u64 hash = 14695981039346656037ull;  // FNV-1a over the words written
    for (u32 n = 0; n < 100000; ++n) {
        u32 source[16];
        MakeBlock(&rnd, s_noise[n % arrsize(s_noise)], (n / arrsize(s_noise)) & 1, source);
        for (DxtColorMode mode : modes) {
            for (DxtAlphaTreatment treatment : treatments) {
                u32 pixels[16], out[4] = {}, count = 0;
                std::memcpy(pixels, source, sizeof pixels);
                ImgDxtEncodeBlock(out, &count, pixels, mode, treatment);
                for (u32 k = 0; k < count; ++k) {
                    for (u32 byte = 0; byte < 4; ++byte) {
                        hash ^= (out[k] >> (8 * byte)) & 0xFF;
                        hash *= 1099511628211ull;
                    }
                }
            }
        }
    }
    return hash;
}

constexpr u64 ENCODED_HASH = 0x8473e078a82833beull;

TEST(ImgDxtHash, EncodedBlocksUnchanged) {
    Avx2Choice restore;
    ImgDxtAvx2Enable(false);
    const u64 sse2 = HashAll();
    EXPECT_EQ(sse2, ENCODED_HASH) << std::hex << sse2;
    ImgDxtAvx2Enable(true);
    if (g_imgDxtAvx2) {
        const u64 avx2 = HashAll();
        EXPECT_EQ(avx2, ENCODED_HASH) << std::hex << avx2;
    }
}

}  // namespace
