// The two preparations a draw batch runs per draw: dynamic vertex sets
// written anew every frame, geometry sets uploaded once and cached per id
// (again when their buffer went, every frame when skinned on the processor or
// sorted back to front).
#include <cstring>

#include "Engine/Gr/BackEnd/BeGeoset.h"
#include "Engine/Gr/BackEnd/BeSort.h"
#include "Engine/Gr/Dx9/Private/Dx9Buffer.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrPerf.h"

using IDx9::DxBufferState;
using Alloc = IDx9::DxBufferAlloc;

namespace {

// Until the end of the frame: a draw of this frame may still use it.
void Release(DxBufferState* state, Alloc* alloc) {
    // By the time this runs the cache entry is either cleared or was never filled, so no later
    // draw can pick the allocation up from the cache.
    state->allocator->perFrame.Link(alloc);
}

// Past the device's bone registers (or on drivers that skin badly) the
// processor skins: the group field of the last vertex holds the set's highest
// group index.
bool SkinOnProcessor(const DxContext* context, const void* vertices, u32 vertexCount, u32 source) {
    // The flag is tested first, so on such drivers the vertices are not read at all and even an
    // empty set counts as skinned by the processor.
    if (context->adapter.compatFlags & COMPAT_SOFTWARE_SKINNING)
        return true;
    // The count test keeps an empty set from having its last vertex read. Group indices start at
    // 0, so the highest must stay below the capacity: with 67 bones, group 66 still goes to the
    // device and group 67 does not.
    return vertexCount && BeGeosetLastGroup(vertices, vertexCount, GrFvfGetVertexSize(source)) >= context->boneCapacity;
}

// The caller's output pointers, bundled for the two upload helpers. The vertex and index pointers
// are written only after a successful lock, so a null left there tells the caller that the draw
// lacks that buffer.
struct Prepared {
    u32* softwareTransformed;
    u32* fvf;
    Alloc** vertex;
    Alloc** index;
    u32* vertexCount;
};

// Converts the set's vertices into a new allocation, either a lasting one that fills the cache
// entry or a per-frame one that leaves it empty. On failure the outputs keep the values the caller
// gave them.
void UploadVertices(DxContext* context, DxBufferState* state, u32 shaderFlags, const DdiCmdBatchDraw& draw,
                    const Prepared& out) {
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    u32 vertexCount = 0;
    const void* vertices = nullptr;
    u32 source = 0;
    callbacks.GeosetGetVertices(draw.set, &vertexCount, &vertices, &source);
    u32 target = BeGeosetTargetFvf(source, shaderFlags);
    bool perFrame = false;
    const GrMatrix* bones = nullptr;
    // Skinning here means dropping the group field from the target format and passing the bones to
    // the conversion. The result is posed for this draw's model and part alone, so it must not be
    // cached for the set.
    if ((source & GR_FVF_GROUP) && (target & GR_FVF_GROUP) && SkinOnProcessor(context, vertices, vertexCount, source)) {
        target &= ~(u32)GR_FVF_GROUP;
        perFrame = true;
        callbacks.TransGetModelTransforms(draw.model, draw.part, &bones);
    }
    const bool software = (source & GR_FVF_GROUP) && !(target & GR_FVF_GROUP);
    // Vertices may lose their group field only through the branch above; a target format that came
    // without it would be cached unposed.
    ASSERTMSG(!software || perFrame, "dynamicVertices");
    const u32 fvf = IDxFvfFromGr(target);
    ASSERTMSG(fvf, "fvf");
    IDx9::DxGeosetVertices& entry = state->vertexCache[draw.set];
    // The stride comes from the target format, after the group field may have been removed,
    // because that is the layout the conversion writes.
    if (Alloc* alloc = IDxBufferAlloc(context, true, GrFvfGetVertexSize(target), vertexCount, perFrame)) {
        alloc->fvf = fvf;
        if (void* dest = IDxBufferLock(context, alloc)) {
            callbacks.FvfConvert(dest, target, vertices, source, vertexCount, bones);
            IDxBufferUnlock(alloc);
            *out.vertex = alloc;
            *out.fvf = fvf;
            *out.softwareTransformed = software;
            // Leaving the entry empty for per-frame vertices forces the next draw of this set to
            // convert again with its own bones.
            if (!perFrame) {
                entry = {alloc, fvf, software};
                callbacks.IdMarkRealised(context->deviceId, DDI_ID_GEOSET, draw.set);
            }
        } else if (!perFrame) {
            Release(state, alloc);
        }
    }
    // Holds because the caller gets here only when the entry was empty or has just been cleared.
    ASSERTMSG(!perFrame || !entry.vertex, "!geosetVb.vertex");
}

void UploadIndices(DxContext* context, DxBufferState* state, const DdiCmdBatchDraw& draw, const u16* indices,
                   u32 indexCount, u32 vertexCountInUse, const Prepared& out) {
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    const bool sorted = draw.drawFlags & BE_SORTED;
    // A sorted order belongs to this one draw, so it goes into a per-frame allocation of 2-byte
    // indices and the cache entry stays empty.
    const u16* source = sorted ? BeSortGeosetIndices(callbacks, draw, indices, indexCount) : indices;
    *out.vertexCount = vertexCountInUse;
    IDx9::DxGeosetIndices& entry = state->indexCache[draw.set];
    if (Alloc* alloc = IDxBufferAlloc(context, false, 2, indexCount, sorted)) {
        alloc->fvf = 0;
        if (void* dest = IDxBufferLock(context, alloc)) {
            // An empty set may come with a null source, which memcpy must not be given.
            if (indexCount)
                std::memcpy(dest, source, (std::size_t)indexCount * 2);
            IDxBufferUnlock(alloc);
            *out.index = alloc;
            // The vertex count is cached with the indices, because a later draw that hits the
            // cache does not ask the front end for it again.
            if (!sorted) {
                ASSERTMSG(alloc->fvf == 0, "geosetIb.index->fvf == 0");
                entry = {alloc, vertexCountInUse};
                callbacks.IdMarkRealised(context->deviceId, DDI_ID_GEOSET, draw.set);
            }
        } else if (!sorted) {
            Release(state, alloc);
        }
    }
    ASSERTMSG(!sorted || !entry.index, "!geosetIb.index");
}

}  // namespace

