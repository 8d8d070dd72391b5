// Canonical Huffman codes: construction, the code-length section, decoding tables.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Base/Os/OsErr.h"
#include "CmpLocal.h"

namespace {

// Bounds the depths counted before folding. A Huffman tree 48 levels deep needs weights that sum
// to at least the 50th Fibonacci number, about 12.6 billion, so frequencies whose sum fits in 32
// bits stay below it.
constexpr u32 MAX_POSSIBLE_BITS = 48;
// Marks an absent symbol. Zero can't do that, because a lone symbol has a real code of length 0.
constexpr u8 LENGTH_NONE = 0xff;

// Short codes fill long runs of the table: four entries a store where the
// run is a multiple of four.
void FillEntries(u32* table, u32 first, u32 run, u32 entry) {
    u32* p = table + first;
    u32* const stop = p + run;
#if defined(__SSE2__)
    // A multiple of four makes the last store end exactly at stop; any other run takes the scalar
    // loop, so nothing past the run is overwritten.
    if (run && !(run & 3)) {
        const __m128i four = _mm_set1_epi32((int)entry);
        for (; p < stop; p += 4)
            _mm_storeu_si128((__m128i*)p, four);
        return;
    }
#endif
    for (; p < stop; ++p)
        *p = entry;
}

// The entries of a code whose extra bits follow it in the index: the value
// above the low byte grows by one every 2^step entries.
void FillValues(u32* table, u32 first, u32 run, u32 entry, u32 step) {
    // From step 2 on, each value spans a multiple of four entries and FillEntries can store it
    // whole. With run 16 and step 2, four groups of four entries get the entry plus 0, 0x100,
    // 0x200 and 0x300.
    if (step >= 2) {
        for (u32 v = 0; v < (run >> step); ++v)
            FillEntries(table, first + (v << step), 1u << step, entry + (v << 8));
        return;
    }
    u32* const p = table + first;
    u32 j = 0;
#if defined(__SSE2__)
    if (run >= 4) {
        __m128i values = step ? _mm_setr_epi32(0, 0, 1 << 8, 1 << 8) : _mm_setr_epi32(0, 1 << 8, 2 << 8, 3 << 8);
        values = _mm_add_epi32(values, _mm_set1_epi32((int)entry));
        // Four entries advance the value by 4 at step 0 and by 2 at step 1. Since runs are powers
        // of two, a run of at least 4 is filled without overshoot.
        const __m128i increment = _mm_set1_epi32((int)((4u >> step) << 8));
        for (; j < run; j += 4) {
            _mm_storeu_si128((__m128i*)(p + j), values);
            values = _mm_add_epi32(values, increment);
        }
    }
#endif
    for (; j < run; ++j)
        p[j] = entry + ((j >> step) << 8);
}

}  // namespace

// ---------------------------------------------------------------------------
// Encoder

u32 HuffSortByFrequency(u32 count, const u32* frequencies, u16* order) {
    ASSERT(count <= HUFF_MAX_SYMBOLS);
    u32 used = 0, highest = 0;
    for (u32 s = 0; s < count; ++s) {
        if (frequencies[s]) {
            order[used++] = (u16)s;
            highest = std::max(highest, frequencies[s]);
        }
    }
    // Small blocks (small files) have small frequencies: a counting sort,
    // stable, keeps the ascending symbols of each frequency in order.
    constexpr u32 COUNTING_MAX = 1024;
    // Both sorts give the same order. Slots are indexed by highest minus frequency: frequencies 3,
    // 1, 3 for symbols 0 to 2 turn the counts into starts 0, 2, 2, 3, so symbols 0 and 2 take
    // slots 0 and 1, and symbol 1 takes slot 2.
    if (highest < COUNTING_MAX) {
        u16 start[COUNTING_MAX + 1];
        std::memset(start, 0, (highest + 2) * sizeof(u16));
        for (u32 i = 0; i < used; ++i)
            ++start[highest - frequencies[order[i]] + 1];
        for (u32 f = 1; f <= highest; ++f)
            start[f] = (u16)(start[f] + start[f - 1]);
        u16 symbols[HUFF_MAX_SYMBOLS];
        std::memcpy(symbols, order, used * sizeof(u16));
        for (u32 i = 0; i < used; ++i)
            order[start[highest - frequencies[symbols[i]]]++] = symbols[i];
        return used;
    }
    // One key per symbol: frequency descending, then symbol ascending.
    u64 keys[HUFF_MAX_SYMBOLS];
    // Complementing the frequency makes an ascending sort put the highest first. The symbol in the
    // low half makes every key distinct, so it doesn't matter that std::sort is not stable.
    for (u32 i = 0; i < used; ++i)
        keys[i] = ((u64)~frequencies[order[i]] << 32) | order[i];
    std::sort(keys, keys + used);
    for (u32 i = 0; i < used; ++i)
        order[i] = (u16)keys[i];
    return used;
}

