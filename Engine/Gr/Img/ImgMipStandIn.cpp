// TEMPORARY STAND-IN for the mip level generator and its per-format filter
// registry. Only the 32-bit ARGB family is filtered here (equal alphas
// averaged plainly, differing alphas weighted by alpha); every other format
// stops at "shrink" until the real module replaces this file.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include "Base/Os/OsErr.h"

namespace {

// Averages n texels, n being 1, 2 or 4 in the caller's loop. Different alphas imply that one is
// above 0, so alphaSum is a valid divisor whenever it is used.
u32 Average(const u32* px, u32 n) {
    bool sameAlpha = true;
    u32 alphaSum = 0;
    for (u32 i = 0; i < n; ++i) {
        sameAlpha = sameAlpha && (px[i] >> 24) == (px[0] >> 24);
        alphaSum += px[i] >> 24;
    }
    u32 out = 0;
    for (u32 shift = 0; shift < 24; shift += 8) {
        u32 sum = 0;
        for (u32 i = 0; i < n; ++i)
            sum += sameAlpha ? (px[i] >> shift) & 0xFF : ((px[i] >> shift) & 0xFF) * (px[i] >> 24);
        // The plain mean rounds to nearest and the weighted one truncates. A single texel passes
        // through unchanged, as (sum + 0) / 1.
        out |= (sameAlpha ? (sum + n / 2) / n : sum / alphaSum) << shift;
    }
    return out | ((sameAlpha ? px[0] >> 24 : alphaSum / n) << 24);
}

}  // namespace

void ImgMipGenerate(u8* const* bits, GR_FORMAT format, const ImgDims* dims, const u32* pitches,
                    u32 levelsProvided, u32 levelsRequested) {
    ASSERT(!(ImgFmtClassify(format) & IMG_FMT_PALETTED));
    ASSERT(levelsProvided);
    ASSERT(levelsProvided <= levelsRequested);
    const bool shrink =
        format == GR_FORMAT_ARGB8888 || format == GR_FORMAT_XRGB8888 || format == GR_FORMAT_ABGR8888;
    ASSERT(shrink);
    // Size of the last provided level; a side shifted down to 0 counts as 1.
    u32 pw = dims->x >> (levelsProvided - 1), ph = dims->y >> (levelsProvided - 1);
    pw = pw ? pw : 1;
    ph = ph ? ph : 1;
    u32 prevPitch = pitches && pitches[levelsProvided - 1] ? pitches[levelsProvided - 1] : pw * 4;
    for (u32 level = levelsProvided; level < levelsRequested; ++level) {
        // Each side has to be even until it reaches 1, so that every source texel belongs to a
        // pair.
        ASSERT((pw == 1) || !(pw & 1));
        ASSERT((ph == 1) || !(ph & 1));
        const u32 nw = pw > 1 ? pw / 2 : 1, nh = ph > 1 ? ph / 2 : 1;
        const u32 pitch = pitches && pitches[level] ? pitches[level] : nw * 4;
        for (u32 y = 0; y < nh; ++y) {
            for (u32 x = 0; x < nw; ++x) {
                u32 px[4], n = 0;
                // A side that is already 1 is not halved: its coordinate is used directly and it
                // contributes one sample instead of two. A 1 x 1 level above thus gives n = 1, and
                // the new level repeats it.
                const u32 sx = nw < pw ? 2 * x : x, sy = nh < ph ? 2 * y : y;
                for (u32 dy = 0; dy < (nh < ph ? 2u : 1u); ++dy) {
                    for (u32 dx = 0; dx < (nw < pw ? 2u : 1u); ++dx)
                        px[n++] = ImgLoad32(bits[level - 1] + (std::size_t)(sy + dy) * prevPitch + 4 * (sx + dx));
                }
                ImgStore32(bits[level] + (std::size_t)y * pitch + 4 * x, Average(px, n));
            }
        }
        pw = nw;
        ph = nh;
        // The resolved pitch is carried on, since this level is the source of the next.
        prevPitch = pitch;
    }
}
