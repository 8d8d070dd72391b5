// Dictionary compression: lazy-matching LZ77 with hash chains over the data
// (and over an old copy for the delta method), Huffman-coded in blocks.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHash.h"
#include "CmpLocal.h"

namespace {

constexpr u32 NONE = 0xffffffff;
constexpr u32 WINDOW_HASH_SIZE = 32768;
constexpr u32 WINDOW_HASH_MASK = WINDOW_HASH_SIZE - 1;
constexpr u32 OLD_HASH_SIZE = 262144;
constexpr u32 OLD_HASH_MASK = OLD_HASH_SIZE - 1;
constexpr u32 WINDOW_LINK_FAR = 0xffff;
constexpr u32 DELTA_NEAR = 255 + CMP_MATCH_MIN_DELTA;  // 261

// Bytes equal at the start of a and b, up to max.
inline u32 MatchLength(const u8* a, const u8* b, u32 max) {
    u32 n = 0;
    while (n + 8 <= max) {
        u64 x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)
            return n + (u32)__builtin_ctzll(x ^ y) / 8;  // little-endian loads
        n += 8;
    }
    while (n < max && a[n] == b[n])
        ++n;
    return n;
}

inline u32 Load16(const u8* p) {
    u16 value;
    std::memcpy(&value, p, 2);
    return value;
}

inline u32 Hash3(const u8* p) {
    return (g_hashTable[p[0]] + g_hashTable[p[1]] + g_hashTable[p[2]]) & WINDOW_HASH_MASK;
}

inline u32 Hash6(const u8* p) {
    return (g_hashTable[p[0]] + g_hashTable[p[1]] + g_hashTable[p[2]] + g_hashTable[p[3]] +
            g_hashTable[p[4]] + g_hashTable[p[5]]) &
           OLD_HASH_MASK;
}

}  // namespace

struct CmpDictEncoder {
    const u8* source;
    u32 sourceBytes;
    const u8* oldSource;
    u32 oldSourceBytes;
    bool delta;
    CmpBitWriter* writer;

    u32* windowHead;  // headMask + 1, by hash & headMask
    u16* windowLink;  // by position mod the window: the distance back to the previous position of the chain
    u32 headMask;     // below WINDOW_HASH_MASK, chains mix hashes and are filtered
    u32* oldHead;     // OLD_HASH_SIZE
    u32* oldLink;     // oldSourceBytes

    u16* tokens;  // CMP_BLOCK_TOKENS_MAX each
    u16* windowDistances;
    i32* deltaOffsets;
    u32 tokenCount;
    u32 windowCount;
    u32 deltaCount;
    u32 matchCount;
    u32 matchCountChecked;  // matchCount at the previous multiple of 4096 tokens

    u32 m_litLenFreq[CMP_LITLEN_SYMBOLS_DELTA];
    u32 m_distWindowFreq[CMP_DIST_SYMBOLS];
    u32 m_distDeltaFreq[CMP_DELTA_SYMBOLS];
    CHuffEncoder litLenCode;
    CHuffEncoder windowCode;
    CHuffEncoder deltaCode;
};

namespace {

void ResetBlock(CmpDictEncoder* enc) {
    enc->tokenCount = enc->windowCount = enc->deltaCount = 0;
    enc->matchCount = enc->matchCountChecked = 0;
    std::memset(enc->m_litLenFreq, 0, sizeof(enc->m_litLenFreq));
    std::memset(enc->m_distWindowFreq, 0, sizeof(enc->m_distWindowFreq));
    std::memset(enc->m_distDeltaFreq, 0, sizeof(enc->m_distDeltaFreq));
}

}  // namespace

