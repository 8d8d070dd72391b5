// The program's compressed format: LZ77 with Huffman-coded blocks over a
// stream of 32-bit words. Method 0 copies from the data already decoded (a
// 32 KB window); method 1 can also copy runs out of an older copy of the same
// data, so that a changed file travels as a small delta. The stream format is
// stored in archives and sent by file servers: both directions must keep it
// bit for bit.
#pragma once

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTypes.h"

// ---------------------------------------------------------------------------
// Compression entry points

// Compresses source into output, which has room for sourceBytes bytes.
// outputBytes receives the compressed size; when it equals sourceBytes the
// data was stored as is (compression saved fewer than 4 bytes). With an old
// copy of similar size (each at most twice the other) the delta method is
// used. flags must be 0. The buffers must not overlap.
void CmpCompress(const void* source, u32 sourceBytes, void* output, u32* outputBytes,
                 const void* oldSource, u32 oldSourceBytes, u32 flags);

// Decodes compressed data whose decoded size the caller knows. Equal sizes
// mean stored data, which is copied. Returns false, with the log line
// "CmpDecompress(): corrupt data", when the data is malformed or truncated
// (or longer than the output); the output is then partly written. The old
// copy is needed only for data compressed against one.
bool CmpDecompress(void* output, u32 outputBytes, const void* compressed, u32 compressedBytes,
                   const void* oldSource, u32 oldSourceBytes);

// ---------------------------------------------------------------------------
// Bit rack: a stream of 32-bit little-endian words, bits taken from each word
// most significant first; an n-bit value goes most significant bit first.

class CmpBitWriter {
public:
    // Covers the whole words of the buffer; words past them are dropped, and
    // the caller sees the overflow by comparing sizes.
    CmpBitWriter(void* buffer, u32 bytes);

    // bitCount <= 31, value < 2^bitCount. Inline: the encoder writes every token through it.
    void Write(u32 value, u32 bitCount) {
        ASSERTMSG(bitCount < 8 * sizeof(value), "bitCount < 8 * sizeof(value)");
        ASSERTMSG(!(value & ~((1u << bitCount) - 1)), "!(value & ~((1 << bitCount) - 1))");
        if (m_free > bitCount) {
            m_rack |= (u32)((u64)value << (m_free - bitCount));
            m_free -= bitCount;
            return;
        }
        WriteSpill(value, bitCount);
    }
    void Flush();  // pads the last word with zero bits
    u32 BytesWritten() const { return (u32)(m_cur - m_start); }
    bool Overflowed() const { return m_dropped; }  // a word did not fit

private:
    void WriteSpill(u32 value, u32 bitCount);  // fills the rack's word

    u8* m_start;
    u8* m_cur;
    u8* m_end;
    u32 m_free = 32;
    u32 m_rack = 0;
    bool m_dropped = false;
};

class CmpBitReader {
public:
    // Covers the whole words of the data; past them it supplies zero bits.
    CmpBitReader(const void* data, u32 bytes);

    // The next 32 bits of the stream, left-aligned.
    u32 Peek() const { return (u32)(m_buf >> 32); }
    void Consume(u32 bitCount) {
        ASSERTMSG(bitCount < 8 * sizeof(u32), "bitCount < 8 * sizeof(m_rackData0)");
        m_buf <<= bitCount;
        m_bits -= bitCount;
        if (m_bits < 32)
            Refill();
    }
    u32 Read(u32 bitCount) {  // bitCount <= 31
        ASSERTMSG(bitCount < 8 * sizeof(u32), "bitCount < 8 * sizeof(m_rackData0)");
        u32 value = (u32)((m_buf >> 32) >> (32 - bitCount));
        Consume(bitCount);
        return value;
    }
    // True once bits beyond the end of the data have been consumed.
    bool Overrun() const { return m_phantomBits > m_bits; }
    // Bits consumed so far, zero bits past the end included.
    u64 BitsRead() const { return 8 * (u64)(m_cur - m_start) + m_phantomBits - m_bits; }

private:
    friend struct CmpDictDecodeState;
    void Refill();

    u64 m_buf = 0;   // window: the valid bits, left-aligned
    u32 m_bits = 0;  // valid bits in the window, 32..63 between calls
    const u8* m_start;
    const u8* m_cur;
    const u8* m_end;
    u64 m_phantomBits = 0;  // zero bits supplied past the end
};

// ---------------------------------------------------------------------------
// Canonical Huffman codes. Codes are the bitwise complement of the usual
// canonical code: the shortest, lowest-valued symbols get codes of all ones.

