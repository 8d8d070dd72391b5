// View states: the snapshot's points, planes and depth range for perspective
// and orthographic cameras, sharing and recycling through the spare list,
// occluders, and the matrices the back ends pull by id.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GrTestDevice.h"

namespace {

// Negative on the inner side: for the far plane (0, 0, 1, -10) a point at z = 5 gives -5.
float Distance(const GrPlane& p, const Vec3& v) {
    return p.nx * v.x + p.ny * v.y + p.nz * v.z + p.d;
}

// Stacks at their start and a device to build view states on.
class GrViewStateTest : public ::testing::Test {
protected:
    void SetUp() override { GrTestResetTransforms(); }
    // Identity view, or a camera at eye looking at target with up +z.
    static void Camera(const Vec3* eye = nullptr, const Vec3* target = nullptr) {
        // Starting from identity keeps an earlier camera out of the result. Pass eye and target
        // together or neither, since target is handed on without a check.
        GrTransIdentity(kView);
        if (eye) {
            const Vec3 up = {0, 0, 1};
            GrTransLookAt(kView, eye, target, &up);
        }
    }
    // The rectangle lies at the far distance, depth, and t is the smaller y: (-1, -1, 1, 1) with
    // depth 1 has its first far corner at (-1, -1, 1).
    static void Frustum(float l, float t, float r, float b, float depth) {
        const float rect[4] = {l, t, r, b};
        GrTransIdentity(kProj);
        GrTransFrustum(kProj, rect, depth);
    }
    static void Ortho(float l, float t, float r, float b, float depth) {
        const float rect[4] = {l, t, r, b};
        GrTransIdentity(kProj);
        GrTransOrtho(kProj, rect, depth);
    }

    // Constructed before SetUp runs, so a device is there from the start; GrTransGetViewState
    // stops without one.
    GrTestDevice device;
};

// Exact comparison, which works because the callers use an identity view and small whole numbers.
void ExpectPoint(const Vec3& actual, float x, float y, float z) {
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, z);
}

void ExpectPlane(const GrPlane& actual, float nx, float ny, float nz, float d) {
    // The normals are scaled by the table-driven reciprocal square root, good to 0.3%.
    constexpr float kError = 3e-3f;
    EXPECT_NEAR(actual.nx, nx, kError);
    EXPECT_NEAR(actual.ny, ny, kError);
    EXPECT_NEAR(actual.nz, nz, kError);
    // The error of d grows with its size, as it is scaled along with the normal: for d = -10 the
    // margin is 0.033.
    EXPECT_NEAR(actual.d, d, kError * (1 + std::fabs(d)));
}

TEST_F(GrViewStateTest, PerspectiveSnapshotOfTheUnitFrustum) {
    Camera();
    Frustum(-1, -1, 1, 1, 1);
    GrViewState* state = GrTransGetViewState();
    EXPECT_EQ(state->GetType(), (u32)DDI_ID_VIEW_STATE);
    EXPECT_TRUE(IGrIdExists(DDI_ID_VIEW_STATE, state->GetId()));
    // The one reference is the cache's. The getter adds none for the caller, who must take one to
    // keep the snapshot across a transform change.
    EXPECT_EQ(state->GetRefCount(), 1u);
    const GrPlane* planes;
    const Vec3* points;
    GrTransViewStateGetPlanes(state, &planes, &points);
    // Point 0 is the eye and 1 to 4 go round the far rectangle, starting at left and top. Planes 0
    // to 3 are the sides and 4 is the far plane, with normals pointing out.
    ExpectPoint(points[0], 0, 0, 0);
    ExpectPoint(points[1], -1, -1, 1);
    ExpectPoint(points[2], 1, -1, 1);
    ExpectPoint(points[3], 1, 1, 1);
    ExpectPoint(points[4], -1, 1, 1);
    // The sides stand at 45 degrees, so both parts of a unit normal are the root of one half.
    // Corner 1 on plane 0: h - h + 0 = 0.
    const float h = std::sqrt(0.5f);
    ExpectPlane(planes[0], -h, 0, -h, 0);
    ExpectPlane(planes[1], 0, -h, -h, 0);
    ExpectPlane(planes[2], h, 0, -h, 0);
    ExpectPlane(planes[3], 0, h, -h, 0);
    ExpectPlane(planes[4], 0, 0, 1, -1);
    // The range runs from the near plane, at 1/1024 of the depth, to the far plane.
    EXPECT_EQ(state->m_depthRange, 1 - 1.0f / 1024);
    EXPECT_EQ(state->m_projection.flags, GrTransGetMatrix(kProj)->flags);

    // Starts at 7 so that the zero expected below has to be written by the call.
    u32 id, occluderCount = 7;
    const GrPlane *cullPlanes, *occluders;
    float depthRange;
    GrTransViewStateGetCull(state, &id, &cullPlanes, &depthRange, &occluderCount, &occluders);
    EXPECT_EQ(id, state->GetId());
    // The same address, not equal values: the snapshot's own array is handed out, so it is valid
    // only as long as the snapshot is.
    EXPECT_EQ(cullPlanes, planes);
    EXPECT_EQ(depthRange, state->m_depthRange);
    EXPECT_EQ(occluderCount, 0u);
}