// Allocates and locks both buffers first, then lets the front end write vertices and indices in
// one call. The allocation outputs stay null unless every needed lock succeeded, and a set without
// indices succeeds with a null index allocation.
void IDxBufferPrepareDynaset(DxContext* context, const DdiCmdBatchDraw& draw, u32* softwareTransformed, u32* fvf,
                             Alloc** vertexAlloc, Alloc** indexAlloc, u32* vertexCount) {
    *softwareTransformed = 0;
    *vertexAlloc = *indexAlloc = nullptr;
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    const u32 grFvf = callbacks.GeometryGetVertexFvf(draw.set);
    *vertexCount = callbacks.GeometryGetVertexCount(draw.set);
    *fvf = IDxFvfFromGr(grFvf);
    ASSERTMSG(*fvf, "fvf");
    Alloc* vertex = IDxBufferAlloc(context, true, GrFvfGetVertexSize(grFvf), *vertexCount, true);
    void* vertexMemory = nullptr;
    if (vertex) {
        vertex->fvf = *fvf;
        vertexMemory = IDxBufferLock(context, vertex);
    }
    const GrMatrix* bones = nullptr;
    callbacks.TransGetModelTransforms(draw.model, draw.part, &bones);
    const u32 indexCount = callbacks.GeometryGetIndexCount(draw.set);
    Alloc* index = nullptr;
    void* indexMemory = nullptr;
    if (indexCount) {
        index = IDxBufferAlloc(context, false, 2, indexCount, true);
        if (index)
            indexMemory = IDxBufferLock(context, index);
    }
    // Without either memory the draw gets no allocation and is skipped.
    if (vertexMemory && (!indexCount || indexMemory)) {
        u32 software = 0;
        callbacks.GeometryOutput(*vertexCount, vertexMemory, grFvf, indexCount, (u16*)indexMemory, draw.set,
                                 draw.view, bones, &software, draw.drawFlags);
        *softwareTransformed = software != 0;
        *vertexAlloc = vertex;
        *indexAlloc = index;
    }
    // Each buffer is unlocked on its own test, since one lock may have succeeded where the other
    // failed.
    if (indexMemory)
        IDxBufferUnlock(index);
    if (vertexMemory)
        IDxBufferUnlock(vertex);
}