static void CmpDictWriteTokens(CmpDictEncoder* enc) {
    CmpBitWriter* writer = enc->writer;
    u32 window = 0, delta = 0;
    for (u32 i = 0; i < enc->tokenCount; ++i) {
        const u32 token = enc->tokens[i];
        if (token < 0x100) {
            enc->litLenCode.WriteSymbol(writer, token);
        } else if (token < 0x200) {
            const u32 lengthValue = token - 0x100;
            const u32 code = s_codeLength[lengthValue];
            enc->litLenCode.WriteSymbol(writer, 256 + code);
            writer->Write(lengthValue & ((1u << s_extraBitsLength[code]) - 1), s_extraBitsLength[code]);
            const u32 distance = enc->windowDistances[window++];
            const u32 d = CmpDistanceCode(distance);
            enc->windowCode.WriteSymbol(writer, d);
            writer->Write(distance & ((1u << s_extraBitsDistance[d]) - 1), s_extraBitsDistance[d]);
        } else {
            const u32 lengthValue = token - 0x200;
            const u32 code = s_codeLength[lengthValue];
            enc->litLenCode.WriteSymbol(writer, CMP_LITLEN_SYMBOLS + code);
            writer->Write(lengthValue & ((1u << s_extraBitsLength[code]) - 1), s_extraBitsLength[code]);
            const i32 offset = enc->deltaOffsets[delta++];
            const u32 magnitude = offset < 0 ? (u32)-(i64)offset : (u32)offset;
            const u32 g = 2 * CmpDistanceCode(magnitude) + (offset <= 0 ? 1 : 0);
            enc->deltaCode.WriteSymbol(writer, g);
            const u32 extra = s_extraBitsDistanceDelta[g];
            writer->Write(magnitude & ((1u << extra) - 1), extra);
        }
    }
}

static void CmpDictWriteBlockSize(CmpDictEncoder* enc) {
    const u32 totalCode = (enc->tokenCount + CMP_BLOCK_TOKENS - 1) / CMP_BLOCK_TOKENS - 1;
    ASSERTMSG(totalCode < 0x10, "totalCode < 0x10");
    enc->writer->Write(totalCode, 4);
}

void CmpDictWriteBlock(CmpDictEncoder* enc) {
    if (!enc->tokenCount)
        return;
    enc->litLenCode.Build(CMP_LITLEN_SYMBOLS, enc->m_litLenFreq, enc->writer);
    enc->windowCode.Build(CMP_DIST_SYMBOLS, enc->m_distWindowFreq, enc->writer);
    CmpDictWriteBlockSize(enc);
    CmpDictWriteTokens(enc);
    ResetBlock(enc);
}

void CmpDictWriteBlockDelta(CmpDictEncoder* enc) {
    if (!enc->tokenCount)
        return;
    enc->litLenCode.Build(CMP_LITLEN_SYMBOLS_DELTA, enc->m_litLenFreq, enc->writer);
    enc->windowCode.Build(CMP_DIST_SYMBOLS, enc->m_distWindowFreq, enc->writer);
    enc->deltaCode.Build(CMP_DELTA_SYMBOLS, enc->m_distDeltaFreq, enc->writer);
    CmpDictWriteBlockSize(enc);
    CmpDictWriteTokens(enc);
    ResetBlock(enc);
}

