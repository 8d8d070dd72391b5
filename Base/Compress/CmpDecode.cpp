// Decompression: stored items, the window method and the delta method.
#include <cstring>
#include <memory>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "CmpLocal.h"

namespace {

inline u32 LoadWord(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

bool Overlaps(const void* a, u32 aBytes, const void* b, u32 bBytes) {
    const auto x = (std::uintptr_t)a, y = (std::uintptr_t)b;
    return aBytes && bBytes && x < y + bBytes && y < x + aBytes;
}

// Copies a window match; dist is D + 1 (>= 1, at most the bytes produced).
// Wide copies may write up to 15 bytes past the match, but only when the
// output has room for them; those bytes are rewritten by later tokens.
template <bool ROOM>
[[gnu::always_inline]] inline void CopyWindowMatch(u8* op, u32 dist, u32 length, const u8* outEnd) {
    const u8* src = op - dist;
    const std::size_t room = ROOM ? 0 : (std::size_t)(outEnd - op);
    if (dist >= 16 && (ROOM || room >= (std::size_t)length + 16)) {
        u8* dst = op;
        u8* const stop = op + length;
        do {
            std::memcpy(dst, src, 16);
            dst += 16;
            src += 16;
        } while (dst < stop);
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
};

// The fast loop runs while the output has room for any token with its wide
// copies and the input has whole words for any token: no end checks there.
constexpr std::size_t FAST_OUTPUT_MARGIN = 2 + 16 + 255 + 16 + 16;
constexpr std::size_t FAST_INPUT_MARGIN = 6 * 4;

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
    };

    // Keeps more than 32 bits in the window: a peek of 32 bits stays within
    // it, and so do three codes of the first-level table.
    template <bool SAFE>
    [[gnu::always_inline]] static void Refill(Regs& r, const u8* end) {
        if (r.bits > 32)
            return;
        u32 word = 0;
        if (!SAFE || r.cur < end) {
            word = LoadWord(r.cur);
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

    // Table entries whose code and extra bits fit in the first-level index
    // carry the finished value (match length less the minimum, or window
    // distance), so that the token needs no second step.
    static constexpr u32 ENTRY_RESOLVED = 1u << 30;
    static void ResolveExtraBits(CHuffDecoder* decoder, bool lengths);

    template <bool DELTA, bool SAFE>
    static bool Tokens(Regs* regs, const Context& context, u32* tokenCount, const u8* opStop,
                       const u8* curStop);

    template <bool DELTA>
    static bool Decode(CmpBitReader* reader, u8* output, u32 outputBytes, const u8* oldSource,
                       u32 oldSourceBytes);
};

void CmpDictDecodeState::ResolveExtraBits(CHuffDecoder* decoder, bool lengths) {
    constexpr u32 TB = CHuffDecoder::TABLE_BITS;
    for (u32 i = 0; i < (1u << TB); ++i) {
        const u32 entry = decoder->m_table[i];
        if (entry & CHuffDecoder::ENTRY_LONG)
            continue;
        const u32 symbol = CHuffDecoder::EntrySymbol(entry);
        const u32 length = CHuffDecoder::EntryLength(entry);
        u32 extra, base;
        if (lengths) {
            if (symbol < 256 || symbol >= CMP_LITLEN_SYMBOLS)
                continue;
            extra = s_extraBitsLength[symbol - 256];
            base = s_lengthBase[symbol - 256];
        } else {
            if (symbol >= CMP_DIST_SYMBOLS_USED)
                continue;
            extra = s_extraBitsDistance[symbol];
            base = s_cmpTables.distBase[symbol];
        }
        if (length + extra > TB)
            continue;
        const u32 value = base + ((i >> (TB - length - extra)) & ((1u << extra) - 1));
        decoder->m_table[i] = ENTRY_RESOLVED | CHuffDecoder::Entry(value, length + extra);
    }
}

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
            length = c.minWindow + CHuffDecoder::EntrySymbol(entry);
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
                dist = CHuffDecoder::EntrySymbol(entry) + 1;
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

    const u8* const opFastStop =
        outputBytes > FAST_OUTPUT_MARGIN ? c.outEnd - FAST_OUTPUT_MARGIN : output;
    const u8* const curFastStop =
        (std::size_t)(c.end - reader->m_cur) > FAST_INPUT_MARGIN ? c.end - FAST_INPUT_MARGIN : nullptr;

    Regs r = {0, 0, nullptr, 0, output, 0, 0};
    while (r.op < c.outEnd) {
        // A malformed section leaves a cleared table; the bounds checks and
        // the end-of-input check catch what follows from it.
        tables->litLen.Read(reader);
        tables->distance.Read(reader);
        if (DELTA)
            tables->delta.Read(reader);
        ResolveExtraBits(&tables->litLen, true);
        ResolveExtraBits(&tables->distance, false);
        u32 tokens = (reader->Read(4) + 1) * CMP_BLOCK_TOKENS;
        if (reader->Overrun())
            return false;

        r.buf = reader->m_buf;
        r.bits = reader->m_bits;
        r.cur = reader->m_cur;
        r.phantom = reader->m_phantomBits;
        bool ok = true;
        if (curFastStop && r.cur <= curFastStop && r.op < opFastStop)
            ok = Tokens<DELTA, false>(&r, c, &tokens, opFastStop, curFastStop);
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
        ASSERT(!Overlaps(output, outputBytes, compressed, compressedBytes));
        ASSERT(!Overlaps(output, outputBytes, oldSource, oldSourceBytes));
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
