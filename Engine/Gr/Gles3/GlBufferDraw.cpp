// The two preparations a draw batch runs per draw: dynamic vertex sets
// written anew every frame, geometry sets cached per id (rebuilt when their
// buffer went, skinned on the CPU past the bone limit, re-sorted every frame
// when transparent); and the binding of a prepared draw.
#include <cstring>

#include "Engine/Gr/Gles3/Private/GlBuffer.h"
#include "Engine/Gr/Gr.h"

using IGles3::GlVertexArray;
using Alloc = IGles3::GlBufferAlloc;

namespace {

// The table holds pointers, so growing it does not move existing entries. Ids that were skipped
// have null slots, which other users of the tables check for.
GlVertexArray* EntryOf(TGrowArray<GlVertexArray*>& table, u32 id) {
    if (table.Count() <= id)
        table.SetCount(id + 1);
    if (!table[id])
        table[id] = new GlVertexArray{};
    return table[id];
}

void BindArray(IGlDeviceContext* context, GlVertexArray* entry) {
    if (!entry->array)
        glGenVertexArrays(1, &entry->array);
    // bufferActiveArray mirrors GL's current binding to save redundant calls. A bind that did not
    // update it would make this test skip a switch that is needed.
    if (context->bufferActiveArray != entry->array) {
        glBindVertexArray(entry->array);
        context->bufferActiveArray = entry->array;
    }
}

void CheckGuard(const Alloc* alloc) {
    ASSERTMSG(alloc->guardValue == BUFFER_GUARD_VALUE, "alloc->guardValue == BUFFER_GUARD_VALUE");
}

// The vertex allocation of a draw, attributes bound at its offset.
Alloc* AllocVertices(IGlDeviceContext* context, GlVertexArray* entry, u32 fvf, u32 count, bool dynamic) {
    Alloc* alloc = GlBufferAlloc(context, true, GrFvfGetVertexSize(fvf), count, dynamic);
    if (!alloc)
        return nullptr;
    alloc->fvf = fvf;
    IGlFvfBind(fvf, alloc->offset);
    entry->boundVertex = alloc;
    return alloc;
}

Alloc* AllocIndices(IGlDeviceContext* context, GlVertexArray* entry, u32 count, bool dynamic) {
    // Indices are 16 bits wide, hence the stride of 2. GlBufferAlloc's element-array binding lands
    // in the entry's vertex-array object, so no further bind is needed before boundIndex is set.
    Alloc* alloc = GlBufferAlloc(context, false, 2, count, dynamic);
    if (!alloc)
        return nullptr;
    // Zero marks an index allocation; vertex allocations carry a nonzero format.
    // IGlBufferPrepareGeoset asserts both.
    alloc->fvf = 0;
    entry->boundIndex = alloc;
    return alloc;
}

}  // namespace

// Nothing is cached between frames: both allocations are dynamic and go at the end of the frame.
// The entry is kept just for its vertex-array object and what is bound in it.
void IGlBufferPrepareDynaset(IGlDeviceContext* context, const DdiCmdBatchDraw& draw, IGlBufferDraw* out) {
    *out = {};
    IGlBufferAllocatorOf(context);
    GlVertexArray* entry = EntryOf(context->dynasetArrays, draw.set);
    BindArray(context, entry);
    const GrDdiCallbacks& callbacks = IGlCallbacks();
    const u32 fvf = callbacks.GeometryGetVertexFvf(draw.set);
    const u32 vertexCount = callbacks.GeometryGetVertexCount(draw.set);
    ASSERTMSG(fvf, "fvf");
    out->vertexCount = vertexCount;
    u8* vertexMemory = nullptr;
    if (Alloc* vertex = AllocVertices(context, entry, fvf, vertexCount, true)) {
        out->fvf = fvf;
        out->vertex = vertex;
        vertexMemory = IGlBufferMemory(context, vertex);
    }
    const GrMatrix* bones = nullptr;
    callbacks.TransGetModelTransforms(draw.model, draw.part, &bones);
    const u32 indexCount = callbacks.GeometryGetIndexCount(draw.set);
    u8* indexMemory = nullptr;
    if (indexCount) {
        if (Alloc* index = AllocIndices(context, entry, indexCount, true)) {
            out->index = index;
            indexMemory = IGlBufferMemory(context, index);
        }
    }
    // If either allocation failed, no geometry is produced or uploaded, though out may already
    // hold the other allocation.
    if (!vertexMemory || (indexCount && !indexMemory))
        return;
    u32 software = 0;
    // The callback writes vertices and indices straight into the CPU copies, so the uploads have
    // to follow it. It also reports through software whether it has transformed the vertices
    // itself.
    callbacks.GeometryOutput(vertexCount, vertexMemory, fvf, indexCount, (u16*)indexMemory, draw.set, draw.view,
                             bones, &software, draw.drawFlags);
    out->softwareTransformed = software != 0;
    if (out->index)
        IGlBufferUpload(out->index);
    IGlBufferUpload(out->vertex);
}