// Takes frequencies in descending order and returns how many codes each length gets, not which
// symbol gets which: Build hands the lengths out in sorted order. Below two symbols all counts
// stay 0.
void HuffComputeLengths(u32 count, const u32* sortedFrequencies, u32 groupCountOut[HUFF_MAX_BITS + 1]) {
    std::memset(groupCountOut, 0, (HUFF_MAX_BITS + 1) * sizeof(u32));
    if (count < 2)
        return;

    // One queue of items, leaves and combined items in the order they were
    // queued; leaves are taken lightest first.
    const u32 items = 2 * count - 1;
    u64 weight[2 * HUFF_MAX_SYMBOLS];
    u32 parent[2 * HUFF_MAX_SYMBOLS];
    bool leaf[2 * HUFF_MAX_SYMBOLS];
    ASSERT(count <= HUFF_MAX_SYMBOLS);
    auto leafWeight = [&](u32 i) -> u64 { return sortedFrequencies[count - 1 - i]; };

    u32 queued = 0, head = 0, nextLeaf = 0, made = 0;
    for (; nextLeaf < 2; ++nextLeaf) {
        weight[queued] = leafWeight(nextLeaf);
        leaf[queued++] = true;
    }
    while (made < count - 1) {
        const bool pairReady = queued - head >= 2;
        // A pair is combined only when its sum is below the next leaf, which keeps the queue in
        // ascending weight, so the two items at head are the lightest. Weights 1, 1, 2, 4 queue as
        // 1, 1, 2, 2, 4, 4, 8 and give depths 3, 3, 2, 1. The test for nextLeaf == count must come
        // first, as leafWeight would index out of range there.
        if (pairReady && (nextLeaf == count || weight[head] + weight[head + 1] < leafWeight(nextLeaf))) {
            parent[head] = parent[head + 1] = queued;
            weight[queued] = weight[head] + weight[head + 1];
            leaf[queued++] = false;
            head += 2;
            ++made;
        } else {
            ASSERT(nextLeaf < count);
            weight[queued] = leafWeight(nextLeaf++);
            leaf[queued++] = true;
        }
    }
    ASSERT(queued == items);

    u32 groupCount[MAX_POSSIBLE_BITS] = {};
    u32 depth[2 * HUFF_MAX_SYMBOLS];
    depth[items - 1] = 0;
    // A parent is queued after its children, so walking down from the root at the last index finds
    // each parent's depth already set.
    for (u32 i = items - 1; i-- > 0;) {
        depth[i] = depth[parent[i]] + 1;
        if (leaf[i]) {
            const u32 bitCount = depth[i];
            ASSERTMSG(bitCount < MAX_POSSIBLE_BITS, "bitCount < MAX_POSSIBLE_BITS");
            ++groupCount[bitCount];
        }
    }

    // Fold depths above the longest code back into the tree.
    for (u32 h = MAX_POSSIBLE_BITS - 1; h > HUFF_MAX_BITS; --h) {
        // Two leaves at depth h become one at h - 1, and the deepest leaf at r, at most h - 2,
        // becomes two at r + 1. Leaf count and used code space both stay the same. The deepest
        // level of a full tree holds an even number of leaves, so taking two at a time ends at
        // exactly 0.
        while (groupCount[h]) {
            groupCount[h] -= 2;
            groupCount[h - 1] += 1;
            u32 r = h - 2;
            while (r > 0 && !groupCount[r])
                --r;
            groupCount[r] -= 1;
            groupCount[r + 1] += 2;
        }
    }
    ASSERTMSG(!groupCount[0], "!groupCount[0]");
    std::memcpy(groupCountOut, groupCount, (HUFF_MAX_BITS + 1) * sizeof(u32));
}

