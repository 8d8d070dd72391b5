// View states: building the snapshot of the camera, sharing it until the
// camera changes, recycling it through the spare list, occluders, and the
// view-state matrices the back ends ask for.
#include <cmath>

#include "Engine/Gr/Private/GrSceneInt.h"
#include "Engine/Gr/Private/GrTrans.h"
#include "Engine/Gr/Private/GrViewState.h"

namespace {

// At most one state is current; the spares are unregistered states with no occluders, waiting to
// be rebuilt. The cache is a function static, so its destructor runs at exit and
// GrTransDestroyViewStates must have emptied both members by then.
struct GrViewStateCache {
    GrViewState* m_current = nullptr;  // holds one reference
    // Each spare holds the one reference the list keeps.
    TList<GrViewState> m_spareList{LINK_OFFSET(GrViewState, m_spareLink)};

    ~GrViewStateCache() {
        ASSERT(!m_current);
        ASSERTMSG(!m_spareList.Head(), "!m_spareList.Head()");
    }
};

GrViewStateCache& Cache() {
    static GrViewStateCache s_cache;
    return s_cache;
}

// The kept inverse projection, then the view's inverse: (x, y, w) in
// projection space to the world.
Vec3 ToWorld(const GrMatrix& view, const GrMatrix& inverseProjection, float x, float y, float w) {
    const auto& m = inverseProjection.m;
    // The matrix is applied as three affine rows with no divide, so x and y must already be scaled
    // by w. In a perspective view the corner at w = 0.5 is (0.5, 0.5, 0.5), not (1, 1, 0.5).
    const float v[3] = {m[0][0] * x + m[0][1] * y + m[0][2] * w + m[0][3],
                        m[1][0] * x + m[1][1] * y + m[1][2] * w + m[1][3],
                        m[2][0] * x + m[2][1] * y + m[2][2] * w + m[2][3]};
    Vec3 out;
    view.InverseTransformPoint(&out, v[0], v[1], v[2]);
    return out;
}

// Fills every part of a state except its occluders. The state must not be registered yet: it is
// either new or a spare whose id was taken away on release.
void Build(GrViewState* state, const GrMatrix& view, const GrMatrix& projection, const GrMatrix& inverseProjection) {
    IGrIdRegister(state, DDI_ID_VIEW_STATE);
    state->m_view = view;
    state->m_projection = projection;

    // Point 0 lies at depth 0, the eye of a perspective view; points 1 to 4 are the far corners in
    // ring order, so neighbours share an edge of the far rectangle.
    Vec3* p = state->m_points;
    p[0] = ToWorld(view, inverseProjection, 0, 0, 0);
    p[1] = ToWorld(view, inverseProjection, -1, -1, 1);
    p[2] = ToWorld(view, inverseProjection, 1, -1, 1);
    p[3] = ToWorld(view, inverseProjection, 1, 1, 1);
    p[4] = ToWorld(view, inverseProjection, -1, 1, 1);

    GrPlane* planes = state->m_planes;
    // An orthographic view has no apex for its sides to meet in, so each side takes a corner at
    // depth 0 in place of p[0].
    if (projection.flags & GR_MATRIX_ORTHO) {
        const Vec3 nearCorners[4] = {
            ToWorld(view, inverseProjection, -1, -1, 0), ToWorld(view, inverseProjection, 1, -1, 0),
            ToWorld(view, inverseProjection, 1, 1, 0), ToWorld(view, inverseProjection, -1, 1, 0)};
        // Two far corners and a near one of each side.
        GrPlaneFromPoints(&planes[0], p[1], p[4], nearCorners[3]);
        GrPlaneFromPoints(&planes[1], p[2], p[1], nearCorners[0]);
        GrPlaneFromPoints(&planes[2], p[3], p[2], nearCorners[1]);
        GrPlaneFromPoints(&planes[3], p[4], p[3], nearCorners[2]);
        GrPlaneFromPoints(&planes[4], p[3], p[4], p[1]);
    } else {
        // Planes 0 to 3 are the sides x = -1, y = -1, x = 1 and y = 1, and plane 4 is the far one.
        // The point order winds all five the same way relative to the volume, in both branches;
        // swapping two points would turn that plane's normal round.
        GrPlaneFromPoints(&planes[0], p[1], p[4], p[0]);
        GrPlaneFromPoints(&planes[1], p[2], p[1], p[0]);
        GrPlaneFromPoints(&planes[2], p[3], p[2], p[0]);
        GrPlaneFromPoints(&planes[3], p[4], p[3], p[0]);
        GrPlaneFromPoints(&planes[4], p[1], p[2], p[3]);
    }

    // The mean of the far corners is the image of (0, 0, 1), so the range is 1023/1024 of the
    // distance from p[0] to the far centre.
    const Vec3 nearCentre = ToWorld(view, inverseProjection, 0, 0, 1.0f / 1024);
    const float dx = (p[1].x + p[2].x + p[3].x + p[4].x) / 4 - nearCentre.x;
    const float dy = (p[1].y + p[2].y + p[3].y + p[4].y) / 4 - nearCentre.y;
    const float dz = (p[1].z + p[2].z + p[3].z + p[4].z) / 4 - nearCentre.z;
    state->m_depthRange = std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

GrViewState* IGrViewStateOf(u32 viewStateId) {
    return static_cast<GrViewState*>(IGrIdDeref(DDI_ID_VIEW_STATE, viewStateId));
}

// Unlinking here is what lets GrTransDestroyViewStates advance: freeing the head of the spare list
// takes it off the list.
GrViewState::~GrViewState() {
    m_spareLink.Unlink();
    m_occluderPlanes.Clear();
}

// Builds the state on the first call after a drop and returns the same one until the next drop.
// The result carries no reference for the caller; the one counted belongs to the cache.
GrViewState* GrTransGetViewState() {
    GrViewStateCache& cache = Cache();
    if (cache.m_current)
        return cache.m_current;
    ASSERTMSG(IGrDeviceGetCount(), "IGrDeviceGetCount()");
    // A spare's single reference passes from the list to m_current, so only a new state needs one
    // added.
    if (GrViewState* spare = cache.m_spareList.Head()) {
        spare->m_spareLink.Unlink();
        cache.m_current = spare;
    } else {
        cache.m_current = new GrViewState;
        IGrObjectAddRef(cache.m_current);
    }
    ASSERTMSG(cache.m_current->GetRefCount() == 1, "m_current->GetRefCount() == 1");
    // The inverse projection is the current entry of the stack at index GR_TRANSFORMS, and must
    // match the projection read beside it.
    Build(cache.m_current, *GrTransGetMatrix(GR_TRANSFORM_VIEW), *GrTransGetMatrix(GR_TRANSFORM_PROJECTION),
          IGrTransGetStack(GR_TRANSFORMS)->m_matrix[IGrTransGetStack(GR_TRANSFORMS)->m_matrixIndex]);
    return cache.m_current;
}

// Gives up one reference. The last one is not dropped but handed to the spare list, so the object
// survives for reuse.
void GrTransReleaseViewState(GrViewState* state) {
    if (state->GetRefCount() == 1) {
        // Nothing would take a spare out again once the last device is gone,
        // and the spares must be gone by exit.
        if (!IGrDeviceGetCount()) {
            IGrObjectRelease(state);
            return;
        }
        // Build registers the state again under an id, so the old id must end here;
        // GrTransDestroyViewStates also asserts that spares have none.
        IGrIdUnregister(state);
        // GrTransSetOccluders appends, so planes left here would cull in the next view built from
        // this spare.
        state->m_occluderPlanes.Shrink(0);
        Cache().m_spareList.Link(state);
        return;
    }
    IGrObjectRelease(state);
}

// Only the cache's reference goes: whoever holds another keeps the old snapshot, while the next
// GrTransGetViewState builds a fresh one. Occluders set on the old state do not carry over.
void IGrTransDropViewState() {
    GrViewStateCache& cache = Cache();
    if (GrViewState* current = cache.m_current) {
        GrTransReleaseViewState(current);
        cache.m_current = nullptr;
    }
}

// The current state is dropped first because that may turn it into one more spare, which the loop
// then frees.
void GrTransDestroyViewStates() {
    IGrTransDropViewState();
    TList<GrViewState>& spares = Cache().m_spareList;
    while (GrViewState* curr = spares.Head()) {
        ASSERT(curr->GetId() == DDI_INVALID_ID);
        ASSERT(curr->GetType() == DDI_IDS);
        ASSERT(curr->GetRefCount() == 1);
        IGrObjectRelease(curr);
        ASSERTMSG(curr != spares.Head(), "curr != m_spareList.Head()");
    }
}

u32 IGrTransCountSpareViewStates() {
    u32 count = 0;
    for (GrViewState* spare = Cache().m_spareList.Head(); spare; spare = spare->m_spareLink.Next())
        ++count;
    return count;
}

void GrTransSetOccluders(u32 count, const Vec3 quads[][4]) {
    GrViewState* state = GrTransGetViewState();
    Vec3 eye;
    state->m_view.InverseTransformPoint(&eye, 0, 0, 0);
    TGrowArray<GrPlane>& planes = state->m_occluderPlanes;
    const u32 first = planes.Count();
    // Each quad appends five planes, its own and one per edge. With 10 planes present and a count
    // of 2, the array grows to 20 and quad 1 fills planes 15 to 19.
    planes.SetCount(first + 5 * count);
    for (u32 q = 0; q < count; ++q) {
        const Vec3* c = quads[q];
        GrPlane* out = &planes[first + 5 * q];
        GrPlaneFromPoints(&out[0], c[0], c[1], c[2]);
        // Facing the eye, so that the shadow lies on the negative side of all five.
        const bool flipped = out[0].nx * eye.x + out[0].ny * eye.y + out[0].nz * eye.z + out[0].d < 0;
        // Each side plane runs through one edge and the eye; the mask closes the ring, so edge 3
        // joins c[3] to c[0].
        for (u32 i = 0; i < 4; ++i)
            GrPlaneFromPoints(&out[1 + i], c[i], c[(i + 1) & 3], eye);
        // The side planes follow the quad's winding, so one test decides for all five. Negating
        // all four coefficients keeps the plane and swaps its sides.
        if (flipped)
            for (u32 i = 0; i < 5; ++i)
                out[i] = {-out[i].nx, -out[i].ny, -out[i].nz, -out[i].d};
    }
}

// The pointers lead into the state itself, so they hold only while the caller keeps it from being
// released and rebuilt.
void GrTransViewStateGetPlanes(const GrViewState* state, const GrPlane** planes, const Vec3** points) {
    *planes = state->m_planes;
    *points = state->m_points;
}

void GrTransViewStateGetCull(const GrViewState* state, u32* id, const GrPlane** planes, float* depthRange,
                             u32* occluderPlaneCount, const GrPlane** occluderPlanes) {
    *id = state->m_id;
    *planes = state->m_planes;
    *depthRange = state->m_depthRange;
    *occluderPlaneCount = state->m_occluderPlanes.Count();
    *occluderPlanes = state->m_occluderPlanes.Ptr();
}

const GrMatrix* GrTransViewStateGetView(const GrViewState* state) {
    return &state->m_view;
}

// Dynamic geometry that faces the camera (clouds, bolts) reads the view.
const void* GrTransViewStateGetData(CIGrIdObject* viewState) {
    return &static_cast<const GrViewState*>(viewState)->m_view;
}

// The id must belong to a registered state, not a spare. The eye is the world point that the view
// maps to the origin.
void GrTransGetViewStateMatrices(u32 viewStateId, float view[16], float proj[16], Vec3* eye) {
    const GrViewState* state = IGrViewStateOf(viewStateId);
    GrTransMatrixTo4x4(&state->m_view, view);
    IGrTransProjectionTo4x4(&state->m_projection, proj);
    state->m_view.InverseTransformPoint(eye, 0, 0, 0);
}
