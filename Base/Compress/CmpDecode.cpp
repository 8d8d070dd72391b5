// Decompression: stored items, the window method and the delta method.
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "CmpLocal.h"

namespace {

// Copies a window match; dist is D + 1 (>= 1, at most the bytes produced).
// Wide copies may write up to 31 bytes past the match, but only when the
// output has room for them; those bytes are rewritten by later tokens.
template <bool ROOM>
[[gnu::always_inline]] inline void CopyWindowMatch(u8* op, u32 dist, u32 length, const u8* outEnd) {
    const u8* src = op - dist;
    const std::size_t room = ROOM ? 0 : (std::size_t)(outEnd - op);
    if (dist >= 16 && (ROOM || room >= (std::size_t)length + 32)) {
        // Most matches are short: two chunks before the loop.
        std::memcpy(op, src, 16);
        std::memcpy(op + 16, src + 16, 16);
        if (length > 32) {
            u8* dst = op + 32;
            src += 32;
            u8* const stop = op + length;
            do {
                std::memcpy(dst, src, 16);
                dst += 16;
                src += 16;
            } while (dst < stop);
        }
    } else if (dist >= 8 && (ROOM || room >= (std::size_t)length + 8)) {
        u8* dst = op;
        u8* const stop = op + length;
        do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
        } while (dst < stop);
    } else if (dist == 1) {
        std::memset(op, *src, length);
    } else {
        for (u32 i = 0; i < length; ++i)
            op[i] = src[i];
    }
}

struct DecodeTables {
    CHuffDecoder litLen;
    CHuffDecoder distance;
    CHuffDecoder delta;
    // The literal/length table of the fast loop: entries that start with a
    // literal carry up to three literals whose codes fit the index together;
    // all others are the entries of litLen.
    u32 literals[1u << CHuffDecoder::TABLE_BITS];
    // Byte-wide literals: the literal of each 8-bit code, or BYTE_NONE. Data
    // that did not compress codes nearly every literal in 8 bits, and then
    // eight literals decode from eight independent lookups instead of a
    // chain of dependent ones.
    u16 bytes[256];
    // The same codes as arithmetic, sixteen at a time: canonical 8-bit codes
    // count down from byteTop in increasing symbol order, so literal =
    // the (byteTop - code)-th byte value that is not an exception.
    bool byteSimd;
    u8 byteTop;
    u8 byteLast;  // the number of 8-bit literals, less one
    u8 byteExceptionCount;
    u8 byteExceptions[8];  // byte values without an 8-bit code, ascending
};

constexpr u32 LITERALS_SHIFT_MASK = 63;  // bits of the entry's codes
constexpr u32 LITERALS_COUNT_SHIFT = 6;  // literals in the entry, 0 for a plain entry
constexpr u32 LITERALS_COUNT_MASK = 3u << LITERALS_COUNT_SHIFT;
constexpr u32 LITERALS_MAX = 3;
// On a lone 8-bit literal of a byte-wide block (its upper bytes are free).
constexpr u32 LITERALS_BYTE_WIDE = 1u << 31;
constexpr u16 BYTE_NONE = 0x100;
// Blocks with at least this many 8-bit literals take the byte-wide path.
constexpr u32 BYTE_WIDE_MIN = 224;

std::atomic<u32> s_vectorBytes{32};

// The fast loop runs while the output has room for any token with its wide
// copies and the input has whole words for any token: no end checks there.
constexpr std::size_t FAST_OUTPUT_MARGIN = 2 + 16 + 255 + 32 + 16;
constexpr std::size_t FAST_INPUT_MARGIN = 8 * 4;

}  // namespace

// The token loop keeps the bit window in locals: stores into the output
// could otherwise alias the reader and force it back to memory.
struct CmpDictDecodeState {
    struct Regs {
        u64 buf;
        u32 bits;
        const u8* cur;
        u64 phantom;
        u8* op;
        u32 cursor;    // position in the old copy that follows the output
        u32 previous;  // old position of the last delta match
    };
    struct Context {
        const CHuffDecoder* litLen;
        const CHuffDecoder* distance;
        const CHuffDecoder* delta;
        u8* output;
        u8* outEnd;
        const u8* end;
        const u8* oldSource;
        u32 oldSourceBytes;
        u32 minWindow;
        u32 minDelta;
        u32 deltaNear;  // old positions this close keep the cursor with the copy
        bool avx2;
    };

    // Keeps more than 32 bits in the window: a peek of 32 bits stays within
    // it, and so do three codes of the first-level table.
    template <bool SAFE>
    [[gnu::always_inline]] static void Refill(Regs& r, const u8* end) {
        if (r.bits > 32)
            return;
        u32 word = 0;
        if (!SAFE || r.cur < end) {
            word = CmpLoadWord(r.cur);
            r.cur += 4;
        } else {
            r.phantom += 32;
        }
        r.buf |= (u64)word << (32 - r.bits);
        r.bits += 32;
    }
    template <bool SAFE>
    [[gnu::always_inline]] static void Consume(Regs& r, u32 bitCount, const u8* end) {
        r.buf <<= bitCount;
        r.bits -= bitCount;
        Refill<SAFE>(r, end);
    }
    [[gnu::always_inline]] static u32 Peek(const Regs& r, u32 bitCount) {
        return (u32)((r.buf >> 32) >> (32 - bitCount));
    }

