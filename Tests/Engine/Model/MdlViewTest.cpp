// The view stack and its billboards, the detail level by distance, submodel
// hiding by the update flags, and stopping emitters.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlAnim.h"
#include "Engine/Model/Private/MdlView.h"
#include "Tests/Engine/Model/MdlInstanceFixture.h"

namespace {

// Fixture for tests that move the camera and then read back the detail level, the billboard
// matrices or what a ray still hits. Each test starts with the camera at the origin looking along
// +x.
class MdlView : public MdlInstanceFixture {
protected:
    void SetUp() override {
        MdlInstanceFixture::SetUp();
        Look({0, 0, 0});
    }
    void TearDown() override {
        // The full-detail switch is global, so requests a test left standing are taken back here,
        // or the next test would see level 1 at any distance.
        while (m_fullLod-- > 0)
            ModelSetFullLod(false);
        MdlInstanceFixture::TearDown();
    }

    static void Look(Vec3 camera, Vec3 direction = {1, 0, 0}) { ModelViewSet(&camera, &direction); }
    static u32 Update(HModel model, u32 flags = 0) { return ModelUpdate(model, 0, nullptr, flags); }
    // The levels are bits, not an index: near is 1, middle is 2 and far is 4.
    static u32 Level(HModel model) { return MdlGetModel(model)->flagsB & MODEL_INST_B_LOD_MASK; }

    // A ray along +y through the model's geometry at (x, z), with every
    // bone where the file put it.
    static bool Picked(HModel model, float x, float z) {
        // Every bone gets the identity transform, so the instance's place in the world drops out
        // and the same (x, z) works for a model created at {100, 100, 0}. A hidden geoset is not
        // hit, which makes the ray a visibility test.
        CModel* object = MdlGetModel(model);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        for (u32 n = 0; n < object->m_geom->m_data.nodeCount; ++n)
            GrModelSetTransform(object->m_grModel, n);
        const Vec3 origin = {x, -1000, z}, dir = {0, 1, 0};
        float dist = 5000;
        return GrModelIntersectRay(object->m_grModel, &origin, &dir, 0, &dist, 0) != 0;
    }
    // The character's hand (dropped at the far level) and its chest.
    static bool HandShown(HModel model) { return Picked(model, 8.5f, -45); }
    static bool ChestShown(HModel model) { return Picked(model, 0, -55); }

    // Counts the full-detail requests a test has made and not yet taken back.
    i32 m_fullLod = 0;
};

// The character with its bounding cylinder replaced.
std::vector<u8> CharacterWithCylinder(float radius, float top, float bottom) {
    // The whole cylinder list is replaced by one entry. The detail size follows from it: radius
    // 100 makes the model 200 wide, more than its height of 72, so its size is 200.
    ModelWriteSkeletonDesc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
    d.cylinders = {{0, radius, top, bottom}};
    return MdlFileWithSkeleton(ModelWriteKind::Character, d);
}

void ExpectRows(const float got[3][4], const float want[3][4]) {
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 4; ++j)
            EXPECT_NEAR(got[i][j], want[i][j], 1e-6f) << i << "," << j;
}

TEST_F(MdlView, TheStackHoldsNineViewsAndPopRestoresTheOuterOne) {
    ASSERT_EQ(MdlViewDepth(), 1u);
    Look({1, 2, 3});
    // Eight pushes on top of the first view fill the stack. Each round reads the x that the round
    // before it set, so round 3 expects 12, then writes its own value to show that the copy is
    // separate.
    for (u32 i = 0; i < 8; ++i) {
        ModelViewPush();
        EXPECT_EQ(MdlViewCamera().x, i == 0 ? 1.0f : (float)(10 + i - 1));  // a copy of the view below
        Look({(float)(10 + i), 0, 0});
    }
    EXPECT_EQ(MdlViewDepth(), 9u);
    // A death test runs its statement in a child process, so the failed push leaves this stack at
    // nine and the eight pops below still balance.
    EXPECT_DEATH(ModelViewPush(), "s_modelView.Count\\(\\)<MODEL_VIEW_ABUSE");
    for (u32 i = 0; i < 8; ++i)
        ModelViewPop();
    EXPECT_EQ(MdlViewDepth(), 1u);
    // The nested views set other cameras, so finding {1, 2, 3} again proves that they never wrote
    // to the outer view.
    EXPECT_EQ(MdlViewCamera().x, 1.0f);
    EXPECT_EQ(MdlViewCamera().z, 3.0f);
    EXPECT_DEATH(ModelViewPop(), "s_modelView.Count\\(\\)");
    EXPECT_DEATH(ModelViewSet(nullptr, nullptr), "view");
}

