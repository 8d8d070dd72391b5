// Mip level generation: the registry of per-format 2:1 box filters and the
// filters of the uncompressed formats. Where the samples' alphas differ,
// colour is weighted by alpha so that transparent texels do not bleed.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgMip.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cstring>
#include <new>

#include "Base/Os/OsErr.h"

namespace {

using ImgMipRegistryT = HASH_DECLARE(CImgShrinker, CImgFormatKeyTraits, m_link);

// Must be created by ImgMipRegistryInit before the first filter is constructed, because the
// CImgShrinker constructor both searches it and adds to it.
TImgRegistry<ImgMipRegistryT> s_mipRegistry;

// Bytes in one packed row of texels, or of blocks for a compressed format. A block holds 16
// texels, hence bitCount * 16 / 8 = bitCount * 2 bytes: at 4 bits per texel a width of 5 takes 2
// blocks, 16 bytes. Width 1 gives one texel or one whole block, which ImgMipGenerate uses as the
// size of a 1 x 1 level.
u32 PackedPitch(GR_FORMAT format, u32 width) {
    const u32 bitCount = ImgFmtGetBitCount(format);
    if (ImgFmtClassify(format) & IMG_FMT_COMPRESSED)
        return (width + 3) / 4 * bitCount * 2;  // 4x4 texels per block
    return width * bitCount / 8;
}

// ---------------------------------------------------------------------------
// Averaging rules on packed texels. A format is described by its bytes per
// texel, its alpha rule and, where alpha weights the colours, its bit fields.

enum AlphaRule { ALPHA_NONE, ALPHA_MULTI, ALPHA_ONE };

// Position of the lowest bit and the width of one field within a texel loaded by LoadTexel.
struct Field {
    u32 shift, bits;
};

// The two masks together cover each field once, and neighbouring fields never share a mask. That
// leaves a gap above each field where the sum of four samples can carry without touching the next
// one. Colours are treated alike, so their order does not matter and one description serves
// several formats.
struct FmtArgb32 {
    static constexpr u32 kMaskA = 0x00FF00FF, kMaskB = 0xFF00FF00;
    static constexpr u32 kBytes = 4;
    static constexpr AlphaRule kRule = ALPHA_MULTI;
    static constexpr Field kAlpha = {24, 8};
    static constexpr u32 kColors = 3;
    static constexpr Field kColor[3] = {{0, 8}, {8, 8}, {16, 8}};
};
struct FmtArgb4444 {
    static constexpr u32 kMaskA = 0x0F0F, kMaskB = 0xF0F0;
    static constexpr u32 kBytes = 2;
    static constexpr AlphaRule kRule = ALPHA_MULTI;
    static constexpr Field kAlpha = {12, 4};
    static constexpr u32 kColors = 3;
    static constexpr Field kColor[3] = {{0, 4}, {4, 4}, {8, 4}};
};
// The masks pair bits 0-4 with 10-14, and bits 5-9 with the alpha in bit 15. With a single alpha
// bit a sample either counts fully or not at all, so ALPHA_ONE replaces the multiplication by
// alpha.
struct FmtArgb1555 {
    static constexpr u32 kMaskA = 0x7C1F, kMaskB = 0x83E0;
    static constexpr u32 kBytes = 2;
    static constexpr AlphaRule kRule = ALPHA_ONE;
    static constexpr Field kAlpha = {15, 1};
    static constexpr u32 kColors = 3;
    static constexpr Field kColor[3] = {{0, 5}, {5, 5}, {10, 5}};
};
struct FmtRgb24 {
    static constexpr u32 kMaskA = 0xFF00FF, kMaskB = 0x00FF00;
    static constexpr u32 kBytes = 3;
    static constexpr AlphaRule kRule = ALPHA_NONE;
};
struct FmtRgb565 {
    static constexpr u32 kMaskA = 0xF81F, kMaskB = 0x07E0;
    static constexpr u32 kBytes = 2;
    static constexpr AlphaRule kRule = ALPHA_NONE;
};
// Bit 15 is not a field, so the result writes it as 0.
struct FmtRgb555 {
    static constexpr u32 kMaskA = 0x7C1F, kMaskB = 0x03E0;
    static constexpr u32 kBytes = 2;
    static constexpr AlphaRule kRule = ALPHA_NONE;
};
struct FmtAl88 {
    static constexpr u32 kMaskA = 0x00FF, kMaskB = 0xFF00;
    static constexpr u32 kBytes = 2;
    static constexpr AlphaRule kRule = ALPHA_MULTI;
    static constexpr Field kAlpha = {8, 8};
    static constexpr u32 kColors = 1;
    static constexpr Field kColor[1] = {{0, 8}};
};
struct FmtAl44 {
    static constexpr u32 kMaskA = 0x0F, kMaskB = 0xF0;
    static constexpr u32 kBytes = 1;
    static constexpr AlphaRule kRule = ALPHA_MULTI;
    static constexpr Field kAlpha = {4, 4};
    static constexpr u32 kColors = 1;
    static constexpr Field kColor[1] = {{0, 4}};
};
// The whole byte is one field, so the second mask is empty and its sum in PlainFields stays 0.
struct Fmt8 {
    static constexpr u32 kMaskA = 0xFF, kMaskB = 0x00;
    static constexpr u32 kBytes = 1;
    static constexpr AlphaRule kRule = ALPHA_NONE;
};

// Returns the texel in the low B bytes with the first byte in memory lowest, for B of 1 and 3. The
// three-byte case reads exactly three bytes, so the last texel of a row does not touch what
// follows it.
template <u32 B>
inline u32 LoadTexel(const u8* p) {
    if constexpr (B == 1)
        return p[0];
    else if constexpr (B == 2)
        return ImgLoad16(p);
    else if constexpr (B == 3)
        return p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16);
    else
        return ImgLoad32(p);
}

