// The terrain data's codecs. Every read is bounded by the data's end: bytes
// from a map file never make a codec read or write outside its buffers.
#include "Engine/Map/Terrain/Private/TrnCodec.h"

#include <cstring>

#include "Base/Os/OsErr.h"

// ---------------------------------------------------------------------------
// Bit store

void TrnBitWriter::Write(u32 value, u32 bitCount) {
    ASSERTMSG(bitCount && bitCount < 32, "bitCount < 8 * sizeof(dword)");
    ASSERTMSG(!(value & ~((1u << bitCount) - 1)), "!(value & ~((1 << bitCount) - 1))");
    // Fewer than 8 bits wait in m_window between calls, so the 64-bit window holds at most 7 + 31
    // bits. With 3 bits waiting and a 10-bit value, count is 13: one byte goes out, top bits
    // first, and 5 bits stay.
    u64 window = (u64)m_window << bitCount | value;
    u32 count = m_count + bitCount;
    while (count >= 8) {
        count -= 8;
        if (m_at < m_end)
            *m_at++ = (u8)(window >> count);
        else
            m_overflow = true;
        // Counted even when the buffer is full, so m_written gives the size the data needs.
        ++m_written;
    }
    m_window = (u32)(window & ((1u << count) - 1));
    m_count = count;
}

bool TrnBitWriter::Flush() {
    // Zero bits fill up the last byte; m_count is 1 to 7 here, so Write gets a legal width.
    if (m_count)
        Write(0, 8 - m_count);
    return !m_overflow;
}

// ---------------------------------------------------------------------------
// Huffman decoder

bool TrnHuffman::Read(TrnBitReader* bits) {
    // Table layout: 8 bits for the width of a count, a count of codes for each length, then 10
    // bits a symbol, ordered by code length.
    const u32 width = bits->Read(8) + 1;
    if (width >= 32)
        return false;
    u32 total = 0;
    maxLength = 0;
    for (u32 len = 1; len <= TRN_HUFF_MAX_LENGTH; ++len) {
        count[len] = bits->Read(width);
        if (count[len] > TRN_HUFF_SYMBOLS - total)
            return false;
        total += count[len];
        if (count[len])
            maxLength = len;
    }
    for (u32 i = 0; i < total; ++i)
        symbols[i] = (u16)bits->Read(10);
    if (bits->Overrun())
        return false;
    count[0] = firstCode[0] = firstIndex[0] = 0;
    std::memset(fast, 0, sizeof(fast));
    u32 code = 0, index = 0;
    for (u32 len = 1; len <= TRN_HUFF_MAX_LENGTH; ++len) {
        // Codes are canonical: they count up within a length, and the next length starts at the
        // following code doubled. One code of length 1 and two of length 2 are 0, then 10 and 11.
        code <<= 1;
        firstCode[len] = code;
        firstIndex[len] = index;
        // More codes than the length holds: no prefix code has such a table.
        if (count[len] > (1u << len) - code)
            return false;
        if (len <= 8) {
            for (u32 k = 0; k < count[len]; ++k) {
                const u32 shift = 8 - len;
                // Every byte value that begins with the code gets its entry: code 101, length 3,
                // fills entries 160 to 191.
                for (u32 e = (code + k) << shift, stop = (code + k + 1) << shift; e < stop; ++e)
                    fast[e] = {(u8)len, symbols[index + k]};
            }
        }
        code += count[len];
        index += count[len];
    }
    return true;
}