TEST_F(MdlView, BillboardsFaceTheCamera) {
    // Looking along +y: the bone's y axis turns back toward the camera.
    Look({0, 0, 0}, {0, 1, 0});
    float rows[3][4];
    ASSERT_TRUE(MdlViewBillboard(false, rows));
    // Column 1 is the y axis and equals the negated view direction. The direction has no z part,
    // so the upright matrix has nothing to leave out and must match.
    const float full[3][4] = {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}};
    ExpectRows(rows, full);
    ASSERT_TRUE(MdlViewBillboard(true, rows));
    ExpectRows(rows, full);

    // Any other slanted direction: both matrices are rotations, the full
    // one's second column points at the camera, the upright one keeps z.
    const Vec3 directions[] = {{1, 0, 0}, {3, -4, 0}, {1, 2, -2}, {-0.5f, 0.25f, 3}};
    for (const Vec3& f : directions) {
        SCOPED_TRACE(testing::Message() << f.x << "," << f.y << "," << f.z);
        Look({5, 6, 7}, f);
        // The directions are not unit length, so the matrices must normalise them. For {1, 2, -2}
        // the length is 3 and the full matrix's column 1 is {-1/3, -2/3, 2/3}.
        const float l = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
        for (bool upright : {false, true}) {
            ASSERT_TRUE(MdlViewBillboard(upright, rows));
            // The dot products of the columns must form the identity matrix. Element 3 of each row
            // must be zero, so the camera position {5, 6, 7} adds no translation.
            for (u32 a = 0; a < 3; ++a) {
                EXPECT_EQ(rows[a][3], 0.0f);
                for (u32 b = 0; b < 3; ++b) {
                    float dot = 0;
                    for (u32 k = 0; k < 3; ++k)
                        dot += rows[k][a] * rows[k][b];
                    EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5f) << a << "," << b;
                }
            }
            // Perpendicular unit columns could also be a mirror image, which would turn the model
            // inside out; a determinant of +1 rules that out.
            const float det = rows[0][0] * (rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1]) -
                              rows[0][1] * (rows[1][0] * rows[2][2] - rows[1][2] * rows[2][0]) +
                              rows[0][2] * (rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0]);
            EXPECT_NEAR(det, 1.0f, 1e-5f);
        }
        ASSERT_TRUE(MdlViewBillboard(false, rows));
        EXPECT_NEAR(rows[0][1], -f.x / l, 1e-6f);
        EXPECT_NEAR(rows[1][1], -f.y / l, 1e-6f);
        EXPECT_NEAR(rows[2][1], -f.z / l, 1e-6f);
        ASSERT_TRUE(MdlViewBillboard(true, rows));
        // With unit columns, a 1 here forces the rest of row 2 and column 2 to zero, so the
        // upright billboard turns about z alone.
        EXPECT_EQ(rows[2][2], 1.0f);
    }
}

