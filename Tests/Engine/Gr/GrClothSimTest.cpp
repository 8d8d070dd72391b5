// Cloth on a real model: the fixed step, the reset into world space, jumps,
// rest-length scaling, the solver and colliders, levels, the drawn vertices
// and what model data the calls refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Gr/Private/GrCloth.h"
#include "Engine/Gr/Private/GrModel.h"
#include "GrTestLog.h"

namespace {

// One thirtieth of a second, the fixed period of the simulation. Its square is 1/900, so an
// acceleration of 900 shifts a particle by 1 in a step.
constexpr float kStep = 0.033333335f;
constexpr float kStepSquared = 0.0011111113f;

// A cloth mesh: positions (one texture pair each, u = index, v = 10 + index).
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<u16> indices;
    // The first so many positions are fixed to the skin and the rest are free, so the order of
    // positions matters.
    u32 locked = 1;
    u32 flags = 0;
    std::vector<u32> groups;  // empty: null

    // Lays out five floats per vertex: vertex 2 of Square becomes 0, -1, 0, 2, 12. The texture
    // pair tags each vertex, so a drawn vertex can be traced back to its source.
    std::vector<float> Packed() const {
        std::vector<float> out;
        for (size_t i = 0; i < positions.size(); ++i) {
            const Vec3& p = positions[i];
            out.insert(out.end(), {p.x, p.y, p.z, (float)i, 10.0f + (float)i});
        }
        return out;
    }
};

// A square hanging from its top edge: 0 and 1 locked at y 0, 2 and 3 below.
Mesh Square() {
    return {{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {1, -1, 0}}, {0, 2, 1, 1, 2, 3}, 2};
}

// Goes through SetRows rather than writing the elements, because the matrix also carries flags
// that depend on them.
GrMatrix Rows(float scale, float tx, float ty, float tz) {
    const float r0[4] = {scale, 0, 0, tx}, r1[4] = {0, scale, 0, ty}, r2[4] = {0, 0, scale, tz};
    GrMatrix m;
    m.SetRows(r0, r1, r2);
    return m;
}

