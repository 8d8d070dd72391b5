// Queueing models for render: each visible, ready submodel is culled against
// the model's view state, given its depth and filed into the bucket of its
// sort order; the queue's list counts the models held until the device's
// sub-frame ends.
#include <cmath>

#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrMaterial.h"
#include "Engine/Gr/Private/GrModel.h"
#include "Engine/Gr/Private/GrViewState.h"

namespace {

enum : u32 {
    SORT_FIRST_STATE = 1,  // sort orders 1 to 3: opaque, drawn by state
    SORT_LAST_STATE = 3,
};

// Models queued per device DDI id; the lists keep their storage.
TGrowArray<TGrowArray<CIGrModel*>>& Queues() {
    static TGrowArray<TGrowArray<CIGrModel*>> s_queues;
    return s_queues;
}

// With no flags, everything passes except GR_SORT_GROUP_16, and with GR_RENDER_GROUP_16_ONLY
// nothing else passes. The other two flags then drop or keep the state-sorted orders; setting both
// rejects every submodel.
bool SortSelected(u32 sortOrder, u32 flags) {
    if (((flags & GR_RENDER_GROUP_16_ONLY) != 0) != (sortOrder == GR_SORT_GROUP_16))
        return false;
    const bool state = sortOrder >= SORT_FIRST_STATE && sortOrder <= SORT_LAST_STATE;
    if ((flags & GR_RENDER_SKIP_GROUPS_1_TO_3) && state)
        return false;
    if ((flags & GR_RENDER_ONLY_GROUPS_1_TO_3) && !state)
        return false;
    return true;
}

// Triangles and vertices that the submodel draws.
u32 CountTriangles(const GrSubmodel& submodel, u32* vertexCount) {
    // Static geometry is looked at first; without it the submodel must have a dynaset. Dynamic
    // geometry without indices counts three vertices to a triangle, so 9 vertices make 3
    // triangles.
    if (submodel.geoset) {
        *vertexCount = IGrGeosetGetVertexCount(submodel.geoset);
        return IGrGeosetGetIndexCount(submodel.geoset) / 3;
    }
    *vertexCount = submodel.dynaset->GetVertexCount();
    const u32 indexCount = submodel.dynaset->GetIndexCount();
    return indexCount ? indexCount / 3 : *vertexCount / 3;
}

}  // namespace

void IGrModelQueueRender(u32 queue, CIGrModel* model, float costs[], u32 layerMask, u32 flags,
                         TGrowArray<GrSubmodel*> buckets[GR_SORTS]) {
    TGrowArray<TGrowArray<CIGrModel*>>& queues = Queues();
    if (queue >= queues.Count())
        queues.SetCount(queue + 1);
    // Count and list entry come before the layer test, so a model on a masked layer is held too.
    // Queueing a model twice adds two entries and two counts, and the release walks the list and
    // takes both back.
    ++model->m_renderRefCount;
    queues[queue].Add(model);
    // A model on layer 5 needs bit 0x20 in the mask.
    if (!(layerMask & (1u << (model->m_layer % GR_MODEL_LAYERS))))
        return;

    // The update must precede the loop, which tests submodel bounds. A combiner with dynaset
    // bounds is updated at each queueing, even when nothing is marked dirty.
    GrCombiner& combiner = model->m_combiner;
    if (combiner.m_combinedDirty || combiner.m_boundsPending || combiner.m_dynasetToBound.Count())
        combiner.Update(model->m_submodel.Count(), model->m_submodel.Ptr(), model->m_debugId);
    ASSERTMSG(model->m_frustum, "m_frustum");
    u32 viewId;
    const GrPlane* planes;
    float depthRange;
    u32 occluderPlaneCount;
    const GrPlane* occluderPlanes;
    GrTransViewStateGetCull(model->m_frustum, &viewId, &planes, &depthRange, &occluderPlaneCount, &occluderPlanes);
    const u32 modeWord = GrDeviceGetShaderQuality(queue);

    u32 queued = 0;
    for (GrSubmodel& submodel : model->m_submodel) {
        if (!submodel.enabled || !IGrMaterialIsReady(submodel.material))
            continue;
        float depth = 0;
        if (!submodel.bound.TestView(planes, depthRange, occluderPlaneCount, occluderPlanes, &depth))
            continue;
        // Written as a negated comparison because NaN fails every ordered comparison; negative
        // depths also become 0.
        if (!(depth >= 0))  // also NaN
            depth = 0;
        if (!SortSelected(submodel.sortOrder, flags))
            continue;
        u32 vertexCount;
        const u32 triangles = CountTriangles(submodel, &vertexCount);
        if (!triangles)
            continue;
        ASSERT(vertexCount);

        // The draw data lives in the submodel and the bucket keeps only its address. Geometry and
        // materials must therefore stay put until the queue is released, which RequireNotQueued
        // enforces.
        submodel.depth = depth;
        submodel.viewId = viewId;
        submodel.zone = model->m_zone;
        submodel.secondZone = model->m_secondZone;
        ASSERTMSG(submodel.sortOrder < GR_SORTS, "submodel->sortOrder < GR_SORTS");
        buckets[submodel.sortOrder].Add(&submodel);
        IGrMaterialAddDepth(submodel.material, queue, modeWord, depth);
        // Costs are running triangle totals indexed by layer.
        costs[model->m_layer] += (float)triangles;
        GrPerfAdd(GR_COUNTER_TRIANGLES, triangles);
        GrPerfAdd(GR_COUNTER_VERTICES, vertexCount);
        ++queued;
    }
    // Parts counts every submodel of the model, including those skipped above; parts drawn counts
    // only those filed into a bucket.
    GrPerfAdd(GR_COUNTER_PARTS, model->m_submodel.Count());
    GrPerfAdd(GR_COUNTER_PARTS_DRAWN, queued);
    GrPerfAdd(GR_COUNTER_MODEL_NODES, model->m_texTransforms.Count() + combiner.m_worldToCombined.Count());
}

void IGrModelReleaseRenderQueue(u32 queue) {
    TGrowArray<TGrowArray<CIGrModel*>>& queues = Queues();
    // A queue index that was never used has no list, so there is nothing to release.
    if (queue >= queues.Count())
        return;
    for (CIGrModel* model : queues[queue]) {
        ASSERTMSG(model->m_renderRefCount, "m_renderRefCount");
        --model->m_renderRefCount;
    }
    queues[queue].Shrink(0);
}