    // Short length and distance codes decode with their extra bits in one
    // step and without a branch on them: the entry holds the base (match
    // length less the minimum, or window distance) and counts the extra bits.
    static constexpr u32 ENTRY_RESOLVED = CHuffDecoder::ENTRY_RESOLVED;
    // The value of a resolved entry: its base plus the extra bits that follow
    // its code at the top of the window (none when the index held them).
    [[gnu::always_inline]] static u32 ResolvedValue(u64 buf, u32 entry) {
        const u32 tail = (u32)std::rotl(buf, (int)CHuffDecoder::EntryLength(entry));
        return CHuffDecoder::EntrySymbol(entry) + (tail & ((1u << CHuffDecoder::EntryExtra(entry)) - 1));
    }
    static constexpr CHuffDecoder::ExtraBits s_resolveLengths = {256, CMP_LENGTH_CODES, s_extraBitsLength,
                                                                 s_cmpTables.lengthBase};
    static constexpr CHuffDecoder::ExtraBits s_resolveDistances = {0, CMP_DIST_SYMBOLS_USED, s_extraBitsDistance,
                                                                   s_cmpTables.distBase};

    template <bool DELTA, bool SAFE>
    static bool Tokens(Regs* regs, const Context& context, u32* tokenCount, const u8* opStop,
                       const u8* curStop);

    static void BuildFastTables(DecodeTables* tables);
    static void BuildByteSimd(DecodeTables* tables, u32 wide);

    // A run of literals of a byte-wide block, read straight from the input at
    // p and a bit offset below 32. Sixteen (or thirty-two) 8-bit codes a step;
    // a literal with a longer code is taken on the way, and anything else
    // ends the run.
    struct ByteRun {
        u8* op;
        const u8* p;
        u32 offset;
        u32 produced;
        void Skip(u32 bitCount) {
            offset += bitCount;
            p += 4 * (offset >> 5);
            offset &= 31;
        }
    };
    [[gnu::always_inline]] static inline bool ByteRunOther(ByteRun* run, const DecodeTables& tables);
    static void ByteRunSse2(ByteRun* run, const DecodeTables& tables, u32 tokens, const u8* opStop,
                            const u8* curStop);
    [[gnu::target("avx2")]] static void ByteRunAvx2(ByteRun* run, const DecodeTables& tables, u32 tokens,
                                                    const u8* opStop, const u8* curStop);

    template <bool DELTA>
    [[gnu::always_inline]] static inline bool FastTokens(Regs* regs, const Context& context,
                                                         const DecodeTables& tables, u32* tokenCount,
                                                         const u8* opStop, const u8* curStop);
    // The same loop built for processors with BMI2 (flag-free variable shifts).
    template <bool DELTA>
    [[gnu::target("bmi2")]] static bool FastTokensBmi2(Regs* regs, const Context& context,
                                                       const DecodeTables& tables, u32* tokenCount,
                                                       const u8* opStop, const u8* curStop) {
        return FastTokens<DELTA>(regs, context, tables, tokenCount, opStop, curStop);
    }
    template <bool DELTA>
    static bool FastTokensPlain(Regs* regs, const Context& context, const DecodeTables& tables,
                                u32* tokenCount, const u8* opStop, const u8* curStop) {
        return FastTokens<DELTA>(regs, context, tables, tokenCount, opStop, curStop);
    }

    template <bool DELTA>
    static bool Decode(CmpBitReader* reader, u8* output, u32 outputBytes, const u8* oldSource,
                       u32 oldSourceBytes);
};

