// The frame's passes over the gathered props, the occlusion fade, and the
// ray and altitude tests.
#include <cmath>

#include "Base/Services/SvcTestLog.h"
#include "Fakes/FakePostProc.h"
#include "Tests/Engine/Map/Props/PropsTestChunk.h"

namespace {

// The tests share one order of calls: Update gathers the props in view, Main makes their models on
// the first frame and advances them, and only then can Block or a model's state be used.
class PropsAnimateTest : public PropsTest {
protected:
    // The camera looks along +y at the origin from 1000 units away.
    static void Update(Props* props) {
        const Vec3 eye = {0, -1000, -100}, target = {0, 0, -100};
        PropsUpdate(props, &eye, &target, 20000);
    }

    // Runs the main pass with a list that is thrown away, for tests that look at the props rather
    // than at what is drawn. Frame numbers must change between calls, since a prop advances once
    // per frame.
    static void Main(Props* props, u32 frame, float seconds = 0.25f, TGrowArray<HGrModel>* second = nullptr) {
        TGrowArray<HGrModel> models;
        PropsAnimate(props, false, seconds, frame, &models, second);
    }

    // Makes the prop's drawn model block the camera's view.
    static void Block(Props* props, u32 index, bool blocked) {
        // The camera stands 1000 units from its target, so a pick at 900 lies between the two,
        // while -1 stands for no hit. The model must exist, which takes an earlier Main.
        FakeGrModelOf(FakeModelGraphics(props->propArray[index]->model))->pickDistance = blocked ? 900 : -1;
    }
};

TEST_F(PropsAnimateTest, SpeedFactorsStaggerPropsAndEachAdvancesOncePerFrame) {
    PropsPtr props = Loaded({TestProp(), TestProp()});
    Update(props.get());
    TGrowArray<HGrModel> reflection;
    // Frame 7 gives 7 mod 7 = 0, the first factor, for the first prop: its 0.5 seconds pass
    // unchanged.
    PropsAnimate(props.get(), true, 0.5f, 7, &reflection, nullptr);
    EXPECT_EQ(reflection.Count(), 2u);
    // The reflection pass came first: the main pass of the frame adds nothing.
    Main(props.get(), 7, 0.5f);
    // The last number tells the passes apart, 2 for the reflection and 0 for the main one. The
    // time goes to whichever pass comes first in a frame; the other gets 0.
    EXPECT_EQ(CallCount("ModelUpdate #1 0.500 2"), 1u);
    EXPECT_EQ(CallCount("ModelUpdate #1 0.000 0"), 1u);
    FakeCalls().clear();
    // Frame 8: 8 mod 7 picks the second factor for the first prop.
    Main(props.get(), 8, 1.0f);
    EXPECT_EQ(CallCount("ModelUpdate #1 1.040 0"), 1u);
    // The second prop is one factor further on than the first, so equal props do not move in step.
    EXPECT_EQ(CallCount("ModelUpdate #2 1.010 0"), 1u);
    FakeCalls().clear();
    // The order is turned round here: the main pass has used up frame 8, and the reflection pass
    // gets no time.
    PropsAnimate(props.get(), true, 1.0f, 8, &reflection, nullptr);
    EXPECT_EQ(CallCount("ModelUpdate #1 0.000 2"), 1u);
}

TEST_F(PropsAnimateTest, PostSurfacePropsGoToBothLists) {
    HGrTexture surface = nullptr;
    {
        const u32 texel = 0;
        const u8* levels[1] = {(const u8*)&texel};
        const u32 dims[2] = {1, 1};
        surface = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
    }
    TestProp plain, post;
    post.flags = PROP_FLAG_POST_SURFACE;
    PropsPtr props = Loaded({plain, post});
    Update(props.get());
    TGrowArray<HGrModel> models, second;
    PropsAnimate(props.get(), false, 0.1f, 1, &models, &second);
    // The flagged prop is on the main list as well; the second list is an addition, not a move.
    EXPECT_EQ(models.Count(), 2u);
    ASSERT_EQ(second.Count(), 1u);
    EXPECT_EQ(second[0], FakeModelGraphics(props->propArray[1]->model));
    // A new surface reaches the props that show it.
    FakeCalls().clear();
    FakePostProcGet().surfaces[6] = surface;
    Main(props.get(), 2);
    // The fake's calls name a model by its serial, so the serial is needed to tell which prop was
    // given the texture.
    const u32 serial = FakeModelGetState(props->propArray[1]->model).serial;
    EXPECT_EQ(CallCount("ModelSetTexture #" + std::to_string(serial) + " 5 set"), 1u);
    // The count without a serial takes in every model, which shows that the plain prop was left
    // alone.
    EXPECT_EQ(CallCount("ModelSetTexture"), 1u);
    FakePostProcGet().surfaces[6] = nullptr;
    // The props go before the texture is closed, since the flagged one was just given it.
    props.reset();
    HandleClose(surface);
}

TEST_F(PropsAnimateTest, OccludingPropWaitsThenFadesAndComesBack) {
    PropsPtr props = Loaded({TestProp()});
    Update(props.get());
    // A frame of no length makes the model without using up any of the waiting time.
    Main(props.get(), 1, 0);
    Block(props.get(), 0, true);
    const Prop* prop = props->propArray[0].get();
    // 1.5 s of waiting in steps of 0.25, then 2 a second down to 0.2.
    const float fading[] = {1, 1, 1, 1, 1, 1, 0.5f, 0.2f, 0.2f};
    u32 frame = 2;
    for (float opacity : fading) {
        Main(props.get(), frame++);
        EXPECT_FLOAT_EQ(prop->opacity, opacity) << frame;
    }
    // The model takes opacity as a byte: 0.2 * 255 = 51.
    EXPECT_EQ(FakeModelGetState(prop->model).opacity, 51u);
    // Clear: up to 0.5 s of waiting, then 4 a second.
    Block(props.get(), 0, false);
    // Two steps use up the 0.5 seconds; the third adds 4 * 0.25 = 1 to 0.2 and is held at 1.
    const float returning[] = {0.2f, 0.2f, 1, 1};
    for (float opacity : returning) {
        Main(props.get(), frame++);
        EXPECT_FLOAT_EQ(prop->opacity, opacity) << frame;
    }
    // Once the prop is back, the full delay is restored, so the next occlusion waits as long as
    // the first.
    EXPECT_FLOAT_EQ(prop->fadeDelay, 1.5f);
    EXPECT_EQ(FakeModelGetState(prop->model).opacity, 255u);
}

TEST_F(PropsAnimateTest, WhatNeverFades) {
    // Two separate reasons keep a prop opaque: the tree's low top and the house's file flag. The
    // rock has neither and serves as the control.
    FakeModelGet().files[u"tree.mdl"].top = 36;
    FakeModelGet().files[u"house.mdl"].fileFlags = PROP_FILE_FLAG_NO_FADE;
    TestProp rock, tree, house;
    tree.name = 1;
    house.name = 2;
    PropsPtr props = Loaded({rock, tree, house});
    Update(props.get());
    Main(props.get(), 1, 0);
    for (u32 i = 0; i < 3; ++i)
        Block(props.get(), i, true);
    // The rock would fade but the map is paused.
    PropsSetOcclusionFade(props.get(), false);
    // Ten frames of 0.25 make 2.5 seconds, more than the 2 seconds a full wait and fade take, so a
    // prop that could fade would have done so.
    for (u32 frame = 2; frame < 12; ++frame)
        Main(props.get(), frame);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(props->propArray[i]->opacity, 1) << i;
        // The delay stands still as well: time spent paused does not count towards the wait.
        EXPECT_FLOAT_EQ(props->propArray[i]->fadeDelay, 1.5f) << i;
    }
    PropsSetOcclusionFade(props.get(), true);
    for (u32 frame = 12; frame < 22; ++frame)
        Main(props.get(), frame);
    EXPECT_FLOAT_EQ(props->propArray[0]->opacity, 0.2f);
    EXPECT_FLOAT_EQ(props->propArray[1]->opacity, 1);
    EXPECT_FLOAT_EQ(props->propArray[2]->opacity, 1);
    // Paused again, the faded rock comes back.
    PropsSetOcclusionFade(props.get(), false);
    // Eight frames are 2 seconds, well past the 0.5 of waiting and the single step back to 1.
    for (u32 frame = 22; frame < 30; ++frame)
        Main(props.get(), frame);
    EXPECT_FLOAT_EQ(props->propArray[0]->opacity, 1);
}