void IDxBufferPrepareGeoset(DxContext* context, u32 shaderFlags, const DdiCmdBatchDraw& draw,
                            u32* softwareTransformed, u32* fvf, Alloc** vertexAlloc, Alloc** indexAlloc,
                            u32* vertexCount) {
    *softwareTransformed = *fvf = *vertexCount = 0;
    *vertexAlloc = *indexAlloc = nullptr;
    const Prepared out = {softwareTransformed, fvf, vertexAlloc, indexAlloc, vertexCount};
    // Called before the buffer state is read, for its effect on the context; the result is not
    // used.
    IDxBufferAllocatorOf(context);
    DxBufferState* state = context->buffers;
    // Both caches grow together, so the one test covers both: set 9 with 4 entries grows each to
    // 10. The references below are taken after this, since growing may move the entries.
    if (state->vertexCache.Count() <= draw.set) {
        state->vertexCache.SetCount(draw.set + 1);
        state->indexCache.SetCount(draw.set + 1);
    }
    const bool sorted = draw.drawFlags & BE_SORTED;

    IDx9::DxGeosetVertices& vb = state->vertexCache[draw.set];
    if (Alloc* vbAlloc = vb.vertex) {
        ASSERTMSG(vbAlloc->guardValue == BUFFER_GUARD_VALUE, "vbAlloc->guardValue == BUFFER_GUARD_VALUE");
        ASSERTMSG(vbAlloc->fvf != 0, "vbAlloc->fvf != 0");
        if (vbAlloc->buffer) {
            *vertexAlloc = vbAlloc;
            *fvf = vb.fvf;
            *softwareTransformed = vb.softwareTransformed;
        } else {
            // The entry is cleared before the allocation is given up, so the upload below finds it
            // empty and refills it.
            vb = {};
            Release(state, vbAlloc);
        }
    }
    IDx9::DxGeosetIndices& ib = state->indexCache[draw.set];
    if (Alloc* ibAlloc = ib.index) {
        ASSERTMSG(ibAlloc->guardValue == BUFFER_GUARD_VALUE, "ibAlloc->guardValue == BUFFER_GUARD_VALUE");
        ASSERTMSG(ibAlloc->fvf == 0, "ibAlloc->fvf == 0");
        // A sorted draw also drops a good cached index buffer. The next unsorted draw of the same
        // set then uploads its indices once more.
        if (ibAlloc->buffer && !sorted) {
            *indexAlloc = ibAlloc;
            *vertexCount = ib.vertexCount;
        } else {
            ib = {};
            Release(state, ibAlloc);
        }
    }

    // Vertices and indices are refilled independently: a set skinned on the processor converts its
    // vertices each time while its cached indices are reused.
    if (!*vertexAlloc || !*indexAlloc) {
        const GrDdiCallbacks& callbacks = IDxCallbacks();
        u32 indexCount = 0;
        const u16* indices = nullptr;
        u32 vertexCountInUse = 0;
        callbacks.GeosetGetIndices(draw.set, &indexCount, &indices, &vertexCountInUse);
        if (!*vertexAlloc)
            UploadVertices(context, state, shaderFlags, draw, out);
        if (!*indexAlloc)
            UploadIndices(context, state, draw, indices, indexCount, vertexCountInUse, out);
    }

    // Used bytes over stride gives the number of vertices: 3200 bytes at a stride of 32 count as
    // 100.
    if (const Alloc* vertex = *vertexAlloc)
        IDxCallbacks().PerfAddCounter(
            *softwareTransformed ? GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM : GR_COUNTER_VERTICES_HARDWARE_TRANSFORM,
            vertex->used / vertex->stride);
}
