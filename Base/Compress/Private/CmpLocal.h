// Tables and steps shared by the compressor and the decompressor.
#pragma once

#include <cstdint>

#include "Base/Compress/Compress.h"

// The streams' 32-bit words are little-endian.
inline u32 CmpLoadWord(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}
inline void CmpStoreWord(u8* p, u32 word) {
    p[0] = (u8)word;
    p[1] = (u8)(word >> 8);
    p[2] = (u8)(word >> 16);
    p[3] = (u8)(word >> 24);
}

inline bool CmpOverlaps(const void* a, u32 aBytes, const void* b, u32 bBytes) {
    const auto x = (std::uintptr_t)a, y = (std::uintptr_t)b;
    return aBytes && bBytes && x < y + bBytes && y < x + aBytes;
}

constexpr u32 CMP_METHOD_WINDOW = 0;
constexpr u32 CMP_METHOD_DELTA = 1;

constexpr u32 CMP_LENGTH_CODES = 29;
constexpr u32 CMP_LITLEN_SYMBOLS = 256 + CMP_LENGTH_CODES;                      // 285
constexpr u32 CMP_LITLEN_SYMBOLS_DELTA = CMP_LITLEN_SYMBOLS + CMP_LENGTH_CODES;  // 314
constexpr u32 CMP_DIST_SYMBOLS = 32;
constexpr u32 CMP_DIST_SYMBOLS_USED = 30;  // codes 30 and 31 are never valid
constexpr u32 CMP_DELTA_SYMBOLS = 124;

constexpr u32 CMP_WINDOW_SIZE = 32768;
constexpr u32 CMP_MATCH_MIN_WINDOW = 3;
constexpr u32 CMP_MATCH_MIN_DELTA = 6;
constexpr u32 CMP_MATCH_MAX_WINDOW = CMP_MATCH_MIN_WINDOW + 255;  // 258
constexpr u32 CMP_MATCH_MAX_DELTA = CMP_MATCH_MIN_DELTA + 255;    // 261

constexpr u32 CMP_BLOCK_TOKENS = 4096;      // a block holds a multiple of this many tokens
constexpr u32 CMP_BLOCK_TOKENS_MAX = 65536;

// Length codes: match length = minimum + s_lengthBase[c] + extra bits.
inline constexpr u8 s_lengthBase[CMP_LENGTH_CODES] = {
    0,  1,  2,  3,  4,  5,  6,   7,   8,   10,  12,  14,  16,  20, 24,
    28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 255};
