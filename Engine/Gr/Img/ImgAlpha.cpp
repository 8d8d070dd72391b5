// The alpha tables that the converters share.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include "Base/Os/OsErr.h"

namespace {

struct BlendTable {
    u32 v[16][256];
};
constexpr BlendTable BuildBlendTable() {
    BlendTable t{};
    for (u32 a = 0; a < 8; ++a) {
        for (u32 v = 0; v < 256; ++v) {
            t.v[a][v] = (v * a + 8) / 15;
            t.v[15 - a][v] = v - t.v[a][v];
        }
    }
    return t;
}
constexpr BlendTable s_blend = BuildBlendTable();

}  // namespace

#define B16(a, i) s_blend.v[a][i], s_blend.v[a][i + 1], s_blend.v[a][i + 2], s_blend.v[a][i + 3], \
    s_blend.v[a][i + 4], s_blend.v[a][i + 5], s_blend.v[a][i + 6], s_blend.v[a][i + 7], \
    s_blend.v[a][i + 8], s_blend.v[a][i + 9], s_blend.v[a][i + 10], s_blend.v[a][i + 11], \
    s_blend.v[a][i + 12], s_blend.v[a][i + 13], s_blend.v[a][i + 14], s_blend.v[a][i + 15]
#define B256(a) {B16(a, 0), B16(a, 16), B16(a, 32), B16(a, 48), B16(a, 64), B16(a, 80), B16(a, 96), B16(a, 112), \
    B16(a, 128), B16(a, 144), B16(a, 160), B16(a, 176), B16(a, 192), B16(a, 208), B16(a, 224), B16(a, 240)}
const u32 g_alphaBlendTable[16][256] = {
    B256(0), B256(1), B256(2),  B256(3),  B256(4),  B256(5),  B256(6),  B256(7),
    B256(8), B256(9), B256(10), B256(11), B256(12), B256(13), B256(14), B256(15),
};
#undef B256
#undef B16

const u32 g_alphaExpandTable[16] = {
    0x00000000, 0x11000000, 0x22000000, 0x33000000, 0x44000000, 0x55000000, 0x66000000, 0x77000000,
    0x88000000, 0x99000000, 0xAA000000, 0xBB000000, 0xCC000000, 0xDD000000, 0xEE000000, 0xFF000000,
};

void ImgAlphaVerify() {
    for (u32 alpha = 0; alpha < 8; ++alpha) {
        for (u32 value = 0; value < 256; ++value) {
            ASSERT(g_alphaBlendTable[alpha][value] == (value * alpha + 0x8) / 0xf);
            ASSERT(g_alphaBlendTable[0xf - alpha][value] == value - g_alphaBlendTable[alpha][value]);
        }
    }
    for (u32 alpha = 0; alpha < 16; ++alpha)
        ASSERT(g_alphaExpandTable[alpha] == 0x11000000 * alpha);
}