// Works out the expected world position by hand, with the translation in the fourth column, so
// that the tests do not lean on the engine's own transform code.
Vec3 Apply(const GrMatrix& m, Vec3 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

// The default tolerance of 0 means within four float steps, not bit-equal. Near zero that is
// almost nothing, so pass a tolerance where a result should cancel to 0 but carries rounding.
void ExpectVec(Vec3 got, Vec3 want, float tolerance = 0.0f) {
    if (tolerance == 0.0f) {
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        EXPECT_FLOAT_EQ(got.z, want.z);
    } else {
        EXPECT_NEAR(got.x, want.x, tolerance);
        EXPECT_NEAR(got.y, want.y, tolerance);
        EXPECT_NEAR(got.z, want.z, tolerance);
    }
}

// Each test calls Make, moves the root with SetRoot, steps with Update and reads the particles
// back through Current and Previous. The on/off switch, the world transform and the log throttle
// outlive a test, so SetUp and TearDown reset them.
class GrClothSim : public ::testing::Test {
protected:
    // Refusals are throttled per source line: each test starts anew.
    void SetUp() override { LogThrottleFlush(); }
    // Several tests call this themselves at the end of a loop round and then call Make again. The
    // framework runs it once more afterwards, so the handles must be null by then or they would be
    // closed twice.
    void TearDown() override {
        GrClothEnable(1);
        for (HHandle* h : {&model, &material, &cloth}) {
            HandleCloseSafe(*h);
            *h = nullptr;
        }
        const GrMatrix identity = Rows(1, 0, 0, 0);
        GrTransLoad(GR_TRANSFORM_WORLD, &identity);
    }
    // The cloth as the only submodel of a model whose world transform 0
    // (the root) is the identity.
    void Make(const Mesh& mesh, u32 groupCount = 1) {
        const std::vector<float> packed = mesh.Packed();
        cloth = GrClothCreate(1, (u32)mesh.positions.size(), packed.data(), (u32)mesh.indices.size(),
                              mesh.indices.data(), mesh.locked, mesh.groups.empty() ? nullptr : mesh.groups.data(),
                              groupCount, nullptr, 0, nullptr, mesh.flags);
        // A failure returns from Make only, leaving the material and model null while the test
        // goes on.
        ASSERT_NE(cloth, nullptr);
        const u32 white = 0xFFFFFFFF;
        material = GrMaterialCreateColor(&white, 0, 0);
        // The cloth goes in as the submodel's drawable, in the place where other models have a
        // geoset.
        model = GrModelCreate(1, &cloth, &material, nullptr, nullptr);
        SetRoot(Rows(1, 0, 0, 0));
    }
    void SetRoot(const GrMatrix& root, u32 index = 0) {
        // Two steps are needed: the matrix becomes the current world transform, and the next call
        // stores that in the model under the index. Update then takes the root from the model.
        GrTransLoad(GR_TRANSFORM_WORLD, &root);
        GrModelSetTransform(model, index);
    }
    CIGrCloth* Object() const { return static_cast<CIGrCloth*>(HandleGetObject(cloth, GR_KEY_DYNASET)); }
    void Update(float dt, u32 iterations = 1, Vec3 acceleration = {}, float weight = 1.0f, u32 submodel = 0) {
        GrClothUpdate(cloth, dt, iterations, model, submodel, &acceleration, weight);
    }
    // Looks up the level in use at each call. Copy the particles before a step or a level change
    // if the old values are still needed.
    const Vec3* Current() const { return Object()->Particles(Object()->Level()).Current(); }
    const Vec3* Previous() const { return Object()->Particles(Object()->Level()).Previous(); }
    // Steps taken, seen through the debug id that each step copies.
    u32 Stepped(float dt) {
        // Each call uses a new id, so an id left from an earlier step cannot be mistaken for this
        // one.
        GrModelSetDebugId(model, ++debugId);
        Update(dt);
        return Object()->DebugId() == debugId;
    }

    struct Drawn {
        std::vector<float> vertices;  // 8 floats each
        std::vector<u16> indices;
    };
    // Buffers are sized from the cloth's own counts, so this also works while cloth is switched
    // off and both counts are 0. Without a palette the vertices are drawn untransformed.
    Drawn Draw(const GrMatrix* palette = nullptr) const {
        Drawn d;
        CIGrCloth* c = Object();
        d.vertices.resize((size_t)c->GetVertexCount() * 8);
        d.indices.resize(c->GetIndexCount());
        u32 outFlag = 0;
        c->OutputVertices(c->GetVertexCount(), d.vertices.data(), c->GetVertexFvf(), (u32)d.indices.size(),
                          d.indices.data(), palette, nullptr, &outFlag, 0);
        EXPECT_EQ(outFlag, 1u);
        return d;
    }

    HGrCloth cloth = nullptr;
    HGrMaterial material = nullptr;
    HGrModel model = nullptr;
    u32 debugId = 0;
};

TEST_F(GrClothSim, FirstUpdatePlacesTheRestPoseThroughTheRootAtRest) {
    const Mesh mesh = Square();
    Make(mesh);
    const GrMatrix root = Rows(1, 5, 6, 7);
    // Vertex 3 at (1, -1, 0) must land at (6, 5, 7). The first update has to take the pose from
    // this root, not from the identity that Make set.
    SetRoot(root);
    // Even a zero dt steps while the reset is due.
    Update(0.0f, 1);
    ASSERT_EQ(Object()->Particles(0).count, 4u);
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectVec(Current()[i], Apply(root, mesh.positions[i]));
        // Velocity is held as the difference between the current and previous positions, so equal
        // arrays mean the cloth starts at rest.
        ExpectVec(Previous()[i], Current()[i]);
    }
    EXPECT_FLOAT_EQ(Object()->StepTimer(), kStep);
    EXPECT_EQ(std::memcmp(Object()->RootMatrix().m, root.m, sizeof root.m), 0);
    // The bound sits in the root's frame: the rest box.
    ExpectVec(Object()->GetBound().m_center, {0.5f, -0.5f, 0.0f});
    // The rest pose spans x 0 to 1 and y -1 to 0, which gives half extents of 0.5. The root's
    // translation must not show up here.
    ExpectVec(Object()->GetBound().m_boxExtent, {0.5f, 0.5f, 0.0f});
}