namespace {

// Closes the block at a multiple of 4096 tokens when it is full or when
// matches have become frequent enough that a fresh code pays.
void AddToken(CmpDictEncoder* enc) {
    if (++enc->tokenCount % CMP_BLOCK_TOKENS)
        return;
    if (enc->tokenCount == CMP_BLOCK_TOKENS_MAX ||
        2 * (i64)enc->matchCount - (i64)enc->matchCountChecked > 5119) {
        if (enc->delta)
            CmpDictWriteBlockDelta(enc);
        else
            CmpDictWriteBlock(enc);
    } else {
        enc->matchCountChecked = enc->matchCount;
    }
}

void EmitLiteral(CmpDictEncoder* enc, u8 byte) {
    enc->tokens[enc->tokenCount] = byte;
    ++enc->m_litLenFreq[byte];
    AddToken(enc);
}

void EmitWindowMatch(CmpDictEncoder* enc, u32 length, u32 distance) {
    const u32 lengthValue = length - CMP_MATCH_MIN_WINDOW;
    enc->tokens[enc->tokenCount] = (u16)(0x100 + lengthValue);
    enc->windowDistances[enc->windowCount++] = (u16)distance;
    ++enc->m_litLenFreq[256 + s_codeLength[lengthValue]];
    ++enc->m_distWindowFreq[CmpDistanceCode(distance)];
    ++enc->matchCount;
    AddToken(enc);
}

void EmitDeltaMatch(CmpDictEncoder* enc, u32 length, i64 offset) {
    ASSERT(offset > -(i64)0x80000000 && offset < (i64)0x80000000);
    const u32 lengthValue = length - CMP_MATCH_MIN_DELTA;
    enc->tokens[enc->tokenCount] = (u16)(0x200 + lengthValue);
    enc->deltaOffsets[enc->deltaCount++] = (i32)offset;
    ++enc->m_litLenFreq[CMP_LITLEN_SYMBOLS + s_codeLength[lengthValue]];
    const u32 magnitude = (u32)(offset < 0 ? -offset : offset);
    ++enc->m_distDeltaFreq[2 * CmpDistanceCode(magnitude) + (offset <= 0 ? 1 : 0)];
    ++enc->matchCount;
    AddToken(enc);
}

inline void InsertWindowHashed(CmpDictEncoder* enc, u32 pos, u32 hash) {
    u32& head = enc->windowHead[hash & enc->headMask];
    // Half-size links keep the chains in a nearer cache. A distance of the
    // window or more (or no previous position) ends the walk either way.
    const u32 back = pos - head;  // head NONE: pos + 1, which leads back to NONE
    enc->windowLink[pos & WINDOW_HASH_MASK] = (u16)(back < WINDOW_HASH_SIZE ? back : WINDOW_LINK_FAR);
    head = pos;
}

// Inserts the positions from begin up to end: the hash rolls along, as a sum
// of table values it only needs the byte that leaves and the one that enters.
void InsertWindowRun(CmpDictEncoder* enc, u32 begin, u32 end) {
    const u8* source = enc->source;
    if (end > enc->sourceBytes - 2)
        end = enc->sourceBytes - 2;  // positions without three bytes
    if (begin >= end)
        return;
    u32 sum = g_hashTable[source[begin]] + g_hashTable[source[begin + 1]] + g_hashTable[source[begin + 2]];
    for (u32 p = begin;;) {
        InsertWindowHashed(enc, p, sum & WINDOW_HASH_MASK);
        if (++p == end)
            break;
        sum += g_hashTable[source[p + 2]] - g_hashTable[source[p - 1]];
    }
}

// The longest match (>= 6 bytes) in the old copy for the data at pos.
u32 FindOldMatch(const CmpDictEncoder* enc, u32 pos, u32* oldPos) {
    const u8* source = enc->source;
    const u8* old = enc->oldSource;
    const u32 sourceBytes = enc->sourceBytes;
    const u32 oldBytes = enc->oldSourceBytes;
    u32 best = CMP_MATCH_MIN_DELTA - 1;
    if (pos + best >= sourceBytes)
        return 0;
    u32 candidate = enc->oldHead[Hash6(source + pos)];
    for (u32 k = 1; candidate != NONE; ++k, candidate = enc->oldLink[candidate]) {
        if (k % 64 == 0 && (best >= 13 || k == 256))
            break;
        if (pos + best >= sourceBytes)
            break;
        if (candidate + best < oldBytes && candidate + best < sourceBytes &&
            old[candidate + best] == source[pos + best] && !std::memcmp(old + candidate, source + pos, 6)) {
            u32 max = CMP_MATCH_MAX_DELTA;
            if (max > oldBytes - candidate)
                max = oldBytes - candidate;
            if (max > sourceBytes - pos)
                max = sourceBytes - pos;
            const u32 length = MatchLength(old + candidate, source + pos, max);
            if (length > best) {
                best = length;
                *oldPos = candidate;
                if (length == CMP_MATCH_MAX_DELTA)
                    break;
            }
        }
    }
    return best >= CMP_MATCH_MIN_DELTA ? best : 0;
}

}  // namespace

namespace {

// The chain of hash at pos, as if each hash had its own chain: with a smaller
// head table (MIXED) the positions of other hashes are skipped uncounted.
template <bool MIXED>
u32 FindMatchHashed(const CmpDictEncoder* enc, u32 pos, u32 hash, u32* distance) {
    const u8* source = enc->source;
    const u32 sourceBytes = enc->sourceBytes;
    const u16* link = enc->windowLink;
    const u8* const here = source + pos;
    u32 best = CMP_MATCH_MIN_WINDOW - 1;
    if (pos + best >= sourceBytes)
        return 0;
    u32 max = sourceBytes - pos;
    if (max > CMP_MATCH_MAX_WINDOW)
        max = CMP_MATCH_MAX_WINDOW;
    u32 end = Load16(here + best - 1);  // the two bytes that end a longer match
    u32 candidate = enc->windowHead[hash & enc->headMask];
    // A far link wraps below 0 or lands more than a window back: both stop.
    for (u32 k = 0; candidate != NONE; candidate -= link[candidate & WINDOW_HASH_MASK]) {
        if (pos - candidate >= WINDOW_HASH_SIZE)
            break;
        const u8* const there = source + candidate;
        if (MIXED && Hash3(there) != hash)
            continue;
        if (k % 64 == 63 && (best > 9 || k == 255))
            break;
        ++k;
        // Only a candidate longer than the best can change the result, so the
        // two bytes that end such a match are compared first.
        if (Load16(there + best - 1) == end && there[0] == here[0] && there[1] == here[1] &&
            there[2] == here[2]) {
            const u32 length = MatchLength(there, here, max);
            if (length > best) {
                best = length;
                *distance = pos - candidate - 1;
                if (length == max)  // nothing longer can follow
                    break;
                end = Load16(here + best - 1);
            }
        }
    }
    return best >= CMP_MATCH_MIN_WINDOW ? best : 0;
}

}  // namespace