template <bool DELTA, bool SAFE>
bool CmpDictDecodeState::Tokens(Regs* regs, const Context& context, u32* tokenCount, const u8* opStop,
                                const u8* curStop) {
    // Local copies: stores through op may alias anything reached by pointer.
    Regs r = *regs;
    const Context c = context;
    u32 tokens = *tokenCount;
    constexpr u32 alphabet = DELTA ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS;
    // Literals take the short path: up to three per refill straight from the
    // first-level table, whose codes the window always holds.
    const u32* const litTable = c.litLen->m_table;
    const u32* const distTable = c.distance->m_table;
    constexpr u32 SHORT_LITERAL_MASK = CHuffDecoder::ENTRY_LONG | 0xffff0000;
    constexpr u32 TOP_SHIFT = 64 - CHuffDecoder::TABLE_BITS;
    const u8* const end = c.end;
    u8* op = r.op;
    Refill<SAFE>(r, end);  // the reader keeps only 32 bits
    bool corrupt = false;
#define CMP_CORRUPT()   \
    {                   \
        corrupt = true; \
        break;          \
    }

    while (tokens && op < opStop && (SAFE || r.cur <= curStop)) {
        u32 entry = litTable[r.buf >> TOP_SHIFT];
        if (!(entry & SHORT_LITERAL_MASK)) {
            // Up to three literals from the window before the next refill.
#define CMP_TAKE_LITERAL()              \
    do {                                \
        r.buf <<= entry & 63;           \
        r.bits -= entry & 63;           \
        *op++ = (u8)(entry >> 8);       \
        --tokens;                       \
        if (DELTA)                      \
            ++r.cursor;                 \
    } while (0)
            CMP_TAKE_LITERAL();
            if (tokens && (!SAFE || op != opStop)) {
                entry = litTable[r.buf >> TOP_SHIFT];
                if (!(entry & SHORT_LITERAL_MASK)) {
                    CMP_TAKE_LITERAL();
                    if (tokens && (!SAFE || op != opStop)) {
                        entry = litTable[r.buf >> TOP_SHIFT];
                        if (!(entry & SHORT_LITERAL_MASK))
                            CMP_TAKE_LITERAL();
                    }
                }
            }
#undef CMP_TAKE_LITERAL
            Refill<SAFE>(r, end);
            continue;
        }
        --tokens;

        u32 symbol = 256;
        u32 length;
        if (entry & ENTRY_RESOLVED) {
            length = c.minWindow + ResolvedValue(r.buf, entry);
            Consume<SAFE>(r, CHuffDecoder::EntryLength(entry), end);
        } else {
            if (entry & CHuffDecoder::ENTRY_LONG)
                entry = c.litLen->LookupLong((u32)(r.buf >> 32));
            symbol = CHuffDecoder::EntrySymbol(entry);
            Consume<SAFE>(r, CHuffDecoder::EntryLength(entry), end);
            if (symbol < 256) {
                *op++ = (u8)symbol;
                if (DELTA)
                    ++r.cursor;
                continue;
            }
            if (symbol >= alphabet)
                CMP_CORRUPT();
            const u32 code = symbol - (symbol < CMP_LITLEN_SYMBOLS ? 256 : CMP_LITLEN_SYMBOLS);
            const u32 extra = s_extraBitsLength[code];
            const u32 minimum = symbol < CMP_LITLEN_SYMBOLS ? c.minWindow : c.minDelta;
            length = minimum + s_lengthBase[code] + Peek(r, extra);
            Consume<SAFE>(r, extra, end);
        }
        if (!DELTA || symbol < CMP_LITLEN_SYMBOLS) {
            entry = distTable[r.buf >> TOP_SHIFT];
            u32 dist;
            if (entry & ENTRY_RESOLVED) {
                dist = ResolvedValue(r.buf, entry) + 1;
                Consume<SAFE>(r, CHuffDecoder::EntryLength(entry), end);
            } else {
                if (entry & CHuffDecoder::ENTRY_LONG)
                    entry = c.distance->LookupLong((u32)(r.buf >> 32));
                const u32 d = CHuffDecoder::EntrySymbol(entry);
                Consume<SAFE>(r, CHuffDecoder::EntryLength(entry), end);
                if (d >= CMP_DIST_SYMBOLS_USED)
                    CMP_CORRUPT();
                const u32 dextra = s_extraBitsDistance[d];
                dist = s_cmpTables.distBase[d] + Peek(r, dextra) + 1;
                Consume<SAFE>(r, dextra, end);
            }
            if ((SAFE && length > (u32)(c.outEnd - op)) || dist > (u32)(op - c.output))
                CMP_CORRUPT();
            CopyWindowMatch<!SAFE>(op, dist, length, c.outEnd);
            op += length;
            if (DELTA)
                r.cursor += length;
        } else {
            entry = c.delta->Lookup((u32)(r.buf >> 32));
            const u32 g = CHuffDecoder::EntrySymbol(entry);
            Consume<SAFE>(r, CHuffDecoder::EntryLength(entry), end);
            if (g >= CMP_DELTA_SYMBOLS)
                CMP_CORRUPT();
            const u32 gextra = s_extraBitsDistanceDelta[g];
            const u32 magnitude = s_cmpTables.distBase[g >> 1] + Peek(r, gextra);
            Consume<SAFE>(r, gextra, end);
            const u32 from = (g & 1) ? r.cursor - magnitude : r.cursor + magnitude;
            if ((SAFE && length > (u32)(c.outEnd - op)) || (u64)from + length > c.oldSourceBytes)
                CMP_CORRUPT();
            std::memcpy(op, c.oldSource + from, length);
            op += length;
            if ((u32)(from - r.previous) > c.deltaNear && (u32)(r.previous - from) > c.deltaNear)
                r.cursor += length;
            else
                r.cursor = from + length;
            r.previous = from;
        }
        continue;
    }
#undef CMP_CORRUPT
    r.op = op;
    *regs = r;
    *tokenCount = tokens;
    return !corrupt;
}

