// The buffer allocator: GL buffer objects carved into allocations, each
// buffer with a CPU copy the front end writes into before one upload;
// dynamic space rewound every frame, idle buffers dropped, mostly dead static
// ones compacted by detaching what is left in them.
#include <initializer_list>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/Gles3/Private/GlBuffer.h"

using IGles3::GlBuffer;
using IGles3::GlBufferAllocator;
using IGles3::GlVertexArray;
using Alloc = IGles3::GlBufferAlloc;

namespace {

void DeleteBuffer(GlBuffer* buffer) {
    glDeleteBuffers(1, &buffer->name);
    MemFree(buffer->memory);
    // Detaching comes before the delete because allocations can outlive their buffer.
    // IGlBufferPrepareGeoset takes a cached allocation with a null buffer as the sign to build the
    // data again.
    BeBufferDetach(buffer);
    delete buffer;  // unlinks it from its lists
}

// Needs a bound vertex-array object, even for a vertex buffer. The new buffer is left bound to its
// target, which GlBufferAlloc's callers rely on when they set attributes next.
GlBuffer* CreateBuffer(IGlDeviceContext* context, GlBufferAllocator* allocator, bool vertex, u32 capacity,
                       bool dynamic) {
    // An element-array binding lands in the bound vertex-array object.
    ASSERTMSG(context->bufferActiveArray, "context->bufferActiveArray");
    GlBuffer* buffer = new GlBuffer{};
    buffer->target = vertex ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER;
    buffer->dynamic = dynamic;
    buffer->capacity = capacity;
    // A zero capacity still gets one byte, so memory is a real pointer for IGlBufferMemory and
    // IGlBufferUpload.
    buffer->memory = (u8*)MEMALLOC(capacity ? capacity : 1, 0);
    // Counts as drawn now, so that it is not taken for idle before its first draw.
    buffer->lastDrawnFrame = allocator->frameNumber;
    buffer->lastWrittenFrame = allocator->frameNumber;
    allocator->buffers.Link(buffer);
    glGenBuffers(1, &buffer->name);
    glBindBuffer(buffer->target, buffer->name);
    // Passing null reserves the storage without contents; the bytes arrive later through
    // glBufferSubData in IGlBufferUpload.
    glBufferData(buffer->target, (GLsizeiptr)capacity, nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        glDeleteBuffers(1, &buffer->name);
        if (error == GL_OUT_OF_MEMORY)
            MemOutOfMemory(__FILE__, __LINE__);
        IGlCheckError(error, __FILE__, __LINE__);
    }
    return buffer;
}

// The pool hands out raw storage, so the destructor runs by hand before the slot goes back.
// DeleteBuffer is passed along so that BeBufferLeave can drop the buffer the allocation leaves.
void FreeAlloc(GlBufferAllocator* allocator, Alloc* alloc) {
    BeBufferLeave(alloc, DeleteBuffer);
    alloc->~Alloc();
    allocator->pool.Free(alloc);
}

}  // namespace

GlBufferAllocator* IGlBufferAllocatorOf(IGlDeviceContext* context) {
    if (!context->bufferAllocator) {
        GlBufferAllocator* allocator = new GlBufferAllocator{};
        // Frame numbers start at 1, and IGlBufferEndFrame skips 0 when the counter wraps.
        allocator->frameNumber = 1;
        context->bufferAllocator = allocator;
    }
    return context->bufferAllocator;
}

