// Glyph converters: band coverage to page pixels through a colour ramp, one
// loop per effect and pixel size, found by (pixel size, effects).
#include <cstring>

#include "Engine/Gr/Fnt/Private/FntInt.h"

namespace {

// Writes glyph coverage into texture pages as finished pixels, with a separate loop for each
// registered pair of pixel size and effects. FntConvStaticInit fills the table that FntConvFind
// and FontConvert search, so it has to run first. FontConvert picks the entry once and runs it for
// each level; the effect then chooses a ramp index per pixel from the coverage at and around it.
// Row 0 of the ramp is the plain colour, and later rows put increasing black behind it.
struct FntConvKey {
    u32 pixelSize;
    u32 effects;
};

struct FntConverter {
    FntConvKey key;
    FntConvertFn Convert;
    THashLink<FntConverter> m_link;
};

class CConvKeyOps {
public:
    using Key = FntConvKey;

    static u32 Hash(const FntConvKey& key) { return (key.effects << 2) ^ key.pixelSize; }
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(node->key);
    }
    template <class N>
    static bool Equal(const N* node, const FntConvKey& key) {
        return node->key.pixelSize == key.pixelSize && node->key.effects == key.effects;
    }
};

using ConvRegistry = HASH_DECLARE(FntConverter, CConvKeyOps, m_link);
ConvRegistry* s_converters;

constexpr u32 ROW = FONT_RAMP_ROW;
constexpr u32 LAST_ROW = FONT_RAMP_ROWS - 1;

// Writes every pixel of the band as ramp[pick(x, y, v)], pixels of type P.
template <class P, class Pick>
void ConvertBand(u8* dest, u32 destPitch, const u8* source, ImgDims dims, const u32* ramp, Pick&& pick) {
    for (u32 y = 0; y < dims.y; ++y) {
        // destPitch counts pixels, not bytes, while source rows are packed at dims.x bytes.
        u8* row = dest + (u64)y * destPitch * sizeof(P);
        const u8* in = source + (u64)y * dims.x;
        for (u32 x = 0; x < dims.x; ++x) {
            // The cast keeps the low bits of the 32-bit ramp value, which is already in the page's
            // format. Copying by memcpy puts no alignment demand on dest.
            const P pixel = (P)ramp[pick(x, y, in[x])];
            std::memcpy(row + (u64)x * sizeof(P), &pixel, sizeof(P));
        }
    }
}

// Coverage at (x, y) or 0 outside the band.
u32 At(const u8* source, ImgDims dims, i64 x, i64 y) {
    // Signed 64-bit coordinates let a neighbour at -1 arrive here without wrapping, so the effects
    // need no border in the source.
    if (x < 0 || y < 0 || x >= dims.x || y >= dims.y)
        return 0;
    return source[(u64)y * dims.x + (u64)x];
}

// Adds the square around (x, y), centre included: nine pixels and at most 2295 for radius 1,
// twenty-five and at most 6375 for radius 2.
u32 Sum(const u8* source, ImgDims dims, u32 x, u32 y, i32 radius) {
    u32 sum = 0;
    for (i32 dy = -radius; dy <= radius; ++dy) {
        for (i32 dx = -radius; dx <= radius; ++dx)
            sum += At(source, dims, (i64)x + dx, (i64)y + dy);
    }
    return sum;
}

template <class P>
void Plain(u8* dest, u32 pitch, const u8* source, ImgDims dims, const u32* ramp) {
    ConvertBand<P>(dest, pitch, source, dims, ramp, [](u32, u32, u32 v) { return v; });
}

template <class P>
void Bold(u8* dest, u32 pitch, const u8* source, ImgDims dims, const u32* ramp) {
    ConvertBand<P>(dest, pitch, source, dims, ramp, [&](u32 x, u32 y, u32 v) {
        // Taking the larger of a pixel and its left neighbour thickens strokes by one pixel to the
        // right: 40 beside 200 becomes 200.
        const u32 left = At(source, dims, (i64)x - 1, y);
        return left && left > v ? left : v;
    });
}

template <class P>
void Inverted(u8* dest, u32 pitch, const u8* source, ImgDims dims, const u32* ramp) {
    // Empty coverage becomes 255, so the background is filled and the glyph is cut out of it.
    ConvertBand<P>(dest, pitch, source, dims, ramp, [](u32, u32, u32 v) { return 255 - v; });
}

template <class P>
void Glow(u8* dest, u32 pitch, const u8* source, ImgDims dims, const u32* ramp) {
    ConvertBand<P>(dest, pitch, source, dims, ramp, [&](u32 x, u32 y, u32 v) {
        const u32 sum = Sum(source, dims, x, y, 1);
        // A sum of 100 gives row 100 / 32 + 1 = 4. From 512 on the formula would pass row 16,
        // hence the cap.
        if (sum >= 512)
            return LAST_ROW * ROW + v;
        return sum > 1 ? (sum / 32 + 1) * ROW + v : v;
    });
}