void HuffWriteLengths(CmpBitWriter* writer, u32 count, const u8* lengths) {
    ASSERT(count <= 0xffff);
    writer->Write(count, 16);
    // Lengths go out from the last symbol to the first, and CHuffDecoder::Read walks the same way.
    for (i32 next = (i32)count - 1; next >= 0;) {
        const u32 length = lengths[next];
        u32 run = 0;
        // At most 7 repeats, so that the run fits in three bits above the five of the length.
        // Three symbols of length 5 give run 2 and pair 5 + 64 = 69; ten equal lengths split into
        // 8 and 2.
        while (run < 7 && next - (i32)run - 1 >= 0 && lengths[next - run - 1] == length)
            ++run;
        const u32 pair = length + 32 * run;
        writer->Write(s_pairCodes.value[pair], s_pairLengths[pair]);
        next -= (i32)run + 1;
    }
}

void CHuffEncoder::Build(u32 count, const u32* frequencies, CmpBitWriter* writer) {
    ASSERT(count <= HUFF_MAX_SYMBOLS);
    // Trimming makes the last symbol written one that is used. Read relies on this to find a lone
    // symbol, whose lengths are all 0.
    while (count && !frequencies[count - 1])
        --count;
    m_count = count;

    u16 order[HUFF_MAX_SYMBOLS];
    const u32 used = HuffSortByFrequency(count, frequencies, order);
    u32 sorted[HUFF_MAX_SYMBOLS];
    for (u32 i = 0; i < used; ++i)
        sorted[i] = frequencies[order[i]];
    u32 groupCount[HUFF_MAX_BITS + 1];
    HuffComputeLengths(used, sorted, groupCount);

    // The most frequent symbols get the shortest lengths; a lone symbol keeps 0.
    u8 lengths[HUFF_MAX_SYMBOLS] = {};
    u32 next = 0;
    for (u32 length = 1; length <= HUFF_MAX_BITS; ++length) {
        for (u32 i = 0; i < groupCount[length]; ++i)
            lengths[order[next++]] = (u8)length;
    }

    // Canonical values: each length's codes count down from its first code,
    // in increasing symbol order.
    i64 nextCode[HUFF_MAX_BITS + 1];
    // With lengths 1, 2, 2 for symbols A, B, C, length 1 starts at 1 and length 2 at (1 - 1) * 2 +
    // 1 = 1, giving A = 1, B = 01, C = 00. The value is signed because a complete code ends at -1
    // and stays there for the longer lengths.
    i64 code = 1;
    for (u32 length = 1; length <= HUFF_MAX_BITS; ++length) {
        nextCode[length] = code;
        code = (code - groupCount[length]) * 2 + 1;
    }
    for (u32 s = 0; s < count; ++s) {
        const u32 length = lengths[s];
        if (!length) {
            m_codes[s] = {0, 0};
            continue;
        }
        ASSERT(nextCode[length] >= 0);
        m_codes[s] = {length, (u32)nextCode[length]--};
    }

    // Without a writer only the codes are built.
    if (writer)
        HuffWriteLengths(writer, count, lengths);
}

// ---------------------------------------------------------------------------
// Decoder

void CHuffDecoder::Clear() {
    std::memset(m_table, 0, sizeof(m_table));
    m_longCount = 0;
}