TEST_F(GrClothSim, FixedStepTakesAtMostOneStepAndDropsOwedTime) {
    Make(Square());
    struct Case {
        float dt;
        u32 steps;
        // The timer counts down by dt, a step is taken once it is used up, and the step adds one
        // period, with the result held at 0 or above. In the first case 0.0333 - 0.1 + 0.0333 is
        // negative and becomes 0. In the last, 0.0133 - 0.02 + 0.0333 = 0.0267.
        float timer;
    };
    // After the first step the timer holds one period.
    const Case cases[] = {
        {0.1f, 1, 0.0f},                // three periods owed: one step, timer 0
        {0.01f, 1, kStep - 0.01f},      // the timer was 0: steps at once
        {0.01f, 0, kStep - 0.02f},      // waits
        {5e-9f, 0, kStep - 0.02f},      // below 1e-8: nothing at all
        {0.02f, 1, 2 * kStep - 0.04f},  // used up: steps
    };
    // Uses up the reset step, which is taken whatever dt is, so that the cases start from a known
    // timer.
    ASSERT_TRUE(Stepped(0.001f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        EXPECT_EQ(Stepped(c.dt), c.steps);
        EXPECT_NEAR(Object()->StepTimer(), c.timer, 1e-7f);
    }
}

TEST_F(GrClothSim, OneStepOfAccelerationMovesTheFreeParticlesByItTimesTheStepSquared) {
    Make(Square());
    const Vec3 a = {0, -9, 3};
    // The first step applies it too, but leaves no velocity behind.
    Update(0.0f, 1, a);
    // Taken from the cloth rather than from the mesh, because the first step has already applied
    // the acceleration. It must be a copy, since the next update writes over the particles.
    std::vector<Vec3> start(Current(), Current() + 4);
    for (u32 i = 0; i < 4; ++i)
        ExpectVec(Previous()[i], start[i]);
    Update(0.1f, 1, a);
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = start[i];
        ExpectVec(Previous()[i], p);
        // The free particles move by -9 / 900 = -0.01 in y and 3 / 900 = 0.0033 in z. Particles 0
        // and 1 are locked and stay.
        ExpectVec(Current()[i], i < 2 ? p : Vec3{p.x, p.y - 9 * kStepSquared, p.z + 3 * kStepSquared});
    }
}