void CmpDictDecodeState::BuildByteSimd(DecodeTables* tables, u32 wide) {
#if defined(__SSE2__)
    static const bool sse2 = __builtin_cpu_supports("sse2");
    if (!sse2 || 256 - wide > sizeof(tables->byteExceptions))
        return;
    bool coded[256] = {};
    u32 top = 0;
    for (u32 b = 0; b < 256; ++b) {
        if (tables->bytes[b] != BYTE_NONE) {
            coded[tables->bytes[b]] = true;
            top = b;
        }
    }
    u32 exceptions = 0;
    for (u32 v = 0; v < 256; ++v) {
        if (!coded[v])
            tables->byteExceptions[exceptions++] = (u8)v;
    }
    // Check the rule against the table: only then does the fast path use it.
    for (u32 b = 0; b < 256; ++b) {
        const u32 rank = (top - b) & 255;
        u32 literal = rank;
        for (u32 k = 0; k < exceptions; ++k)
            literal += literal >= tables->byteExceptions[k];
        const bool inRange = rank <= wide - 1;
        if (inRange != (tables->bytes[b] != BYTE_NONE) || (inRange && literal != tables->bytes[b]))
            return;
    }
    tables->byteTop = (u8)top;
    tables->byteLast = (u8)(wide - 1);
    tables->byteExceptionCount = (u8)exceptions;
    tables->byteSimd = true;
#endif
}

void CmpDictDecodeState::BuildFastTables(DecodeTables* tables) {
    constexpr u32 TB = CHuffDecoder::TABLE_BITS;
    constexpr u32 MASK = (1u << TB) - 1;
    const u32* const table = tables->litLen.m_table;
    // A plain literal entry: neither long nor resolved, symbol below 256.
    auto literal = [](u32 entry) {
        return !(entry & (CHuffDecoder::ENTRY_LONG | ENTRY_RESOLVED)) && CHuffDecoder::EntrySymbol(entry) < 256;
    };
    // Up to two literals that follow within the index after a first code,
    // as a summand of the entry: bits, count and their bytes from bit 16.
    // They depend only on the index bits after the first code, so each
    // first-code length has one small table, made on first use.
    // Past the first code the index ends in padding, which only a code of
    // at least one bit cannot see: an entry of no bits (an incomplete code's
    // empty entries) follows only while the whole index is real.
    auto follow = [&](u32 index, u32 used) {
        u32 bits = 0, count = 0, packed = 0;
        u32 entry = table[index];
        while (count < LITERALS_MAX - 1 && literal(entry) &&
               used + bits + CHuffDecoder::EntryLength(entry) <= TB &&
               (CHuffDecoder::EntryLength(entry) || !(used + bits))) {
            packed |= CHuffDecoder::EntrySymbol(entry) << (8 * count);
            bits += CHuffDecoder::EntryLength(entry);
            ++count;
            entry = table[(index << bits) & MASK];
        }
        return bits | (count << LITERALS_COUNT_SHIFT) | (packed << 16);
    };
    u32 followScratch[1u << TB];  // 2^(TB - d) entries for each length d >= 1
    u32* followTable[TB + 1] = {};
    for (u32 i = 0; i <= MASK;) {
        const u32 entry = table[i];
        const u32 length = CHuffDecoder::EntryLength(entry);
        if (!literal(entry) || !length) {
            // Codes of no bits (a lone symbol, or an incomplete code) one entry at a time.
            tables->literals[i] = literal(entry) ? (1u << LITERALS_COUNT_SHIFT) + (entry & ~0xffu) + follow(i, 0)
                                                 : entry;  // count 0: its length stays below 64
            ++i;
            continue;
        }
        const u32 run = 1u << (TB - length);  // the aligned entries of this code
        u32*& next = followTable[length];
        if (!next) {
            next = followScratch + (1u << (TB - length));
            for (u32 j = 0; j < run; ++j)
                next[j] = follow(j << length, length);
        }
        const u32 first = length | (1u << LITERALS_COUNT_SHIFT) | (CHuffDecoder::EntrySymbol(entry) << 8);
        u32 j = 0;
#if defined(__SSE2__)
        const __m128i firsts = _mm_set1_epi32((int)first);
        for (; j + 4 <= run; j += 4) {
            const __m128i follows = _mm_loadu_si128((const __m128i*)(next + j));
            _mm_storeu_si128((__m128i*)(tables->literals + i + j), _mm_add_epi32(firsts, follows));
        }
#endif
        for (; j < run; ++j)
            tables->literals[i + j] = first + next[j];
        i += run;
    }
    u32 wide = 0;
    for (u32 b = 0; b < 256; ++b) {
        const u32 entry = table[b << (TB - 8)];
        const bool byte = literal(entry) && CHuffDecoder::EntryLength(entry) == 8;
        tables->bytes[b] = byte ? (u16)CHuffDecoder::EntrySymbol(entry) : BYTE_NONE;
        wide += byte;
    }
    tables->byteSimd = false;
    if (wide >= BYTE_WIDE_MIN) {
        if (s_vectorBytes.load(std::memory_order_relaxed) >= 16)
            BuildByteSimd(tables, wide);
        for (u32 i = 0; i <= MASK; ++i) {
            if ((tables->literals[i] & (LITERALS_COUNT_MASK | LITERALS_SHIFT_MASK)) ==
                ((1u << LITERALS_COUNT_SHIFT) | 8))
                tables->literals[i] |= LITERALS_BYTE_WIDE;
        }
    }
}