// Assigns codes by the same rule as CHuffEncoder::Build, from lengths alone. extraCounts and
// resolve may be null. An over-subscribed set of lengths clears the tables and returns false; an
// incomplete one is accepted.
bool CHuffDecoder::Build(const u8* lengths, u32 count, const u32* extraCounts, const ExtraBits* resolve) {
    ASSERT(count <= HUFF_MAX_SYMBOLS);
    m_longCount = 0;
    // Codes count down from the top of the table: what lies below the lowest
    // filled entry is cleared at the end (only an incomplete code has such).
    u32 filledFrom = 1u << TABLE_BITS;

    // Symbols grouped by length, each group in increasing symbol order.
    u32 perLength[HUFF_MAX_BITS + 1] = {};
    for (u32 s = 0; s < count; ++s) {
        if (lengths[s] != LENGTH_NONE) {
            ASSERT(lengths[s] <= HUFF_MAX_BITS);
            ++perLength[lengths[s]];
        }
    }
    u32 start[HUFF_MAX_BITS + 2] = {};
    for (u32 length = 0; length <= HUFF_MAX_BITS; ++length)
        start[length + 1] = start[length] + perLength[length];
    u16 grouped[HUFF_MAX_SYMBOLS];
    {
        // A copy advances while symbols are placed, because start must still give the beginning of
        // each group below.
        u32 fill[HUFF_MAX_BITS + 1];
        std::memcpy(fill, start, sizeof(fill));
        for (u32 s = 0; s < count; ++s) {
            if (lengths[s] != LENGTH_NONE)
                grouped[fill[lengths[s]]++] = (u16)s;
        }
    }

    u32 longIndex = 0;
    i64 code = 0;
    for (u32 length = 0; length <= HUFF_MAX_BITS; ++length) {
        // code is the highest one still free at this length. A symbol of length 0 takes code 0 and
        // fills the whole table; code is then -1 and stays so, which rejects any further symbol.
        if (length)
            code = code * 2 + 1;
        const u32 valid = perLength[length];
        // Symbols too high to be stored still use up code space; leaving them out would shift
        // every later code.
        const u64 total = (u64)valid + (extraCounts ? extraCounts[length] : 0);
        if (!total)
            continue;
        // At length 1 code starts at 1, so three symbols give 1 - 2 = -1 and are rejected before
        // any entry is written.
        if (code - (i64)(total - 1) < 0) {  // over-subscribed
            Clear();
            return false;
        }
        const u16* symbols = grouped + start[length];
        if (length <= TABLE_BITS) {
            const u32 shift = TABLE_BITS - length;
            for (u32 i = 0; i < valid; ++i, --code) {
                const u32 symbol = symbols[i];
                const u32 first = (u32)code << shift;
                // A symbol below resolve->first wraps to a large value and fails the range test,
                // so one comparison checks both ends.
                const u32 r = resolve ? symbol - resolve->first : 0;
                if (resolve && r < resolve->count) {
                    const u32 extra = resolve->bits[r];
                    const u32 entry = ENTRY_RESOLVED | Entry(resolve->base[r], length + extra);
                    // When the extra bits fit in the index, each entry holds the final value.
                    // Otherwise it holds the base and the number of extra bits. The length covers
                    // code and extra bits in both cases.
                    if (extra <= shift)  // the extra bits follow the code in the index
                        FillValues(m_table, first, 1u << shift, entry, shift - extra);
                    else
                        FillEntries(m_table, first, 1u << shift, entry | (extra << ENTRY_EXTRA_SHIFT));
                } else {
                    FillEntries(m_table, first, 1u << shift, Entry(symbol, length));
                }
            }
            const u32 invalid = (u32)(total - valid);
            // Unstorable symbols have the highest numbers, so within a length their codes lie just
            // below the valid ones and form one run.
            if (invalid) {
                FillEntries(m_table, (u32)(code - invalid + 1) << shift, invalid << shift,
                            Entry(HUFF_SYMBOL_INVALID, length));
                code -= invalid;
            }
            filledFrom = (u32)(code + 1) << shift;
        } else {
            LongRecord& record = m_long[m_longCount++];
            const u64 lowest = (u64)(code - (i64)total + 1);
            // The lowest code of this length, aligned to the top of a 32-bit window. Longer codes
            // lie below it, so a window at or above it needs no longer length.
            record.threshold = (u32)(lowest << (32 - length));
            record.firstCode = (u32)code;
            record.validCount = valid;
            record.index = longIndex;
            record.length = length;
            std::memcpy(m_longSymbols + longIndex, symbols, valid * sizeof(u16));
            longIndex += valid;
            const u32 shift = length - TABLE_BITS;
            // Codes longer than the index share entries by their leading TABLE_BITS bits, even
            // across lengths; these entries send the lookup to the records.
            for (u64 e = lowest >> shift; e <= ((u64)code >> shift); ++e)
                m_table[e] = ENTRY_LONG;
            filledFrom = (u32)(lowest >> shift);
            code -= (i64)total;
        }
    }
    // A complete code ends with filledFrom at 0 and clears nothing; with no symbols at all the
    // whole table is cleared.
    std::memset(m_table, 0, filledFrom * sizeof(m_table[0]));
    return true;
}