TEST_F(GrClothSim, MovesBeyondFortyUnitsAreJumpsThatKeepTheShape) {
    struct Case {
        float move;
        bool jump;
    };
    // The limit itself still counts as a move. There, a shift of 40 in one period pulls the free
    // particles back by 40 x 30 / 900 = 1.333, so vertex 2 goes from x 0 to -1.333. Just past the
    // limit the whole cloth is carried along instead.
    const Case cases[] = {{40.0f, false}, {40.001f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        const Mesh mesh = Square();
        Make(mesh);
        Update(0.0f);
        SetRoot(Rows(1, c.move, 0, 0));
        Update(kStep, 0);
        // The root is recorded either way, so a jump is not taken a second time on the next
        // update.
        EXPECT_EQ(Object()->RootMatrix().m[0][3], c.move);
        // Starts at 2 because the locked particles follow the root in both cases and would not
        // tell them apart.
        for (u32 i = 2; i < 4; ++i) {
            SCOPED_TRACE(i);
            if (c.jump) {
                ExpectVec(Current()[i], {mesh.positions[i].x + c.move, mesh.positions[i].y, 0});
                ExpectVec(Previous()[i], Current()[i]);
            } else {
                // The cloth lags behind: pulled back by the move / (1/30 s) per step.
                const float lag = -c.move / kStep * kStepSquared;
                ExpectVec(Current()[i], {mesh.positions[i].x + lag, mesh.positions[i].y, 0}, 1e-3f);
                EXPECT_NE(Previous()[i].x, Current()[i].x);
            }
        }
        // Frees this round's cloth and model so that the next Make does not overwrite open
        // handles.
        TearDown();
    }
}

TEST_F(GrClothSim, WeightZeroActsAsTheSmallestWeight) {
    std::vector<Vec3> after[2];
    const float weights[2] = {0.0f, 1e-8f};
    for (u32 k = 0; k < 2; ++k) {
        Make(Square());
        Update(0.0f);
        // The root has to move, since a cloth at rest under a still root would come out the same
        // for any weight.
        SetRoot(Rows(1, 0.5f, 0, 0));
        Update(kStep, 0, {}, weights[k]);
        after[k].assign(Current(), Current() + 4);
        TearDown();
    }
    // Compared bit for bit: a weight of 0 must take the same path as 1e-8, not merely come close.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&after[0][i], &after[1][i], sizeof(Vec3)), 0) << i;
}

TEST_F(GrClothSim, RestLengthsFollowTheRootScale) {
    Make(Square());
    const u16 pairs[2][2] = {{0, 2}, {1, 3}};
    // The second length differs from the actual distance of 1 between particles 1 and 3, which
    // shows that the given length is kept and not measured from the mesh.
    const float rest[2] = {1.0f, 1.5f};
    GrClothSetConstraints(cloth, 0, 2, pairs, rest);
    // A reference into the cloth, so the checks below see the lengths as each update changes them.
    const auto& constraints = Object()->Particles(0).constraints;
    Update(0.0f);
    EXPECT_EQ(constraints[0].restLength, 1.0f);
    const GrMatrix doubled = Rows(2, 0, 0, 0);
    // The expected lengths use this value rather than 2, because the cloth scales by the same
    // approximate result.
    const float s = doubled.GetMaxScale();
    EXPECT_NEAR(s, 2.0f, 5e-3f);  // the table-driven square root
    SetRoot(doubled);
    Update(kStep);
    EXPECT_FLOAT_EQ(constraints[0].restLength, s);
    EXPECT_FLOAT_EQ(constraints[1].restLength, 1.5f * s);
    // Going back to scale 1 must restore the original lengths. A scale applied on top of the last
    // one would leave them doubled.
    SetRoot(Rows(1, 0, 0, 0));
    Update(kStep);
    EXPECT_FLOAT_EQ(constraints[0].restLength, 1.0f);
    EXPECT_FLOAT_EQ(constraints[1].restLength, 1.5f);
}

TEST_F(GrClothSim, ScaledRootAtTheResetScalesRestLengthsAndTheRestPose) {
    Make(Square());
    const u16 pairs[1][2] = {{0, 2}};
    const float rest = 1.0f;
    GrClothSetConstraints(cloth, 0, 1, pairs, &rest);
    const GrMatrix doubled = Rows(2, 0, 0, 0);
    SetRoot(doubled);
    // The scaled root is already set at the reset, so no earlier scale exists to compare with. The
    // length must still come out scaled, and with no solver pass the particles show the plain rest
    // pose.
    Update(0.0f, 0);
    EXPECT_FLOAT_EQ(Object()->Particles(0).constraints[0].restLength, doubled.GetMaxScale());
    ExpectVec(Current()[3], {2, -2, 0});
}

TEST_F(GrClothSim, ConstraintsAreSortedAndPullTowardTheirRestLength) {
    Make({{{0, 0, 0}, {3, 0, 0}, {0, 5, 0}}, {0, 1, 2}, 1});
    // Given in reverse so that the sorting shows: the stored order must be (0, 1), (0, 2), (1, 2).
    const u16 pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const float rest[3] = {100.0f, 100.0f, 2.0f};
    GrClothSetConstraints(cloth, 0, 3, pairs, rest);
    const auto& constraints = Object()->Particles(0).constraints;
    ASSERT_EQ(constraints.size(), 3u);
    EXPECT_EQ(constraints[0].index[1], 1u);
    EXPECT_EQ(constraints[1].index[1], 2u);
    EXPECT_EQ(constraints[2].index[0], 1u);
    // Only the stretched pair (0, 1) at rest length 2: the others barely
    // touch particle 1 once it is pulled in, so take one pass of it alone.
    GrClothSetConstraints(cloth, 0, 1, &pairs[2], &rest[2]);
    Update(0.0f, 1);
    // f = 13, L = 13/4, k = 4/13: particle 1 moves by 0.5 k (L - c) x 3.
    const float k = 4.0f / 13.0f, s = 0.5f * k * (3.25f - 2.0f);
    // L = (9 + 4) / (2 x 2) = 3.25 stands in for the true distance of 3 and saves a square root.
    // Then s = 0.5 x 0.3077 x 1.25 = 0.192, and the particle ends at 3 - 0.577 = 2.423. It takes
    // only its half of the correction although the other end is locked, so one pass does not reach
    // the rest length.
    ExpectVec(Current()[1], {3.0f - 3.0f * s, 0, 0}, 5e-3f);  // table-driven reciprocals
    ExpectVec(Current()[0], {0, 0, 0});                       // locked
}

TEST_F(GrClothSim, CollidersPushOnlyWhatLiesInside) {
    struct Case {
        u32 type;
        Vec3 at, want;
    };
    // Bone 0 at the origin, axis or normal +y, radius 1.
    const float push = 0.5f / (1.25f / 2.0f);  // e' r / ((r^2 + u) / 2r)
    // A point at distance 0.5 ends at 0.5 / 0.625 = 0.8, short of the surface at 1, because the
    // root is approximated in a single pass. The capsule changes only the distance from its axis,
    // so y stays, while the plane moves a point exactly onto itself.
    const Case cases[] = {
        {GR_CLOTH_CAPSULE, {0.5f, 1, 0}, {push, 1, 0}},    // t >= 0, inside
        {GR_CLOTH_CAPSULE, {0.5f, 0, 0}, {push, 0, 0}},    // t = 0 counts
        {GR_CLOTH_CAPSULE, {0.5f, -1, 0}, {0.5f, -1, 0}},  // behind the centre
        {GR_CLOTH_CAPSULE, {1, 2, 0}, {1, 2, 0}},          // exactly at r
        {GR_CLOTH_SPHERE, {0, 0.5f, 0}, {0, push, 0}},     // inside
        {GR_CLOTH_SPHERE, {0, -1, 0}, {0, -1, 0}},         // on the surface
        {GR_CLOTH_PLANE, {3, -0.25f, 0}, {3, 0, 0}},       // below: onto the plane
        {GR_CLOTH_PLANE, {3, 0.25f, 0}, {3, 0.25f, 0}},    // above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.at.x << "," << c.at.y);
        // The cloth has one locked particle, kept far from the collider, and one free particle at
        // the tested point. With no triangles, constraints or acceleration, only the collider can
        // move it.
        Make({{{50, 50, 50}, c.at}, {}, 1});
        const Vec3 centre = {0, 0, 0}, axis = {0, 1, 0};
        GrClothAddCollider(cloth, c.type, 0, &centre, &axis, 1.0f);
        Update(0.0f, 1);
        ExpectVec(Current()[1], c.want, 5e-3f);  // the axis through the table-driven 1/sqrt
        TearDown();
    }
}

TEST_F(GrClothSim, LevelOneToZeroRebuildsTheMissingVerticesAtRest) {
    Mesh mesh = Square();
    mesh.positions.push_back({0.5f, -2, 0});
    mesh.indices.insert(mesh.indices.end(), {2, 4, 3});
    Make(mesh);
    const u16 coarse[3] = {0, 2, 1};
    // One row for each vertex that level 1 lacks. Vertex 3 blends all three coarse vertices and
    // vertex 4 copies vertex 2. The blends do not match the rest pose, so a rebuild from the mesh
    // would be noticed.
    const float weights[2][3] = {{0.5f, 0.25f, 0.25f}, {0, 1, 0}};
    const u16 refs[2][3] = {{0, 1, 2}, {2, 2, 2}};
    GrClothSetLodGeometry(cloth, 3, 3, coarse, weights, refs);
    EXPECT_EQ(Object()->LevelCount(), 2u);

    GrClothSetLod(cloth, 7);  // clamped to 1
    EXPECT_EQ(Object()->Level(), 1u);
    EXPECT_EQ(Object()->GetVertexCount(), 3u);
    EXPECT_EQ(Object()->GetIndexCount(), 3u);
    SetRoot(Rows(1, 10, 0, 0));
    Update(0.0f, 1, {0, -30, 0});
    Update(kStep, 1, {0, -30, 0});  // level 1 now moves
    // Has to be copied here: after the switch Current returns level 0's particles.
    std::vector<Vec3> level1(Current(), Current() + 3);

    GrClothSetLod(cloth, 0);
    EXPECT_EQ(Object()->Level(), 0u);
    EXPECT_EQ(Object()->StepTimer(), 0.0f) << "the next update steps at once";
    EXPECT_EQ(Object()->Normals().size(), 5u);
    // The vertices that both levels share keep their simulated positions.
    for (u32 i = 0; i < 3; ++i)
        ExpectVec(Current()[i], level1[i]);
    // In x this is 10 x 0.5 + 11 x 0.25 + 10 x 0.25 = 10.25.
    const Vec3 p3 = {level1[0].x * 0.5f + level1[1].x * 0.25f + level1[2].x * 0.25f,
                     level1[0].y * 0.5f + level1[1].y * 0.25f + level1[2].y * 0.25f, 0};
    ExpectVec(Current()[3], p3);
    ExpectVec(Current()[4], level1[2]);
    // The rebuilt vertices have no history of their own, so they must start without velocity.
    for (u32 i = 3; i < 5; ++i)
        ExpectVec(Previous()[i], Current()[i]);
}

TEST_F(GrClothSim, WithoutASecondLevelLevelOneKeepsLevelZero) {
    Make(Square());
    // The only level is 0, so the request is clamped to it.
    GrClothSetLod(cloth, 1);
    EXPECT_EQ(Object()->Level(), 0u);
    // As the back ends ask, by its id of type 2.
    const GrDdiCallbacks* cb = IGrDdiCallbacks();
    // The callbacks receive only this id, and their answers must agree with what the object
    // reports.
    const u32 id = Object()->GetId();
    EXPECT_EQ(Object()->GetType(), (u32)DDI_ID_GEOMETRY);
    EXPECT_EQ(cb->GeometryGetVertexFvf(id), 0x105u);
    EXPECT_EQ(cb->GeometryGetVertexCount(id), 4u);
    EXPECT_EQ(cb->GeometryGetIndexCount(id), 6u);
}

TEST_F(GrClothSim, DoubleSidedOutputAddsAReversedBackCopy) {
    Mesh mesh = {{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}}, {0, 1, 2}, 1, GR_CLOTH_DOUBLE_SIDED | GR_CLOTH_NORMALIZE};
    Make(mesh);
    EXPECT_EQ(Object()->GetVertexFvf(), 0x105u);
    Update(0.0f);
    Update(kStep);  // both normal arrays filled
    EXPECT_EQ(Object()->GetVertexCount(), 6u);
    const Drawn d = Draw();
    // The back triangle uses the copies, offset by 3, in reverse order. Without the reversal it
    // would face the same way as the front.
    EXPECT_EQ(d.indices, (std::vector<u16>{0, 1, 2, 5, 4, 3}));
    for (u32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float* front = &d.vertices[8 * i];
        const float* back = &d.vertices[8 * (i + 3)];
        ExpectVec({front[0], front[1], front[2]}, mesh.positions[i], 1e-6f);
        // (p1 - p0) x (p2 - p0) = -z, made unit length.
        ExpectVec({front[3], front[4], front[5]}, {0, 0, -1}, 2e-3f);
        EXPECT_EQ(front[6], (float)i);
        EXPECT_EQ(front[7], 10.0f + (float)i);
        // Only the three normal components change sign. A normal component of 0 may turn into -0,
        // which still compares equal.
        for (u32 k = 0; k < 8; ++k)
            EXPECT_EQ(back[k], k >= 3 && k < 6 ? -front[k] : front[k]) << k;
    }
}