TEST_F(GrViewStateTest, OrthographicSnapshotTakesTheSidesFromNearAndFarCorners) {
    Camera();
    Ortho(-2, -1, 2, 1, 10);
    const GrViewState* state = GrTransGetViewState();
    const GrPlane* planes;
    const Vec3* points;
    GrTransViewStateGetPlanes(state, &planes, &points);
    ExpectPoint(points[0], 0, 0, 0);  // the near rectangle's centre
    ExpectPoint(points[1], -2, -1, 10);
    ExpectPoint(points[3], 2, 1, 10);
    // The left side x = -2 has the outward normal -x, and -(-2) - 2 = 0. Unlike in perspective,
    // point 0 does not lie on the side planes.
    ExpectPlane(planes[0], -1, 0, 0, -2);
    ExpectPlane(planes[1], 0, -1, 0, -1);
    ExpectPlane(planes[2], 1, 0, 0, -2);
    ExpectPlane(planes[3], 0, 1, 0, -1);
    ExpectPlane(planes[4], 0, 0, 1, -10);
    EXPECT_EQ(state->m_depthRange, 10 - 10.0f / 1024);
}

// Any camera: the eye and far corners lie on their planes, the frustum's
// inside is behind all five, and each far corner is where the projection
// sends the device corner.
TEST_F(GrViewStateTest, PlanesEncloseTheFrustumOfAnyCamera) {
    struct Case {
        Vec3 eye, target;
        float rect[4], depth;
        bool ortho;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 0}, {-100, -50, 100, 50}, 100, false},
        {{10, -20, 30}, {12, 5, 1}, {-300, -200, 100, 400}, 500, false},  // off centre
        {{-5, 5, 300}, {-4, 6, 0}, {-1000, -1000, 1000, 1000}, 1000, false},
        {{10, -20, 30}, {12, 5, 1}, {-30, -20, 10, 40}, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ortho ? "ortho" : "perspective");
        Camera(&c.eye, &c.target);
        if (c.ortho)
            Ortho(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.depth);
        else
            Frustum(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.depth);
        const GrViewState* state = GrTransGetViewState();
        const Vec3* p = state->m_points;
        const GrPlane* planes = state->m_planes;
        // Scales with the depth, because errors in the plane normals grow with distance: 0.5 at a
        // depth of 500.
        const float tolerance = c.depth * 1e-3f;
        // Each side holds the eye and two neighbouring far corners; the far plane is checked with
        // three of its four corners.
        const int onPlane[5][3] = {{1, 4, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {1, 2, 3}};
        for (int k = 0; k < 5; ++k)
            for (int i : onPlane[k])
                if (!c.ortho || i) {
                    EXPECT_NEAR(Distance(planes[k], p[i]), 0, tolerance) << "plane " << k << " point " << i;
                }
        // Adds an eighth of the way to each of the four corners, which ends halfway between point
        // 0 and the centre of the far rectangle, a point inside for either projection.
        Vec3 inside = {p[0].x, p[0].y, p[0].z};
        for (int i = 1; i < 5; ++i)
            inside = {inside.x + (p[i].x - p[0].x) / 8, inside.y + (p[i].y - p[0].y) / 8,
                      inside.z + (p[i].z - p[0].z) / 8};
        for (int k = 0; k < 5; ++k)
            EXPECT_LT(Distance(planes[k], inside), 0) << "plane " << k;
        Vec2 ndc;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        if (!c.ortho)
            for (int i = 0; i < 4; ++i) {
                // Projects with the live transforms, which are still those the snapshot was built
                // from. The corners are listed in the order of points 1 to 4.
                GrTransProjectPoint(&ndc, &p[1 + i]);
                EXPECT_NEAR(ndc.x, corners[i][0], 1e-4f);
                EXPECT_NEAR(ndc.y, corners[i][1], 1e-4f);
            }
        const Vec3 farCentre = {(p[1].x + p[3].x) / 2, (p[1].y + p[3].y) / 2, (p[1].z + p[3].z) / 2};
        const float dx = farCentre.x - p[0].x, dy = farCentre.y - p[0].y, dz = farCentre.z - p[0].z;
        // The eye to the far centre is the depth for a centred view; the near plane lies 1/1024 of it out.
        if (c.rect[0] == -c.rect[2] && c.rect[1] == -c.rect[3]) {
            EXPECT_NEAR(state->m_depthRange, std::sqrt(dx * dx + dy * dy + dz * dz) * 1023 / 1024, tolerance);
        }
    }
}

