// Bit streams: values of 0 to 32 bits, least significant bit first; the first
// value written takes the lowest bits of the first byte.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

class CBitReader {
public:
    void Reset();
    void Init(const void* data, u32 bytes);
    void Init(const TArray<u8>& data);

    // Past the end the error word becomes 1 and the missing bits read as 0.
    u32 Read(u32 bitCount);

    // 1 once a read ran past the end; callers check it after decoding.
    u32 Error() const { return m_error; }
    // Bytes taken so far, including those still partly in the rack.
    u32 BytesRead() const { return (u32)(m_readPtr - m_startPtr); }
    bool IsAtEnd() const { return !m_rackBitCount && m_readPtr == m_endPtr; }

private:
    u32 m_error = 0;
    u32 m_rackBitCount = 0;
    u64 m_rackData = 0;
    const u8* m_readPtr = nullptr;
    const u8* m_startPtr = nullptr;
    const u8* m_endPtr = nullptr;
};

class CBitWriter {
public:
    void Reset();
    void Attach(TGrowArray<u8>* target);

    // value must fit in bitCount (at most 32) bits.
    void Write(u32 bitCount, u32 value);
    // Appends the pending bits, zero-padded, as one byte.
    void Flush();

private:
    u32 m_rackBitCount = 0;
    u64 m_rackData = 0;
    TGrowArray<u8>* m_targetArray = nullptr;
};