TEST_F(GrClothSim, OutputInterpolatesAndSoftLockPullsTowardTheSkin) {
    Mesh mesh = Square();
    mesh.flags = GR_CLOTH_SOFT_LOCK;
    Make(mesh);
    // One weight per free vertex: vertex 2 follows the simulation and vertex 3 its skin.
    const float weights[2] = {0.0f, 1.0f};
    GrClothSetSoftLock(cloth, 2, weights);
    Update(0.0f);
    Update(kStep, 1, {0, -900, 0});  // one step of -1 in y
    Update(kStep / 2);               // half a period in: t = 0.5
    const GrMatrix palette = Rows(1, 0, 0, 100);
    const Drawn d = Draw(&palette);
    auto at = [&](u32 i) { return Vec3{d.vertices[8 * i], d.vertices[8 * i + 1], d.vertices[8 * i + 2]}; };
    ExpectVec(at(0), {0, 0, 100});  // locked: skinned by their group
    // The step took the vertex from y -1 to -2, so half a period later it is drawn at -1.5. Its z
    // of 100 shows that simulated vertices go through the palette too, not just the locked ones.
    ExpectVec(at(2), {0, -1 - 0.5f * 900 * kStepSquared, 100}, 1e-4f);
    ExpectVec(at(3), {1, -1, 100});  // weight 1: on its skin
}