TEST_F(PropsAnimateTest, NearerCollisionHitWinsWhateverTheOrder) {
    FakeModelGet().files[u"rock.mdl"].rayDistance = 500;
    FakeModelGet().files[u"tree.mdl"].rayDistance = 300;
    FakeModelGet().files[u"tree.mdl"].rayLayer = 2;
    TestProp rock, tree, unseen;
    tree.name = 1;
    unseen.name = 1;
    unseen.position = {5000, 5000, 0};
    // Both orders are run, so neither the first nor the last hit can win by its place: the nearer
    // one must hold against a farther hit that comes later.
    for (bool treeFirst : {false, true}) {
        PropsPtr props = Loaded(treeFirst ? std::vector<TestProp>{tree, rock} : std::vector<TestProp>{rock, tree});
        Update(props.get());
        Main(props.get(), 1);
        const Vec3 origin = {0, -1000, -100}, dir = {0, 1, 0};
        // Goes in as the length of the segment and comes out as the distance of the hit.
        float dist = 10000;
        u32 index = 9, layer = 9;
        EXPECT_TRUE(PropsIntersectSegment(props.get(), &origin, &dir, &dist, &index, &layer));
        EXPECT_FLOAT_EQ(dist, 300);
        EXPECT_EQ(index, treeFirst ? 0u : 1u);
        EXPECT_EQ(layer, 2u);
        // Shorter than the nearest hit at 300, so nothing is met; index and layer are then set to
        // 0 and not left at the earlier hit, which means only the return value tells a miss from
        // prop 0.
        dist = 200;
        EXPECT_FALSE(PropsIntersectSegment(props.get(), &origin, &dir, &dist, &index, &layer));
        EXPECT_EQ(index, 0u);
        EXPECT_EQ(layer, 0u);
    }
}