// Vertices and indices are cached separately, so either can be rebuilt while the other is reused.
// Whatever is missing from out after the two cache checks gets built below.
void IGlBufferPrepareGeoset(IGlDeviceContext* context, u32 shaderFlags, const DdiCmdBatchDraw& draw,
                            IGlBufferDraw* out) {
    *out = {};
    IGlBufferAllocatorOf(context);
    GlVertexArray* entry = EntryOf(context->geosetArrays, draw.set);
    BindArray(context, entry);
    const bool sorted = draw.drawFlags & GL_DRAW_SORTED;

    if (Alloc* cached = entry->cachedVertex) {
        CheckGuard(cached);
        ASSERTMSG(cached->fvf != 0, "vbAlloc->fvf != 0");
        // The buffer was dropped or compacted away. The orphaned allocation is queued for release,
        // and out->vertex stays null so that the vertices are converted again.
        if (!cached->buffer) {
            IGlBufferRelease(context, cached);
            entry->cachedVertex = nullptr;
        } else {
            out->vertex = cached;
            out->fvf = entry->cachedFvf;
            out->softwareTransformed = entry->cachedSoftware;
        }
    }
    if (Alloc* cached = entry->cachedIndex) {
        CheckGuard(cached);
        ASSERTMSG(cached->fvf == 0, "ibAlloc->fvf == 0");
        // Cached indices are in the set's own order, which is no use to a sorted draw, so they are
        // given up even when their buffer is intact. A later unsorted draw caches them anew.
        if (!cached->buffer || sorted) {
            IGlBufferRelease(context, cached);
            entry->cachedIndex = nullptr;
        } else {
            out->index = cached;
            out->vertexCount = entry->cachedVertexCount;
        }
    }
    if (out->vertex && out->index)
        return;

    const GrDdiCallbacks& callbacks = IGlCallbacks();
    u32 indexCount = 0;
    const u16* indices = nullptr;
    u32 vertexCountInUse = 0;
    callbacks.GeosetGetIndices(draw.set, &indexCount, &indices, &vertexCountInUse);

    if (!out->vertex) {
        u32 vertexCount = 0;
        const void* vertices = nullptr;
        u32 source = 0;
        callbacks.GeosetGetVertices(draw.set, &vertexCount, &vertices, &source);
        u32 dest = BeGeosetTargetFvf(source, shaderFlags);
        bool dynamic = false;
        const GrMatrix* bones = nullptr;
        // One group index at or past the limit moves the whole set to the CPU. With a limit of 32,
        // a last group of 31 stays on the GPU while 32 does not.
        if ((dest & GR_FVF_GROUP) && vertexCount &&
            BeGeosetLastGroup(vertices, vertexCount, GrFvfGetVertexSize(source)) >= context->hardwareBoneLimit) {
            // Without the group field in the target format, FvfConvert has to apply the bones
            // itself. The result holds for the current pose alone, so it goes into dynamic space
            // and is not cached.
            dest &= ~(u32)GR_FVF_GROUP;
            dynamic = true;
            callbacks.TransGetModelTransforms(draw.model, draw.part, &bones);
        }
        const bool software = (source & GR_FVF_GROUP) && !(dest & GR_FVF_GROUP);
        // Dropping the groups is allowed just through the bone-limit branch above;
        // BeGeosetTargetFvf must not remove them by itself.
        ASSERTMSG(!software || dynamic, "dynamicVertices");
        if (Alloc* vertex = AllocVertices(context, entry, dest, vertexCount, dynamic)) {
            callbacks.FvfConvert(IGlBufferMemory(context, vertex), dest, vertices, source, vertexCount, bones);
            IGlBufferUpload(vertex);
            out->vertex = vertex;
            out->fvf = dest;
            out->softwareTransformed = software;
            // Dynamic vertices are freed at the end of the frame, so keeping a pointer to them in
            // the entry would leave it dangling.
            if (!dynamic) {
                entry->cachedVertex = vertex;
                entry->cachedFvf = dest;
                entry->cachedSoftware = software;
            }
        }
        ASSERTMSG(!dynamic || !entry->cachedVertex, "!geosetVb.vertex");
        if (!dynamic && entry->cachedVertex)
            callbacks.IdMarkRealised(context->deviceId, DDI_ID_GEOSET, draw.set);
    }

    if (!out->index) {
        // Sorting depends on the draw, so its result is written to dynamic space for this frame,
        // while the unsorted order is static and cached.
        const u16* source = sorted ? BeSortGeosetIndices(callbacks, draw, indices, indexCount) : indices;
        out->vertexCount = vertexCountInUse;
        if (Alloc* index = AllocIndices(context, entry, indexCount, sorted)) {
            // Two bytes an index: 300 indices copy 600 bytes.
            std::memcpy(IGlBufferMemory(context, index), source, (std::size_t)indexCount * 2);
            IGlBufferUpload(index);
            out->index = index;
            if (!sorted) {
                ASSERTMSG(index->fvf == 0, "geosetIb.index->fvf == 0");
                entry->cachedIndex = index;
                entry->cachedVertexCount = vertexCountInUse;
                callbacks.IdMarkRealised(context->deviceId, DDI_ID_GEOSET, draw.set);
            }
        }
        ASSERTMSG(!sorted || !entry->cachedIndex, "!geosetIb.index");
    }
}

