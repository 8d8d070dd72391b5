/*
 * Edits and searches a bit set whose words grow on demand. Edits that may change the last word
 * finish in Trim, so the array is left empty or ending in a nonzero word.
 */
#include "Base/Rtl/RtlBitArray.h"

#include <cstring>

void CBitArray::SetBytes(const void* data, u32 bytes) {
    // Rounds up to whole words, so 5 bytes need 2; the 64-bit product cannot wrap.
    u32 words = (u32)(((u64)bytes * 8 + 31) / 32);
    if (words > m_count)
        SetCount(words);
    ASSERT(Bytes() >= bytes);
    if (bytes)
        std::memcpy(m_data, data, bytes);
    Trim(m_count);
}

void CBitArray::Or(const CBitArray& other) {
    u32 common = other.m_count < m_count ? other.m_count : m_count;
    // Words only other has are copied, then the shared ones are merged.
    if (other.m_count > m_count) {
        SetCount(other.m_count);
        for (u32 i = common; i < other.m_count; ++i)
            m_data[i] = other.m_data[i];
    }
    for (u32 i = common; i-- > 0;)
        m_data[i] |= other.m_data[i];
    Trim(m_count);
}

void CBitArray::SetBits(u32 bit, u32 count, u32 value) {
    ASSERT((count == 8 * sizeof(value)) || !(value >> count));
    if (!count)
        return;
    u32 lastWord = (bit + count - 1) / 32;
    if (lastWord >= m_count)
        SetCount(lastWord + 1);
    u32 word = bit / 32;
    u32 shift = bit % 32;
    // Fills one word per pass: 5 bits at bit 30 put the low 2 in word 0 and the other 3 in word 1.
    while (count) {
        u32 take = 32 - shift < count ? 32 - shift : count;
        // Shifting a u32 by 32 is undefined, so a full word is handled apart.
        u32 mask = (take == 32 ? 0xffffffff : ((1u << take) - 1)) << shift;
        m_data[word] = (m_data[word] & ~mask) | ((value << shift) & mask);
        value = take == 32 ? 0 : value >> take;
        count -= take;
        shift = 0;
        ++word;
    }
    if (lastWord == m_count - 1)
        Trim(m_count);
}

void CBitArray::ClearBit(u32 bit) {
    u32 word = bit / 32;
    if (word >= m_count)
        return;
    m_data[word] &= ~(1u << (bit % 32));
    // Clearing a bit in an earlier word leaves the nonzero last word alone.
    if (word == m_count - 1)
        Trim(m_count);
}

int CBitArray::FindFirstSet(u32 wordIndex, u32 firstWordMask) const {
    u32 mask = firstWordMask;
    for (u32 word = wordIndex; word < m_count; ++word, mask = 0xffffffff) {
        if (u32 bits = m_data[word] & mask)
            return (int)(word * 32 + (u32)__builtin_ctz(bits));
    }
    return -1;
}

int CBitArray::FindFirstClear(u32 wordIndex, u32 firstWordMask) const {
    u32 mask = firstWordMask;
    for (u32 word = wordIndex; word < m_count; ++word, mask = 0xffffffff) {
        // Only stored words are searched, so -1 can also mean that the first clear bit lies past
        // the end.
        if (u32 bits = ~m_data[word] & mask)
            return (int)(word * 32 + (u32)__builtin_ctz(bits));
    }
    return -1;
}

void CBitArray::Trim(u32 words) {
    u32 count = words < m_count ? words : m_count;
    while (count && !m_data[count - 1])
        --count;
    Shrink(count);
}
