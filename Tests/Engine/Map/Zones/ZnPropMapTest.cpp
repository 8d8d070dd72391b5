// The prop map: its windows around the camera at each level, how they move,
// the cells they hold, and what each pass draws and animates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Map/Zones/Private/ZnPrivate.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"

namespace {

// Every block seen from the main view and in the reflection.
u32 s_allVisible[400 * 13 + 1];
const u32* AllVisible(u32, u32, const u32** term) {
    std::fill(std::begin(s_allVisible), std::end(s_allVisible), 0xFFFFFFFFu);
    *term = s_allVisible + 400 * 13;
    return s_allVisible;
}

constexpr float MAP_SIDE = 61440;  // 20 chunks

class ZnPropMap : public ::testing::Test {
protected:
    void SetUp() override {
        FakeModelGet() = {};
        FakeCalls().clear();
        ZnSetDensity(1);
        ZnSetVisLookup(AllVisible);
        MapParams params = {};
        params.x1 = params.y1 = MAP_SIDE;
        zones = ZnCreate(&params, 0);
        const u32 fadeClass = 0, count = 1, flags = 0;
        const float size = 30, zero = 0, one = 1;
        const u8 pattern = 0;
        const wchar* name = u"Models/Bush.mdl";
        const ZoneDefArgs args = {1, 1, &fadeClass, &size, &zero, &one, &zero, &pattern, &count, &one, &flags, &name};
        def = ZnDefAdd(&zones->defs, 1, nullptr, &args);
    }
    void TearDown() override {
        ZnDestroy(zones);
        ZnSetVisLookup(nullptr);
        EXPECT_EQ(FakeModelLiveCount(), 0u);
    }
    void Camera(float x, float y) {
        const Vec3 eye = {x, y, -500}, target = {x + 10, y, 0};
        ZnUpdate(zones, &eye, &target);
    }
    std::vector<i32> Window(u32 level) const {
        const i32* w = zones->propMap.levels[level].window;
        return {w[0], w[1], w[2], w[3]};
    }
    // One prop of the bush slot (level 2) at the centre of a level-2 cell.
    void PlaceProp(i32 x, i32 y) {
        ZoneProp prop = {};
        prop.level = 2;
        prop.slot = &def->slots[0];
        prop.position = {(float)x * 384 + 192, (float)y * 384 + 192, 0};
        prop.opacity = 1;
        prop.timer = ZONE_PROP_TIMER;
        prop.lastFrame = ZONE_PROP_NO_FRAME;
        const ModelCreateParams params = {u"Models/Bush.mdl", &prop.position, 0, {}};
        prop.model = ModelCreate(&params);
        const i32 cell[2] = {x, y};
        ZnPropMapStoreCell(zones, 2, cell, 1, 1, &prop);
    }
    std::vector<std::string> Updates() const {
        std::vector<std::string> out;
        for (const std::string& line : FakeCalls())
            if (line.rfind("ModelUpdate", 0) == 0)
                out.push_back(line);
        return out;
    }
    Zones* zones = nullptr;
    ZoneDef* def = nullptr;
};

TEST_F(ZnPropMap, WindowsAtDensityOne) {
    Camera(30000, 30000);  // tile 312
    EXPECT_EQ(Window(0), (std::vector<i32>{312 - 24, 312 - 24, 312 + 24, 312 + 24}));
    EXPECT_EQ(Window(4), (std::vector<i32>{19 - 11, 19 - 11, 19 + 11, 19 + 11}));
    EXPECT_EQ(zones->propMap.levels[0].grid.size(), 48u * 48u);
    EXPECT_EQ(zones->propMap.levels[4].grid.size(), 22u * 22u);
    // At the map's corner the windows are clamped to the map.
    Camera(100, 100);
    EXPECT_EQ(Window(0), (std::vector<i32>{0, 0, 24, 24}));
}

TEST_F(ZnPropMap, LevelZeroScrollsInStepsOfFourCells) {
    Camera(312 * 96 + 10, 30000);
    const std::vector<i32> before = Window(0);
    Camera(313 * 96 + 10, 30000);  // tile 313, the same block of four
    EXPECT_EQ(Window(0), before);
    Camera(316 * 96 + 10, 30000);  // tile 316, the next block
    EXPECT_EQ(Window(0)[0], before[0] + 4);
    Camera(316 * 96 + 10 + 33 * 96, 30000);  // a jump of 33 tiles re-centres every level
    const i32 tile = 316 + 33;
    for (u32 level = 1; level < ZONE_LEVEL_COUNT; ++level) {
        const i32 half = (i32)zones->propMap.levels[level].half;
        EXPECT_EQ(Window(level)[0], (tile >> level) - half) << level;
    }
    EXPECT_EQ(Window(0)[0], (tile & ~3) - 24);
}

TEST_F(ZnPropMap, CellsLeavingTheWindowCloseTheirModels) {
    Camera(30000, 30000);
    PlaceProp(78, 78);
    PlaceProp(79, 78);
    EXPECT_EQ(FakeModelLiveCount(), 2u);
    u32 count = 0, mask = 0;
    const ZoneProp* prop = ZnPropMapReadCell(zones, 2, 78, 78, &count, &mask);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(prop->position.x, 78 * 384 + 192);
    // Far away: both cells leave level 2's window.
    Camera(50000, 50000);
    EXPECT_EQ(FakeModelLiveCount(), 0u);
    // The freed blocks are taken again before the pool grows.
    Camera(30000, 30000);
    PlaceProp(78, 78);
    EXPECT_EQ(zones->propMap.pools[1].props.size(), 2u);
}

TEST_F(ZnPropMap, ScrollingKeepsCellsThatStay) {
    Camera(30000, 30000);
    PlaceProp(78, 78);
    Camera(30000 + 4 * 384, 30000);  // level 2 moves by 4 cells; cell 78 stays inside
    u32 count = 0, mask = 0;
    const ZoneProp* prop = ZnPropMapReadCell(zones, 2, 78, 78, &count, &mask);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->position.y, 78 * 384 + 192);
    EXPECT_EQ(ZnPropMapReadCell(zones, 2, 82, 78, &count, &mask), nullptr);
}

