// Scratch space: temporary buffers for bulk work. Freed buffers of up to
// 64 KB are kept and handed out again, largest first.
#pragma once

#include "Base/Os/OsLock.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 SPACE_KEEP_BYTES = 0x10000;

// Any thread. bytes > 0; zero fills the buffer with zeros.
void* SpaceAlloc(u32 bytes, bool zero);
// An unknown buffer is fatal.
void SpaceFree(void* buffer);

struct SpaceBlock : THashKeyVal<void*> {
    void* Buffer() const { return m_value; }

    bool queued = false;  // in the free queue
    u32 heapIndex = 0;
    u32 size = 0;  // bytes of the buffer; the queue's priority
    THashLink<SpaceBlock> hashLink;
};

// The global space behind SpaceAlloc / SpaceFree; tests make their own.
class CSpace {
public:
    CSpace() = default;
    ~CSpace();
    CSpace(const CSpace&) = delete;
    CSpace& operator=(const CSpace&) = delete;

    void* Alloc(u32 bytes);
    void Free(void* buffer);

    // Diagnostics: free blocks kept, and the recorded size of a known buffer (0 if unknown).
    u32 FreeCount();
    u32 BlockSize(void* buffer);

private:
    void Push(SpaceBlock* block);
    SpaceBlock* Pop();
    void Place(u32 index, SpaceBlock* block);

    TGrowArray<SpaceBlock*> m_freeQueue{64};  // max-heap by size
    HASH_DECLARE(SpaceBlock, THashKeyVal<void*>, hashLink) m_blocks;
    CCritSect m_lock;
};