// The draw must have been prepared earlier in the frame, as the entry, its vertex-array object and
// the allocations are expected to exist. Draws of the same set share one entry, so a later
// preparation may have changed what is bound.
void IGlBufferBindForDraw(IGlDeviceContext* context, const DdiCmdBatchDraw& draw, Alloc* vertex, Alloc* index) {
    ASSERTMSG(context->bufferAllocator, "context->bufferAllocator");
    TGrowArray<GlVertexArray*>& table =
        draw.hdr.type == DDI_CMD_BATCH_DRAW ? context->dynasetArrays : context->geosetArrays;
    GlVertexArray* entry = draw.set < table.Count() ? table[draw.set] : nullptr;
    ASSERTMSG(entry && entry->array, "array->array");
    CheckGuard(vertex);
    // Touching both allocations marks their buffers as drawn this frame, which also keeps cached
    // geometry that needs no rebuilding from going idle.
    IGlBufferTouch(context, vertex);
    if (index) {
        CheckGuard(index);
        IGlBufferTouch(context, index);
    }
    // The vertex-array object is switched first because the attribute and element-array bindings
    // below are stored in it.
    if (context->bufferActiveArray != entry->array) {
        glBindVertexArray(entry->array);
        context->bufferActiveArray = entry->array;
    }
    // If a dynaset is prepared twice before drawing, boundVertex names the second allocation, so
    // drawing the first has to set the attributes again. The buffer is bound before IGlFvfBind
    // because attribute pointers capture the current GL_ARRAY_BUFFER.
    if (entry->boundVertex != vertex) {
        glBindBuffer(GL_ARRAY_BUFFER, vertex->buffer->name);
        IGlFvfBind(vertex->fvf, vertex->offset);
        entry->boundVertex = vertex;
    }
    // A draw without indices leaves the element binding and boundIndex alone, so the two still
    // agree for the next indexed draw.
    if (index && entry->boundIndex != index) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index->buffer->name);
        entry->boundIndex = index;
    }
}