#if defined(__SSE2__)
// After the 8-bit codes: a literal with a longer code (with any literals
// that follow it within the index) is taken, and the run goes on.
inline bool CmpDictDecodeState::ByteRunOther(ByteRun* run, const DecodeTables& tables) {
    const u64 head = ((u64)CmpLoadWord(run->p) << 32) | CmpLoadWord(run->p + 4);
    const u32 entry = tables.literals[(head << run->offset) >> (64 - CHuffDecoder::TABLE_BITS)];
    if (!(entry & LITERALS_COUNT_MASK))
        return false;
    const u32 count = (entry >> LITERALS_COUNT_SHIFT) & 3;
    CmpStoreWord(run->op, entry >> 8);
    run->op += count;
    run->produced += count;
    run->Skip(entry & LITERALS_SHIFT_MASK);
    return true;
}

namespace {

// The vector operations of a byte run, sixteen and thirty-two bytes wide.
struct ByteVec16 {
    using V = __m128i;
    static constexpr u32 WIDTH = 16;
    static constexpr u32 ALL = 0xffff;
    [[gnu::always_inline]] static V Load(const u8* p) { return _mm_loadu_si128((const V*)p); }
    [[gnu::always_inline]] static void Store(u8* p, V x) { _mm_storeu_si128((V*)p, x); }
    [[gnu::always_inline]] static V Set(u8 b) { return _mm_set1_epi8((char)b); }
    // The 32-bit lanes of a at the bit offset, filled from the next lanes (b).
    [[gnu::always_inline]] static V Shift(V a, V b, u32 offset) {
        return _mm_or_si128(_mm_sll_epi32(a, _mm_cvtsi32_si128((int)offset)),
                            _mm_srl_epi32(b, _mm_cvtsi32_si128((int)(32 - offset))));
    }
    [[gnu::always_inline]] static V Reverse(V x) {  // the bytes of each 32-bit lane
        x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xb1), 0xb1);
        return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
    }
    [[gnu::always_inline]] static V Sub(V a, V b) { return _mm_sub_epi8(a, b); }
    [[gnu::always_inline]] static V AtMost(V a, V b) { return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a); }
    [[gnu::always_inline]] static V AtLeast(V a, V b) { return _mm_cmpeq_epi8(_mm_max_epu8(a, b), a); }
    [[gnu::always_inline]] static u32 Mask(V x) { return (u32)_mm_movemask_epi8(x); }
};

struct ByteVec32 {
    using V = __m256i;
    static constexpr u32 WIDTH = 32;
    static constexpr u32 ALL = 0xffffffff;
#define CMP_AVX2 gnu::always_inline, gnu::target("avx2")
    [[CMP_AVX2]] static V Load(const u8* p) { return _mm256_loadu_si256((const V*)p); }
    [[CMP_AVX2]] static void Store(u8* p, V x) { _mm256_storeu_si256((V*)p, x); }
    [[CMP_AVX2]] static V Set(u8 b) { return _mm256_set1_epi8((char)b); }
    [[CMP_AVX2]] static V Shift(V a, V b, u32 offset) {
        return _mm256_or_si256(_mm256_sll_epi32(a, _mm_cvtsi32_si128((int)offset)),
                               _mm256_srl_epi32(b, _mm_cvtsi32_si128((int)(32 - offset))));
    }
    [[CMP_AVX2]] static V Reverse(V x) {
        const V order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                         11, 10, 9, 8, 15, 14, 13, 12);
        return _mm256_shuffle_epi8(x, order);
    }
    [[CMP_AVX2]] static V Sub(V a, V b) { return _mm256_sub_epi8(a, b); }
    [[CMP_AVX2]] static V AtMost(V a, V b) { return _mm256_cmpeq_epi8(_mm256_min_epu8(a, b), a); }
    [[CMP_AVX2]] static V AtLeast(V a, V b) { return _mm256_cmpeq_epi8(_mm256_max_epu8(a, b), a); }
    [[CMP_AVX2]] static u32 Mask(V x) { return (u32)_mm256_movemask_epi8(x); }
#undef CMP_AVX2
};

}  // namespace

// A step reads the stream's bytes at the bit offset in stream order and turns
// their codes into literals by arithmetic (see BuildByteSimd); it keeps the
// literals before the first other code, and what it stores past them is
// rewritten later. The caller's margins cover a step and a longer literal.
// The body is a macro so that each width compiles in a function built for
// its instruction set.
#define CMP_BYTE_RUN(VEC)                                                                                       \
    ByteRun r = *run; /* a local copy: stores of literals cannot alias it */                                    \
    const VEC::V top = VEC::Set(tables.byteTop);                                                                \
    const VEC::V last = VEC::Set(tables.byteLast);                                                              \
    const u32 exceptions = tables.byteExceptionCount;                                                           \
    VEC::V exception[sizeof(tables.byteExceptions)];                                                            \
    for (u32 k = 0; k < exceptions; ++k)                                                                        \
        exception[k] = VEC::Set(tables.byteExceptions[k]);                                                      \
    while (r.produced + VEC::WIDTH + LITERALS_MAX <= tokens && r.op < opStop && r.p + 8 <= curStop) {           \
        const VEC::V bytes = VEC::Reverse(VEC::Shift(VEC::Load(r.p), VEC::Load(r.p + 4), r.offset));            \
        VEC::V literal = VEC::Sub(top, bytes);                                                                  \
        const u32 valid = VEC::Mask(VEC::AtMost(literal, last));                                                \
        for (u32 k = 0; k < exceptions; ++k)                                                                    \
            literal = VEC::Sub(literal, VEC::AtLeast(literal, exception[k]));                                   \
        VEC::Store(r.op, literal);                                                                              \
        if (valid == VEC::ALL) {                                                                                \
            r.op += VEC::WIDTH;                                                                                 \
            r.produced += VEC::WIDTH;                                                                           \
            r.p += VEC::WIDTH;                                                                                  \
            continue;                                                                                           \
        }                                                                                                       \
        const u32 taken = (u32)__builtin_ctz(~valid);                                                           \
        r.op += taken;                                                                                          \
        r.produced += taken;                                                                                    \
        r.Skip(8 * taken);                                                                                      \
        if (!ByteRunOther(&r, tables))                                                                          \
            break;                                                                                              \
    }                                                                                                           \
    *run = r;