// The longest window match (>= 3 bytes) at pos, whose window hash is given;
// distance is 0-based.
u32 CmpDictFindMatch(const CmpDictEncoder* enc, u32 pos, u32 hash, u32* distance) {
    return enc->headMask == WINDOW_HASH_MASK ? FindMatchHashed<false>(enc, pos, hash, distance)
                                             : FindMatchHashed<true>(enc, pos, hash, distance);
}

namespace {

struct PendingMatch {
    u32 length;  // 0: none
    bool delta;
    u32 distance;     // window match
    u32 oldPos;       // delta match
    i64 offset;       // delta match: oldPos - cursor at its start
    u32 cursorAfter;  // the old-copy cursor once the match is emitted
};

template <bool DELTA>
void EncodeLoop(CmpDictEncoder* enc) {
    const u8* source = enc->source;
    const u32 sourceBytes = enc->sourceBytes;
    u32 cursor = 0;    // old-copy cursor at pos
    u32 previous = 0;  // old position of the last delta match
    PendingMatch pending{};

    // Once a word has been dropped the data will be stored: stop early.
    for (u32 pos = 0; pos < sourceBytes && !enc->writer->Overflowed();) {
        u32 distance = 0, oldPos = 0;
        const bool hashed = pos + CMP_MATCH_MIN_WINDOW <= sourceBytes;
        const u32 hash = hashed ? Hash3(source + pos) : 0;
        u32 length = hashed ? CmpDictFindMatch(enc, pos, hash, &distance) : 0;
        bool isDelta = false;
        if (DELTA) {
            const u32 oldLength = FindOldMatch(enc, pos, &oldPos);
            if (oldLength > length) {
                length = oldLength;
                isDelta = true;
            }
        }

        if (pending.length && length <= pending.length) {
            if (pending.delta) {
                EmitDeltaMatch(enc, pending.length, pending.offset);
                previous = pending.oldPos;
            } else {
                EmitWindowMatch(enc, pending.length, pending.distance);
            }
            cursor = pending.cursorAfter;
            const u32 start = pos - 1;
            InsertWindowRun(enc, pos, start + pending.length);
            pos = start + pending.length;
            pending.length = 0;
            continue;
        }

        if (pending.length)
            EmitLiteral(enc, source[pos - 1]);  // the first byte of the match given up
        if (!length) {
            EmitLiteral(enc, source[pos]);
        } else {
            pending.length = length;
            pending.delta = isDelta;
            pending.distance = distance;
            pending.oldPos = oldPos;
            pending.cursorAfter = cursor + length;
            if (isDelta) {
                pending.offset = (i64)oldPos - (i64)cursor;
                const i64 gap = (i64)oldPos - (i64)previous;
                if (gap <= DELTA_NEAR && gap >= -(i64)DELTA_NEAR)
                    pending.cursorAfter = oldPos + length;
            }
        }
        if (DELTA)
            ++cursor;
        if (hashed)
            InsertWindowHashed(enc, pos, hash);
        ++pos;
    }
}

}  // namespace

void CmpDictEncode(CmpDictEncoder* enc) {
    enc->writer->Write(CMP_MATCH_MIN_WINDOW - 1, 4);
    EncodeLoop<false>(enc);
    CmpDictWriteBlock(enc);
}

void CmpDictEncodeDelta(CmpDictEncoder* enc) {
    enc->writer->Write(CMP_MATCH_MIN_WINDOW - 1, 4);
    enc->writer->Write(CMP_MATCH_MIN_DELTA - 1, 4);
    // Chains run from the highest old position down.
    if (enc->oldSourceBytes >= 7) {
        for (u32 q = 0; q <= enc->oldSourceBytes - 7; ++q) {
            const u32 hash = Hash6(enc->oldSource + q);
            enc->oldLink[q] = enc->oldHead[hash];
            enc->oldHead[hash] = q;
        }
    }
    EncodeLoop<true>(enc);
    CmpDictWriteBlockDelta(enc);
}