TEST_F(PropsAnimateTest, CylinderTest) {
    // Radius 100, from 200 above the prop's foot down to its foot; scale 1.
    TestProp prop;
    prop.scaleCode = 0;
    PropsPtr props = Loaded({prop});
    Prop* placed = props->propArray[0].get();
    // Scale code 0 stands for 0.0078125, not 1, so the scale and the bounds are written straight
    // into the placed prop. Heights grow towards negative z: top 200 is at z = -200.
    placed->scale = 1;
    placed->modelData->radius = 100;
    placed->modelData->top = 200;
    placed->modelData->bottom = 0;
    const struct {
        const char* what;
        Vec3 origin, dir;
        float dist;
        bool hit;
        float out;
    } cases[] = {
        {"level through the middle", {-500, 0, -100}, {1, 0, 0}, 1000, true, 400},
        {"over the top", {-500, 0, -250}, {1, 0, 0}, 1000, false, 1000},
        {"under the foot", {-500, 0, 50}, {1, 0, 0}, 1000, false, 1000},
        {"short of it", {-500, 0, -100}, {1, 0, 0}, 300, false, 300},
        // Steep: down 400 while across 400; horizontal distance to the entry.
        {"steep", {-500, 0, -500}, {0.70710678f, 0, 0.70710678f}, 1000, true, 400},
        {"from inside", {0, 0, -100}, {1, 0, 0}, 1000, true, 0},
        {"too short to test", {-50, 0, -100}, {1, 0, 0}, 0.05f, false, 0.05f},
    };
    for (const auto& c : cases) {
        // A copy, because the call shortens it on a hit; on a miss it must come back as it was.
        // Level case: from x = -500 to the side at x = -100 is 400.
        float dist = c.dist;
        EXPECT_EQ(PropIntersectBound(props.get(), 0, &c.origin, &c.dir, &dist), c.hit) << c.what;
        EXPECT_NEAR(dist, c.out, 1e-3f) << c.what;
    }
}

