// View states: the reference-counted snapshot of the view and projection
// that models take when they are submitted and that the back ends read by
// DDI id (type 3), with what culling needs. One snapshot is shared until
// transform 0 or 1 changes; released snapshots wait on a spare list for the
// next camera instead of being freed. Render thread only.
#pragma once

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"
#include "Engine/Gr/Private/GrMaterial.h"

struct GrViewState : public CIGrIdObject {
    // Unregistered, empty, no references.
    GrViewState() = default;
    ~GrViewState() override;

    u32 GetRefCount() const { return m_refCount.load(); }

    float m_depthRange = 0;  // near-plane centre to far-rectangle centre
    GrMatrix m_view = {};
    GrMatrix m_projection = {};
    // 0 to 3 the sides (0 faces 2, 1 faces 3), 4 the far plane; normals outward.
    GrPlane m_planes[5] = {};
    // World points: 0 the eye (orthographic: the near rectangle's centre), 1
    // to 4 the far corners at device (-1, -1), (1, -1), (1, 1), (-1, 1).
    Vec3 m_points[5] = {};
    TGrowArray<GrPlane> m_occluderPlanes{16};  // five per occluder
    TLink<GrViewState> m_spareLink;
};

// The snapshot of the current transforms, built on demand; a device must
// exist. A caller that keeps it adds its own reference (IGrObjectAddRef).
GrViewState* GrTransGetViewState();
// The view state of an id (DDI_ID_VIEW_STATE).
GrViewState* IGrViewStateOf(u32 viewStateId);
// Drops one reference; the last one sends the snapshot to the spare list.
void GrTransReleaseViewState(GrViewState* state);
void GrTransViewStateGetPlanes(const GrViewState* state, const GrPlane** planes, const Vec3** points);
// What GrBound::TestView takes.
void GrTransViewStateGetCull(const GrViewState* state, u32* id, const GrPlane** planes, float* depthRange,
                             u32* occluderPlaneCount, const GrPlane** occluderPlanes);
const GrMatrix* GrTransViewStateGetView(const GrViewState* state);
// The device goes: drops the current snapshot and deletes the spares.
void GrTransDestroyViewStates();
// Transform 0 or 1 changed: the current snapshot no longer describes them.
void IGrTransDropViewState();
// How many snapshots wait on the spare list.
u32 IGrTransCountSpareViewStates();

// --- back-end services (callback slots 38 to 43) ---
// Arrays returned belong to the service and are reused by its next call.
// The view and projection in the back ends' 4x4 form and the eye in world space.
void GrTransGetViewStateMatrices(u32 viewStateId, float view[16], float proj[16], Vec3* eye);
// One row r x M per transform M of the submodel, r being row 2 of the view
// state's projection x view: row . (x, y, z, 1) is a model-space vertex's w.
void GrTransGetModelDepthRows(u32 viewStateId, u32 modelId, u32 submodel, const float (**rows)[4]);
// The submodel's transforms themselves.
void GrTransGetModelTransforms(u32 modelId, u32 submodel, const GrMatrix** transforms);
void GrTransGetModelMatrices4x4(u32 modelId, u32 submodel, u32* count, const float (**matrices)[16]);
// Per entry (m00, m10, m01, m11) of the model's texture transform
// indices[i] & 0xFF; an index of -1 leaves its entry as the last call left it.
void GrTransGetModelTexTransforms2x2(u32 modelId, u32 count, const u32* indices, const float (**out)[4]);
// The same in the 4x4 form, or where is3d[i] is 0 the 2-D form that moves
// two coordinates extended by 1.
void GrTransGetModelTexTransforms4x4(u32 modelId, u32 count, const u32* indices, const u32* is3d,
                                     const float (**out)[16]);