// The main view leaves out props past (R - 1) cells; a prop drawn in both
// passes of a frame advances its animation once.
TEST_F(ZnPropMap, PassesDrawAndAnimate) {
    Camera(30000, 30000);
    const i32 near = 78, far = 78 + 19;  // 19 cells: 7296 units away, the level's fade end
    PlaceProp(near, 78);
    PlaceProp(far, 78);
    Camera(78 * 384 + 192, 78 * 384 + 192);
    TGrowArray<HGrModel> models(16);
    FakeCalls().clear();
    // Frame 6 starts the time spread at 0.99.
    ZnRender(zones, 0, 0.1f, 1, 6, &models);
    EXPECT_EQ(Updates(), (std::vector<std::string>{"ModelUpdate #1 0.099 0"}));
    FakeCalls().clear();
    ZnRender(zones, 1, 0.1f, 1, 6, &models);
    EXPECT_EQ(Updates(), (std::vector<std::string>{"ModelUpdate #1 0.000 2", "ModelUpdate #2 0.099 2"}));
    EXPECT_EQ(models.Count(), 3u);
}

// Only the reflection's row has the bit of the prop's cell: level 2, cell
// 78 seen from tile 312 (32-tile cell 9 across, 10 down from the top) is
// column 78 + 3 * 8 = 102 and row 159 - 78 + 2 * 8 = 97, in rows of 7 words.
u32 s_reflectOnly[2][400 * 13 + 1];
const u32* ReflectOnly(u32 type, u32 level, const u32** term) {
    u32* rows = s_reflectOnly[type];
    std::fill(rows, rows + 400 * 13 + 1, 0u);
    if (type == 1 && level == 1)
        rows[97 * 7 + 102 / 32] = 1u << (102 % 32);
    *term = rows + 400 * 13;
    return rows;
}

TEST_F(ZnPropMap, VisibilityRowsChooseThePasses) {
    ZnSetVisLookup(ReflectOnly);
    Camera(30000, 30000);
    PlaceProp(78, 78);
    PlaceProp(79, 78);
    Camera(30001, 30000);
    TGrowArray<HGrModel> models(16);
    FakeCalls().clear();
    ZnRender(zones, 0, 0.1f, 1, 4, &models);
    EXPECT_TRUE(Updates().empty());
    ZnRender(zones, 1, 0.1f, 1, 4, &models);
    EXPECT_EQ(Updates(), (std::vector<std::string>{"ModelUpdate #1 0.100 2"}));
}