TEST_F(MdlView, ThePoseTurnsBillboardBonesByTheTopView) {
    const struct {
        u32 flag;
        bool upright;
    } kinds[] = {{MODEL_NODE_FLAG_BILLBOARD, false}, {MODEL_NODE_FLAG_UPRIGHT_BILLBOARD, true}};
    Look({0, 0, 0}, {1, 2, -2});
    ModelViewPush();
    Look({0, 0, 0}, {3, -4, 1});  // the nested scene's view is the one used
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.upright);
        ModelWriteSkeletonDesc d = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
        d.nodes[MODEL_WRITE_NODE_HEAD].flags |= k.flag;
        const std::u16string name = k.upright ? u"/m/upright.mdl" : u"/m/facing.mdl";
        PutPlain(name, MdlFileWithSkeleton(ModelWriteKind::Character, d));
        HModel model = Create(name.c_str());
        ASSERT_TRUE(ModelIsLoaded(model));
        GrMatrix base;
        const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        // With an identity base the head's matrix holds only its own rotation and can be compared
        // directly with the billboard rows.
        base.SetRows(identity[0], identity[1], identity[2]);
        TGrowArray<GrMatrix> bones;
        ASSERT_TRUE(MdlAnimPoseMatrices(MdlGetModel(model), 0, base, &bones));
        ASSERT_GT(bones.Count(), (u32)MODEL_WRITE_NODE_HEAD);
        float rows[3][4];
        ASSERT_TRUE(MdlViewBillboard(k.upright, rows));
        // The pose keeps the bone's scale by a fast square root: near 1, not exactly.
        for (u32 i = 0; i < 3; ++i)
            for (u32 j = 0; j < 3; ++j)
                EXPECT_NEAR(bones[MODEL_WRITE_NODE_HEAD].m[i][j], rows[i][j], 5e-3f) << i << "," << j;
        // Worked out by hand, so the check does not rest on MdlViewBillboard: {3, -4, 1} has
        // length sqrt(26). The outer view's {1, 2, -2} would give -1/3 in the first row instead of
        // about -0.588.
        if (!k.upright) {  // the bone's y axis points back along the pushed view's direction
            const float l = std::sqrt(26.0f), back[3] = {-3 / l, 4 / l, -1 / l};
            for (u32 i = 0; i < 3; ++i)
                EXPECT_NEAR(bones[MODEL_WRITE_NODE_HEAD].m[i][1], back[i], 5e-3f) << i;
        }
    }
    ModelViewPop();
}

// A vertical direction has no horizontal part to take a heading from, so the billboards keep the
// last usable one. Both vertical views are compared with the matrices of {3, -4, 0}.
TEST_F(MdlView, LookingStraightUpOrDownMovesOnlyTheCamera) {
    Look({0, 0, 0}, {3, -4, 0});
    float before[2][3][4], after[3][4];
    ASSERT_TRUE(MdlViewBillboard(false, before[0]));
    ASSERT_TRUE(MdlViewBillboard(true, before[1]));
    for (const Vec3& vertical : {Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        Look({7, 8, 9}, vertical);
        EXPECT_EQ(MdlViewCamera().x, 7.0f);
        EXPECT_EQ(MdlViewCamera().y, 8.0f);
        EXPECT_EQ(MdlViewCamera().z, 9.0f);
        ASSERT_TRUE(MdlViewBillboard(false, after));
        ExpectRows(after, before[0]);
        ASSERT_TRUE(MdlViewBillboard(true, after));
        ExpectRows(after, before[1]);
    }
}

TEST_F(MdlView, DetailLevelByDistanceAndCylinder) {
    PutPlain(u"/m/wide.mdl", CharacterWithCylinder(100, 72, 0));
    HModel tall = Create(kCharacter);  // cylinder {36, 72, 0}: size 72
    HModel wide = Create(u"/m/wide.mdl");  // size 200
    ASSERT_TRUE(ModelIsLoaded(tall));
    ASSERT_TRUE(ModelIsLoaded(wide));
    EXPECT_EQ(Level(tall), 1u);  // as built
    // A limit belongs to the farther level: 500 is already level 2. The wide model's limits are
    // 5/3 of the tall one's, about 833.3 and 2083.3, and 5/3 is the square root of 200/72. The
    // tall model ends at 10 to show that the level comes back.
    const struct {
        HModel model;
        float distance;
        u32 level;
    } cases[] = {
        {tall, 499, 1}, {tall, 500, 2}, {tall, 1249, 2}, {tall, 1250, 4}, {tall, 10, 1},
        {wide, 833, 1}, {wide, 834, 2}, {wide, 2082, 2}, {wide, 2084, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.model == tall ? "tall " : "wide ") << c.distance);
        // The distance counts all three axes.
        Look({c.distance * 0.6f, 0, -c.distance * 0.8f});
        // Without the changed mark, the update has to notice the moved camera by itself.
        MdlGetModel(c.model)->flagsA &= ~MODEL_INST_FLAG_CHANGED;
        Update(c.model);
        EXPECT_EQ(Level(c.model), c.level);
        // The far level's geosets leave out the hand.
        EXPECT_EQ(HandShown(c.model), c.level != 4);
        // The chest belongs to every level, so a missing hand means the far level and not a hidden
        // model.
        EXPECT_TRUE(ChestShown(c.model));
    }
    // Update flag 0x2 keeps the level wherever the camera is.
    Look({0, 0, 0});
    Update(tall, 0x2);
    EXPECT_EQ(Level(tall), 1u);
    // At this distance a plain update would choose level 4, so level 1 shows that the flag held
    // the level from the last case.
    Look({5000, 0, 0});
    Update(tall, 0x2);
    EXPECT_EQ(Level(tall), 1u);
}