TEST_F(GrViewStateTest, OneSnapshotUntilTheViewOrProjectionChanges) {
    Camera();
    Frustum(-1, -1, 1, 1, 100);
    GrViewState* first = GrTransGetViewState();
    EXPECT_EQ(GrTransGetViewState(), first);
    const float offset[3] = {1, 2, 3};
    GrTransTranslate(kWorld, offset);
    EXPECT_EQ(GrTransGetViewState(), first) << "the world transform is not part of it";
    const u32 firstId = first->GetId();

    IGrObjectAddRef(first);  // as a model that holds it
    // A push alone ends the cached snapshot, although the matrix on top is still the same.
    GrTransPush(kView);
    GrViewState* second = GrTransGetViewState();
    EXPECT_NE(second, first);
    EXPECT_NE(second->GetId(), firstId);
    EXPECT_EQ(first->GetRefCount(), 1u) << "the cache let go of it";
    EXPECT_TRUE(IGrIdExists(DDI_ID_VIEW_STATE, firstId));

    // The last reference recycles it: no id, no occluders, on the spare list.
    const Vec3 quad[1][4] = {{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}}};
    // Stands in for one occluder's five planes, so that the check below sees the recycling clear
    // them.
    first->m_occluderPlanes.SetCount(5);
    GrTransReleaseViewState(first);
    EXPECT_EQ(first->GetId(), (u32)DDI_INVALID_ID);
    EXPECT_EQ(first->GetType(), (u32)DDI_IDS);
    // A spare keeps a count of 1, the list's own reference, so the count does not tell a spare
    // from a snapshot in use; the id does.
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(first->m_occluderPlanes.Count(), 0u);
    EXPECT_FALSE(IGrIdExists(DDI_ID_VIEW_STATE, firstId));
    EXPECT_EQ(IGrTransCountSpareViewStates(), 1u);

    GrTransPop(kView, 1);
    // At this point the list held first and then second, and the older one is taken, which leaves
    // one spare.
    EXPECT_EQ(GrTransGetViewState(), first) << "the next build takes the spare back";
    EXPECT_NE(first->GetId(), (u32)DDI_INVALID_ID);
    EXPECT_EQ(IGrTransCountSpareViewStates(), 1u) << "the second went there when the pop dropped it";
    GrTransSetOccluders(1, quad);
    // Setting occluders changes the current snapshot in place instead of building a new one, with
    // five planes for each quad.
    EXPECT_EQ(first->m_occluderPlanes.Count(), 5u);
}