TEST_F(GrClothSim, UnequallyScaledRootStillBoundsInItsFrame) {
    Make(Square());
    const float r0[4] = {1, 0, 0, 3}, r1[4] = {0, 2, 0, 0}, r2[4] = {0, 0, 3, 0};
    GrMatrix root;
    root.SetRows(r0, r1, r2);
    // Makes sure the matrix really counts as unequally scaled, as otherwise the test would only
    // repeat the uniform case.
    ASSERT_TRUE(root.flags & GR_MATRIX_NON_UNIFORM_SCALE);
    SetRoot(root);
    Update(0.0f, 0);
    ExpectVec(Current()[3], {4, -2, 0});
    // Each axis must be undone by its own scale: the world box has its centre at y -1, and -1 / 2
    // = -0.5 in the root's frame.
    ExpectVec(Object()->GetBound().m_center, {0.5f, -0.5f, 0.0f}, 1e-5f);
    ExpectVec(Object()->GetBound().m_boxExtent, {0.5f, 0.5f, 0.0f}, 1e-5f);
}

TEST_F(GrClothSim, SoftLockFlagWithoutWeightsDrawsWithoutThePull) {
    Mesh mesh = Square();
    mesh.flags = GR_CLOTH_SOFT_LOCK;
    Make(mesh);
    Update(0.0f);
    Update(kStep, 1, {0, -900, 0});
    Update(kStep);  // a step just taken: t = 0 draws the one before
    const Drawn d = Draw();
    // The first step brought the vertex to -2 and the second moved it on. Right after a step the
    // drawing still stands at the earlier position, so -2 is drawn.
    EXPECT_NEAR(d.vertices[8 * 3 + 1], Previous()[3].y, 1e-5f);
    EXPECT_LT(d.vertices[8 * 3 + 1], -1.5f) << "not pulled back to its skin at -1";
}