TEST_F(PropsAnimateTest, DrawnModelsMatchOnlyWhenDrawnThisFrame) {
    TestProp near, far;
    far.position = {5000, 5000, 0};
    PropsPtr props = Loaded({near, far});
    const Vec3 origin = {0, -1000, -100}, dir = {0, 1, 0};
    float dist = 2000;
    // No frame has been drawn yet, so there is no model to hit.
    EXPECT_FALSE(PropIntersectModels(props.get(), 0, &origin, &dir, &dist));
    const Vec3 eye = {0, -1000, -100}, target = {0, 0, -100};
    PropsUpdate(props.get(), &eye, &target, 20000);
    Main(props.get(), 1);
    Block(props.get(), 0, true);
    // The far prop is made hittable too, so that its later miss can only come from not being
    // drawn.
    Block(props.get(), 1, true);
    EXPECT_TRUE(PropIntersectModels(props.get(), 0, &origin, &dir, &dist));
    EXPECT_FLOAT_EQ(dist, 900);
    // The far prop drops out of view: its model stays but was not drawn.
    PropsUpdate(props.get(), &eye, &target, 2000);
    Main(props.get(), 2);
    // The hit above had shortened it to 900.
    dist = 2000;
    EXPECT_FALSE(PropIntersectModels(props.get(), 1, &origin, &dir, &dist));
    EXPECT_TRUE(PropIntersectModels(props.get(), 0, &origin, &dir, &dist));
}

TEST_F(PropsAnimateTest, AltitudeAsksTheModelsCollision) {
    FakeModelFile& rock = FakeModelGet().files[u"rock.mdl"];
    rock.height = -250;
    rock.heightFound = 1;
    PropsPtr props = Loaded({TestProp()});
    const Vec3 point = {1, 2, 0};
    float height = 7;
    // Before the first frame there is no model to ask: the result is 0 and the height is written
    // as 0 rather than left at 7.
    EXPECT_EQ(PropQueryAltitude(props.get(), 0, 1, &point, 30, &height), 0u);
    EXPECT_FLOAT_EQ(height, 0);
    Update(props.get());
    Main(props.get(), 1);
    EXPECT_EQ(PropQueryAltitude(props.get(), 0, 1, &point, 30, &height), 1u);
    EXPECT_FLOAT_EQ(height, -250);
    // One call for two queries: the one made without a model never reached the collision.
    EXPECT_EQ(CallCount("ModelCollisionGetHeight #1 2 30"), 1u);
}

}  // namespace

namespace {

// A camera on its own target has no view line: logged, and nothing fades.
TEST_F(PropsAnimateTest, CameraOnItsTargetFadesNothing) {
    PropsPtr props = Loaded({TestProp()});
    const Vec3 eye = {0, -1000, -100};
    // Eye and target coincide, so the view vector has length zero and gives no direction to test
    // along.
    PropsUpdate(props.get(), &eye, &eye, 20000);
    Main(props.get(), 1, 0);
    Block(props.get(), 0, true);
    SvcLogCapture log;
    // 2.5 seconds with a blocking model would fade a prop under a normal camera.
    for (u32 frame = 2; frame < 12; ++frame)
        Main(props.get(), frame);
    EXPECT_FLOAT_EQ(props->propArray[0]->opacity, 1);
    // At least once, as the line may come again with each frame. The capture began after
    // PropsUpdate, so the line comes from the frame's pass.
    EXPECT_GE(log.Count(u"Props: uVec=(0,0,0) pos=(0,-1000,-100) dist=0"), 1u);
}

}  // namespace
