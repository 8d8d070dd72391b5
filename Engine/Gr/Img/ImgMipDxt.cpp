// Mip filters of the block-compressed formats: each destination block is
// decoded from the source blocks that feed it, averaged with the alpha rules
// of the uncompressed filters and encoded again.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgMip.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cstring>

#include "Base/Os/OsErr.h"

namespace {

enum DxtRule {
    RULE_ONE_BIT,     // alpha 0 is transparent, anything else opaque
    RULE_MULTI,       // colour weighted by alpha where alphas differ
    RULE_ALPHA_ONLY,  // alpha averaged, colour 0
    RULE_PLAIN,       // every byte averaged
};

// How one format is read, averaged and written. The decoder and the encoder get separate alpha
// treatments, because a format can be decoded as stored, converted to straight colour for
// averaging and encoded with another treatment.
struct DxtDesc {
    u32 blockBytes;
    u32 blockType;  // for the decoder
    DxtAlphaTreatment decodeTreatment;
    // Set where colours are stored multiplied by alpha. They are divided by alpha after decoding,
    // as the weighted mean would otherwise apply alpha twice.
    bool unpremultiply;
    DxtRule rule;
    DxtColorMode mode;
    DxtAlphaTreatment treatment;
};

// Rounded means of the four bytes of 32-bit texels, two bytes per 16-bit lane.
template <u32 N>
inline u32 PlainBytes(const u32* t) {
    // Half the divisor in both 16-bit lanes. Four bytes of 255 plus 2 make 1022, so a lane never
    // carries into the next.
    constexpr u32 round = (N / 2) * 0x00010001u;
    constexpr u32 shift = N == 4 ? 2 : 1;
    u32 lo = round, hi = round;
    for (u32 i = 0; i < N; ++i) {
        lo += t[i] & 0x00FF00FFu;
        hi += (t[i] >> 8) & 0x00FF00FFu;
    }
    return ((lo >> shift) & 0x00FF00FFu) | (((hi >> shift) & 0x00FF00FFu) << 8);
}

// Any alpha above 0 counts as opaque, and k is the number of such samples.
template <u32 N>
u32 OneBit(const u32* t) {
    u32 k = 0;
    for (u32 i = 0; i < N; ++i)
        k += (t[i] >> 24) ? 1 : 0;
    // All samples are of one kind, so every colour counts equally. The alpha is taken from the
    // first sample rather than averaged.
    if (!k || k == N)
        return (PlainBytes<N>(t) & 0xFFFFFF) | (t[0] & 0xFF000000u);
    if constexpr (N == 2)
        return (t[0] >> 24) ? t[0] : t[1];
    // Half or more opaque samples make the result opaque. With only one, alpha becomes 0 while the
    // colour is still that sample's; k is 1 to 3 here, so the division below is valid.
    u32 out = k >= 2 ? 0xFF000000u : 0;
    for (u32 shift = 0; shift < 24; shift += 8) {
        u32 sum = 0;
        for (u32 i = 0; i < N; ++i)
            sum += (t[i] >> 24) ? (t[i] >> shift) & 0xFF : 0;
        out |= (sum / k) << shift;
    }
    return out;
}

// N is 2 or 4. The rule is chosen at run time from the descriptor, the sample count at compile
// time.
template <u32 N>
inline u32 AverageBy(DxtRule rule, const u32* t) {
    switch (rule) {
    case RULE_ONE_BIT:
        return OneBit<N>(t);
    case RULE_MULTI:
        if constexpr (N == 4)
            return ImgMipAverage4(t[0], t[1], t[2], t[3]);
        else
            return ImgMipAverage2(t[0], t[1]);
    case RULE_ALPHA_ONLY: {
        // Starts at half the divisor to round to nearest: alphas 255, 0, 0, 0 give 257 / 4 = 64.
        u32 sum = N / 2;
        for (u32 i = 0; i < N; ++i)
            sum += t[i] >> 24;
        return (sum / N) << 24;
    }
    default:
        return PlainBytes<N>(t);
    }
}

// The three public filters differ only in which sides they halve and share Shrink, which works
// through the destination block by block. Pitches count bytes per row of blocks, not per row of
// texels.
class CImgShrinkerDxt final : public CImgShrinker {
public:
    CImgShrinkerDxt(GR_FORMAT format, const DxtDesc& desc) : CImgShrinker(format), m_desc(desc) {}