TEST_F(MdlView, FullDetailOverridesTheDistance) {
    HModel model = Create(kCharacter, {100, 100, 0});
    // The camera is 1250 from the model, the first distance that gives level 4, so level 1 can
    // only come from the override.
    Look({100, 1350, 0});
    ModelSetFullLod(true);
    ++m_fullLod;
    Update(model);
    EXPECT_EQ(Level(model), 1u);
    EXPECT_TRUE(HandShown(model));
    ModelSetFullLod(false);
    --m_fullLod;
    // Taking the request back changes nothing until an update chooses the level again.
    Update(model);
    EXPECT_EQ(Level(model), 4u);
    EXPECT_FALSE(HandShown(model));

    // The instance's own flag does the same.
    MdlGetModel(model)->flagsA |= MODEL_INST_FLAG_FULL_LOD;
    Update(model);
    EXPECT_EQ(Level(model), 1u);
    EXPECT_TRUE(HandShown(model));
}

TEST_F(MdlView, AGeosetMarkedForTheFarLevelHidesThereOnly) {
    HModel model = Create(kCharacter);
    // This is the geometry's own record and not a copy for the instance, so the flag is put back
    // at the end.
    MdlGeoset& head = MdlGetModel(model)->m_geom->m_data.geosets[1];
    const u32 saved = head.flags;
    head.flags |= 0x1;
    auto headShown = [&] { return Picked(model, 0, -68); };
    // Two reasons to hide the head overlap here. Dropping 0x10 at 2000 must not bring it back,
    // because the far level still hides it, and 0x10 hides it even at 100. It shows only when
    // neither applies.
    const struct {
        float distance;
        u32 flags;
        bool head;
    } steps[] = {{2000, 0, false}, {100, 0, true}, {2000, 0, false}, {2000, 0x10, false}, {2000, 0, false},
                 {100, 0x10, false}, {100, 0, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.distance << " flags " << s.flags);
        Look({s.distance, 0, 0});
        Update(model, s.flags);
        EXPECT_EQ(headShown(), s.head);
    }
    head.flags = saved;
}

