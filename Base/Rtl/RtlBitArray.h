// A set of bits over a grow array of 32-bit words: bit i is bit (i mod 32) of
// word i / 32. Trailing zero words are always trimmed.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

class CBitArray : public TGrowArray<u32> {
public:
    // Replaces the first bytes with data (growing as needed).
    void SetBytes(const void* data, u32 bytes);
    void Or(const CBitArray& other);
    // Writes a field of count (≤ 32) bits starting at bit.
    void SetBits(u32 bit, u32 count, u32 value);
    void SetBit(u32 bit) { SetBits(bit, 1, 1); }
    void ClearBit(u32 bit);
    bool TestBit(u32 bit) const { return bit / 32 < m_count && (m_data[bit / 32] >> (bit % 32)) & 1; }
    // Bit index, or -1. The mask applies to the first word only.
    int FindFirstSet(u32 wordIndex, u32 firstWordMask = 0xffffffff) const;
    int FindFirstClear(u32 wordIndex, u32 firstWordMask = 0xffffffff) const;
    // Keeps at most the first words, then drops trailing zero words.
    void Trim(u32 words);
};
