/*
 * Packs values into bytes and takes them out again through a 64-bit rack. New bits enter above
 * those already held and leave at the bottom, so reading with the same sequence of bit counts
 * gives the written values back. Attach comes before the first Write and Flush after the last, or
 * up to seven bits stay in the rack. The reader keeps pointers into the caller's memory, which
 * must outlive it.
 */
#include "Base/Services/SvcBitIo.h"

#include "Base/Os/OsErr.h"

namespace {
u64 BitMask(u32 bitCount) {
    // Shifting a 64-bit value by 64 is undefined, hence the separate case.
    return bitCount >= 64 ? ~(u64)0 : ((u64)1 << bitCount) - 1;
}
}  // namespace

void CBitReader::Reset() {
    m_error = 0;
    m_rackBitCount = 0;
    m_rackData = 0;
    m_readPtr = m_startPtr = m_endPtr = nullptr;
}

void CBitReader::Init(const void* data, u32 bytes) {
    ASSERT(data || !bytes);
    m_error = 0;
    m_rackBitCount = 0;
    m_rackData = 0;
    m_startPtr = m_readPtr = static_cast<const u8*>(data);
    m_endPtr = m_startPtr + bytes;
}

void CBitReader::Init(const TArray<u8>& data) {
    Init(data.Ptr(), data.Count());
}

u32 CBitReader::Read(u32 bitCount) {
    ASSERT(bitCount <= 32);
    if (!m_rackBitCount && m_readPtr == m_endPtr) {
        // Reading zero bits at the end is no error.
        if (bitCount)
            m_error = 1;
        return 0;
    }
    while (m_rackBitCount < bitCount) {
        ASSERT(m_rackBitCount + 8 <= 8 * sizeof(m_rackData));
        if (m_readPtr == m_endPtr) {
            // Out of data: the missing top bits read as zero.
            m_error = 1;
            // Claims the missing bits, so that the subtraction below leaves the rack empty.
            m_rackBitCount = bitCount;
            break;
        }
        m_rackData |= (u64)*m_readPtr++ << m_rackBitCount;
        m_rackBitCount += 8;
    }
    const u32 value = (u32)(m_rackData & BitMask(bitCount));
    m_rackData >>= bitCount;
    m_rackBitCount -= bitCount;
    return value;
}

void CBitWriter::Reset() {
    m_rackBitCount = 0;
    m_rackData = 0;
    m_targetArray = nullptr;
}

void CBitWriter::Attach(TGrowArray<u8>* target) {
    m_rackBitCount = 0;
    m_rackData = 0;
    m_targetArray = target;
}

void CBitWriter::Write(u32 bitCount, u32 value) {
    ASSERTMSG(bitCount <= 8 * sizeof(unsigned), "count <= 8 * sizeof(unsigned)");
    ASSERTMSG(!(value & ~BitMask(bitCount)), "!(value & ~MathBitMaskCreate(bitCount))");
    ASSERT(m_targetArray);
    // Fewer than 8 bits are pending between calls, so the rack holds at most 7 + 32 = 39.
    ASSERT(m_rackBitCount + bitCount <= 8 * sizeof(m_rackData));
    // Writing 5 in three bits and then 2 in five bits gives 5 + (2 << 3) = 0x15.
    m_rackData |= (u64)value << m_rackBitCount;
    m_rackBitCount += bitCount;
    while (m_rackBitCount >= 8) {
        m_targetArray->Add((u8)m_rackData);
        m_rackData >>= 8;
        m_rackBitCount -= 8;
    }
}

void CBitWriter::Flush() {
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount < 8);
    if (m_rackBitCount) {
        m_targetArray->Add((u8)m_rackData);
        m_rackData = 0;
        m_rackBitCount = 0;
    }
}