TEST_F(MdlView, UpdateFlagsHideGeosetsAndCloudsUntilAnUpdateWithout) {
    HModel model = Create(kCharacter);
    CModel* object = MdlGetModel(model);
    ASSERT_TRUE(ChestShown(model));
    Update(model, 0x10);
    EXPECT_FALSE(ChestShown(model));
    EXPECT_FALSE(HandShown(model));
    EXPECT_TRUE(object->flagsB & MODEL_INST_B_GEOSETS_HIDDEN);
    // Repeating the flag must keep the geosets hidden rather than toggle them.
    Update(model, 0x10);
    EXPECT_FALSE(ChestShown(model));
    Update(model);
    EXPECT_TRUE(ChestShown(model));
    EXPECT_TRUE(HandShown(model));
    EXPECT_FALSE(object->flagsB & MODEL_INST_B_GEOSETS_HIDDEN);

    Update(model, 0x4);
    EXPECT_TRUE(object->flagsB & MODEL_INST_B_EMITTERS_HIDDEN);
    EXPECT_TRUE(ChestShown(model));  // clouds only
    Update(model);
    EXPECT_FALSE(object->flagsB & MODEL_INST_B_EMITTERS_HIDDEN);

    // A stopped instance updates as if the flags asked for hidden geosets, for good.
    ModelStopEmitting(model, true);
    // Earlier, an update without 0x10 brought the geosets back; after a stop it must not, and the
    // second update shows that this lasts.
    Update(model);
    Update(model);
    EXPECT_FALSE(ChestShown(model));
}

TEST_F(MdlView, StopEmittingReachesChildrenAndOnlyAStopEndsTheEmitters) {
    HModel parent = Create(kCharacter);
    HModel child = Create(kCharacter);
    HModel prop = Create(kProp);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, child, 0);
    ModelLink(parent, MODEL_WRITE_HAND_KEY, prop, 0);
    CModel* childObject = MdlGetModel(child);
    ASSERT_GT(childObject->clouds.Count(), 0u);
    EXPECT_EQ(ModelStopEmitting(parent, false), 0.0f);  // no particles yet

    // Particles in the child's cloud only: the parent answers for it.
    const HGrCloud cloud = childObject->clouds[0].cloud;
    const u32 emitters = childObject->m_geom->m_data.emitterCount;
    std::vector<u32> on(emitters, 1);
    // Feeds the cloud directly with every emitter switched on, so only a stop can end the
    // emission.
    auto feed = [&](float seconds) { GrCloudUpdate(cloud, seconds, nullptr, emitters, on.data()); };
    for (int i = 0; i < 10; ++i)
        feed(0.05f);
    const float life = GrCloudGetLife(cloud);
    ASSERT_GT(life, 0.0f);
    // The parent's own cloud was never fed, so the result must be the life of the child's cloud.
    // Passing false only asks, and leaves the stopping flag clear on all three models.
    EXPECT_EQ(ModelStopEmitting(parent, false), life);
    for (HModel m : {parent, child, prop})
        EXPECT_FALSE(Flags(m) & MODEL_INST_FLAG_STOPPING);
    // Without the stop the emitters go on: long after, particles still live.
    for (int i = 0; i < 100; ++i)
        feed(0.1f);
    EXPECT_GT(ModelStopEmitting(parent, false), 0.0f);

    // A disabled point's children are stopped too.
    MdlGetModel(parent)->m_actionPoints[MODEL_WRITE_ACTION_POINT_HAND].enabled = 0;
    // Particles already in the air outlive the stop, so their remaining life is still reported.
    EXPECT_GT(ModelStopEmitting(parent, true), 0.0f);
    for (HModel m : {parent, child, prop})
        EXPECT_TRUE(Flags(m) & MODEL_INST_FLAG_STOPPING);
    // Ten more seconds with the emitters still passed as on: the old particles die and no new ones
    // follow, so the life reaches zero.
    for (int i = 0; i < 100; ++i)
        feed(0.1f);
    EXPECT_EQ(GrCloudGetLife(cloud), 0.0f);
    EXPECT_EQ(ModelStopEmitting(parent, true), 0.0f);
    ModelUnlink(parent, MODEL_WRITE_HAND_KEY, child);
    ModelUnlink(parent, MODEL_WRITE_HAND_KEY, prop);
}

}  // namespace
