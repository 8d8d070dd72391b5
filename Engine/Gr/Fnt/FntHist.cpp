// Coverage histograms of a range's glyphs, from which a font picks its
// colour levels.
#include "Engine/Gr/Fnt/Private/FntInt.h"

namespace {
// Above this many counts p x total would overflow 32 bits.
constexpr u32 PERCENT_EXACT_LIMIT = 42949672;
}  // namespace

// Records lie back to back without a stored length, so each is read to its last span before End
// can give the start of the next.
void FntHist::Histogram(const u8* data, u32 bytes) {
    for (u32& bin : m_bins)
        bin = 0;
    const u8* compressed = data;
    const u8* const compressedTerm = data + bytes;
    while (compressed < compressedTerm) {
        FntRle rle;
        rle.Begin(compressed);
        u8 value;
        u32 count;
        while (rle.ReadSpan(&value, &count))
            m_bins[value] += count;
        compressed = rle.End();
        ASSERT(compressed <= compressedTerm);
    }
}

u32 FntHist::Mode(u32 first, u32 last) const {
    ASSERT(first <= last);
    ASSERT(last < BINS);
    u32 mode = first;
    for (u32 bin = first + 1; bin <= last; ++bin) {
        // The strict comparison makes the lowest bin win a tie, and first win when all bins are
        // empty.
        if (m_bins[bin] > m_bins[mode])
            mode = bin;
    }
    return mode;
}

u32 FntHist::Percentile(u32 first, u32 last, u32 p) const {
    ASSERT(first <= last);
    ASSERT(last < BINS);
    u32 total = 0;
    for (u32 bin = first; bin <= last; ++bin)
        total += m_bins[bin];
    if (!total)
        return first;
    // For bins of 10, 30 and 60 and p 25, t is 25; the first bin takes 10 and the remaining 15
    // fall in the second. At p 100 the walk passes the end and last is returned.
    u32 t = total >= PERCENT_EXACT_LIMIT ? p * (total / 100) : p * total / 100;
    u32 bin = first;
    while (bin <= last && t >= m_bins[bin])
        t -= m_bins[bin++];
    return bin > last ? last : bin;
}