TEST_F(GrClothSim, SwitchedOffCountsNothingAndDoesNotStep) {
    Make(Square());
    GrClothEnable(0);
    EXPECT_EQ(Object()->GetVertexCount(), 0u);
    EXPECT_EQ(Object()->GetIndexCount(), 0u);
    // This must not use up the reset either: the zero update after switching on again still steps.
    Update(0.0f);
    EXPECT_EQ(Object()->StepTimer(), 0.0f);
    Draw();  // the counts asked for are 0: nothing written, nothing fatal
    GrClothEnable(1);
    EXPECT_EQ(Object()->GetVertexCount(), 4u);
    EXPECT_EQ(Object()->GetIndexCount(), 6u);
    Update(0.0f);
    EXPECT_FLOAT_EQ(Object()->StepTimer(), kStep);
}

TEST_F(GrClothSim, NullClothOrModelIsIgnored) {
    Make(Square());
    const Vec3 a = {};
    GrClothUpdate(nullptr, 0.1f, 1, model, 0, &a, 1);
    GrClothUpdate(cloth, 0.1f, 1, nullptr, 0, &a, 1);
    // The reset is still due, so an update that got through would have stepped and left one period
    // on the timer.
    EXPECT_EQ(Object()->StepTimer(), 0.0f);
}

TEST_F(GrClothSim, BadMeshesAreRefusedWithALogLine) {
    struct Case {
        const char* what;
        // Each case breaks one rule and keeps the other values valid, so the refusal comes from
        // the rule it names.
        u32 texSets, vertices, indexCount, locked, groupCount, flags;
        u16 index;
        u32 group, groupTransforms;
    };
    const Case cases[] = {
        {"no texture set", 0, 3, 3, 1, 1, 0, 2, 0, 1},
        {"five texture sets", 5, 3, 3, 1, 1, 0, 2, 0, 1},
        {"index past the vertices", 1, 3, 3, 1, 1, 0, 3, 0, 1},
        {"not whole triangles", 1, 3, 2, 1, 1, 0, 2, 0, 1},
        {"more locked than vertices", 1, 3, 3, 4, 1, 0, 2, 0, 1},
        {"no vertex group", 1, 3, 3, 0, 1, 0, 2, 0, 1},
        {"group past the groups", 1, 3, 3, 1, 2, 0, 2, 2, 1},
        {"group with no transform", 1, 3, 3, 1, 1, 0, 2, 0, 0},
        {"group with five transforms", 1, 3, 3, 1, 1, 0, 2, 0, 5},
        {"too many vertices", 1, 65536, 3, 1, 1, 0, 2, 0, 1},
        {"double-sided past 16-bit", 1, 32769, 3, 1, 1, GR_CLOTH_DOUBLE_SIDED, 2, 0, 1},
    };
    // Thirteen floats per vertex cover a position and five texture pairs, the largest layout asked
    // for, so each case has enough data behind it.
    std::vector<float> packed(65536 * 13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogLines log;
        const u16 indices[3] = {0, 1, c.index};
        // Four entries, because one case claims four locked vertices. Only the first one varies.
        const u32 groups[4] = {c.group, 0, 0, 0};
        std::vector<u32> transformCounts(c.groupCount, c.groupTransforms);
        const u32 list[8] = {};
        EXPECT_EQ(GrClothCreate(c.texSets, c.vertices, packed.data(), c.indexCount, indices, c.locked, groups,
                                c.groupCount, transformCounts.data(), 8, list, c.flags),
                  nullptr);
        EXPECT_EQ(log.Count(u"refused"), 1u);
    }
    // Doubled, 32768 vertices make 65536, whose last index, 65535, is the highest that 16 bits
    // hold. One vertex more is refused above.
    HGrCloth fine =
        GrClothCreate(1, 32768, packed.data(), 0, nullptr, 1, nullptr, 1, nullptr, 0, nullptr, GR_CLOTH_DOUBLE_SIDED);
    EXPECT_NE(fine, nullptr);
    HandleCloseSafe(fine);
}

