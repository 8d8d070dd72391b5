#include "Base/Services/SvcSpace.h"

#include <cstring>
#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {
// Built on first use: the allocator it calls is ready by then whatever the
// order of start-up, and the function-local static is destroyed at exit.
CSpace& GlobalSpace() {
    static CSpace s_space;
    return s_space;
}
}  // namespace

CSpace::~CSpace() {
    while (SpaceBlock* block = m_blocks.Head()) {
        m_blocks.Remove(block);
        MemFree(block->Buffer());
        delete block;
    }
}

void CSpace::Place(u32 index, SpaceBlock* block) {
    m_freeQueue[index] = block;
    block->heapIndex = index;
}

void CSpace::Push(SpaceBlock* block) {
    ASSERT(!block->queued);
    block->queued = true;
    u32 index = m_freeQueue.Count();
    m_freeQueue.Add(block);
    while (index) {
        const u32 parent = (index - 1) / 2;
        if (m_freeQueue[parent]->size >= block->size)
            break;
        Place(index, m_freeQueue[parent]);
        index = parent;
    }
    Place(index, block);
}

SpaceBlock* CSpace::Pop() {
    const u32 count = m_freeQueue.Count();
    ASSERT(count);
    SpaceBlock* top = m_freeQueue[0];
    SpaceBlock* last = m_freeQueue[count - 1];
    m_freeQueue.Shrink(count - 1);
    top->queued = false;
    const u32 n = count - 1;
    if (n) {
        u32 index = 0;
        for (;;) {
            u32 child = 2 * index + 1;
            if (child >= n)
                break;
            if (child + 1 < n && m_freeQueue[child + 1]->size > m_freeQueue[child]->size)
                ++child;
            if (m_freeQueue[child]->size <= last->size)
                break;
            Place(index, m_freeQueue[child]);
            index = child;
        }
        Place(index, last);
    }
    return top;
}

void* CSpace::Alloc(u32 bytes) {
    ASSERT(bytes > 0);
    std::lock_guard<CCritSect> lock(m_lock);
    if (m_freeQueue.Count() && bytes <= SPACE_KEEP_BYTES) {
        // The largest free block first: a mix of sizes settles on a few large buffers.
        SpaceBlock* block = Pop();
        if (block->size >= bytes)
            return block->Buffer();
        m_blocks.Remove(block);
        void* buffer = MemRealloc(block->Buffer(), bytes, MEM_FLAG_INPLACE, __FILE__, __LINE__);
        if (!buffer) {
            MemFree(block->Buffer());
            buffer = MEMALLOC(bytes, 0);
        }
        ASSERTMSG(buffer != nullptr, "Ptr() != NULL");
        block->SetValue(buffer);
        block->size = bytes;
        m_blocks.Add(block);
        return buffer;
    }
    SpaceBlock* block = new SpaceBlock;
    block->SetValue(MEMALLOC(bytes, 0));
    block->size = bytes;
    m_blocks.Add(block);
    return block->Buffer();
}

void CSpace::Free(void* buffer) {
    std::lock_guard<CCritSect> lock(m_lock);
    SpaceBlock* space = buffer ? m_blocks.Find(buffer) : nullptr;
    ASSERT(space);
    ASSERT(!space->queued);
    if (space->size <= SPACE_KEEP_BYTES) {
        Push(space);
        return;
    }
    m_blocks.Remove(space);
    MemFree(space->Buffer());
    delete space;
}

u32 CSpace::FreeCount() {
    std::lock_guard<CCritSect> lock(m_lock);
    return m_freeQueue.Count();
}

u32 CSpace::BlockSize(void* buffer) {
    std::lock_guard<CCritSect> lock(m_lock);
    SpaceBlock* block = m_blocks.Find(buffer);
    return block ? block->size : 0;
}

void* SpaceAlloc(u32 bytes, bool zero) {
    void* buffer = GlobalSpace().Alloc(bytes);
    if (zero)
        std::memset(buffer, 0, bytes);
    return buffer;
}

void SpaceFree(void* buffer) {
    GlobalSpace().Free(buffer);
}