u32 CHuffDecoder::LookupLong(u32 window) const {
    // Build adds records by increasing length, with falling thresholds, so the first one reached
    // has the right length.
    for (u32 i = 0; i < m_longCount; ++i) {
        const LongRecord& record = m_long[i];
        if (window >= record.threshold) {
            // Codes count down, so the distance from the first code is the position in the group:
            // first code 5 and window code 3 give position 2, which is invalid if only two symbols
            // are stored.
            const u32 pos = record.firstCode - (window >> (32 - record.length));
            const u32 symbol = pos < record.validCount ? m_longSymbols[record.index + pos] : HUFF_SYMBOL_INVALID;
            return Entry(symbol, record.length);
        }
    }
    // Only an incomplete code leaves windows without a symbol.
    return 0;
}

bool CHuffDecoder::Read(CmpBitReader* reader, const ExtraBits* resolve) {
    const CHuffDecoder& pairs = HuffPairDecoder();
    const u32 count = reader->Read(16);
    const u32 kept = std::min<u32>(count, HUFF_MAX_SYMBOLS);
    u8 lengths[HUFF_MAX_SYMBOLS];
    std::memset(lengths, LENGTH_NONE, kept);
    u32 extraCounts[HUFF_MAX_BITS + 1] = {};  // symbols beyond HUFF_MAX_SYMBOLS, by length
    bool recorded = false;
    auto record = [&](u32 symbol, u32 length) {
        if (symbol < HUFF_MAX_SYMBOLS)
            lengths[symbol] = (u8)length;
        else
            ++extraCounts[length];
    };

    for (i32 next = (i32)count - 1; next >= 0;) {
        const u32 pair = pairs.Decode(reader);
        const u32 length = pair & 31;
        const i32 run = (i32)(pair >> 5) + 1;
        // A run reaching below symbol 0 is malformed input; recording it would write before the
        // start of lengths.
        if (run > next + 1) {
            Clear();
            return false;
        }
        // With two or more symbols, length 0 means unused and the symbol keeps LENGTH_NONE.
        if (length || count < 2) {
            for (i32 s = next - run + 1; s <= next; ++s)
                record((u32)s, length);
            recorded = true;
        }
        next -= run;
    }
    // If only symbol 65 is used, count is 66 and all lengths read as 0, so nothing was recorded
    // and symbol 65 gets the code of length 0.
    if (count && !recorded)
        record(count - 1, 0);  // the encoder's lone symbol: decodes from no bits
    return Build(lengths, kept, extraCounts, resolve);
}

const CHuffDecoder& HuffPairDecoder() {
    // Built once, on first use, and shared by all later reads. The 256 pairs are the 32 lengths
    // times 8 runs that HuffWriteLengths can form.
    static const CHuffDecoder s_pairs = [] {
        CHuffDecoder decoder;
        decoder.Build(s_pairLengths, 256);
        return decoder;
    }();
    return s_pairs;
}