// Returns null when the size does not fit 32 bits. A dynamic allocation is queued for release at
// birth, so it lasts until the next IGlBufferEndFrame and must not be cached beyond that.
Alloc* GlBufferAlloc(IGlDeviceContext* context, bool vertex, u32 stride, u32 count, bool dynamic) {
    ASSERT(stride);
    // The product is taken in 64 bits because a 32-bit one could wrap: 65536 elements of 65536
    // bytes would come out as 0 and pass the check.
    const u64 wanted = (u64)stride * count;
    if (wanted > 0xFFFFFFFFu) {
        LogMsgA(LOG_ERROR, "GlBufferAlloc: %u elements of %u bytes do not fit a buffer", count, stride);
        return nullptr;
    }
    const u32 bytes = (u32)wanted;
    GlBufferAllocator* allocator = IGlBufferAllocatorOf(context);
    Alloc* alloc = BeBufferNewAlloc<Alloc>(allocator->pool, "IGles3::GlBufferAlloc", allocator->allocs, stride, bytes);
    if (dynamic)
        allocator->release.Link(alloc);

    if (bytes < BE_BUFFER_SHARED_LIMIT) {
        auto& list = allocator->classes[vertex ? IGles3::GL_CLASS_VERTEX_SHARED : IGles3::GL_CLASS_INDEX_SHARED];
        u32 padding = 0;
        if (GlBuffer* buffer = BeBufferFindRoom(list, dynamic, stride, bytes, &padding)) {
            // The padding brings the offset to a multiple of the stride, as IGlBufferGetRange
            // asserts. With 100 bytes used and a stride of 24, a padding of 20 gives offset 120,
            // which is element 5. The padding is charged to this allocation's size.
            BeBufferPlace(alloc, buffer, buffer->used + padding, bytes + padding);
            // CreateBuffer binds what it makes, but a reused buffer has to be bound here:
            // attribute pointers set next refer to whichever buffer is bound.
            glBindBuffer(buffer->target, buffer->name);
            return alloc;
        }
        GlBuffer* buffer = CreateBuffer(context, allocator, vertex, BE_BUFFER_SHARED_BYTES, dynamic);
        list.Link(buffer, LIST_LINK_AFTER);
        BeBufferPlace(alloc, buffer, 0, bytes);
        return alloc;
    }
    GlBuffer* buffer = CreateBuffer(context, allocator, vertex, bytes, dynamic);
    allocator->classes[vertex ? IGles3::GL_CLASS_VERTEX_DEDICATED : IGles3::GL_CLASS_INDEX_DEDICATED].Link(buffer);
    BeBufferPlace(alloc, buffer, 0, bytes);
    return alloc;
}

// Queues the allocation instead of freeing it, since draws prepared this frame may still use it.
// IGlBufferEndFrame does the freeing.
void IGlBufferRelease(IGlDeviceContext* context, Alloc* alloc) {
    IGlBufferAllocatorOf(context)->release.Link(alloc);
}

u8* IGlBufferMemory(IGlDeviceContext* context, Alloc* alloc) {
    GlBuffer* buffer = alloc->buffer;
    ASSERTMSG(buffer, "buffer");
    if (!buffer->memory)
        buffer->memory = (u8*)MEMALLOC(buffer->capacity ? buffer->capacity : 1, 0);
    // The pointer returned is into the CPU copy; what is written there reaches GL once
    // IGlBufferUpload runs.
    buffer->lastWrittenFrame = IGlBufferAllocatorOf(context)->frameNumber;
    return buffer->memory + alloc->offset;
}

void IGlBufferUpload(Alloc* alloc) {
    ASSERTMSG(alloc, "alloc");
    GlBuffer* buffer = alloc->buffer;
    ASSERTMSG(buffer, "buffer");
    ASSERTMSG(buffer->memory, "buffer->memory");
    glBindBuffer(buffer->target, buffer->name);
    glBufferSubData(buffer->target, (GLintptr)alloc->offset, (GLsizeiptr)alloc->used, buffer->memory + alloc->offset);
    // A static allocation that fills its whole buffer shares the CPU copy with nobody, so the copy
    // is freed after the upload. IGlBufferMemory makes a new one if the buffer is written again.
    if (!buffer->dynamic && alloc->offset == 0 && alloc->size == buffer->capacity) {
        MemFree(buffer->memory);
        buffer->memory = nullptr;
    }
}

void IGlBufferTouch(IGlDeviceContext* context, Alloc* alloc) {
    ASSERTMSG(alloc, "alloc");
    GlBufferAllocator* allocator = IGlBufferAllocatorOf(context);
    GlBuffer* buffer = alloc->buffer;
    ASSERTMSG(buffer, "buffer");
    // This stamp is what keeps a buffer from being dropped as idle in IGlBufferEndFrame.
    buffer->lastDrawnFrame = allocator->frameNumber;
    allocator->buffers.Link(buffer);
}

