#include "Base/Rtl/RtlPool.h"

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {
// Keeps the blocks after it aligned for any element.
constexpr u32 CHUNK_HEADER_BYTES = 8;
}

void* CPool::Alloc(u32 blockBytes, const char* tag) {
    // Free blocks hold a pointer, so blocks are whole, aligned pointers.
    blockBytes = (blockBytes + (u32)sizeof(void*) - 1) & ~(u32)(sizeof(void*) - 1);
    if (!blockBytes)
        blockBytes = sizeof(void*);
    if (!m_freeHead) {
        u32 count = 2 * m_lastChunkBlocks;
        u32 minCount = 256 / blockBytes > 1 ? 256 / blockBytes : 1;
        u32 maxCount = 32768 / blockBytes > 512 ? 32768 / blockBytes : 512;
        if (count < minCount)
            count = minCount;
        if (count > maxCount)
            count = maxCount;
        u8* chunk = (u8*)MemAlloc((std::size_t)blockBytes * count + CHUNK_HEADER_BYTES, 0, tag, 0);
        *(void**)chunk = m_chunkHead;
        m_chunkHead = chunk;
        m_lastChunkBlocks = count;
        // Pushed in address order: the highest block is handed out first.
        u8* block = chunk + CHUNK_HEADER_BYTES;
        for (u32 i = 0; i < count; ++i, block += blockBytes) {
            *(void**)block = m_freeHead;
            m_freeHead = block;
        }
    }
    void* block = m_freeHead;
    m_freeHead = *(void**)block;
    return block;
}

void CPool::Free(void* block) {
    *(void**)block = m_freeHead;
    m_freeHead = block;
}

void CPool::FreeAll(const char* tag) {
    while (m_chunkHead) {
        void* chunk = m_chunkHead;
        m_chunkHead = *(void**)chunk;
        MemFree(chunk);
    }
    m_freeHead = nullptr;
    m_lastChunkBlocks = 0;
}
