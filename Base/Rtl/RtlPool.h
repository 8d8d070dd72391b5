// Pool of fixed-size blocks carved from chunks of growing size. Blocks go
// back to the pool's free list; the heap gets memory back only from FreeAll.
#pragma once

#include "Base/Rtl/RtlTypes.h"

class CPool {
public:
    CPool() = default;
    ~CPool() { FreeAll(nullptr); }
    CPool(const CPool&) = delete;
    CPool& operator=(const CPool&) = delete;

    // Every call on one pool must pass the same blockBytes; blocks are rounded
    // up to whole pointers. tag is the source name of the chunk allocations.
    void* Alloc(u32 blockBytes, const char* tag);
    void Free(void* block);
    void FreeAll(const char* tag);

    u32 LastChunkBlocks() const { return m_lastChunkBlocks; }

private:
    void* m_freeHead = nullptr;
    void* m_chunkHead = nullptr;
    u32 m_lastChunkBlocks = 0;
};
