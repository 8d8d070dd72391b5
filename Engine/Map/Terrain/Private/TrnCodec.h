// The terrain data's codecs: the bit store, the height codec with its Huffman
// decoder and the run-length shadow codec, and the layout of the Terrain
// chunk's records in both stages.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 TRN_DATA_SIGNATURE = 0x87821134;
constexpr u32 TRN_DATA_VERSION = 17;

// Record tags; tag 3 is the surface map, then (optional) the shiny record.
enum : u32 {
    TRN_TAG_TERRAIN = 0,
    TRN_TAG_HEIGHTS = 1,
    TRN_TAG_TILE_MAP = 2,
    TRN_TAG_SURFACE = 3,
    TRN_TAG_SHINY = 3,
    TRN_TAG_TILE_BYTES = 4,
    TRN_TAG_TILE_IDS = 5,
    TRN_TAG_SHADOWS = 7,
    TRN_TAG_INTENSITY = 9,
};
constexpr u32 TRN_TERRAIN_RECORD_BYTES = 26;
constexpr u32 TRN_PACKED_RECORD_BYTES = 9;
constexpr u32 TRN_SHINY_RECORD_BYTES = 17;
constexpr u32 TRN_SHADOW_BLOCK_BYTES = 128;
// Packed terrain record word: bit 7 set, bit 6 clear, the cell size in bits 8-15.
constexpr u32 TRN_PACKED_MARK_MASK = 0xFFC0;
constexpr u32 TRN_PACKED_MARK = 0x80 | 96 << 8;
// The light angle byte steps (pi / 2) / 254.
constexpr float TRN_ANGLE_STEP_NUM = 282.74335f;
constexpr float TRN_ANGLE_STEP_DEN = 45720.0f;
// At most this many tiles: the atlas has 64 slots, one of them blank.
constexpr u32 TRN_MAX_TILES = 63;

// Chunk shadow bitmaps: 272 rows of 272 bits, the chunk's cells and a border
// of one cell, 8 x 8 bits a cell.
constexpr u32 TRN_SHADOW_BITS = 272;
constexpr u32 TRN_SHADOW_STRIDE = 34;
constexpr u32 TRN_SHADOW_BITMAP_BYTES = TRN_SHADOW_BITS * TRN_SHADOW_STRIDE;
// The longest run one byte codes without flipping the value.
constexpr u32 TRN_SHADOW_LONG_RUN = 254;

// Height codec: 1024 symbols, codes of 1 to 18 bits.
constexpr u32 TRN_HUFF_SYMBOLS = 1024;
constexpr u32 TRN_HUFF_MAX_LENGTH = 18;
constexpr u32 TRN_HUFF_ESCAPE = 1023;
constexpr i32 TRN_HUFF_ZERO = 512;  // the symbol of the value 0

// Reads bits most significant first, in big-endian byte order. Past the end
// zeros come in; Exhausted tells when a read went beyond the data.
class TrnBitReader {
public:
    TrnBitReader(const u8* start, const u8* end) : m_next(start), m_end(end), m_bits((u64)(end - start) * 8) {
        Refill();
    }
    u32 Peek(u32 bitCount) const {
        ASSERTMSG(bitCount, "bitCount");
        ASSERTMSG(bitCount < 32, "bitCount < 8 * sizeof(dword)");
        return (u32)(m_window >> (64 - bitCount));
    }
    void Skip(u32 bitCount) {
        ASSERTMSG(bitCount < 32, "bitCount < 8 * sizeof(dword)");
        m_window <<= bitCount;
        m_avail = m_avail > bitCount ? m_avail - bitCount : 0;
        m_pos += bitCount;
        Refill();
    }
    u32 Read(u32 bitCount) {
        const u32 value = Peek(bitCount);
        Skip(bitCount);
        return value;
    }
    void Align() {
        const u32 partial = (u32)(m_pos & 7);
        if (partial)
            Skip(8 - partial);
    }
    // Bits left before the end; 0 once exhausted.
    u64 Left() const { return m_pos < m_bits ? m_bits - m_pos : 0; }
    bool Overrun() const { return m_pos > m_bits; }
    // The bytes consumed, a partly used last one included.
    u64 BytesUsed() const { return (m_pos + 7) >> 3; }

private:
    // The next bits, left-aligned; past the end zeros come in.
    void Refill() {
        while (m_avail <= 56 && m_next < m_end) {
            m_window |= (u64)*m_next++ << (56 - m_avail);
            m_avail += 8;
        }
    }
    const u8* m_next;
    const u8* m_end;
    u64 m_bits;
    u64 m_pos = 0;
    u64 m_window = 0;
    u32 m_avail = 0;
};

// Appends bits most significant first into a fixed buffer, never beyond it.
class TrnBitWriter {
public:
    TrnBitWriter(u8* start, u8* end) : m_at(start), m_end(end) {}
    void Write(u32 value, u32 bitCount);
    // Writes the pending bits, padded with zeros to a byte; false when the
    // buffer was too small for what was written.
    bool Flush();
    void Align() { Flush(); }
    u64 BytesWritten() const { return m_written; }

private:
    u8* m_at;
    u8* m_end;
    u32 m_window = 0;
    u32 m_count = 0;
    u64 m_written = 0;
    bool m_overflow = false;
};

// A canonical Huffman decoder over the height codec's 1024 symbols.
struct TrnHuffman {
    struct Entry {
        u8 length;
        u16 symbol;
    };
    Entry fast[256];
    u32 count[TRN_HUFF_MAX_LENGTH + 1];
    u32 firstCode[TRN_HUFF_MAX_LENGTH + 1];
    u32 firstIndex[TRN_HUFF_MAX_LENGTH + 1];
    u32 maxLength;
    u16 symbols[TRN_HUFF_SYMBOLS];

    // Reads the table; false when the stream ends inside it or it names more
    // codes than its lengths hold.
    bool Read(TrnBitReader* bits);
    u32 Decode(TrnBitReader* bits) const {
        const Entry& e = fast[bits->Peek(8)];
        if (e.length) {
            bits->Skip(e.length);
            return e.symbol;
        }
        return DecodeLong(bits);
    }
    // Codes longer than 8 bits.
    u32 DecodeLong(TrnBitReader* bits) const;
};

// Decodes a height stream for dims (cells, multiples of 32) into
// 4 * dims.x * dims.y bytes of little-endian floats appended to out, in chunk
// order; the cursor moves past the bytes used. 0 when the stream ends early.
int TrnHeightDecode(const u32 dims[2], const u8** cursor, const u8* end, TGrowArray<u8>* out);

// Run-length shadow rows: 1 on success; 0 when the runs do not fit capacity
// (encode) or a row's runs do not add up or the data ends early (decode).
int TrnShadowEncode(const u8* bitmap, u32 bitsPerRow, u32 rowStride, u32 rows, u32 capacity, u8* out, u32* outBytes);
int TrnShadowDecode(u32 bytes, const u8* runs, u8* bitmap, u32 bitsPerRow, u32 rowStride, u32 rows);