    void ShrinkXY(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                  u32 sourcePitch) const override {
        Shrink(true, true, destBits, destPitch, destDims, sourceBits, sourcePitch);
    }
    void ShrinkX(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                 u32 sourcePitch) const override {
        Shrink(true, false, destBits, destPitch, destDims, sourceBits, sourcePitch);
    }
    void ShrinkY(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                 u32 sourcePitch) const override {
        Shrink(false, true, destBits, destPitch, destDims, sourceBits, sourcePitch);
    }

private:
    void Decode(u32* region, const u8* block) const {
        u32 texels[16];
        ImgDxtDecodeBlock(texels, block, m_desc.blockType, m_desc.decodeTreatment);
        for (u32 i = 0; i < 16; ++i) {
            const u32 t = texels[i];
            // Places the 4 x 4 block in a region whose rows are 8 texels long: texel 5, row 1 and
            // column 1, goes to index 9.
            region[(i >> 2) * 8 + (i & 3)] = m_desc.unpremultiply ? ImgMipUnpremultiply(t) : t;
        }
    }

    // region holds up to 8x8 source texels, 8 to a row.
    void Shrink(bool halveX, bool halveY, u8* destBits, u32 destPitch, const ImgDims* destDims,
                const u8* sourceBits, u32 sourcePitch) const {
        const u32 bb = m_desc.blockBytes;
        // Needed only for a packed source pitch, and assumes the source is exactly double the
        // destination on a halved side. At least one of halveX and halveY has to be true, since
        // the sampling below takes the remaining case as halving in y.
        const u32 sourceWidth = halveX ? 2 * destDims->x : destDims->x;
        destPitch = destPitch ? destPitch : (destDims->x + 3) / 4 * bb;
        sourcePitch = sourcePitch ? sourcePitch : (sourceWidth + 3) / 4 * bb;
        const u32 blocksX = (destDims->x + 3) / 4, blocksY = (destDims->y + 3) / 4;
        const u32 sourcesX = halveX ? 2 : 1, sourcesY = halveY ? 2 : 1;
        for (u32 r = 0; r < blocksY; ++r) {
            // Rows of this block that lie inside the level: a height of 6 gives 4 for the first
            // block row and 2 for the second. As r is below blocksY the subtraction cannot wrap,
            // and the result is at least 1.
            const u32 insideH = destDims->y - 4 * r < 4 ? destDims->y - 4 * r : 4;
            for (u32 c = 0; c < blocksX; ++c) {
                const u32 insideW = destDims->x - 4 * c < 4 ? destDims->x - 4 * c : 4;
                u32 region[64];
                for (u32 j = 0; j < sourcesY; ++j) {
                    // The second source block supplies destination rows 2 and 3. When the level
                    // has no such rows that block may not exist: a 2 x 2 level comes from a 4 x 4
                    // one, which is a single block, and reading a second would leave the source
                    // data. The matching test on columns does the same across.
                    if ((halveY ? 2 * j : 0) >= insideH)
                        continue;  // feeds only texels outside the level
                    const u32 sr = halveY ? 2 * r + j : r;
                    for (u32 i = 0; i < sourcesX; ++i) {
                        if ((halveX ? 2 * i : 0) >= insideW)
                            continue;
                        const u32 sc = halveX ? 2 * c + i : c;
                        const u8* block = sourceBits + (std::size_t)sr * sourcePitch + (std::size_t)sc * bb;
                        // A step in j moves down four region rows of 8, a step in i moves right by
                        // four texels, so up to four blocks form one continuous 8 x 8 area.
                        Decode(region + 32 * j + 4 * i, block);
                    }
                }
                u32 out[16];
                for (u32 y = 0; y < insideH; ++y) {
                    for (u32 x = 0; x < insideW; ++x) {
                        u32 t;
                        if (halveX && halveY) {
                            // Two region rows down and two texels across per destination texel;
                            // indices 8 and 9 are the samples one row below.
                            const u32* s = region + 16 * y + 2 * x;
                            const u32 q[4] = {s[0], s[1], s[8], s[9]};
                            t = AverageBy<4>(m_desc.rule, q);
                        } else if (halveX) {
                            const u32* s = region + 8 * y + 2 * x;
                            t = AverageBy<2>(m_desc.rule, s);
                        } else {
                            // Only the height is halved, so x is not doubled and the pair is one
                            // texel and the one below it.
                            const u32* s = region + 16 * y + x;
                            const u32 q[2] = {s[0], s[8]};
                            t = AverageBy<2>(m_desc.rule, q);
                        }
                        out[4 * y + x] = t;
                    }
                }
                // Texels outside the level repeat the nearest inside texel,
                // so that they do not pull the encoder's endpoints away.
                for (u32 y = 0; y < 4; ++y) {
                    for (u32 x = 0; x < 4; ++x) {
                        if (x >= insideW || y >= insideH)
                            out[4 * y + x] = out[4 * (y < insideH ? y : insideH - 1) + (x < insideW ? x : insideW - 1)];
                    }
                }
                u32 words[4], wordCount;
                // The encoder reports how many 32-bit words it wrote, and that sets the size
                // copied; the position of the block comes from blockBytes, so the two must agree
                // for each descriptor.
                ImgDxtEncodeBlock(words, &wordCount, out, m_desc.mode, m_desc.treatment);
                std::memcpy(destBits + (std::size_t)r * destPitch + (std::size_t)c * bb, words, wordCount * 4);
            }
        }
    }

