// The buffer allocator: Direct3D buffers carved into allocations that are
// locked, written and bound for drawing; per-frame space rewound every frame,
// idle buffers destroyed, mostly dead static ones compacted by detaching what
// is left in them.
#include "Engine/Gr/Dx9/Private/Dx9Buffer.h"

using IDx9::DxBuffer;
using IDx9::DxBufferAllocator;
using IDx9::DxBufferState;
using Alloc = IDx9::DxBufferAlloc;

namespace {

// Releases the Direct3D buffer and detaches the allocations placed in it. The allocations
// themselves live on without a buffer until their own release.
void DestroyBuffer(DxContext* context, DxBuffer* buffer) {
    // A later buffer may come at the same address: the stream must not be taken as current.
    if (buffer->vertex) {
        if (context->batch.vertexBuffer == buffer->vertex)
            context->batch.vertexBuffer = nullptr;
        buffer->vertex->Release();
    }
    if (buffer->index) {
        if (context->batch.indexBuffer == buffer->index)
            context->batch.indexBuffer = nullptr;
        buffer->index->Release();
    }
    // Must come before the delete, or allocations would keep a pointer to the deleted buffer.
    BeBufferDetach(buffer);
    delete buffer;  // unlinks it from its lists
}

// Default pool, then again after evicting managed resources, then system
// memory; an internal driver error ends the attempts at once.
DxBuffer* CreateBuffer(DxContext* context, DxBufferAllocator* allocator, bool isVertex, u32 capacity,
                       bool dynamic) {
    D3dDevice* device = context->device;
    if (!device) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "IDxBufferAlloc: no device for a buffer of %u bytes",
                         capacity);
        return nullptr;
    }
    // The dynamic flag does not change the usage: both sorts are created alike and differ in how
    // they are locked and in what the end of a frame does to them.
    const u32 usage = DX_BUFFER_USAGE | (context->softwareVertexProcessing ? (u32)D3DUSAGE_SOFTWAREPROCESSING : 0u);
    D3dVertexBuffer* vertex = nullptr;
    D3dIndexBuffer* index = nullptr;
    // Only one of vertex and index is ever set. The rest of the code tells the two kinds of buffer
    // apart by which pointer is not null.
    auto attempt = [&](u32 pool) {
        return isVertex ? device->CreateVertexBuffer(capacity, usage, 0, pool, &vertex)
                        : device->CreateIndexBuffer(capacity, usage, D3DFMT_INDEX16, pool, &index);
    };
    D3dResult result = attempt(D3DPOOL_DEFAULT);
    if (D3dFailed(result) && result != D3DERR_DRIVERINTERNALERROR) {
        // Managed resources have a copy in system memory, so evicting them frees video memory
        // without losing data and gives the default pool a second chance.
        device->EvictManagedResources();
        result = attempt(D3DPOOL_DEFAULT);
        if (D3dFailed(result) && result != D3DERR_DRIVERINTERNALERROR)
            result = attempt(D3DPOOL_SYSTEMMEM);
    }
    // A driver error marks the device and lack of system memory is reported as such; any other
    // failure is just logged. In each case the caller gets null.
    if (D3dFailed(result)) {
        if (result == D3DERR_DRIVERINTERNALERROR)
            IDxDeviceMarkDriverError(context);
        else if (result == D3D_E_OUTOFMEMORY)
            MemOutOfMemory(__FILE__, __LINE__);
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "IDxBufferAlloc: no %s buffer of %u bytes, result 0x%x",
                         isVertex ? "vertex" : "index", capacity, result);
        return nullptr;
    }
    DxBuffer* buffer = new DxBuffer{};
    buffer->vertex = vertex;
    buffer->index = index;
    buffer->dynamic = dynamic;
    buffer->capacity = capacity;
    // Counts as drawn now, so that a buffer made after frame 600 is not taken
    // for idle before its first draw.
    buffer->lastUsedFrame = allocator->frameNumber;
    // This is the list of all buffers, which the end of a frame walks. The caller also links the
    // buffer into the list of its kind.
    allocator->buffers.Link(buffer);
    return buffer;
}

// The order matters: the allocation leaves its buffer while its fields are still valid, then is
// destroyed, then its storage goes back to the pool. The pool owns the storage, hence the explicit
// destructor call.
void FreeAlloc(DxContext* context, DxBufferAllocator* allocator, Alloc* alloc) {
    BeBufferLeave(alloc, [context](DxBuffer* buffer) { DestroyBuffer(context, buffer); });
    alloc->~Alloc();
    allocator->pool.Free(alloc);
}