TEST_F(GrClothSim, BadCallsOnAClothAreIgnoredWithALogLine) {
    Make(Square());
    CIGrCloth* c = Object();
    LogLines log;
    // The square has vertices 0 to 3, so index 4 is the first one out of range.
    const u16 past[1][2] = {{0, 4}};
    const float rest = 1;
    GrClothSetConstraints(cloth, 0, 1, past, &rest);
    GrClothSetConstraints(cloth, 1, 0, nullptr, nullptr);  // no level 1 yet
    EXPECT_TRUE(c->Particles(0).constraints.empty());

    const u16 tri[3] = {0, 1, 2};
    const float w[3][3] = {};
    // One row is enough, since level 0 has four vertices and the coarse level three.
    const u16 refsPast[1][3] = {{0, 1, 3}};
    GrClothSetLodGeometry(cloth, 1, 0, nullptr, w, refsPast);  // fewer than the locked
    GrClothSetLodGeometry(cloth, 5, 0, nullptr, w, refsPast);  // more than level 0
    GrClothSetLodGeometry(cloth, 3, 3, tri, w, refsPast);      // ref past level 1
    const u16 triPast[3] = {0, 1, 3};
    GrClothSetLodGeometry(cloth, 3, 3, triPast, w, refsPast);  // index past level 1
    EXPECT_EQ(c->LevelCount(), 1u);
    const u16 refs[1][3] = {{0, 1, 2}};
    // A good call amid the bad ones: the refusals before it must not have left a half-made level
    // that blocks it.
    GrClothSetLodGeometry(cloth, 3, 3, tri, w, refs);
    GrClothSetLodGeometry(cloth, 3, 3, tri, w, refs);  // only once
    EXPECT_EQ(c->LevelCount(), 2u);

    const float weights[3] = {};
    GrClothSetSoftLock(cloth, 3, weights);  // two free vertices
    GrClothSetSoftLock(cloth, 2, weights);  // no group for the free vertices
    // The refused calls must not switch the soft lock on, as it would then have no weights to use.
    EXPECT_FALSE(c->Flags() & GR_CLOTH_SOFT_LOCK);

    const Vec3 zero = {}, up = {0, 1, 0};
    GrClothAddCollider(cloth, 3, 0, &zero, &up, 1);
    EXPECT_TRUE(c->Colliders().empty());
    // Two bad constraint calls, four bad level calls, the repeated level, two bad soft locks and
    // one unknown collider type make ten.
    EXPECT_EQ(log.Count(u"ignored") + log.Count(u"refused"), 10u);

    // Found out only against the model: logged once, the cloth left alone.
    GrClothAddCollider(cloth, GR_CLOTH_SPHERE, 9, &zero, &up, 1);
    Update(0.0f);
    Update(kStep);
    EXPECT_EQ(log.Count(u"Cloth collider skipped"), 1u);
    // The model has a single submodel, so index 1 does not exist. The second call must not add
    // another line.
    Update(kStep, 1, {}, 1, 1);
    Update(kStep, 1, {}, 1, 1);
    EXPECT_EQ(log.Count(u"Cloth update skipped"), 1u);
}

TEST_F(GrClothSim, VertexGroupsPastTheSubmodelsTransformsSkipTheUpdate) {
    Mesh mesh = Square();
    // One group for each of the two locked vertices, so the cloth needs two transforms from its
    // submodel.
    mesh.groups = {0, 1};
    Make(mesh, 2);
    LogLines log;
    Update(0.0f);  // its own submodel has both groups
    EXPECT_EQ(log.Count(u"skipped"), 0u);
    // Another model's submodel with one transform only.
    const std::vector<float> packed = Square().Packed();
    // Made with one group, so the model built on it offers a single transform and group 1 of the
    // first cloth has none there.
    HGrCloth other = GrClothCreate(1, 4, packed.data(), 0, nullptr, 1, nullptr, 1, nullptr, 0, nullptr, 0);
    HGrModel otherModel = GrModelCreate(1, &other, &material, nullptr, nullptr);
    GrModelSetTransform(otherModel, 0);
    const Vec3 a = {};
    GrClothUpdate(cloth, kStep, 1, otherModel, 0, &a, 1);
    EXPECT_EQ(log.Count(u"Cloth update skipped"), 1u);
    HandleClose(otherModel);
    HandleClose(other);
}

}  // namespace