void CmpDictDecodeState::ByteRunSse2(ByteRun* run, const DecodeTables& tables, u32 tokens, const u8* opStop,
                                     const u8* curStop) {
    CMP_BYTE_RUN(ByteVec16)
}

void CmpDictDecodeState::ByteRunAvx2(ByteRun* run, const DecodeTables& tables, u32 tokens, const u8* opStop,
                                     const u8* curStop) {
    CMP_BYTE_RUN(ByteVec32)
}
#undef CMP_BYTE_RUN
#endif

// The token loop for the bulk of the output: the output has room for any
// token with its wide stores and the input has whole words for any token,
// so neither end is checked per step; the window is refilled without a
// branch and always holds at least 32 bits after a refill.
template <bool DELTA>
inline bool CmpDictDecodeState::FastTokens(Regs* regs, const Context& context, const DecodeTables& tables,
                                           u32* tokenCount, const u8* opStop, const u8* curStop) {
    Regs r = *regs;
    const Context c = context;
    u32 tokens = *tokenCount;
    constexpr u32 alphabet = DELTA ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS;
    const u32* const litTable = tables.literals;
    const u32* const distTable = c.distance->m_table;
    const u16* const byteTable = tables.bytes;
    constexpr u32 TOP_SHIFT = 64 - CHuffDecoder::TABLE_BITS;
    u64 buf = r.buf;
    u32 bits = r.bits;
    const u8* cur = r.cur;
    u8* op = r.op;
    // A window of 64 bits (the careful loop can leave one) gives its last
    // word back, so that the refill's shift stays below 64; this loop never
    // starts past the end of the input, so the word is a real one.
    if (bits == 64) {
        bits = 32;
        cur -= 4;
    }
    // Bits of the next word that land below the valid ones are the stream's
    // own, so or-ing them in early is harmless; the word counts once taken.
    auto refill = [&]() {
        buf |= ((u64)CmpLoadWord(cur) << 32) >> bits;
        cur += (~bits & 32) >> 3;
        bits |= 32;
    };
    auto consume = [&](u32 count) {
        buf <<= count;
        bits -= count;
    };
    auto peek = [&](u32 count) { return (u32)((buf >> 32) >> (32 - count)); };
    // Two full lookups of literals per refill: at most six tokens.
    constexpr u32 TOKENS_PER_STEP = 2 * LITERALS_MAX;
    bool corrupt = false;
#define CMP_CORRUPT()   \
    {                   \
        corrupt = true; \
        break;          \
    }

    refill();
    while (tokens >= TOKENS_PER_STEP && op < opStop && cur <= curStop) {
        u32 entry = litTable[buf >> TOP_SHIFT];
        if (entry & LITERALS_COUNT_MASK) {
            u32 count = (entry >> LITERALS_COUNT_SHIFT) & 3;
            CmpStoreWord(op, entry >> 8);  // whole word: the fast loop keeps room for it
            op += count;
            tokens -= count;
            if (DELTA)
                r.cursor += count;
            consume(entry & LITERALS_SHIFT_MASK);
            if ((entry & (LITERALS_BYTE_WIDE | LITERALS_COUNT_MASK)) ==
                (LITERALS_BYTE_WIDE | (1u << LITERALS_COUNT_SHIFT))) {
                // Sixteen (or eight) literals a step while all their codes are
                // 8-bit literals: the bit offset within the words stays the
                // same, so the steps read words straight from the input.
                const u32 words = (bits + 31) >> 5;
                const u8* p = cur - 4 * words;
                u32 offset = 32 * words - bits;
#if defined(__SSE2__)
                if (tables.byteSimd) {
                    ByteRun run = {op, p, offset, 0};
                    (c.avx2 ? ByteRunAvx2 : ByteRunSse2)(&run, tables, tokens, opStop, curStop);
                    op = run.op;
                    p = run.p;
                    offset = run.offset;
                    tokens -= run.produced;
                    if (DELTA)
                        r.cursor += run.produced;
                } else
#endif
                {
                    while (tokens >= 8 && op < opStop && p <= curStop) {
                        const u64 head = ((u64)CmpLoadWord(p) << 32) | CmpLoadWord(p + 4);
                        const u64 x = (head << offset) | (((u64)CmpLoadWord(p + 8) << offset) >> 32);
                        const u64 b0 = byteTable[x >> 56];
                        const u64 b1 = byteTable[(x >> 48) & 255];
                        const u64 b2 = byteTable[(x >> 40) & 255];
                        const u64 b3 = byteTable[(x >> 32) & 255];
                        const u64 b4 = byteTable[(x >> 24) & 255];
                        const u64 b5 = byteTable[(x >> 16) & 255];
                        const u64 b6 = byteTable[(x >> 8) & 255];
                        const u64 b7 = byteTable[x & 255];
                        if ((b0 | b1 | b2 | b3 | b4 | b5 | b6 | b7) & BYTE_NONE)
                            break;
                        const u64 eight = b0 | (b1 << 8) | (b2 << 16) | (b3 << 24) | (b4 << 32) | (b5 << 40) |
                                          (b6 << 48) | (b7 << 56);
                        std::memcpy(op, &eight, 8);
                        op += 8;
                        tokens -= 8;
                        if (DELTA)
                            r.cursor += 8;
                        p += 8;
                    }
                }
                cur = p;
                buf = 0;
                bits = 0;
                refill();
                consume(offset);
                refill();
                continue;
            }
            entry = litTable[buf >> TOP_SHIFT];
            if (entry & LITERALS_COUNT_MASK) {
                count = (entry >> LITERALS_COUNT_SHIFT) & 3;
                CmpStoreWord(op, entry >> 8);
                op += count;
                tokens -= count;
                if (DELTA)
                    r.cursor += count;
                consume(entry & LITERALS_SHIFT_MASK);
                refill();
                continue;
            }
            // A match right after the literals: its entry is at hand (the
            // refill adds bits only below the index); the margins cover the
            // literals already taken.
            refill();
        }
        --tokens;

        u32 symbol = 256;
        u32 length;
        // At least 32 bits here: enough for a resolved length (16 bits at most)
        // and the distance code's index after it.
        if (entry & ENTRY_RESOLVED) {
            length = c.minWindow + ResolvedValue(buf, entry);
            consume(CHuffDecoder::EntryLength(entry));
        } else {
            if (entry & CHuffDecoder::ENTRY_LONG)
                entry = c.litLen->LookupLong((u32)(buf >> 32));
            symbol = CHuffDecoder::EntrySymbol(entry);
            consume(CHuffDecoder::EntryLength(entry));
            refill();
            if (symbol < 256) {  // a literal with a long code
                *op++ = (u8)symbol;
                if (DELTA)
                    ++r.cursor;
                continue;
            }
            if (symbol >= alphabet)
                CMP_CORRUPT();
            const u32 code = symbol - (symbol < CMP_LITLEN_SYMBOLS ? 256 : CMP_LITLEN_SYMBOLS);
            const u32 extra = s_extraBitsLength[code];
            const u32 minimum = symbol < CMP_LITLEN_SYMBOLS ? c.minWindow : c.minDelta;
            length = minimum + s_lengthBase[code] + peek(extra);
            consume(extra);
            refill();
        }
        if (!DELTA || symbol < CMP_LITLEN_SYMBOLS) {
            entry = distTable[buf >> TOP_SHIFT];
            refill();  // a resolved distance takes up to 24 bits
            u32 dist;
            if (entry & ENTRY_RESOLVED) {
                dist = ResolvedValue(buf, entry) + 1;
                consume(CHuffDecoder::EntryLength(entry));
            } else {
                if (entry & CHuffDecoder::ENTRY_LONG)
                    entry = c.distance->LookupLong((u32)(buf >> 32));
                const u32 d = CHuffDecoder::EntrySymbol(entry);
                consume(CHuffDecoder::EntryLength(entry));
                refill();
                if (d >= CMP_DIST_SYMBOLS_USED)
                    CMP_CORRUPT();
                const u32 dextra = s_extraBitsDistance[d];
                dist = s_cmpTables.distBase[d] + peek(dextra) + 1;
                consume(dextra);
            }
            refill();
            if (dist > (u32)(op - c.output))
                CMP_CORRUPT();
            CopyWindowMatch<true>(op, dist, length, c.outEnd);
            op += length;
            if (DELTA)
                r.cursor += length;
        } else {
            refill();
            entry = c.delta->Lookup((u32)(buf >> 32));
            const u32 g = CHuffDecoder::EntrySymbol(entry);
            consume(CHuffDecoder::EntryLength(entry));
            refill();
            if (g >= CMP_DELTA_SYMBOLS)
                CMP_CORRUPT();
            const u32 gextra = s_extraBitsDistanceDelta[g];
            const u32 magnitude = s_cmpTables.distBase[g >> 1] + peek(gextra);
            consume(gextra);
            refill();
            const u32 from = (g & 1) ? r.cursor - magnitude : r.cursor + magnitude;
            if ((u64)from + length > c.oldSourceBytes)
                CMP_CORRUPT();
            std::memcpy(op, c.oldSource + from, length);
            op += length;
            if ((u32)(from - r.previous) > c.deltaNear && (u32)(r.previous - from) > c.deltaNear)
                r.cursor += length;
            else
                r.cursor = from + length;
            r.previous = from;
        }
    }
#undef CMP_CORRUPT
    r.buf = buf;
    r.bits = bits;
    r.cur = cur;
    r.op = op;
    *regs = r;
    *tokenCount = tokens;
    return !corrupt;
}

