// The bit rack: 32-bit little-endian words, most significant bit first.
#include "Base/Os/OsErr.h"
#include "CmpLocal.h"

// Packs values into whole words and reads them back through a 64-bit window; running out of room
// or input is recorded, not reported at once.
CmpBitWriter::CmpBitWriter(void* buffer, u32 bytes)
    : m_start((u8*)buffer), m_cur((u8*)buffer), m_end((u8*)buffer + (bytes & ~3u)) {}

void CmpBitWriter::WriteSpill(u32 value, u32 bitCount) {
    // With 5 bits free, an 8-bit value spills 3: its top 5 complete this word, the rest open the
    // next.
    const u32 spill = bitCount - m_free;  // 0..31
    if (m_cur != m_end) {
        CmpStoreWord(m_cur, m_rack | (u32)((u64)value >> spill));
        m_cur += 4;
    } else {
        m_dropped = true;
    }
    // Widened because a spill of 0 shifts by 32, which must leave an empty rack.
    m_rack = (u32)((u64)value << (32 - spill));
    m_free = 32 - spill;
}

void CmpBitWriter::Flush() {
    if (m_free != 32) {
        if (m_cur != m_end) {
            CmpStoreWord(m_cur, m_rack);
            m_cur += 4;
        } else {
            m_dropped = true;
        }
    }
    m_rack = 0;
    m_free = 32;
}

CmpBitReader::CmpBitReader(const void* data, u32 bytes)
    : m_start((const u8*)data), m_cur((const u8*)data), m_end((const u8*)data + (bytes & ~3u)) {
    Refill();
}

void CmpBitReader::Refill() {
    u32 word = 0;
    if (m_cur < m_end) {
        word = CmpLoadWord(m_cur);
        m_cur += 4;
    } else {
        m_phantomBits += 32;
    }
    // Needs m_bits at most 32, or the shift count wraps.
    m_buf |= (u64)word << (32 - m_bits);
    m_bits += 32;
}
