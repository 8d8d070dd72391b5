// The texture block kernels. Texels travel as three planes of 16 u16 lanes
// (red, green, blue, 8 bits each), so that every step is the same operation
// on 16 lanes and the compiler turns it into 16-bit vector code.
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnBlock.h"

#include <array>
#include <cstring>

namespace {

constexpr u64 ALPHA_OPAQUE = ~(u64)0;
constexpr u32 SWAP_CODES = 0x55555555;  // 0 <-> 1, 2 <-> 3 in every 2-bit code

// r(i) = 0x70000 / i: the 8-level alpha step of an intensity range i.
constexpr std::array<u32, 256> ALPHA_RECIPROCALS = [] {
    std::array<u32, 256> t{};
    for (u32 i = 1; i < 256; ++i)
        t[i] = 0x70000 / i;
    return t;
}();
// The alpha code of each level, from the smallest intensity to the largest.
constexpr u8 ALPHA_CODE_ORDER[8] = {0, 2, 3, 4, 5, 6, 7, 1};

u16 Get16(const u8* p) {
    return (u16)(p[0] | (p[1] << 8));
}
u32 Get32(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}
u64 Get64(const u8* p) {
    return (u64)Get32(p) | ((u64)Get32(p + 4) << 32);
}
void Put16(u8* p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}
void Put32(u8* p, u32 v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

struct Texels {
    u16 c[3][16];  // red, green, blue
};

// Per index byte, the weights of colour1 (in thirds) of its four texels,
// one byte each: codes 0, 1, 2, 3 weigh 0, 3, 1, 2.
constexpr std::array<u32, 256> CODE_WEIGHTS = [] {
    constexpr u32 WEIGHT[4] = {0, 3, 1, 2};
    std::array<u32, 256> t{};
    for (u32 i = 0; i < 256; ++i)
        for (u32 k = 0; k < 4; ++k)
            t[i] |= WEIGHT[(i >> (2 * k)) & 3] << (8 * k);
    return t;
}();

// A colour part's 16 texels in 4-colour mode, 565 widened by shifting:
// texel = ((3 - w) e0 + w e1 + 1) / 3, which is e0, e1, (2 e0 + e1 + 1) / 3
// or (e0 + 2 e1 + 1) / 3. The division is a 16-bit high multiply, exact
// below 32768 (the sum is at most 757).
void DecodeColour(const u8* part, Texels* out) {
    const u32 c0 = Get16(part), c1 = Get16(part + 2);
    const u16 e0[3] = {(u16)((c0 >> 11) << 3), (u16)(((c0 >> 5) & 63) << 2), (u16)((c0 & 31) << 3)};
    const u16 e1[3] = {(u16)((c1 >> 11) << 3), (u16)(((c1 >> 5) & 63) << 2), (u16)((c1 & 31) << 3)};
    u8 weights[16];
    for (u32 i = 0; i < 4; ++i) {
        const u32 w = CODE_WEIGHTS[part[4 + i]];
        for (u32 k = 0; k < 4; ++k)
            weights[4 * i + k] = (u8)(w >> (8 * k));
    }
    for (u32 ch = 0; ch < 3; ++ch) {
        for (u32 t = 0; t < 16; ++t) {
            const u16 w = weights[t];
            const u16 x = (u16)((3 - w) * e0[ch] + w * e1[ch] + 1);
            out->c[ch][t] = (u16)(((u32)x * 21846u) >> 16);
        }
    }
}

// current = (a8 * layer + (255 - a8) * current) / 255 per texel, rounded.
// Every intermediate fits 16 bits: the weighted sum is at most 255 * 255.
void BlendOver(const TrnLayerBlock& layer, Texels* current) {
    const u64 alpha = Get64(layer.bytes);
    Texels over;
    DecodeColour(layer.bytes + 8, &over);
    u16 a[16];
    for (u32 t = 0; t < 16; ++t)
        a[t] = (u16)(((alpha >> (4 * t)) & 15) * 17);
    for (u32 ch = 0; ch < 3; ++ch) {
        u16* cur = current->c[ch];
        const u16* top = over.c[ch];
        for (u32 t = 0; t < 16; ++t) {
            const u16 x = (u16)(a[t] * top[t] + (u16)(255 - a[t]) * cur[t] + 128);
            cur[t] = (u16)((u16)(x + (x >> 8)) >> 8);
        }
    }
}

// Encodes 16 texels as one DXT1 colour part. The endpoints are the texels of
// the smallest and the largest key r5 + 5 g6 + 3 b5 (at most 439); each texel
// takes the nearest of the four colours along the key axis.
void EncodeColour(const Texels& in, u8* out) {
    u16 cut[3][16], key[16], order[16];
    for (u32 t = 0; t < 16; ++t) {
        // Nearest 565 value: a shifted-widened 565 colour comes back exactly.
        const u16 r = (u16)((in.c[0][t] + 4) >> 3), g = (u16)((in.c[1][t] + 2) >> 2),
                  b = (u16)((in.c[2][t] + 4) >> 3);
        cut[0][t] = r > 31 ? 31 : r;
        cut[1][t] = g > 63 ? 63 : g;
        cut[2][t] = b > 31 ? 31 : b;
        key[t] = (u16)(cut[0][t] + 5 * cut[1][t] + 3 * cut[2][t]);
        order[t] = (u16)((key[t] << 4) | t);
    }
    u16 lo = 0xFFFF, hi = 0;
    for (u32 t = 0; t < 16; ++t) {
        lo = order[t] < lo ? order[t] : lo;
        hi = order[t] > hi ? order[t] : hi;
    }
    const u32 tLo = lo & 15, tHi = hi & 15;
    const u16 k0 = (u16)(lo >> 4), range = (u16)((hi >> 4) - k0);
    u32 colour0 = ((u32)cut[0][tLo] << 11) | ((u32)cut[1][tLo] << 5) | cut[2][tLo];
    u32 colour1 = ((u32)cut[0][tHi] << 11) | ((u32)cut[1][tHi] << 5) | cut[2][tHi];

    // Levels 0..3 from the smaller key's end: 6d against range, 3 range and
    // 5 range puts each texel at the nearest third. In DXT1 order level 0 is
    // code 0, level 3 code 1, levels 1 and 2 codes 2 and 3.
    const u16 r1 = range, r3 = (u16)(3 * range), r5 = (u16)(5 * range);
    u16 code[16];
    for (u32 t = 0; t < 16; ++t) {
        const u16 d6 = (u16)(6 * (key[t] - k0));
        const u16 c1 = d6 > r1, c2 = d6 > r3, c3 = d6 > r5;
        code[t] = (u16)(c2 | ((c1 ^ c3) << 1));
    }
    u32 indices = 0;
    for (u32 t = 0; t < 16; ++t)
        indices |= (u32)code[t] << (2 * t);
    // Equal endpoints come only from range 0, where every code is 0 and the
    // 3-colour mode a DXT1 reader then uses shows the same colour.
    if (colour0 < colour1) {
        const u32 swap = colour0;
        colour0 = colour1;
        colour1 = swap;
        indices ^= SWAP_CODES;
    }
    Put16(out, colour0);
    Put16(out + 2, colour1);
    Put32(out + 4, indices);
}

// A layer's colour part as an output block: the same colours with
// colour0 > colour1, as a DXT1 reader needs for the 4-colour mode.
void CopyColour(const TrnLayerBlock& layer, TrnColourBlock* out) {
    const u8* part = layer.bytes + 8;
    const u32 c0 = Get16(part), c1 = Get16(part + 2), indices = Get32(part + 4);
    if (c0 > c1) {
        std::memcpy(out->bytes, part, TRN_COLOUR_BLOCK_BYTES);
        return;
    }
    Put16(out->bytes, c1);
    Put16(out->bytes + 2, c0);
    // With equal endpoints all four colours are the same.
    Put32(out->bytes + 4, c0 == c1 ? 0 : indices ^ SWAP_CODES);
}

}  // namespace

TrnColourBlock* TrnComposeBlocks(const TrnLayerBlock* const* first, const TrnLayerBlock* const* end,
                                 TrnColourBlock* out) {
    // An opaque layer hides everything under it, so the work starts at the
    // last one; empty layers change nothing. With nothing to blend the base's
    // colour part is kept as it is, without a lossy re-encode.
    const TrnLayerBlock* const* base = first;
    bool blend = false;
    for (const TrnLayerBlock* const* layer = first + 1; layer < end; ++layer) {
        const u64 alpha = Get64((*layer)->bytes);
        if (alpha == ALPHA_OPAQUE) {
            base = layer;
            blend = false;
        } else if (alpha != 0) {
            blend = true;
        }
    }
    if (!blend) {
        CopyColour(**base, out);
        return out;
    }
    Texels texels;
    DecodeColour((*base)->bytes + 8, &texels);
    for (const TrnLayerBlock* const* layer = base + 1; layer < end; ++layer) {
        if (Get64((*layer)->bytes) != 0)
            BlendOver(**layer, &texels);
    }
    EncodeColour(texels, out->bytes);
    return out;
}

void TrnBlendLayers(const TrnLayerBlock* const layers[TRN_BLEND_LAYERS], TrnColourBlock* out) {
    TrnComposeBlocks(layers, layers + TRN_BLEND_LAYERS, out);
}

void TrnHalveBlocks(const TrnColourBlock* blocks, u32 rowStride, TrnColourBlock* out) {
    const TrnColourBlock* quad[4] = {&blocks[0], &blocks[1], &blocks[rowStride], &blocks[rowStride + 1]};
    Texels src[4];
    for (u32 q = 0; q < 4; ++q)
        DecodeColour(quad[q]->bytes, &src[q]);
    // The four blocks as one 8 x 8 picture; its rows are added in pairs,
    // then neighbouring columns, which leaves the texels in block order.
    Texels half;
    for (u32 ch = 0; ch < 3; ++ch) {
        u16 picture[8][8];
        for (u32 q = 0; q < 4; ++q)
            for (u32 y = 0; y < 4; ++y)
                std::memcpy(&picture[(q >> 1) * 4 + y][(q & 1) * 4], &src[q].c[ch][4 * y], 4 * sizeof(u16));
        u16 rows[4][8];
        for (u32 j = 0; j < 4; ++j)
            for (u32 x = 0; x < 8; ++x)
                rows[j][x] = (u16)(picture[2 * j][x] + picture[2 * j + 1][x]);
        const u16* pairs = &rows[0][0];
        for (u32 t = 0; t < 16; ++t)
            half.c[ch][t] = (u16)((pairs[2 * t] + pairs[2 * t + 1] + 2) >> 2);
    }
    EncodeColour(half, out->bytes);
}

void TrnEncodeIntensity(const u8* texels, u32 rowStride, u32 colourWord, TrnIntensityBlock* out, u8* half) {
    // Everything is read before half is written: the caller writes the next
    // level into the same buffer.
    u8 v[16];
    for (u32 y = 0; y < 4; ++y)
        std::memcpy(v + 4 * y, texels + (size_t)y * rowStride, 4);
    u8 lo = v[0], hi = v[0];
    for (u32 t = 1; t < 16; ++t) {
        lo = v[t] < lo ? v[t] : lo;
        hi = v[t] > hi ? v[t] : hi;
    }
    const u32 step = ALPHA_RECIPROCALS[hi - lo];
    u64 codes = 0;
    for (u32 t = 0; t < 16; ++t) {
        const u32 level = (step * (u32)(v[t] - lo) + 0x8000) >> 16;
        codes |= (u64)ALPHA_CODE_ORDER[level] << (3 * t);
    }
    u8* p = out->bytes;
    p[0] = (u8)(255 - lo);
    p[1] = (u8)(255 - hi);
    for (u32 i = 0; i < 6; ++i)
        p[2 + i] = (u8)(codes >> (8 * i));
    Put32(p + 8, colourWord);
    Put32(p + 12, 0);
    for (u32 y = 0; y < 2; ++y) {
        for (u32 x = 0; x < 2; ++x) {
            const u32 at = 8 * y + 2 * x;
            half[(size_t)y * rowStride + x] = (u8)((v[at] + v[at + 1] + v[at + 4] + v[at + 5]) >> 2);
        }
    }
}
