// What both back ends' buffer allocators do the same way, on their own buffer
// and allocation records (fields used, live, dynamic, capacity and the
// allocation list allocs; an allocation's buffer, offset, size): small
// requests share buffers of one size class, an allocation keeps its stride's
// alignment, a mostly dead static buffer is compacted by detaching what is
// left in it, and an undrawn one ages out.
#pragma once

#include <new>

#include "Base/Rtl/Rtl.h"

enum : u32 {
    BUFFER_GUARD_VALUE = 0xBFFBB0F0,
    BUFFER_GUARD_FREED = 0xDEADBEEF,
    BE_BUFFER_SHARED_BYTES = 0x40000,
    BE_BUFFER_SHARED_LIMIT = 2 * BE_BUFFER_SHARED_BYTES / 3,  // smaller requests share
    BE_BUFFER_IDLE_FRAMES = 600,                              // undrawn longer than this: destroyed
};

// A new allocation record from the pool (tag names it there) for bytes at
// stride, in the allocator's list of allocations.
template <class Alloc, class Pool, class List>
Alloc* BeBufferNewAlloc(Pool& pool, const char* tag, List& allocs, u32 stride, u32 bytes) {
    Alloc* alloc = new (pool.Alloc(sizeof(Alloc), tag)) Alloc{};
    alloc->guardValue = BUFFER_GUARD_VALUE;
    alloc->stride = stride;
    alloc->used = bytes;
    allocs.Link(alloc);
    return alloc;
}

template <class Alloc, class Buffer>
void BeBufferPlace(Alloc* alloc, Buffer* buffer, u32 offset, u32 size) {
    alloc->buffer = buffer;
    alloc->offset = offset;
    alloc->size = size;
    buffer->used += size;
    buffer->live += size;
    buffer->allocs.Link(alloc);
}

// Its allocations lose it: their owners upload again.
template <class Buffer>
void BeBufferDetach(Buffer* buffer) {
    while (auto* alloc = buffer->allocs.Head()) {
        alloc->buffer = nullptr;
        buffer->allocs.Unlink(alloc);
    }
}

// The first buffer of the list with the dynamic flag whose free bytes hold
// bytes after the gap that aligns them to stride; null when none has room.
template <class List>
auto* BeBufferFindRoom(List& list, bool dynamic, u32 stride, u32 bytes, u32* gap) {
    for (auto* buffer = list.Head(); buffer; buffer = list.Next(buffer)) {
        if (buffer->dynamic != dynamic)
            continue;
        *gap = (stride - buffer->used % stride) % stride;
        if ((u64)buffer->capacity - buffer->used >= (u64)bytes + *gap)
            return buffer;
    }
    decltype(list.Head()) none = nullptr;
    return none;
}

// An allocation's bytes leave its buffer; one that filled its buffer takes
// the buffer with it (destroy).
template <class Alloc, class Destroy>
void BeBufferLeave(Alloc* alloc, Destroy destroy) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    if (auto* buffer = alloc->buffer) {
        if (alloc->size == buffer->capacity)
            destroy(buffer);
        else
            buffer->live -= alloc->size;
    }
    alloc->guardValue = BUFFER_GUARD_FREED;
}

// A static buffer mostly handed out and mostly dead.
template <class Buffer>
bool BeBufferCompactable(const Buffer* buffer) {
    return buffer->used > (u64)buffer->capacity * 3 / 4 && buffer->live < buffer->capacity / 4;
}