template <u32 B>
inline void StoreTexel(u8* p, u32 v) {
    if constexpr (B == 1) {
        p[0] = (u8)v;
    } else if constexpr (B == 2) {
        ImgStore16(p, (u16)v);
    } else if constexpr (B == 3) {
        p[0] = (u8)v;
        p[1] = (u8)(v >> 8);
        p[2] = (u8)(v >> 16);
    } else {
        ImgStore32(p, v);
    }
}

// Moves the field down to bit 0, so that values can be multiplied and summed: with shift 4 and
// bits 4, 0xA5 gives 0xA.
inline u32 FieldOf(u32 t, Field f) {
    return (t >> f.shift) & ((1u << f.bits) - 1);
}

// Rounded means of every field, the fields split between two masks so that
// each sum has spare bits above it; 64-bit sums keep the top field whole.
template <class F, u32 N>
inline u32 PlainFields(const u32* t) {
    // Keeps only the lowest bit of each field in a mask: 0x00FF00FF & ~0x01FE01FE is 0x00010001.
    // Multiplied by N / 2 this adds half the divisor to every field at once.
    constexpr u64 lowA = F::kMaskA & ~(F::kMaskA << 1), lowB = F::kMaskB & ~(F::kMaskB << 1);
    constexpr u32 shift = N == 4 ? 2 : 1;
    // Starting from half the divisor makes the later shift round to nearest, with halves going up:
    // samples 1, 2, 2, 2 give (2 + 7) >> 2 = 2, where plain truncation would give 1.
    u64 a = lowA * (N / 2), b = lowB * (N / 2);
    for (u32 i = 0; i < N; ++i) {
        a += t[i] & F::kMaskA;
        b += t[i] & F::kMaskB;
    }
    // The shift pushes the fraction bits of each field into the gap below it; masking again
    // removes them before the two halves are joined.
    return (u32)(((a >> shift) & F::kMaskA) | ((b >> shift) & F::kMaskB));
}