TEST_F(GrViewStateTest, SpareListIsFirstInFirstOut) {
    Camera();
    Frustum(-1, -1, 1, 1, 100);
    std::vector<GrViewState*> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(GrTransGetViewState());
        IGrObjectAddRef(held.back());
        // Drops the state just built from the cache, so the next pass builds another and the
        // reference in held is the only one left.
        GrTransIdentity(kProj);
    }
    for (GrViewState* state : held)
        GrTransReleaseViewState(state);
    ASSERT_EQ(IGrTransCountSpareViewStates(), 3u);
    for (GrViewState* state : held) {
        EXPECT_EQ(GrTransGetViewState(), state);
        // Sends the state to the back of the list, so the order goes 1 2 3, then 2 3 1, then 3 1
        // 2, and the next build meets the next held state.
        GrTransIdentity(kView);
    }
}

// Everything behind the quad as seen from the eye, and nothing else, is on
// the negative side of all five planes, whichever way the quad winds.
TEST_F(GrViewStateTest, OccludersShadowWhatLiesBehindTheirQuads) {
    const Vec3 eye = {0, -10, 2}, target = {0, 0, 2};
    Camera(&eye, &target);
    Frustum(-1000, -1000, 1000, 1000, 1000);
    const Vec3 quads[2][4] = {
        {{-2, 0, 0}, {2, 0, 0}, {2, 0, 4}, {-2, 0, 4}},      // a wall across the view
        {{10, 0, 4}, {14, 0, 4}, {14, 0, 0}, {10, 0, 0}},  // another, wound the other way
    };
    // The second call adds to the first: three quads of five planes make the 15 below, with the
    // repeated wall as group 2.
    GrTransSetOccluders(2, quads);
    GrTransSetOccluders(1, quads);
    const GrViewState* state = GrTransGetViewState();
    ASSERT_EQ(state->m_occluderPlanes.Count(), 15u);
    // A point is in shadow only if it is strictly behind all five planes of the group; lying on
    // one of them does not count.
    const auto shadowed = [&](u32 group, const Vec3& p) {
        for (u32 i = 0; i < 5; ++i)
            if (Distance(state->m_occluderPlanes[5 * group + i], p) >= 0)
                return false;
        return true;
    };
    struct Case {
        Vec3 point;
        bool behindFirst, behindSecond;
    };
    // The eye is 10 in front of the wall, whose half width is 2. At y = 5 the distance is 15 and
    // the shadow reaches x = 3 and z = 5, so x = 3.5 and z = 6 are outside. At y = 10 the second
    // quad's shadow spans x = 20 to 28, which takes in 24.
    const Case cases[] = {
        {{0, 5, 2}, true, false},    {{0, 100, 2}, true, false},  {{1.5f, 1, 3.5f}, true, false},
        {{0, -1, 2}, false, false},  {{0, 5, 6}, false, false},   {{3.5f, 5, 2}, false, false},
        {{24, 10, 2}, false, true},  {{12, 0.5f, 2}, false, true}, {{12, -0.5f, 2}, false, false},
        {{-10, 10, 2}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        EXPECT_EQ(shadowed(0, c.point), c.behindFirst);
        EXPECT_EQ(shadowed(1, c.point), c.behindSecond);
        EXPECT_EQ(shadowed(2, c.point), c.behindFirst) << "the same quad again";
    }
    // What the model renderer makes of it.
    GrBound hidden, beside;
    hidden.SetBox({-0.5f, 5, 1}, {0.5f, 6, 2});
    // Reaches x = 3.5, while the first wall's shadow ends at 3 for y = 5 and 3.2 for y = 6. A
    // bound that is only partly hidden must stay visible.
    beside.SetBox({2.5f, 5, 1}, {3.5f, 6, 2});
    u32 id, count;
    const GrPlane *planes, *occluders;
    float depthRange, depth;
    GrTransViewStateGetCull(state, &id, &planes, &depthRange, &count, &occluders);
    EXPECT_FALSE(hidden.TestView(planes, depthRange, count, occluders, &depth));
    EXPECT_TRUE(beside.TestView(planes, depthRange, count, occluders, &depth));
}

TEST_F(GrViewStateTest, BackEndsPullTheMatricesAndEyeById) {
    const Vec3 eye = {3, -4, 5}, target = {0, 0, 0};
    Camera(&eye, &target);
    Frustum(-2, -1, 2, 1, 50);
    const u32 perspectiveId = GrTransGetViewState()->GetId();
    float view[16], proj[16], expectedView[16], expectedProj[16];
    // Taken while the perspective is still live, to compare with what the id gives after the
    // projection has changed.
    GrTransGetViewProjection(expectedView, expectedProj);
    Vec3 seenEye;
    const GrDdiCallbacks& ddi = *IGrDdiCallbacks();
    ASSERT_NE(ddi.TransGetViewStateMatrices, nullptr);

    // The snapshot's, not the live transforms'.
    GrViewState* held = GrTransGetViewState();
    // Without this reference the change of projection would recycle the snapshot and its id would
    // no longer exist.
    IGrObjectAddRef(held);
    Ortho(-1, -1, 1, 1, 10);
    ddi.TransGetViewStateMatrices(perspectiveId, view, proj, &seenEye);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(view[i], expectedView[i]) << i;
        EXPECT_EQ(proj[i], expectedProj[i]) << i;
    }
    EXPECT_NEAR(seenEye.x, 3, 1e-5f);
    EXPECT_NEAR(seenEye.y, -4, 1e-5f);
    EXPECT_NEAR(seenEye.z, 5, 1e-5f);
    GrTransReleaseViewState(held);

    // Now the live transforms and the current snapshot agree again, so both can be read at the
    // same moment.
    GrTransGetViewProjection(expectedView, expectedProj);
    ddi.TransGetViewStateMatrices(GrTransGetViewState()->GetId(), view, proj, &seenEye);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(proj[i], expectedProj[i]) << "orthographic, as it is: " << i;
}