inline constexpr u8 s_extraBitsLength[CMP_LENGTH_CODES] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Distance codes 0..61 (0-based distances; window matches use 0..29, delta
// magnitudes d = g >> 1 of delta symbol g).
constexpr u32 CMP_DIST_CODES = 62;
constexpr u32 CmpDistanceBase(u32 d) {
    return d < 4 ? d : (2u + (d & 1)) << ((d >> 1) - 1);
}
constexpr u32 CmpDistanceExtra(u32 d) {
    return d < 4 ? 0 : (d >> 1) - 1;
}

struct CmpTables {
    u32 lengthBase[CMP_LENGTH_CODES];
    u32 distBase[CMP_DIST_CODES];
    u8 extraBitsDistance[CMP_DIST_CODES];
    u8 extraBitsDistanceDelta[CMP_DELTA_SYMBOLS];
    u8 codeLength[256];  // (length - minimum) -> length code
};

constexpr CmpTables CmpMakeTables() {
    CmpTables t{};
    for (u32 c = 0; c < CMP_LENGTH_CODES; ++c)
        t.lengthBase[c] = s_lengthBase[c];
    for (u32 d = 0; d < CMP_DIST_CODES; ++d) {
        t.distBase[d] = CmpDistanceBase(d);
        t.extraBitsDistance[d] = (u8)CmpDistanceExtra(d);
    }
    for (u32 g = 0; g < CMP_DELTA_SYMBOLS; ++g)
        t.extraBitsDistanceDelta[g] = (u8)CmpDistanceExtra(g >> 1);
    for (u32 c = 0; c + 1 < CMP_LENGTH_CODES; ++c) {
        for (u32 v = s_lengthBase[c]; v < s_lengthBase[c] + (1u << s_extraBitsLength[c]) && v < 256; ++v)
            t.codeLength[v] = (u8)c;
    }
    t.codeLength[255] = CMP_LENGTH_CODES - 1;
    return t;
}
inline constexpr CmpTables s_cmpTables = CmpMakeTables();
inline constexpr auto& s_extraBitsDistance = s_cmpTables.extraBitsDistance;
inline constexpr auto& s_extraBitsDistanceDelta = s_cmpTables.extraBitsDistanceDelta;
inline constexpr auto& s_codeLength = s_cmpTables.codeLength;

// The distance code of a 0-based distance or delta magnitude (< 2^31).
inline u32 CmpDistanceCode(u32 value) {
    if (value < 4)
        return value;
    u32 top = 31 - (u32)__builtin_clz(value);
    return 2 * top + ((value >> (top - 1)) & 1);
}

// The fixed code of the code-length pairs (L + 32 * r): lengths by r and L.
inline constexpr u8 s_pairLengths[256] = {
    4,  10, 10, 7,  6,  6,  5,  4,  3,  3,  3,  4,  4,  7,  11, 15, 15, 15, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    6,  16, 13, 9,  8,  7,  7,  7,  6,  5,  5,  6,  6,  10, 13, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    6,  16, 16, 10, 10, 10, 9,  8,  7,  7,  6,  8,  8,  11, 14, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    9,  16, 16, 9,  11, 10, 10, 9,  9,  8,  8,  11, 11, 14, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    10, 16, 16, 12, 11, 11, 12, 10, 9,  9,  10, 11, 13, 15, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    9,  16, 16, 16, 11, 11, 12, 12, 10, 10, 11, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    10, 16, 16, 16, 13, 16, 14, 12, 11, 10, 12, 16, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
    5,  16, 16, 16, 13, 11, 13, 12, 9,  10, 15, 16, 14, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  //
};

// The pairs' code values, by the canonical rule.
struct CmpPairCodes {
    u16 value[256];
};
constexpr CmpPairCodes CmpMakePairCodes() {
    CmpPairCodes t{};
    i32 code = 1;
    for (u32 len = 1; len <= 16; ++len) {
        for (u32 s = 0; s < 256; ++s) {
            if (s_pairLengths[s] == len)
                t.value[s] = (u16)code--;
        }
        code = code * 2 + 1;
    }
    return t;
}
inline constexpr CmpPairCodes s_pairCodes = CmpMakePairCodes();

// The decoder of the pairs, built on first use.
const CHuffDecoder& HuffPairDecoder();

// Encoder steps (exposed for tests of the code construction).
// Orders the symbols by frequency, highest first, ties by lower symbol;
// symbols of frequency 0 are dropped. Returns how many remain.
u32 HuffSortByFrequency(u32 count, const u32* frequencies, u16* order);
// From the sorted nonzero frequencies (highest first), the number of codes of
// each length 0..31. Fewer than 2 symbols: none (the one symbol gets length 0).
void HuffComputeLengths(u32 count, const u32* sortedFrequencies, u32 groupCount[HUFF_MAX_BITS + 1]);
// The code-length section: the count, then runs of lengths from the last symbol down.
void HuffWriteLengths(CmpBitWriter* writer, u32 count, const u8* lengths);

// Decoders of the stream after the method nibble; false on corrupt data.
bool CmpDictDecode(CmpBitReader* reader, u8* output, u32 outputBytes);
bool CmpDictDecodeDelta(CmpBitReader* reader, u8* output, u32 outputBytes, const u8* oldSource,
                        u32 oldSourceBytes);
// The widest vectors that runs of 8-bit literals may decode with: 32 bytes
// (the default, where the processor has them), 16, or 0 for none. Tests set
// it to cover each path; the previous setting is returned.
u32 CmpDecodeSetVectorBytes(u32 bytes);
