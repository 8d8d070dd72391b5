// Shared tables and the steps of the layer III decoder, for its own files.
#pragma once

#include <cstring>

#include "Engine/Sound/Mp3/Mp3.h"

// A code book of the standard: code words and lengths indexed x * size + y
// (count1 books: by the packed quadruple), and linbits.
struct Mp3CodeBook {
    const u16* codes;
    const u8* lengths;
    u32 size;
    u32 linbits;
};
constexpr u32 MP3_NUM_CODE_TABLES = 34;  // 0..31 big values, 32 and 33 count1
extern const Mp3CodeBook g_mp3CodeBooks[MP3_NUM_CODE_TABLES];

// A decoding tree: children are node indices (negative: none yet); a leaf
// holds the packed values, else -1.
struct Mp3Node {
    i16 child[2];
    i32 value;
};
constexpr u32 MP3_TREE_NODES = 512;
// Lookup by the next 8 bits: MP3_LOOKUP_LEAF | length << 8 | value for codes
// of at most 8 bits, else the index of a second lookup by the 8 bits after,
// whose entries give the length past the first 8 bits, or the tree node
// reached after 16.
constexpr u16 MP3_LOOKUP_LEAF = 0x8000;

struct Mp3BandTable {
    u16 longBand[23];
    u16 shortBand[14];
};

struct Mp3Tables {
    Mp3Node* trees[MP3_NUM_CODE_TABLES];
    u16 lookup[MP3_NUM_CODE_TABLES][256];
    u16* lookup2[MP3_NUM_CODE_TABLES];  // 256 entries per second lookup
    // For the leaves of `lookup`: the code's length with the sign bits of its
    // nonzero values, which is all a book without linbits reads.
    u8 signedLength[MP3_NUM_CODE_TABLES][256];
    float* pow43;  // x^(4/3), x = 0 .. MP3_POW43_COUNT - 1
    float pow2Quarter[4];  // 2^(i/4)
    float isRatio[7][2];   // MPEG-1 intensity: tan(p pi/12)/(1 + tan), 1/(1 + tan)
    float isLsf[2][32];    // MPEG-2 intensity: powers of 2^(-1/4) and 2^(-1/2)
    float windows[4][36];  // by block type; 2 is unused here
    alignas(16) float synthWindow[512];
    Mp3BandTable bands[9];  // by sampling rate: MPEG-1, MPEG-2, MPEG-2.5
    bool useSse;
};
constexpr u32 MP3_POW43_COUNT = 8208;
extern Mp3Tables g_mp3;
extern bool s_mp3Started;

void Mp3BuildTables();
void Mp3FreeTables();

// Header search and side information; false when no frame is accepted.
bool Mp3FindFrame(Mp3Stream* stream);
// One frame from the parsed header: reservoir, granules, synthesis.
bool Mp3DecodeParsed(Mp3Stream* stream);

// Bits of the reservoir; reads past its fill give zeros.
struct Mp3Bits {
    const u8* data;
    u32 bytes;
    u32 pos;  // bit position
    u32 Get(u32 count) {
        if (!count || count > 24)
            return GetLong(count);
        const u32 value = Peek(count);
        pos += count;
        return value;
    }
    // count 1..24
    u32 Peek(u32 count) const {
        const u32 byte = pos >> 3;
        if (byte + 4 > bytes)
            return PeekNearEnd(count);
        u32 word;
        std::memcpy(&word, data + byte, 4);
        return (__builtin_bswap32(word) << (pos & 7)) >> (32 - count);
    }
    // The 64 bits from pos, of which at least 57 are the stream's.
    u64 Window() const {
        const u32 byte = pos >> 3;
        if (byte + 8 > bytes)
            return WindowNearEnd();
        u64 word;
        std::memcpy(&word, data + byte, 8);
        return __builtin_bswap64(word) << (pos & 7);
    }
    u32 GetLong(u32 count);
    u32 PeekNearEnd(u32 count) const;
    u64 WindowNearEnd() const;
};

// Scale factors and Huffman values of one granule and channel; false
// silences the granule.
bool Mp3ReadScaleFactors(Mp3Stream* stream, u32 gr, u32 ch, Mp3Bits* bits);
bool Mp3ReadValues(Mp3Stream* stream, u32 gr, u32 ch, Mp3Bits* bits, u32 endBit);
const Mp3BandTable& Mp3Bands(const Mp3Stream* stream);
// Middle/side and intensity stereo of a requantised granule.
void Mp3Stereo(Mp3Stream* stream, u32 gr);