// N is 2 or 4, and PlainFields derives its shift from that. Samples of equal alpha take the plain
// rounded mean; only differing alphas pay for the weighted one, whose divisions truncate.
template <class F, u32 N>
u32 Average(const u32* t) {
    if constexpr (F::kRule == ALPHA_NONE) {
        return PlainFields<F, N>(t);
    } else {
        // Equal alphas: the rounded mean of the alpha field is that alpha.
        constexpr u32 alphaMask = ((1u << F::kAlpha.bits) - 1) << F::kAlpha.shift;
        // Collects every bit in which a sample differs from the first, so the alpha bits of diff
        // are 0 exactly when all alphas agree. Fully transparent groups therefore leave here too,
        // and below this test at least one alpha is above 0, which keeps the divisions by sumA and
        // k valid.
        u32 diff = 0;
        for (u32 i = 1; i < N; ++i)
            diff |= t[0] ^ t[i];
        if (!(diff & alphaMask))
            return PlainFields<F, N>(t);
        u32 a[N], sumA = 0;
        for (u32 i = 0; i < N; ++i) {
            a[i] = FieldOf(t[i], F::kAlpha);
            sumA += a[i];
        }
        if constexpr (F::kRule == ALPHA_MULTI) {
            ASSERTMSG(sumA, "a");
            // The alpha is an unweighted mean, while each colour is divided by the sum of the
            // weights. Alphas 255, 255, 0, 0 with colours 200, 100, 7, 7 give alpha 510 / 4 = 127
            // and colour 76500 / 510 = 150; the 7s have no influence.
            u32 out = (sumA / N) << F::kAlpha.shift;
            for (u32 c = 0; c < F::kColors; ++c) {
                u32 sum = 0;
                for (u32 i = 0; i < N; ++i)
                    sum += FieldOf(t[i], F::kColor[c]) * a[i];
                out |= (sum / sumA) << F::kColor[c].shift;
            }
            return out;
        } else {
            // The alphas differ, so exactly one of the two samples is opaque. It is returned whole
            // and the result stays opaque.
            if constexpr (N == 2)
                return a[0] ? t[0] : t[1];
            const u32 k = sumA;  // opaque samples, 1 to N - 1
            // Two or three opaque samples of four make the result opaque; a single one leaves
            // alpha 0 but still supplies the colour.
            u32 out = (k >= 2 ? 1u : 0u) << F::kAlpha.shift;
            for (u32 c = 0; c < F::kColors; ++c) {
                u32 sum = 0;
                for (u32 i = 0; i < N; ++i)
                    sum += a[i] ? FieldOf(t[i], F::kColor[c]) : 0;
                out |= (sum / k) << F::kColor[c].shift;
            }
            return out;
        }
    }
}

// Filter for one texel layout. Constructing an object registers it for its format through the base
// class, and the object holds no state of its own, so several formats can share a layout by having
// one object each. The sizes passed in are those of the destination; the source extent follows
// from which sides are halved.
template <class F>
class CImgShrinkerT final : public CImgShrinker {
    static constexpr u32 B = F::kBytes;

public:
    explicit CImgShrinkerT(GR_FORMAT format) : CImgShrinker(format) {}

    void ShrinkXY(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                  u32 sourcePitch) const override {
        const u32 w = destDims->x;
        // A pitch of 0 stands for packed rows. The packed source is taken to be exactly twice as
        // wide as the destination, which is wrong for an odd source width: 5 texels shrink to 2,
        // yet a row holds 5 and not 4. Callers with such sizes must pass the real pitch.
        destPitch = destPitch ? destPitch : w * B;
        sourcePitch = sourcePitch ? sourcePitch : 2 * w * B;
        for (u32 y = 0; y < destDims->y; ++y) {
            // Widening to size_t before multiplying keeps the row offset from wrapping at 32 bits
            // where size_t is larger.
            const u8* s0 = sourceBits + (std::size_t)2 * y * sourcePitch;
            const u8* s1 = s0 + sourcePitch;
            u8* d = destBits + (std::size_t)y * destPitch;
            for (u32 x = 0; x < w; ++x, s0 += 2 * B, s1 += 2 * B, d += B) {
                const u32 t[4] = {LoadTexel<B>(s0), LoadTexel<B>(s0 + B), LoadTexel<B>(s1), LoadTexel<B>(s1 + B)};
                StoreTexel<B>(d, Average<F, 4>(t));
            }
        }
    }