// Unlike IDxBufferAllocatorOf this never creates the allocator: locking or binding before anything
// was allocated is a caller's error.
DxBufferAllocator* BoundAllocator(DxContext* context) {
    DxBufferAllocator* allocator = context->buffers ? context->buffers->allocator : nullptr;
    ASSERTMSG(allocator, "context->bufferAllocator");
    return allocator;
}

// Restarts the idle count that IDxBufferEndFrame checks.
void Touch(DxBufferAllocator* allocator, DxBuffer* buffer) {
    buffer->lastUsedFrame = allocator->frameNumber;
    allocator->buffers.Link(buffer);
}

void LockFailed(DxContext* context, const char* what, D3dResult result) {
    if (result == D3DERR_DRIVERINTERNALERROR)
        IDxDeviceMarkDriverError(context);
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "IDxBufferLock: %s lock failed, result 0x%x", what, result);
}

}  // namespace

DxBufferState* IDxBufferStateOf(DxContext* context) {
    // Made on demand and kept apart from the allocator, because the declarations and the geoset
    // caches live here too.
    if (!context->buffers)
        context->buffers = new DxBufferState{};
    return context->buffers;
}

DxBufferAllocator* IDxBufferAllocatorOf(DxContext* context) {
    DxBufferState* state = IDxBufferStateOf(context);
    if (!state->allocator) {
        state->allocator = new DxBufferAllocator{};
        // Frames count from 1, and IDxBufferEndFrame skips 0 on wrap, so 0 is never the number of
        // a frame.
        state->allocator->frameNumber = 1;
    }
    return state->allocator;
}

void IDxBufferStateTrim(DxContext* context) {
    DxBufferState* state = context->buffers;
    // The state goes only when its last user is gone, so live declarations keep it even after the
    // allocator was deleted.
    if (state && !state->allocator && !state->declarations && !state->vertexCache.Count() &&
        !state->indexCache.Count()) {
        delete state;
        context->buffers = nullptr;
    }
}

// Small requests share large buffers, others get one of their own. The result is only space: the
// caller fills it through IDxBufferLock and IDxBufferUnlock. Returns null when the size does not
// fit 32 bits or no buffer can be made.
Alloc* IDxBufferAlloc(DxContext* context, bool isVertex, u32 stride, u32 count, bool perFrame) {
    ASSERT(stride);
    // In 32 bits, 0x8000000 elements of 32 bytes would wrap to 0 and pass for an empty request.
    const u64 wanted = (u64)stride * count;
    if (wanted > 0xFFFFFFFFu) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "IDxBufferAlloc: %u elements of %u bytes do not fit a buffer",
                         count, stride);
        return nullptr;
    }
    const u32 bytes = (u32)wanted;
    DxBufferAllocator* allocator = IDxBufferAllocatorOf(context);
    Alloc* alloc = BeBufferNewAlloc<Alloc>(allocator->pool, "IDx9::DxBufferAlloc", allocator->allocs, stride, bytes);
    // Allocations on this list are freed by the next IDxBufferEndFrame; others stay until they are
    // released.
    if (perFrame)
        allocator->perFrame.Link(alloc);

    if (bytes < BE_BUFFER_SHARED_LIMIT) {
        auto& list = allocator->kinds[isVertex ? IDx9::DX_KIND_VERTEX_SHARED : IDx9::DX_KIND_INDEX_SHARED];
        u32 gap = 0;
        // The gap is padding that brings the offset to a multiple of the stride, as
        // IDxBufferGetRange needs. With 100 bytes used and stride 32 the gap is 28 and the offset
        // 128, which is element 4.
        if (DxBuffer* buffer = BeBufferFindRoom(list, perFrame, stride, bytes, &gap)) {
            // The gap is charged along with the bytes, so the next allocation starts after both.
            BeBufferPlace(alloc, buffer, buffer->used + gap, bytes + gap);
            return alloc;
        }
        if (DxBuffer* buffer = CreateBuffer(context, allocator, isVertex, BE_BUFFER_SHARED_BYTES, perFrame)) {
            list.Link(buffer);
            BeBufferPlace(alloc, buffer, 0, bytes);
            return alloc;
        }
    } else if (DxBuffer* buffer = CreateBuffer(context, allocator, isVertex, bytes, perFrame)) {
        // A dedicated buffer is exactly as large as its one allocation, and this function never
        // looks for room in it.
        allocator->kinds[isVertex ? IDx9::DX_KIND_VERTEX_DEDICATED : IDx9::DX_KIND_INDEX_DEDICATED].Link(buffer);
        BeBufferPlace(alloc, buffer, 0, bytes);
        return alloc;
    }
    // The allocation never got a buffer, so there is none to leave and FreeAlloc is not used.
    alloc->~Alloc();
    allocator->pool.Free(alloc);
    return nullptr;
}