TEST_F(GrViewStateTest, AReleaseAfterTheLastDeviceWentFreesTheSnapshot) {
    Camera();
    Frustum(-1, -1, 1, 1, 100);
    GrViewState* held = GrTransGetViewState();
    IGrObjectAddRef(held);
    const u32 id = held->GetId();
    // Closing takes away the cache's reference and leaves the one held here, so the id lives on
    // until the release below.
    device.Close();
    EXPECT_TRUE(IGrIdExists(DDI_ID_VIEW_STATE, id)) << "still held";
    GrTransReleaseViewState(held);
    EXPECT_FALSE(IGrIdExists(DDI_ID_VIEW_STATE, id));
    EXPECT_EQ(IGrTransCountSpareViewStates(), 0u) << "no spare outlives the devices";
}

using GrViewStateDeathTest = GrViewStateTest;

// EXPECT_DEATH runs its statement in a child process, so the stop does not touch this one and the
// test can go on and delete the object.
TEST_F(GrViewStateDeathTest, MisuseStops) {
    EXPECT_DEATH(IGrDdiCallbacks()->TransGetViewStateMatrices(0, nullptr, nullptr, nullptr), "ptr");
    // The getter must find no open device, so this has to come before the second check.
    device.Close();
    EXPECT_DEATH(GrTransGetViewState(), "IGrDeviceGetCount\\(\\)");
    // A new object that nobody has referenced, so a release has no count to take away.
    GrViewState* unheld = new GrViewState;
    EXPECT_DEATH(GrTransReleaseViewState(unheld), "prevCount");
    delete unheld;
}

}  // namespace
