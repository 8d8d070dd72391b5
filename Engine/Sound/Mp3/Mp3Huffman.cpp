// The main data of one granule and channel: scale factors, then the Huffman
// coded values as magnitudes^(4/3) with their signs.
#include <cstring>

#include "Mp3Local.h"

namespace {

const u8 kSlen[2][16] = {
    {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
    {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3},
};

// Scale factor counts of the lower-rate partitions: [table][block kind][part],
// block kind 0 long, 1 short, 2 mixed.
const u8 kPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
    {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
    {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
    {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

bool ReadMpeg1(Mp3Stream* s, u32 gr, u32 ch, Mp3Bits* bits) {
    const Mp3Granule& g = s->granule[gr][ch];
    const u32 slen1 = kSlen[0][g.scalefacCompress & 15];
    const u32 slen2 = kSlen[1][g.scalefacCompress & 15];
    u8* sl = s->scaleLong[ch];
    if (g.windowSwitching && g.blockType == 2) {
        std::memset(s->scaleShort[ch], 0, sizeof(s->scaleShort[ch]));
        std::memset(sl, 0, 22);
        u32 sfb = 0;
        if (g.mixedBlock) {
            for (u32 b = 0; b < 8; ++b)
                sl[b] = (u8)bits->Get(slen1);
            sfb = 3;
        }
        for (; sfb < 12; ++sfb)
            for (u32 w = 0; w < 3; ++w)
                s->scaleShort[ch][sfb][w] = (u8)bits->Get(sfb < 6 ? slen1 : slen2);
        return true;
    }
    static const u8 kGroups[5] = {0, 6, 11, 16, 21};
    for (u32 group = 0; group < 4; ++group) {
        if (gr == 1 && s->scfsi[ch][group])
            continue;  // the first granule's factors stand
        for (u32 b = kGroups[group]; b < kGroups[group + 1]; ++b)
            sl[b] = (u8)bits->Get(group < 2 ? slen1 : slen2);
    }
    sl[21] = 0;
    return true;
}

bool ReadLsf(Mp3Stream* s, u32 gr, u32 ch, Mp3Bits* bits) {
    const Mp3Granule& g = s->granule[gr][ch];
    const u32 sfc = g.scalefacCompress;
    u32 slen[4] = {};
    u32 table;
    const bool intensityRight = ch == 1 && (s->mode == 1) && (s->modeExtension & 1);
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3;
            table = 0;
        } else if (sfc < 500) {
            const u32 c = sfc - 400;
            slen[0] = (c >> 2) / 5, slen[1] = (c >> 2) % 5, slen[2] = c & 3;
            table = 1;
        } else {
            return false;
        }
    } else {
        const u32 c = sfc >> 1;
        if (c < 180) {
            slen[0] = c / 36, slen[1] = c % 36 / 6, slen[2] = c % 36 % 6;
            table = 3;
        } else if (c < 244) {
            const u32 d = c - 180;
            slen[0] = (d & 63) >> 4, slen[1] = (d & 15) >> 2, slen[2] = d & 3;
            table = 4;
        } else {
            const u32 d = c - 244;
            slen[0] = d / 3, slen[1] = d % 3;
            table = 5;
        }
    }
    const bool isShort = g.windowSwitching && g.blockType == 2;
    const u32 kind = isShort ? (g.mixedBlock ? 2 : 1) : 0;
    // Flat order: long bands, or short bands three windows each, or the
    // six long bands of a mixed block then short bands from 3.
    u8 values[40] = {};
    u8 widths[40] = {};
    u32 n = 0;
    for (u32 part = 0; part < 4; ++part)
        for (u32 i = 0; i < kPartitions[table][kind][part]; ++i, ++n) {
            values[n] = (u8)bits->Get(slen[part]);
            widths[n] = (u8)slen[part];
        }
    u8* sl = s->scaleLong[ch];
    std::memset(sl, 0, 22);
    std::memset(s->scaleShort[ch], 0, sizeof(s->scaleShort[ch]));
    std::memset(s->slenLong[ch], 0, 22);
    std::memset(s->slenShort[ch], 0, sizeof(s->slenShort[ch]));
    u32 k = 0;
    u32 sfb = 0;
    if (kind == 0) {
        for (; k < 21; ++k) {
            sl[k] = values[k];
            s->slenLong[ch][k] = widths[k];
        }
        return true;
    }
    if (kind == 2) {
        for (; k < 6; ++k) {
            sl[k] = values[k];
            s->slenLong[ch][k] = widths[k];
        }
        sfb = 3;
    }
    for (; sfb < 12; ++sfb)
        for (u32 w = 0; w < 3 && k < n; ++w, ++k) {
            s->scaleShort[ch][sfb][w] = values[k];
            s->slenShort[ch][sfb][w] = widths[k];
        }
    return true;
}

// The lookups and tree of one code book, held in locals: stores to the
// spectrum could alias the tables' pointers, which the decoder would then
// load again for every pair.
struct Book {
    const u16* lookup;
    const u16* lookup2;
    const Mp3Node* nodes;
    const u8* signedLength;
    explicit Book(u32 t)
        : lookup(g_mp3.lookup[t]), lookup2(g_mp3.lookup2[t]), nodes(g_mp3.trees[t]), signedLength(g_mp3.signedLength[t]) {}
};

// One code word from the top of `window`: the packed values; *used grows by
// the code's length.
inline u32 DecodeCode(const Book& book, u64 window, u32* used) {
    u16 entry = book.lookup[window >> 56];
    if (entry & MP3_LOOKUP_LEAF) {
        *used += (entry >> 8) & 0x7F;
        return entry & 0xFF;
    }
    entry = book.lookup2[256 * entry + ((window >> 48) & 0xFF)];
    if (entry & MP3_LOOKUP_LEAF) {
        *used += 8 + ((entry >> 8) & 0x7F);
        return entry & 0xFF;
    }
    const Mp3Node* nodes = book.nodes;
    u32 node = entry;
    u32 depth = 16;
    // Complete code books end every path in a leaf within 19 bits.
    for (; nodes[node].value < 0 && depth < 24; ++depth) {
        const i16 next = nodes[node].child[(window >> (63 - depth)) & 1];
        if (next < 0) {
            *used += depth + 1;
            return 0;
        }
        node = (u32)next;
    }
    *used += depth;
    return nodes[node].value < 0 ? 0 : (u32)nodes[node].value;
}

// One value of a pair: its linbits when it is 15, then its sign when it is
// not 0, taken from `window` at *used.
template <bool kLinbits = true>
inline float PairValue(u32 x, u32 linbits, const float* pow43, u64 window, u32* used) {
    if (kLinbits && x == 15 && linbits) {
        x += (u32)((window << *used) >> (64 - linbits));
        *used += linbits;
    }
    // Without a branch: whether a value is 0 is as likely as not.
    const u32 coded = x != 0;
    const u32 sign = (u32)((window << *used) >> 63) & coded;
    *used += coded;
    u32 bits;
    std::memcpy(&bits, &pow43[x], 4);
    bits |= sign << 31;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The pairs of lines i..end of one region; books without linbits take a
// loop without their test.
template <bool kLinbits>
void ReadPairs(const Book& book, u32 linbits, const float* pow43, Mp3Bits* bits, float* xr, u32 i, u32 end) {
    // The reader in a local, for the same reason as Book.
    Mp3Bits in = *bits;
    // A pair takes at most 24 + 2 * (13 + 1) bits: one window holds it.
    for (; i < end; i += 2) {
        const u64 window = in.Window();
        {
            // A short code without linbits: the next position comes straight
            // from the table, so the following pair need not wait for the signs.
            const u32 top = (u32)(window >> 56);
            const u16 entry = book.lookup[top];
            const bool escape = kLinbits && ((entry & 0xF0) == 0xF0 || (entry & 0x0F) == 0x0F);
            if ((entry & MP3_LOOKUP_LEAF) && !escape) {
                in.pos += book.signedLength[top];
                u32 used = (entry >> 8) & 0x7F;
                xr[i] = PairValue<false>((entry >> 4) & 15, 0, pow43, window, &used);
                xr[i + 1] = PairValue<false>(entry & 15, 0, pow43, window, &used);
                continue;
            }
        }
        u32 used = 0;
        const u32 packed = DecodeCode(book, window, &used);
        xr[i] = PairValue<kLinbits>(packed >> 4, linbits, pow43, window, &used);
        xr[i + 1] = PairValue<kLinbits>(packed & 15, linbits, pow43, window, &used);
        in.pos += used;
    }
    *bits = in;
}

}  // namespace

u32 Mp3Bits::PeekNearEnd(u32 count) const {
    const u32 byte = pos >> 3;
    u32 word = 0;
    for (u32 i = 0; i < 4; ++i)
        word = word << 8 | (byte + i < bytes ? data[byte + i] : 0);
    return (word << (pos & 7)) >> (32 - count);
}

u64 Mp3Bits::WindowNearEnd() const {
    const u32 byte = pos >> 3;
    u64 word = 0;
    for (u32 i = 0; i < 8; ++i)
        word = word << 8 | (byte + i < bytes ? data[byte + i] : 0);
    return word << (pos & 7);
}

u32 Mp3Bits::GetLong(u32 count) {
    if (!count)
        return 0;
    u32 value = Peek(16) << (count - 16);
    pos += 16;
    value |= Peek(count - 16);
    pos += count - 16;
    return value;
}

const Mp3BandTable& Mp3Bands(const Mp3Stream* s) {
    const u32 group = s->version == 1 ? 0 : s->mpeg25 ? 2 : 1;
    return g_mp3.bands[group * 3 + (s->samplingIndex % 3)];
}

bool Mp3ReadScaleFactors(Mp3Stream* s, u32 gr, u32 ch, Mp3Bits* bits) {
    return s->version == 1 ? ReadMpeg1(s, gr, ch, bits) : ReadLsf(s, gr, ch, bits);
}

bool Mp3ReadValues(Mp3Stream* s, u32 gr, u32 ch, Mp3Bits* bits, u32 endBit) {
    const Mp3Granule& g = s->granule[gr][ch];
    float* xr = s->spectrum[ch];
    if (g.bigValues > 288)
        return false;
    const Mp3BandTable& bands = Mp3Bands(s);
    const u32 bigEnd = g.bigValues * 2u;
    u32 region1;
    u32 region2;
    if (g.windowSwitching) {
        region1 = g.blockType == 2 ? bands.shortBand[3] * 3u : bands.longBand[8];
        region2 = 576;
    } else {
        const u32 r1 = g.region0Count + 1u;
        const u32 r2 = g.region0Count + g.region1Count + 2u;
        if (r2 > 22)
            return false;
        region1 = bands.longBand[r1];
        region2 = bands.longBand[r2];
    }
    const u32 bounds[3] = {region1 < bigEnd ? region1 : bigEnd, region2 < bigEnd ? region2 : bigEnd, bigEnd};
    Mp3Bits in = *bits;
    const float* pow43 = g_mp3.pow43;
    u32 i = 0;
    for (u32 r = 0; r < 3; ++r) {
        const u32 t = g.tableSelect[r];
        if (!g_mp3CodeBooks[t].codes) {
            for (; i < bounds[r]; ++i)
                xr[i] = 0;
            continue;
        }
        const Book book(t);
        const u32 linbits = g_mp3CodeBooks[t].linbits;
        if (linbits)
            ReadPairs<true>(book, linbits, pow43, &in, xr, i, bounds[r]);
        else
            ReadPairs<false>(book, 0, pow43, &in, xr, i, bounds[r]);
        if (i < bounds[r])
            i += (bounds[r] - i + 1) & ~1u;
    }
    // count1 quadruples until the granule's bits are used; one that runs past
    // them is dropped.
    const Book quads(32 + g.count1Table);
    while (i + 4 <= 576 && in.pos < endBit) {
        const u64 window = in.Window();
        const u32 top = (u32)(window >> 56);
        const u16 entry = quads.lookup[top];
        if (entry & MP3_LOOKUP_LEAF) {
            // Every count1 code is this short: its length with the signs
            // comes from the table, ahead of the values.
            const u32 total = quads.signedLength[top];
            if (in.pos + total > endBit)
                break;
            in.pos += total;
            u32 used = (entry >> 8) & 0x7F;
            for (u32 k = 0; k < 4; ++k)
                xr[i + k] = PairValue<false>((entry >> (3 - k)) & 1, 0, pow43, window, &used);
            i += 4;
            continue;
        }
        u32 used = 0;
        const u32 q = DecodeCode(quads, window, &used);
        float v[4];
        for (u32 k = 0; k < 4; ++k)
            v[k] = PairValue<false>((q >> (3 - k)) & 1, 0, pow43, window, &used);
        if (in.pos + used > endBit)
            break;
        in.pos += used;
        for (u32 k = 0; k < 4; ++k)
            xr[i + k] = v[k];
        i += 4;
    }
    *bits = in;
    s->decodedCount[ch] = i;
    for (u32 k = i; k < 576; ++k)
        xr[k] = 0;
    return true;
}
