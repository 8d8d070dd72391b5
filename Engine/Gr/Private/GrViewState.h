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