// Returns a pointer to the allocation's own bytes, not to the whole buffer, or null when the lock
// fails. IDxBufferUnlock must follow only after a success.
void* IDxBufferLock(DxContext* context, Alloc* alloc) {
    ASSERTMSG(alloc, "alloc");
    DxBuffer* buffer = alloc->buffer;
    ASSERTMSG(buffer, "buffer");
    const DxBufferAllocator* allocator = BoundAllocator(context);
    // A dynamic buffer is rewound each frame, so its first lock in a frame starts over, while
    // later ones must keep what the frame has already written. Locks in frames 7, 7 and 8 take
    // DX_LOCK_FIRST, DX_LOCK_APPEND and DX_LOCK_FIRST. Static buffers always append.
    u32 flags = buffer->dynamic && buffer->lastLockFrame != allocator->frameNumber ? DX_LOCK_FIRST : DX_LOCK_APPEND;
    if (context->adapter.compatFlags & COMPAT_BUFFER_NO_LOCK_FLAGS)
        flags = 0;
    void* data = nullptr;
    const D3dResult result = buffer->vertex ? buffer->vertex->Lock(alloc->offset, alloc->used, &data, flags)
                                            : buffer->index->Lock(alloc->offset, alloc->used, &data, flags);
    if (D3dFailed(result)) {
        LockFailed(context, buffer->vertex ? "vertex" : "index", result);
        return nullptr;
    }
    // Set only after a success, so that when the first lock of a frame fails, the next one still
    // counts as the first.
    buffer->lastLockFrame = allocator->frameNumber;
    return data;
}

void IDxBufferUnlock(Alloc* alloc) {
    ASSERTMSG(alloc, "alloc");
    DxBuffer* buffer = alloc->buffer;
    ASSERTMSG(buffer, "buffer");
    if (buffer->vertex)
        buffer->vertex->Unlock();
    else
        buffer->index->Unlock();
}

void IDxBufferSetStream(DxContext* context, Alloc* alloc) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    DxBufferAllocator* allocator = BoundAllocator(context);
    DxBuffer* vertexBuffer = alloc->buffer;
    ASSERTMSG(vertexBuffer, "vertexBuffer");
    // Comes before the early return below, so a buffer that stays bound for many frames does not
    // count as idle.
    Touch(allocator, vertexBuffer);
    ASSERTMSG(vertexBuffer->vertex, "vertexBuffer->vertex");
    ASSERTMSG(alloc->fvf, "alloc->fvf");
    IDxBatchState& batch = context->batch;
    // Allocations that share a buffer and a stride need no new call between draws.
    if (batch.vertexBuffer == vertexBuffer->vertex && batch.stride == alloc->stride)
        return;
    // The stream offset is always 0; the place of the allocation in the buffer reaches the draw as
    // the start element from IDxBufferGetRange.
    DX_ASSERT_RESULT(context->device->SetStreamSource(0, vertexBuffer->vertex, 0, alloc->stride));
    batch.vertexBuffer = vertexBuffer->vertex;
    batch.stride = alloc->stride;
}

void IDxBufferSetIndices(DxContext* context, Alloc* indexAlloc) {
    ASSERTMSG(indexAlloc->guardValue == BUFFER_GUARD_VALUE, "indexAlloc->guardValue == BUFFER_GUARD_VALUE");
    DxBufferAllocator* allocator = BoundAllocator(context);
    DxBuffer* indexBuffer = indexAlloc->buffer;
    ASSERTMSG(indexBuffer && indexBuffer->index, "indexBuffer");
    Touch(allocator, indexBuffer);
    if (context->batch.indexBuffer == indexBuffer->index)
        return;
    DX_ASSERT_RESULT(context->device->SetIndices(indexBuffer->index));
    context->batch.indexBuffer = indexBuffer->index;
}

// Converts bytes to elements: offset 128 and 320 bytes used with stride 32 give start 4 and count
// 10.
void IDxBufferGetRange(const Alloc* alloc, u32* start, u32* count) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    ASSERTMSG((alloc->offset % alloc->stride) == 0, "(alloc->offset % alloc->stride) == 0");
    ASSERTMSG((alloc->used % alloc->stride) == 0, "(alloc->used % alloc->stride) == 0");
    *start = alloc->offset / alloc->stride;
    *count = alloc->used / alloc->stride;
}