// Converts byte positions to elements for the draw call. With a stride of 24, offset 480 and 96
// bytes used, first is 20 and count is 4.
void IGlBufferGetRange(const Alloc* alloc, u32* first, u32* count) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
    ASSERTMSG((alloc->offset % alloc->stride) == 0, "(alloc->offset % alloc->stride) == 0");
    ASSERTMSG((alloc->used % alloc->stride) == 0, "(alloc->used % alloc->stride) == 0");
    *first = alloc->offset / alloc->stride;
    *count = alloc->used / alloc->stride;
}

void IGlBufferEndFrame(IGlDeviceContext* context) {
    GlBufferAllocator* allocator = context->bufferAllocator;
    if (!allocator)
        return;
    // Released allocations go first, so the walk below judges buffers by what is still in use. No
    // dynamic allocation survives this loop, which is what allows dynamic buffers to be rewound.
    while (Alloc* alloc = allocator->release.Head())
        FreeAlloc(allocator, alloc);
    for (GlBuffer* buffer = allocator->buffers.Head(); buffer;) {
        // The successor is read now because DeleteBuffer may free this buffer.
        GlBuffer* next = allocator->buffers.Next(buffer);
        // The unsigned difference stays small across the counter's wrap: last drawn in 0xFFFFFFFF
        // and now in frame 1 gives 2.
        if (allocator->frameNumber - buffer->lastDrawnFrame > BE_BUFFER_IDLE_FRAMES) {
            DeleteBuffer(buffer);
        } else if (buffer->dynamic) {
            buffer->used = buffer->live = 0;
        } else if (BeBufferCompactable(buffer)) {
            // The remaining allocations lose their buffer and are rebuilt elsewhere on their next
            // use. The GL storage is kept and refilled from offset 0.
            BeBufferDetach(buffer);
            buffer->used = buffer->live = 0;
            MemFree(buffer->memory);
            buffer->memory = nullptr;
        }
        buffer = next;
    }
    if (!++allocator->frameNumber)
        allocator->frameNumber = 1;
}

void IGlBufferDestroyGeoset(IGlDeviceContext* context, u32 geosetId) {
    if (geosetId >= context->geosetArrays.Count())
        return;
    GlVertexArray* entry = context->geosetArrays[geosetId];
    if (!entry)
        return;
    // Iterates over the addresses of both fields so that the entry itself is cleared. The entry
    // and its vertex-array object stay in the table for the id's next use.
    for (Alloc** cached : {&entry->cachedVertex, &entry->cachedIndex}) {
        if (*cached)
            IGlBufferRelease(context, *cached);
        *cached = nullptr;
    }
    // The id may come back for another set: nothing bound may be taken as current.
    entry->boundVertex = nullptr;
    entry->boundIndex = nullptr;
}

void IGlBufferDestroyAll(IGlDeviceContext* context) {
    ASSERTMSG(!context->drawInBatch, "!context->drawInBatch");
    if (GlBufferAllocator* allocator = context->bufferAllocator) {
        // Buffers go before allocations: DeleteBuffer detaches the allocations, which can then be
        // freed directly without BeBufferLeave.
        while (GlBuffer* buffer = allocator->buffers.Head())
            DeleteBuffer(buffer);
        while (Alloc* alloc = allocator->allocs.Head()) {
            alloc->~Alloc();
            allocator->pool.Free(alloc);
        }
        delete allocator;
        context->bufferAllocator = nullptr;
    }
    for (TGrowArray<GlVertexArray*>* table : {&context->dynasetArrays, &context->geosetArrays}) {
        for (GlVertexArray* entry : *table) {
            if (!entry)
                continue;
            if (entry->array)
                glDeleteVertexArrays(1, &entry->array);
            delete entry;
        }
        table->Clear();
    }
    // Deleting the bound vertex-array object makes GL fall back to object 0, so the cached name
    // has to follow.
    context->bufferActiveArray = 0;
}