template <bool DELTA>
bool CmpDictDecodeState::Decode(CmpBitReader* reader, u8* output, u32 outputBytes, const u8* oldSource,
                                u32 oldSourceBytes) {
    std::unique_ptr<DecodeTables> tables(new DecodeTables);
    Context c;
    c.litLen = &tables->litLen;
    c.distance = &tables->distance;
    c.delta = &tables->delta;
    c.output = output;
    c.outEnd = output + outputBytes;
    c.end = reader->m_end;
    c.oldSource = oldSource;
    c.oldSourceBytes = oldSourceBytes;
    c.minWindow = reader->Read(4) + 1;
    c.minDelta = DELTA ? reader->Read(4) + 1 : 0;
    c.deltaNear = 255 + c.minDelta;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    c.avx2 = avx2 && s_vectorBytes.load(std::memory_order_relaxed) >= 32;

    const u8* const opFastStop =
        outputBytes > FAST_OUTPUT_MARGIN ? c.outEnd - FAST_OUTPUT_MARGIN : output;
    const u8* const curFastStop =
        (std::size_t)(c.end - reader->m_cur) > FAST_INPUT_MARGIN ? c.end - FAST_INPUT_MARGIN : nullptr;

    static const bool bmi2 = __builtin_cpu_supports("bmi2");
    Regs r = {0, 0, nullptr, 0, output, 0, 0};
    while (r.op < c.outEnd) {
        // A malformed section leaves a cleared table; the bounds checks and
        // the end-of-input check catch what follows from it.
        tables->litLen.Read(reader, &s_resolveLengths);
        tables->distance.Read(reader, &s_resolveDistances);
        if (DELTA)
            tables->delta.Read(reader);
        BuildFastTables(tables.get());
        u32 tokens = (reader->Read(4) + 1) * CMP_BLOCK_TOKENS;
        if (reader->Overrun())
            return false;

        r.buf = reader->m_buf;
        r.bits = reader->m_bits;
        r.cur = reader->m_cur;
        r.phantom = reader->m_phantomBits;
        bool ok = true;
        if (curFastStop && r.cur <= curFastStop && r.op < opFastStop)
            ok = (bmi2 ? FastTokensBmi2<DELTA> : FastTokensPlain<DELTA>)(&r, c, *tables, &tokens, opFastStop,
                                                                         curFastStop);
        if (ok)
            ok = Tokens<DELTA, true>(&r, c, &tokens, c.outEnd, nullptr);
        reader->m_buf = r.buf;
        reader->m_bits = r.bits;
        reader->m_cur = r.cur;
        reader->m_phantomBits = r.phantom;
        if (!ok)
            return false;
    }
    // Well-formed data never needs bits past its end: reading them means
    // the data was cut short.
    return !reader->Overrun();
}