    DxtDesc m_desc;
};

}  // namespace

// Requires ImgMipRegistryInit first, since each constructor adds its object to the registry. The
// objects are static, so they stay valid for lookups and a repeated call registers nothing.
void ImgMipDxtRegister() {
    static CImgShrinkerDxt s_dxt1(GR_FORMAT_DXT1, {8, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT, false, RULE_ONE_BIT,
                                                   DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT});
    // Weighted averaging needs straight colours, so this format is unpremultiplied after decoding
    // and the encoder is told to produce premultiplied ones. The interpolated counterpart below
    // works the same way.
    static CImgShrinkerDxt s_dxt2(GR_FORMAT_DXT2, {16, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT, true, RULE_MULTI,
                                                   DXT_COLOR_EXPLICIT, DXT_ALPHA_PREMULTIPLIED});
    static CImgShrinkerDxt s_dxt3(GR_FORMAT_DXT3, {16, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT, false, RULE_MULTI,
                                                   DXT_COLOR_EXPLICIT, DXT_ALPHA_STRAIGHT});
    static CImgShrinkerDxt s_dxt4(GR_FORMAT_DXT4, {16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT, true, RULE_MULTI,
                                                   DXT_COLOR_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED});
    static CImgShrinkerDxt s_dxt5(GR_FORMAT_DXT5, {16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT, false, RULE_MULTI,
                                                   DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT});
    static CImgShrinkerDxt s_dxtA(GR_FORMAT_DXTA, {8, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_ONLY, false,
                                                   RULE_ALPHA_ONLY, DXT_COLOR_INTERPOLATED, DXT_ALPHA_ONLY});
    // All four bytes are averaged independently, with no weighting by the top byte.
    static CImgShrinkerDxt s_dxtL(GR_FORMAT_DXTL, {16, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT, false,
                                                   RULE_PLAIN, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT});
}