u32 IDxBufferGetFvf(const Alloc* alloc) {
    return alloc->fvf;
}

// Call once per frame, after its last draw. Per-frame allocations go first, then each buffer is
// destroyed, rewound or compacted, and last the frame number moves on.
void IDxBufferEndFrame(DxContext* context) {
    DxBufferAllocator* allocator = context->buffers ? context->buffers->allocator : nullptr;
    if (!allocator)
        return;
    // Freeing takes the allocation off the list, so the head is read anew each time. It may also
    // destroy buffers, so it has to finish before the walk below begins.
    while (Alloc* alloc = allocator->perFrame.Head())
        FreeAlloc(context, allocator, alloc);
    for (DxBuffer* buffer = allocator->buffers.Head(); buffer;) {
        // Fetched first, because DestroyBuffer may delete the current buffer.
        DxBuffer* next = allocator->buffers.Next(buffer);
        // Applies to static buffers that still hold allocations as well. Those lose their buffer
        // and need a new one before they can be drawn again.
        if (allocator->frameNumber - buffer->lastUsedFrame > BE_BUFFER_IDLE_FRAMES) {
            DestroyBuffer(context, buffer);
        } else if (buffer->dynamic) {
            // The next frame places its data from offset 0 again.
            buffer->used = buffer->live = 0;
        } else if (BeBufferCompactable(buffer)) {
            // The few allocations left are cut loose instead of moved, so the whole buffer becomes
            // free at once; their owners have to upload them again.
            BeBufferDetach(buffer);
            buffer->used = buffer->live = 0;
            void* data = nullptr;
            // Nothing is written. The discard lets the driver supply fresh memory while draws
            // still under way read the old, which IDxBufferLock would not do, since it only
            // appends to static buffers.
            const D3dResult result = buffer->vertex
                                         ? buffer->vertex->Lock(0, buffer->capacity, &data, D3DLOCK_DISCARD)
                                         : buffer->index->Lock(0, buffer->capacity, &data, D3DLOCK_DISCARD);
            if (D3dFailed(result))
                LockFailed(context, "compacted", result);
            else if (buffer->vertex)
                buffer->vertex->Unlock();
            else
                buffer->index->Unlock();
        }
        buffer = next;
    }
    if (!++allocator->frameNumber)
        allocator->frameNumber = 1;
}

// Every allocation dies here, so pointers to them held elsewhere become invalid. Declarations are
// left alone.
void IDxBufferReleaseAll(DxContext* context) {
    ASSERTMSG(!context->drawInBatch, "!context->drawInBatch");
    if (DxBufferState* state = context->buffers) {
        if (DxBufferAllocator* allocator = state->allocator) {
            // Buffers go before allocations: once detached, the allocations can be destroyed
            // without leaving a buffer one by one.
            while (DxBuffer* buffer = allocator->buffers.Head())
                DestroyBuffer(context, buffer);
            while (Alloc* alloc = allocator->allocs.Head()) {
                alloc->guardValue = BUFFER_GUARD_FREED;
                alloc->~Alloc();
                allocator->pool.Free(alloc);
            }
            delete allocator;
            state->allocator = nullptr;
        }
        // The entries point to allocations freed above and must not outlive them.
        state->vertexCache.Clear();
        state->indexCache.Clear();
    }
    context->batch.vertexBuffer = nullptr;
    context->batch.stride = 0;
    context->batch.indexBuffer = nullptr;
    IDxBufferStateTrim(context);
}

void IDxBufferReleaseGeoset(DxContext* context, u32 geosetId) {
    DxBufferState* state = context->buffers;
    if (!state || !state->allocator)
        return;
    if (geosetId < state->indexCache.Count()) {
        IDx9::DxGeosetIndices& entry = state->indexCache[geosetId];
        // The allocation is not freed here but handed to the per-frame list, so draws of the
        // current frame can still use it; IDxBufferEndFrame then frees it.
        if (entry.index)
            state->allocator->perFrame.Link(entry.index);
        entry = {};
    }
    if (geosetId < state->vertexCache.Count()) {
        IDx9::DxGeosetVertices& entry = state->vertexCache[geosetId];
        if (entry.vertex)
            state->allocator->perFrame.Link(entry.vertex);
        // Clearing the entry makes the cache forget the allocation before the end of the frame
        // frees it.
        entry = {};
    }
}