// Rows 1..16 by the coverage of one diagonal neighbour.
template <class P, int D>
void Shadow(u8* dest, u32 pitch, const u8* source, ImgDims dims, const u32* ramp) {
    ConvertBand<P>(dest, pitch, source, dims, ramp, [&](u32 x, u32 y, u32 v) {
        // D = -1 reads the pixel above and to the left, so the shadow falls below and to the right
        // of the glyph; D = 1 does the reverse. A neighbour of 200 gives row 1 + 200 / 16 = 13.
        const u32 n = At(source, dims, (i64)x + D, (i64)y + D);
        return n ? (1 + n / 16) * ROW + v : v;
    });
}

template <class P>
void WideGlow(u8* dest, u32 pitch, const u8* source, ImgDims dims, const u32* ramp) {
    ConvertBand<P>(dest, pitch, source, dims, ramp, [&](u32 x, u32 y, u32 v) {
        const u32 sum = Sum(source, dims, x, y, 2);
        // The cap starts at a sum of 3072, exactly where 1 + sum / 192 would reach 17. A sum of
        // 1000 gives row 6, and sums under 12 stay in the plain row.
        if (sum / 12 >= 256)
            return LAST_ROW * ROW + v;
        return sum / 12 ? (1 + sum / 192) * ROW + v : v;
    });
}

void Register(u32 pixelSize, u32 effects, FntConvertFn convert) {
    auto* converter = new FntConverter;
    converter->key = {pixelSize, effects};
    converter->Convert = convert;
    s_converters->Add(converter);
}

FntConverter* Find(u32 pixelSize, u32 effects) {
    return s_converters->Find({pixelSize, effects});
}

}  // namespace

void FntConvStaticInit() {
    if (s_converters)
        return;
    s_converters = new ConvRegistry;
    // Lookup compares effects for equality, so a pair that is not listed finds nothing; bold, for
    // one, has only a 2-byte loop.
    Register(1, 0, Plain<u8>);
    Register(2, 0, Plain<u16>);
    Register(4, 0, Plain<u32>);
    Register(4, 0, Plain<u32>);
    Register(2, FONT_EFFECT_BOLD, Bold<u16>);
    Register(1, FONT_EFFECT_INVERTED, Inverted<u8>);
    Register(2, FONT_EFFECT_INVERTED, Inverted<u16>);
    Register(4, FONT_EFFECT_INVERTED, Inverted<u32>);
    Register(4, FONT_EFFECT_INVERTED, Inverted<u32>);
    Register(2, FONT_EFFECT_GLOW, Glow<u16>);
    Register(1, FONT_EFFECT_SHADOW_UP_LEFT, Shadow<u8, -1>);
    Register(2, FONT_EFFECT_SHADOW_UP_LEFT, Shadow<u16, -1>);
    Register(4, FONT_EFFECT_SHADOW_UP_LEFT, Shadow<u32, -1>);
    Register(4, FONT_EFFECT_SHADOW_UP_LEFT, Shadow<u32, -1>);
    Register(2, FONT_EFFECT_SHADOW_DOWN_RIGHT, Shadow<u16, 1>);
    Register(2, FONT_EFFECT_WIDE_GLOW, WideGlow<u16>);
}

// Returns null for an unregistered pair, where FontConvert would fall back to the plain loop.
FntConvertFn FntConvFind(u32 pixelSize, u32 effects) {
    const FntConverter* converter = Find(pixelSize, effects);
    return converter ? converter->Convert : nullptr;
}

u32 FntConvCount() {
    u32 count = 0;
    for (FntConverter* converter = s_converters->Head(); converter; converter = s_converters->Next(converter))
        ++count;
    return count;
}

void FontConvert(u8* const* destLevels, ImgDims destPos, u32 destWidth, const u8* const* sourceLevels,
                 ImgDims bandDims, u32 levelCount, u32 effects, const u32* ramp, u32 pixelSize) {
    // A band wider than the page would spill each row into the next.
    ASSERT(destWidth >= bandDims.x);
    const u32 masked = effects & FONT_EFFECT_MASK;
    const FntConverter* conv = Find(pixelSize, masked);
    if (!conv) {
        LogMsg(LOG_ERROR, u"FontConvert(): No converter available for effects 0x%x", masked);
        // An unregistered effect is drawn plain, for example bold at 4 bytes per pixel; a pixel
        // size without a plain entry stops at the assertion.
        conv = Find(pixelSize, 0);
        ASSERT(conv);
    }
    for (u32 i = 0; i < levelCount; ++i) {
        // Position, pitch and size halve per level, with pitch and size held at 1 or more. At
        // level 2 of a page 256 wide, y 32 becomes row 8 of pitch 64, which is pixel 512, or byte
        // 1024 at 2 bytes per pixel.
        const u32 pitch = destWidth >> i ? destWidth >> i : 1;
        u8* dest = destLevels[i] + (u64)pixelSize * ((u64)(destPos.y >> i) * pitch + (destPos.x >> i));
        const ImgDims dims{bandDims.x >> i ? bandDims.x >> i : 1, bandDims.y >> i ? bandDims.y >> i : 1};
        conv->Convert(dest, pitch, sourceLevels[i], dims, ramp);
    }
}