    void ShrinkX(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                 u32 sourcePitch) const override {
        const u32 w = destDims->x;
        destPitch = destPitch ? destPitch : w * B;
        sourcePitch = sourcePitch ? sourcePitch : 2 * w * B;
        for (u32 y = 0; y < destDims->y; ++y) {
            const u8* s = sourceBits + (std::size_t)y * sourcePitch;
            u8* d = destBits + (std::size_t)y * destPitch;
            for (u32 x = 0; x < w; ++x, s += 2 * B, d += B) {
                const u32 t[2] = {LoadTexel<B>(s), LoadTexel<B>(s + B)};
                StoreTexel<B>(d, Average<F, 2>(t));
            }
        }
    }

    // The width does not change here, so a packed source row is as long as a destination row, and
    // the two samples lie one source pitch apart.
    void ShrinkY(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                 u32 sourcePitch) const override {
        const u32 w = destDims->x;
        destPitch = destPitch ? destPitch : w * B;
        sourcePitch = sourcePitch ? sourcePitch : w * B;
        for (u32 y = 0; y < destDims->y; ++y) {
            const u8* s0 = sourceBits + (std::size_t)2 * y * sourcePitch;
            const u8* s1 = s0 + sourcePitch;
            u8* d = destBits + (std::size_t)y * destPitch;
            for (u32 x = 0; x < w; ++x, s0 += B, s1 += B, d += B) {
                const u32 t[2] = {LoadTexel<B>(s0), LoadTexel<B>(s1)};
                StoreTexel<B>(d, Average<F, 2>(t));
            }
        }
    }
};

}  // namespace

// The registry receives a pointer to this object, so a filter has to outlive every lookup; the
// register functions use function-local statics for that. A second filter for the same format
// trips the assertion before it is added.
CImgShrinker::CImgShrinker(GR_FORMAT format) : m_format(format) {
    ASSERT(!ImgMipFind(format));
    s_mipRegistry->Add(this, (u32)format);
}

void ImgMipRegistryInit() {
    s_mipRegistry.Create();
}

const CImgShrinker* ImgMipFind(GR_FORMAT format) {
    return s_mipRegistry->Find(format);
}

// The range test comes first, so a value outside the format list never reaches the registry.
u32 ImgMipCanGenerate(GR_FORMAT format) {
    return format < GR_FORMATS && ImgMipFind(format) ? 1 : 0;
}

// The statics are constructed, and thereby registered, on the first call only; further calls add
// nothing. ImgMipRegistryInit has to run before.
void ImgMipRegister() {
    static CImgShrinkerT<FmtArgb32> s_argb8888(GR_FORMAT_ARGB8888);
    static CImgShrinkerT<FmtArgb32> s_xrgb8888(GR_FORMAT_XRGB8888);
    static CImgShrinkerT<FmtArgb32> s_abgr8888(GR_FORMAT_ABGR8888);
    static CImgShrinkerT<FmtArgb4444> s_argb4444(GR_FORMAT_ARGB4444);
    static CImgShrinkerT<FmtArgb1555> s_argb1555(GR_FORMAT_ARGB1555);
    static CImgShrinkerT<FmtRgb24> s_rgb888(GR_FORMAT_RGB888);
    static CImgShrinkerT<FmtRgb24> s_bgr888(GR_FORMAT_BGR888);
    static CImgShrinkerT<FmtRgb565> s_rgb565(GR_FORMAT_RGB565);
    static CImgShrinkerT<FmtRgb555> s_rgb555(GR_FORMAT_RGB555);
    static CImgShrinkerT<FmtAl88> s_al88(GR_FORMAT_AL88);
    static CImgShrinkerT<FmtAl44> s_al44(GR_FORMAT_AL44);
    static CImgShrinkerT<Fmt8> s_al8(GR_FORMAT_AL8);
    static CImgShrinkerT<Fmt8> s_l8(GR_FORMAT_L8);
    static CImgShrinkerT<Fmt8> s_a8(GR_FORMAT_A8);
}