u32 TrnHuffman::DecodeLong(TrnBitReader* bits) const {
    // For codes longer than 8 bits: one more bit is taken at a time until the value falls in the
    // range of its length. Bits that match no code give symbol 0.
    u32 code = bits->Peek(8);
    bits->Skip(8);
    for (u32 len = 9; len <= maxLength; ++len) {
        code = code << 1 | bits->Read(1);
        if (count[len] && code >= firstCode[len] && code - firstCode[len] < count[len])
            return symbols[firstIndex[len] + code - firstCode[len]];
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Height codec

namespace {

// Undoes the 4 x 4 transform: down each column, then along each row.
void InverseTransform(const i32 e[16], float out[16]) {
    // Each pass takes four values as a mean, half the difference between the two pairs, and half
    // the difference inside each pair: 10, 2, 1, 3 gives 7, 9, 9, 15.
    i32 w[16];
    for (u32 c = 0; c < 4; ++c) {
        const i32 v0 = e[c], v1 = e[4 + c], v2 = e[8 + c], v3 = e[12 + c];
        w[c] = v0 - v1 - v2;
        w[4 + c] = v0 - v1 + v2;
        w[8 + c] = v0 + v1 - v3;
        w[12 + c] = v0 + v1 + v3;
    }
    for (u32 r = 0; r < 4; ++r) {
        const i32* v = w + 4 * r;
        out[4 * r + 0] = (float)(v[0] - v[1] - v[2]);
        out[4 * r + 1] = (float)(v[0] - v[1] + v[2]);
        out[4 * r + 2] = (float)(v[0] + v[1] - v[3]);
        out[4 * r + 3] = (float)(v[0] + v[1] + v[3]);
    }
}

void PutFloatLe(u8* at, float value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    at[0] = (u8)bits;
    at[1] = (u8)(bits >> 8);
    at[2] = (u8)(bits >> 16);
    at[3] = (u8)(bits >> 24);
}

bool DecodeChunk(TrnBitReader* bits, TrnHuffman* huff, u8* out) {
    if (!bits->Left())
        return false;
    // base1 with bits1 serves the first coefficient of each block, base2 with bits2 the escaped
    // ones. The bases are signed; the offsets added to them are not.
    const i32 base1 = (i16)bits->Read(16);
    const u32 bits1 = bits->Read(4) + 1;
    const i32 base2 = (i16)bits->Read(16);
    const u32 bits2 = bits->Read(4) + 1;
    bits->Align();
    if (bits->Overrun() || !huff->Read(bits))
        return false;
    for (u32 sb = 0; sb < 64; ++sb) {
        i32 e[16];
        if (!bits->Left())
            return false;
        e[0] = base1 + (i32)bits->Read(bits1);
        for (u32 i = 1; i < 16; ++i) {
            if (!bits->Left())
                return false;
            const u32 s = huff->Decode(bits);
            // A plain symbol is the value itself shifted by TRN_HUFF_ZERO; the escape is followed
            // by bits2 raw bits.
            e[i] = s == TRN_HUFF_ESCAPE ? base2 + (i32)bits->Read(bits2) : (i32)s - TRN_HUFF_ZERO;
        }
        float z[16];
        InverseTransform(e, z);
        // Blocks run row by row, eight across: block 10 starts at sample x 8, y 4.
        const u32 x0 = (sb & 7) * 4, y0 = (sb >> 3) * 4;
        for (u32 r = 0; r < 4; ++r)
            for (u32 c = 0; c < 4; ++c)
                PutFloatLe(out + 4 * ((y0 + r) * 32 + x0 + c), z[4 * r + c]);
    }
    bits->Align();
    return true;
}

}  // namespace

int TrnHeightDecode(const u32 dims[2], const u8** cursor, const u8* end, TGrowArray<u8>* out) {
    ASSERT(dims && cursor && *cursor && end && out);
    ASSERTMSG(dims[0] % 32 == 0, "dims.x % CHUNK_SIZE == 0");
    ASSERTMSG(dims[1] % 32 == 0, "dims.y % CHUNK_SIZE == 0");
    TrnBitReader bits(*cursor, end);
    TrnHuffman huff;
    const u64 chunks = (u64)(dims[0] / 32) * (dims[1] / 32);
    constexpr u32 CHUNK_BYTES = 32 * 32 * 4;
    const u32 start = out->Count();
    for (u64 i = 0; i < chunks; ++i) {
        const u32 at = out->Count();
        out->SetCount(at + CHUNK_BYTES);
        if (!DecodeChunk(&bits, &huff, out->Ptr() + at)) {
            // On failure out returns to its old length and the cursor stays where it was.
            out->SetCount(start);
            return 0;
        }
    }
    // The bit reader may count past the end, so the cursor's move is held to the bytes there are.
    const u64 used = bits.BytesUsed();
    *cursor += used < (u64)(end - *cursor) ? used : (u64)(end - *cursor);
    return 1;
}

// ---------------------------------------------------------------------------
// Shadow runs

namespace {

bool GetBit(const u8* row, u32 i) {
    // Bit 0 is the top bit of the first byte.
    return row[i >> 3] >> (7 - (i & 7)) & 1;
}

}  // namespace

int TrnShadowEncode(const u8* bitmap, u32 bitsPerRow, u32 rowStride, u32 rows, u32 capacity, u8* out, u32* outBytes) {
    ASSERT(bitmap && out && outBytes);
    u32 n = 0;
    auto put = [&](u32 value) {
        if (n >= capacity)
            return false;
        out[n++] = (u8)value;
        return true;
    };
    for (u32 y = 0; y < rows; ++y) {
        const u8* row = bitmap + (u64)y * rowStride;
        bool value = false;
        u32 x = 0;
        // Each row starts with a clear run, so a row that begins with a set bit opens with a run
        // of zero: 11100000 becomes 0, 3, 5.
        if (bitsPerRow && GetBit(row, 0)) {
            if (!put(0))
                return 0;
            value = true;
        }
        while (x < bitsPerRow) {
            u32 run = 0;
            while (x + run < bitsPerRow && GetBit(row, x + run) == value)
                ++run;
            ASSERTMSG(run, "run");
            x += run;
            // 255 stands for TRN_SHADOW_LONG_RUN bits without a change of value. The loop leaves
            // at least one bit over, so the closing byte does change it.
            while (run > TRN_SHADOW_LONG_RUN) {
                if (!put(255))
                    return 0;
                run -= TRN_SHADOW_LONG_RUN;
            }
            if (!put(run))
                return 0;
            value = !value;
        }
    }
    *outBytes = n;
    return 1;
}

int TrnShadowDecode(u32 bytes, const u8* runs, u8* bitmap, u32 bitsPerRow, u32 rowStride, u32 rows) {
    ASSERT(bitmap && (runs || !bytes));
    u32 at = 0;
    for (u32 y = 0; y < rows; ++y) {
        u8* row = bitmap + (u64)y * rowStride;
        bool value = false;
        u32 x = 0;
        while (x < bitsPerRow) {
            if (at >= bytes)
                return 0;
            const u8 b = runs[at++];
            const u32 n = b == 255 ? TRN_SHADOW_LONG_RUN : b;
            // x never passes bitsPerRow, so the subtraction cannot wrap; a run that would cross
            // the row's end is refused.
            if (n > bitsPerRow - x)
                return 0;
            for (u32 i = x; i < x + n; ++i) {
                const u8 mask = (u8)(0x80 >> (i & 7));
                // Single bits are set or cleared, so padding bits past bitsPerRow keep their
                // values.
                row[i >> 3] = value ? (u8)(row[i >> 3] | mask) : (u8)(row[i >> 3] & ~mask);
            }
            x += n;
            if (b != 255)
                value = !value;
        }
    }
    return 1;
}