void CmpCompress(const void* source, u32 sourceBytes, void* output, u32* outputBytes, const void* oldSource,
                 u32 oldSourceBytes, u32 flags) {
    ASSERT(!CmpOverlaps(output, sourceBytes, source, sourceBytes));
    ASSERT(!CmpOverlaps(output, sourceBytes, oldSource, oldSourceBytes));
    ASSERT(!flags);

    // The smallest stream is one word, which cannot save 4 bytes below 8.
    if (sourceBytes < 8) {
        if (sourceBytes)
            std::memcpy(output, source, sourceBytes);
        *outputBytes = sourceBytes;
        return;
    }

    CmpBitWriter writer(output, sourceBytes);
    const bool delta = oldSource && 2 * (u64)oldSourceBytes >= sourceBytes &&
                       2 * (u64)sourceBytes >= oldSourceBytes;

    // One allocation for the hash chains and the token buffers, sized to the
    // data: small files are common, and clearing a full head table would cost
    // more than compressing them.
    u32 heads = WINDOW_HASH_SIZE;
    if (sourceBytes < WINDOW_HASH_SIZE / 4) {
        heads = 4096;  // at least four heads a position: few other hashes to skip
        while (heads < 4 * sourceBytes)
            heads *= 2;
    }
    const u32 links = sourceBytes < WINDOW_HASH_SIZE ? sourceBytes : WINDOW_HASH_SIZE;
    const u32 maxTokens = sourceBytes < CMP_BLOCK_TOKENS_MAX ? sourceBytes : CMP_BLOCK_TOKENS_MAX;
    const std::size_t windowBytes = ((std::size_t)heads * sizeof(u32) + (std::size_t)links * sizeof(u16) + 7) & ~(std::size_t)7;
    const std::size_t oldBytes = delta ? (OLD_HASH_SIZE + (std::size_t)oldSourceBytes) * sizeof(u32) : 0;
    const std::size_t tokenBytes = (std::size_t)maxTokens * (2 * sizeof(u16) + (delta ? sizeof(i32) : 0));
    u8* memory = (u8*)MEMALLOC(windowBytes + oldBytes + tokenBytes, 0);

    CmpDictEncoder* enc = new CmpDictEncoder;  // ResetBlock and Build set what is read
    enc->source = (const u8*)source;
    enc->sourceBytes = sourceBytes;
    enc->oldSource = (const u8*)oldSource;
    enc->oldSourceBytes = oldSourceBytes;
    enc->delta = delta;
    enc->writer = &writer;
    u8* next = memory;
    enc->windowHead = (u32*)next;
    enc->windowLink = (u16*)(enc->windowHead + heads);
    enc->headMask = heads - 1;
    next += windowBytes;
    std::memset(enc->windowHead, 0xff, heads * sizeof(u32));
    enc->oldHead = enc->oldLink = nullptr;
    if (delta) {
        enc->oldHead = (u32*)next;
        enc->oldLink = enc->oldHead + OLD_HASH_SIZE;
        next += oldBytes;
        std::memset(enc->oldHead, 0xff, OLD_HASH_SIZE * sizeof(u32));
    }
    enc->deltaOffsets = (i32*)next;
    if (delta)
        next += maxTokens * sizeof(i32);
    enc->tokens = (u16*)next;
    enc->windowDistances = enc->tokens + maxTokens;
    ResetBlock(enc);

    if (delta) {
        ASSERTMSG(oldSource, "oldSourceData");
        ASSERTMSG(oldSourceBytes, "oldSourceBytes");
        writer.Write(CMP_METHOD_DELTA, 4);
        CmpDictEncodeDelta(enc);
    } else {
        writer.Write(CMP_METHOD_WINDOW, 4);
        CmpDictEncode(enc);
    }
    writer.Flush();
    delete enc;
    MemFree(memory);

    *outputBytes = writer.BytesWritten();
    ASSERTMSG(*outputBytes <= sourceBytes, "*outputBytes <= sourceBytes");
    if (*outputBytes + 4 > sourceBytes || writer.Overflowed()) {
        std::memcpy(output, source, sourceBytes);
        *outputBytes = sourceBytes;
    }
}