// A large prop between the camera and its target: blocked, it stays opaque
// for 1.5 seconds, then fades to 0.2 over 0.4 seconds; unblocked, it waits
// 0.5 seconds and comes back over 0.2 seconds.
TEST_F(ZnPropMap, BlockedLargePropsFadeAfterAWhile) {
    FakeModelFile bush;
    bush.hasCollision = true;
    bush.collisionValues = {{1, 20, 100, 0}};  // a radius of 100
    FakeModelGet().files[u"Models/Bush.mdl"] = bush;
    def->models[0] = ZnModelGet(zones, u"Models/Bush.mdl");
    const Vec3 eye = {30000, 30144, -300}, target = {31000, 30144, 0};
    ZnUpdate(zones, &eye, &target);
    PlaceProp(78, 78);  // at (30144, 30144), on the way
    const Vec3 moved = {eye.x + 1, eye.y, eye.z};
    ZnUpdate(zones, &moved, &target);
    u32 count = 0, mask = 0;
    const ZoneProp* prop = ZnPropMapReadCell(zones, 2, 78, 78, &count, &mask);
    ASSERT_NE(prop, nullptr);
    FakeGrModel* graphics = FakeGrModelOf(FakeModelGraphics(prop->model));
    graphics->pickDistance = 100;
    TGrowArray<HGrModel> models(16);
    u32 frame = 0;
    auto run = [&](u32 frames) {
        for (u32 i = 0; i < frames; ++i) {
            ZnUpdate(zones, &moved, &target);
            models.Clear();
            ZnRender(zones, 0, 0.05f, 1, ++frame, &models);
        }
        return prop->opacity;
    };
    EXPECT_EQ(run(29), 1.0f);           // 1.45 s
    EXPECT_LT(run(4), 1.0f);            // fading by 1.65 s
    EXPECT_NEAR(run(6), 0.2f, 1e-5f);   // 1.95 s: down to 0.2
    EXPECT_NEAR(run(10), 0.2f, 1e-5f);  // and no lower
    graphics->pickDistance = -1;
    EXPECT_NEAR(run(9), 0.2f, 1e-5f);   // 0.45 s of waiting
    EXPECT_GT(run(3), 0.2f);            // rising by 0.6 s
    EXPECT_EQ(run(4), 1.0f);            // whole again by 0.8 s
    EXPECT_EQ(FakeModelGetState(prop->model).opacity, 255u);
}

// The placement walk borrows the windows and hands them back, refilled.
TEST_F(ZnPropMap, EnumeratingPlacementsRestoresTheWindows) {
    Camera(30000, 30000);
    PlaceProp(78, 78);
    std::vector<std::vector<i32>> before;
    for (u32 level = 0; level < ZONE_LEVEL_COUNT; ++level)
        before.push_back(Window(level));
    TGrowArray<ZonePlacement> placements(4);
    ZnEnumeratePlacements(zones, 1, 1, &placements);
    for (u32 level = 0; level < ZONE_LEVEL_COUNT; ++level)
        EXPECT_EQ(Window(level), before[level]) << level;
    EXPECT_EQ(FakeModelLiveCount(), 0u);  // the hand-placed prop went with its cell
    EXPECT_EQ(zones->propMap.propsInvalid, 1);
    EXPECT_EQ(zones->set.exportArray, nullptr);
    Camera(30000, 30000);
    TGrowArray<HGrModel> models(4);
    ZnRender(zones, 0, 0.1f, 1, 1, &models);
}

TEST_F(ZnPropMap, RenderingAfterAMoveWithoutUpdateIsABug) {
    Camera(30000, 30000);
    zones->propMap.propsInvalid = 1;
    TGrowArray<HGrModel> models(4);
    EXPECT_DEATH(ZnRender(zones, 0, 0.1f, 1, 1, &models), "m_propsInvalid");
}

TEST_F(ZnPropMap, InitialOpacityFadesBetweenVisibleAndTheWindowEdge) {
    Camera(30000, 30000);
    ZoneProp prop = {};
    prop.level = 2;
    prop.slot = &def->slots[0];
    const float visible = def->slots[0].visible, end = ZnPropFadeEnd(zones, 2);
    EXPECT_EQ(end, 19 * 384);
    const struct {
        float d, opacity;
    } cases[] = {{0, 1}, {visible, 1}, {(visible + end) / 2, 0.5f}, {end, 0}, {end + 100, 0}};
    for (const auto& c : cases) {
        prop.position = {30000 + c.d, 30000, 0};
        EXPECT_NEAR(ZnPropInitialOpacity(zones, &prop), c.opacity, 0.001f) << c.d;
    }
}

}  // namespace