constexpr u32 HUFF_MAX_SYMBOLS = 314;  // the largest alphabet of the format
constexpr u32 HUFF_MAX_BITS = 31;

class CHuffEncoder {
public:
    struct Code {
        u32 bitCount;  // 0: no code, or the only symbol (sent with no bits)
        u32 value;
    };

    // Builds the code of count symbols (count <= HUFF_MAX_SYMBOLS) from their
    // frequencies; with a writer, first writes the code-length section.
    void Build(u32 count, const u32* frequencies, CmpBitWriter* writer);
    void WriteSymbol(CmpBitWriter* writer, u32 symbol) const {
        ASSERT(symbol < m_count);
        const Code& code = m_codes[symbol];
        ASSERTMSG(code.bitCount < 8 * sizeof(code.value), "code.bitCount < 8 * sizeof(code.value)");
        writer->Write(code.value, code.bitCount);
    }
    const Code& GetCode(u32 symbol) const { return m_codes[symbol]; }
    u32 Count() const { return m_count; }

private:
    Code m_codes[HUFF_MAX_SYMBOLS];
    u32 m_count = 0;
};

// Symbol value that the decoder returns for a code whose symbol lies beyond
// HUFF_MAX_SYMBOLS (only malformed sections have one).
constexpr u32 HUFF_SYMBOL_INVALID = HUFF_MAX_SYMBOLS;

class CHuffDecoder {
public:
    static constexpr u32 TABLE_BITS = 11;  // codes up to this length decode in one lookup
    static constexpr u32 ENTRY_LONG = 1u << 31;

    CHuffDecoder() { Clear(); }

    // Extra bits that follow the codes of the symbols first to first + count - 1.
    // Their short codes get entries flagged ENTRY_RESOLVED whose length counts
    // code and extra bits together and whose value, in place of the symbol,
    // is the base plus the extra bits that follow the code: the bits that fit
    // in the table index are added in already, the others (EntryExtra of
    // them) are to be read after the code.
    struct ExtraBits {
        u32 first;
        u32 count;
        const u8* bits;
        const u32* base;
    };
    static constexpr u32 ENTRY_RESOLVED = 1u << 30;
    static constexpr u32 ENTRY_EXTRA_SHIFT = 24;
    static constexpr u32 EntryExtra(u32 entry) { return (entry >> ENTRY_EXTRA_SHIFT) & 31; }

    // Reads a code-length section and builds the tables. A malformed section
    // leaves a cleared table and returns false: it then decodes every symbol
    // as symbol 0 with no bits consumed.
    bool Read(CmpBitReader* reader, const ExtraBits* resolve = nullptr);
    // Builds from one length per symbol (0xff: no code); false when the code
    // is over-subscribed (the table is then cleared).
    bool Build(const u8* lengths, u32 count, const u32* extraCounts = nullptr, const ExtraBits* resolve = nullptr);
    void Clear();

    // A decoded entry: the code length in the low byte (so that it can serve
    // as a shift count directly), the symbol above it.
    static constexpr u32 Entry(u32 symbol, u32 length) { return length | (symbol << 8); }
    static constexpr u32 EntrySymbol(u32 entry) { return (entry >> 8) & 0xffff; }
    static constexpr u32 EntryLength(u32 entry) { return entry & 0xff; }

    // Decodes the symbol at the head of a 32-bit left-aligned window.
    u32 Lookup(u32 window) const {
        u32 entry = m_table[window >> (32 - TABLE_BITS)];
        if (entry & ENTRY_LONG)
            entry = LookupLong(window);
        return entry;
    }
    u32 Decode(CmpBitReader* reader) const {
        u32 entry = Lookup(reader->Peek());
        reader->Consume(EntryLength(entry));
        return EntrySymbol(entry);
    }

private:
    friend struct CmpDictDecodeState;
    u32 LookupLong(u32 window) const;

    struct LongRecord {
        u32 threshold;  // smallest left-aligned window of this length
        u32 firstCode;  // code of the first symbol of this length
        u32 validCount; // symbols of this length stored in m_longSymbols
        u32 index;      // index of the first of them
        u32 length;
    };

    u32 m_table[1u << TABLE_BITS];
    LongRecord m_long[HUFF_MAX_BITS - TABLE_BITS];
    u32 m_longCount = 0;
    u16 m_longSymbols[HUFF_MAX_SYMBOLS];
};