// Gives code outside this file the same alpha-weighted averaging on 32-bit texels with alpha in
// the top byte; the block-compressed filters use it on decoded texels.
u32 ImgMipAverage4(u32 t0, u32 t1, u32 t2, u32 t3) {
    const u32 t[4] = {t0, t1, t2, t3};
    return Average<FmtArgb32, 4>(t);
}

u32 ImgMipAverage2(u32 t0, u32 t1) {
    const u32 t[2] = {t0, t1};
    return Average<FmtArgb32, 2>(t);
}

// Divides the colours by alpha, truncating: colour 64 at alpha 128 becomes 16320 / 128 = 127. A
// colour above its alpha would exceed 255 and is limited, so it cannot spill into the next byte.
// Alpha 0 has no inverse and returns the texel unchanged.
u32 ImgMipUnpremultiply(u32 t) {
    const u32 a = t >> 24;
    if (!a)
        return t;
    u32 out = t & 0xFF000000u;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const u32 c = ((t >> shift) & 0xFF) * 255 / a;
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// Builds each missing level from the one directly above it, so the last provided level must hold
// its texels already and the levels are made in ascending order. pitches may be null, and an entry
// of 0 means packed rows. Equal level counts leave nothing to do.
void ImgMipGenerate(u8* const* bits, GR_FORMAT format, const ImgDims* dims, const u32* pitches,
                    u32 levelsProvided, u32 levelsRequested) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levelsProvided);
    ASSERT(levelsProvided <= levelsRequested);
    const CImgShrinker* shrink = ImgMipFind(format);
    ASSERT(shrink);

    ImgDims prevDims = {ImgLevelDim(dims->x, levelsProvided - 1), ImgLevelDim(dims->y, levelsProvided - 1)};
    u32 prevPitch = pitches ? pitches[levelsProvided - 1] : 0;
    for (u32 i = levelsProvided; i < levelsRequested; ++i) {
        // An odd side above 1 halves rounding down, like the level sizes of
        // the image memory, and its last row or column is not sampled; the
        // source pitch is then not twice the destination's, so packed pitches
        // are resolved from the real widths here.
        const ImgDims nextDims = {prevDims.x > 1 ? prevDims.x >> 1 : 1, prevDims.y > 1 ? prevDims.y >> 1 : 1};
        const u32 pitch = pitches ? pitches[i] : 0;
        const u32 sourcePitch = prevPitch ? prevPitch : PackedPitch(format, prevDims.x);
        const u32 destPitch = pitch ? pitch : PackedPitch(format, nextDims.x);
        // The filter depends on which sides still shrink. An 8 x 2 image goes through ShrinkXY to
        // 4 x 1, then through ShrinkX to 2 x 1 and 1 x 1.
        if (nextDims.x < prevDims.x) {
            if (nextDims.y < prevDims.y)
                shrink->ShrinkXY(bits[i], destPitch, &nextDims, bits[i - 1], sourcePitch);
            else
                shrink->ShrinkX(bits[i], destPitch, &nextDims, bits[i - 1], sourcePitch);
        } else if (nextDims.y < prevDims.y) {
            shrink->ShrinkY(bits[i], destPitch, &nextDims, bits[i - 1], sourcePitch);
        } else {
            // The full chain of a side that is not a power of two ends in more
            // than one 1 x 1 level (level counts round the side to the nearer
            // power of two): each repeats the one above.
            std::memcpy(bits[i], bits[i - 1], PackedPitch(format, 1));
        }
        prevDims = nextDims;
        // Keeps the caller's value, possibly 0; the next round then works out the packed pitch
        // from prevDims.
        prevPitch = pitch;
    }
}