u32 CmpDecodeSetVectorBytes(u32 bytes) {
    return s_vectorBytes.exchange(bytes);
}

bool CmpDictDecode(CmpBitReader* reader, u8* output, u32 outputBytes) {
    return CmpDictDecodeState::Decode<false>(reader, output, outputBytes, nullptr, 0);
}

bool CmpDictDecodeDelta(CmpBitReader* reader, u8* output, u32 outputBytes, const u8* oldSource,
                        u32 oldSourceBytes) {
    return CmpDictDecodeState::Decode<true>(reader, output, outputBytes, oldSource, oldSourceBytes);
}

bool CmpDecompress(void* output, u32 outputBytes, const void* compressed, u32 compressedBytes,
                   const void* oldSource, u32 oldSourceBytes) {
    ASSERTMSG(oldSource || !oldSourceBytes, "oldSourceData || !oldSourceBytes");
    // Both sizes come from stored records: a compressed size above the output
    // size is bad data, not a bad call.
    bool ok = false;
    if (compressedBytes <= outputBytes) {
        ASSERT(!CmpOverlaps(output, outputBytes, compressed, compressedBytes));
        ASSERT(!CmpOverlaps(output, outputBytes, oldSource, oldSourceBytes));
        if (compressedBytes == outputBytes) {
            if (outputBytes)
                std::memcpy(output, compressed, outputBytes);
            return true;
        }
        CmpBitReader reader(compressed, compressedBytes);
        switch (reader.Read(4)) {
            case CMP_METHOD_WINDOW:
                ok = CmpDictDecode(&reader, (u8*)output, outputBytes);
                break;
            case CMP_METHOD_DELTA:
                ok = CmpDictDecodeDelta(&reader, (u8*)output, outputBytes, (const u8*)oldSource,
                                        oldSourceBytes);
                break;
            default:
                break;
        }
    }
    if (!ok)
        LogMsg(LOG_ERROR, u"CmpDecompress(): corrupt data");
    return ok;
}
