// Which props grow in a cell: the same ones every time it fills, at the
// pattern's spots, scaled in steps, and only on ground that allows them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"

#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "Engine/Map/Zones/Private/ZnPopulate.h"
#include "ZnTestZones.h"

using zntest::SlotPlan;
using zntest::ZoneWorld;

namespace {

class ZnPopulateTest : public ::testing::Test {
protected:
    // The fakes and the density are global and outlast a test, so each test starts by resetting
    // them.
    void SetUp() override {
        FakeModelGet() = {};
        FakeTerrainGet() = {};
        ZnSetDensity(1);
    }
};

// A terrain (the fake: flat ground at z -100) under the whole map.
Terrain* Ground(ZoneWorld* world) {
    Terrain* terrain = TrnCreateEmpty(&world->zones->propMap.mapRect, 0);
    // The caller has to detach the terrain from the zones before destroying it, as the tests do at
    // their end.
    ZnZoneSetTerrain(world->zones, terrain);
    return terrain;
}

TEST_F(ZnPopulateTest, ARefilledCellGrowsTheSameProps) {
    ZoneWorld world;
    Terrain* terrain = Ground(&world);
    const u32 def = world.AddDef({{5, 0.8f, 0, 0, 0, u"Clover.cmdl"},
                                  {12, 0.9f, 1, 0.5f, 0, u"Bush.cmdl"},
                                  {30, 0.7f, 0, 0.3f, ZONE_VARIANT_ALONG_NORMAL, u"Rock.cmdl"}});
    world.SetTextures({u"Clover.cmdl"}, {{8, 8}});
    world.AddSquare(def, 1000, 1000, 11000, 11000);
    world.Look(6144, 6144);

    // Cells of each level near the camera, props and all.
    const i32 cells[3][2] = {{64, 64}, {31, 33}, {16, 15}};
    // Props are copied out, since moving the camera empties and refills the cells they came from.
    std::vector<ZoneProp> before[3];
    u32 total = 0;
    // Cells of level 0, 1 and 2 are 96, 192 and 384 units wide, so the same camera position, 6144,
    // falls at cell 64, 32 and 16. A block of 3 x 3 cells is read from each level.
    for (u32 level = 0; level < 3; ++level) {
        for (i32 dy = 0; dy < 3; ++dy)
            for (i32 dx = 0; dx < 3; ++dx)
                for (const ZoneProp& p : world.Cell(level, cells[level][0] + dx, cells[level][1] + dy))
                    before[level].push_back(p);
        total += (u32)before[level].size();
    }
    // Without these checks two empty lists would compare equal and the test would pass on nothing.
    ASSERT_GT(before[0].size(), 0u);
    ASSERT_GT(before[1].size(), 0u);
    ASSERT_GT(total, 20u);

    // Far enough that levels 0 to 2 let the cells go, then back.
    world.Look(11500, 700);
    // Level 1 reaches 24 cells of 192 units, 4608, and the camera moved 5356 along x, so this cell
    // must have been emptied. Otherwise the comparison below could be reading props that were
    // never regrown.
    ASSERT_TRUE(world.Cell(1, cells[1][0], cells[1][1]).empty());
    world.Look(6144, 6144);
    for (u32 level = 0; level < 3; ++level) {
        std::vector<ZoneProp> after;
        for (i32 dy = 0; dy < 3; ++dy)
            for (i32 dx = 0; dx < 3; ++dx)
                for (const ZoneProp& p : world.Cell(level, cells[level][0] + dx, cells[level][1] + dy))
                    after.push_back(p);
        // Equal sizes are required before the loop indexes both lists with one counter.
        ASSERT_EQ(before[level].size(), after.size()) << "level " << level;
        for (size_t i = 0; i < after.size(); ++i) {
            const ZoneProp &a = before[level][i], &b = after[i];
            // Exact equality is meant, with no tolerance: a refill has to repeat the same draws
            // and the same arithmetic.
            EXPECT_EQ(a.position.x, b.position.x);
            EXPECT_EQ(a.position.y, b.position.y);
            EXPECT_EQ(a.position.z, b.position.z);
            EXPECT_EQ(a.forward.x, b.forward.x);
            EXPECT_EQ(a.forward.y, b.forward.y);
            EXPECT_EQ(a.scale, b.scale);
            EXPECT_EQ(a.variant, b.variant);
            EXPECT_EQ(a.slot, b.slot);
        }
    }
    // Detach first, then destroy, so that the zones don't keep a pointer to a dead terrain.
    ZnZoneSetTerrain(world.zones, nullptr);
    TrnDestroy(terrain);
}

TEST_F(ZnPopulateTest, PatternFourStandsAtSpacingLessSizeAndLayersShareThePositions) {
    ZoneWorld world;
    // Two full layers of one level: the first takes all five positions.
    const u32 def = world.AddDef({{12, 1, 4, 0, 0, u"First.cmdl"}, {12, 1, 4, 0, 0, u"Second.cmdl"}});
    // The square covers the whole map, so no position is lost to the zone's edge.
    world.AddSquare(def, 0, 0, 12288, 12288);
    world.Look(6144, 6144);
    const float s = 192, r = 12, offset = 0.4f * s - r;  // 64.8
    for (const auto& [x, y] : {std::pair{32, 32}, std::pair{20, 41}, std::pair{45, 17}}) {
        u32 mask = 0;
        const std::vector<ZoneProp> props = world.Cell(1, x, y, &mask);
        ASSERT_EQ(props.size(), SLOTS_PER_CHUNK) << x << "," << y;
        // The mask has one bit for each taken position: five positions give binary 11111, which is
        // 31.
        EXPECT_EQ(mask, 31u);
        for (u32 j = 0; j < SLOTS_PER_CHUNK; ++j) {
            // In cell 32 the origin is 32 * 192 = 6144; the table's fraction of a cell and the
            // offset of 64.8 are added to it.
            EXPECT_FLOAT_EQ(props[j].position.x, x * s + ZONE_POSITION_X[j] * s + offset);
            EXPECT_FLOAT_EQ(props[j].position.y, y * s + ZONE_POSITION_Y[j] * s + offset);
            // Every prop belongs to slot 0, so the second layer found no free position although
            // its density is also full.
            EXPECT_EQ(props[j].slot, &world.zones->defs.defs[def]->slots[0]);
        }
    }
}

TEST_F(ZnPopulateTest, CoarserPropsKeepFinerOnesTheirSpacingAway) {
    // Level-1 bushes keeping 40 units clear, over level-0 clover.
    auto grow = [](float spacing, u32* clover) {
        // A fresh world for each run keeps one spacing's props out of the other's count.
        ZoneWorld world;
        const u32 def = world.AddDef({{12, 1, 4, 0, 0, u"Bush.cmdl", spacing}, {5, 1, 4, 0, 0, u"Clover.cmdl"}});
        world.SetTextures({u"Clover.cmdl"}, {{8, 8}});
        world.AddSquare(def, 0, 0, 12288, 12288);
        world.Look(6144, 6144);
        *clover = 0;
        // These are the 16 x 16 level-0 cells around the camera's cell, 64.
        for (i32 y = 56; y < 72; ++y)
            for (i32 x = 56; x < 72; ++x)
                for (const ZoneProp& p : world.Cell(0, x, y)) {
                    ++*clover;
                    // A level-1 cell is two level-0 cells wide, so halving the indices finds the
                    // one that covers this cell: 71 gives 35.
                    for (const ZoneProp& bush : world.Cell(1, x >> 1, y >> 1)) {
                        const float dx = bush.position.x - p.position.x, dy = bush.position.y - p.position.y;
                        // The clover's own size, 5, adds to the bush's spacing: at spacing 40 the
                        // centres are at least 45 apart.
                        EXPECT_GE(std::sqrt(dx * dx + dy * dy), spacing + 5) << x << "," << y;
                    }
                }
    };
    u32 crowded = 0, free = 0;
    grow(40, &crowded);
    grow(0, &free);
    // With no spacing asked for, each of the 256 cells keeps its five clovers, 1280 in all.
    EXPECT_EQ(free, 16u * 16u * 5u);
    EXPECT_LT(crowded, free);
    // More than 320 must survive, so a rule that cleared nearly the whole cover would fail here.
    EXPECT_GT(crowded, free / 4);
}

TEST_F(ZnPopulateTest, ScalesStepBy0004WithinTheirRange) {
    // {scaleVariation, flags, low, high}
    const std::tuple<float, u32, float, float> cases[] = {
        {0.5f, 0, 0.5f, 1.5f},
        {0.5f, ZONE_VARIANT_SMALL_SCALE, 0.5f, 1.0f},
        {0.2f, 0, 0.8f, 1.2f},
        {0.0f, 0, 1.0f, 1.0f},
    };
    for (const auto& [variation, flags, low, high] : cases) {
        CRandom random;
        // A fixed seed gives the same draws in each run, so the checks on the ends of the range
        // can't fail by chance.
        random.Seed(99);
        // Both start outside the widest range, 0.5 to 1.5, so the first draw replaces them.
        float seenLow = 2, seenHigh = 0;
        // The widest range has 251 possible values (125 to 375 steps of 0.004), so 4000 draws can
        // be expected to come within 0.01 of either end.
        for (int i = 0; i < 4000; ++i) {
            const float scale = ZnDrawScale(variation, flags, &random);
            // A valid scale is a whole number of steps: 0.5 is 125 and 1.5 is 375. The tolerance
            // only absorbs float rounding.
            const float steps = scale / 0.004f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f) << scale;
            EXPECT_GE(scale, low - 1e-6f);
            EXPECT_LE(scale, high + 1e-6f);
            seenLow = std::min(seenLow, scale);
            seenHigh = std::max(seenHigh, scale);
        }
        // The draws reach both ends of the range.
        EXPECT_NEAR(seenLow, low, 0.01f) << variation << " " << flags;
        EXPECT_NEAR(seenHigh, high, 0.01f) << variation << " " << flags;
    }
}

TEST_F(ZnPopulateTest, SlopeTests) {
    // Up is negative z, so 0 degrees gives (0, 0, -1), and a larger angle leans the normal towards
    // positive x.
    auto normal = [](float degrees) {
        const float a = degrees * 3.14159265f / 180.0f;
        return Vec3{std::sin(a), 0, -std::cos(a)};
    };
    // {slope in degrees, passes "at most 30", passes "60 or more"}
    const std::tuple<float, bool, bool> cases[] = {
        {0, true, false}, {20, true, false}, {29, true, false}, {45, false, false},
        {59, false, false}, {61, false, true}, {80, false, true},
    };
    // Slopes of 45 and 59 degrees fail both rules, as the two ranges don't meet. Exactly 30 and 60
    // are not tried, since rounding in the sine and cosine could put them on either side.
    for (const auto& [degrees, gentle, steep] : cases) {
        EXPECT_EQ(ZnSlopeAllows(ZONE_VARIANT_GENTLE_SLOPE, normal(degrees)), gentle) << degrees;
        EXPECT_EQ(ZnSlopeAllows(ZONE_VARIANT_DOWN_SLOPE, normal(degrees)), steep) << degrees;
        // The gentle rule wins when both are asked for.
        EXPECT_EQ(ZnSlopeAllows(ZONE_VARIANT_GENTLE_SLOPE | ZONE_VARIANT_DOWN_SLOPE, normal(degrees)), gentle);
        // Without a slope flag even the 80 degree slope passes.
        EXPECT_TRUE(ZnSlopeAllows(0, normal(degrees)));
    }
}

TEST_F(ZnPopulateTest, OrientationFollowsTheGroundAsAsked) {
    // This is a unit normal (0.36 + 0.64 = 1) leaning towards positive x, which is therefore
    // downhill.
    const Vec3 slope = {0.6f, 0.0f, -0.8f};
    Vec3 f, u;
    // Down the slope, upright.
    ZnOrient(1.0f, ZONE_VARIANT_DOWN_SLOPE, slope, &f, &u);
    // Forward is exactly downhill, so the angle of 1.0 passed in has no effect here.
    EXPECT_FLOAT_EQ(f.x, 1);
    EXPECT_FLOAT_EQ(f.y, 0);
    EXPECT_FLOAT_EQ(u.z, -1);
    // Along the normal: up is the normal, forward a unit vector across it.
    ZnOrient(1.0f, ZONE_VARIANT_ALONG_NORMAL, slope, &f, &u);
    EXPECT_FLOAT_EQ(u.x, 0.6f);
    EXPECT_FLOAT_EQ(u.z, -0.8f);
    // A zero dot product shows that forward is perpendicular to up; the next check shows its
    // length is 1.
    EXPECT_NEAR(f.x * u.x + f.y * u.y + f.z * u.z, 0, 1e-6f);
    EXPECT_NEAR(f.x * f.x + f.y * f.y + f.z * f.z, 1, 1e-5f);
    // Tilted 35 % towards the normal.
    ZnOrient(1.0f, ZONE_VARIANT_TILT, slope, &f, &u);
    // Mixing 65 % of straight up with 35 % of the normal gives x = 0.35 * 0.6 = 0.21 and z = -0.65
    // - 0.35 * 0.8 = -0.93. The mix is shorter than 1, so it is divided by its length, about
    // 0.953.
    const float len = std::sqrt(0.21f * 0.21f + 0.93f * 0.93f);
    EXPECT_NEAR(u.x, 0.21f / len, 1e-5f);
    EXPECT_NEAR(u.z, -0.93f / len, 1e-5f);
    // Flat ground gives nothing to face down: upright, turned by the angle.
    ZnOrient(1.0f, ZONE_VARIANT_DOWN_SLOPE, Vec3{0, 0, -1}, &f, &u);
    // The angle is in radians and sets the heading directly: forward is (cos 1, sin 1).
    EXPECT_FLOAT_EQ(f.x, std::cos(1.0f));
    EXPECT_FLOAT_EQ(f.y, std::sin(1.0f));
    EXPECT_FLOAT_EQ(u.z, -1);
}

TEST_F(ZnPopulateTest, GroundRules) {
    ZoneWorld world;
    Terrain* terrain = Ground(&world);
    struct Case {
        u32 flags;
        u32 tile;
        float ground;  // world z of the ground; smaller is higher
        float height;  // the zone's
        bool placed;
    };
    // Smaller z is higher. By default the ground must clear the zone's height by the margin of 16:
    // at height 0 the limit is -16 and ground at -100 passes, but at height -90 the limit is -106
    // and the same ground fails. The flags lift or replace this rule, or change which tile classes
    // are accepted.
    const Case cases[] = {
        {0, 0, -100, 0, true},
        {0, 0, -100, -90, false},  // ground above the zone's height, less 16
        {ZONE_VARIANT_ANY_HEIGHT, 0, -100, -90, true},
        {0, 0x2, -100, 0, false},
        {ZONE_VARIANT_ON_FLAG2_TILES, 0x2, -100, 0, true},
        {ZONE_VARIANT_NEEDS_FLAG40_TILES, 0, -100, 0, false},
        {ZONE_VARIANT_NEEDS_FLAG40_TILES, 0x40, -100, 0, true},
        {ZONE_VARIANT_BELOW_ZONE, 0, -100, 0, false},
        {ZONE_VARIANT_BELOW_ZONE, 0, 10, 0, true},
        {ZONE_VARIANT_AT_ZONE_HEIGHT, 0, 0, 0, true},
        {ZONE_VARIANT_DEEP_BELOW_ZONE, 0, 100, 0, false},
        {ZONE_VARIANT_DEEP_BELOW_ZONE, 0, 130, 0, true},
    };
    for (const Case& c : cases) {
        FakeTerrainGet().tileClass = c.tile;
        // The altitude function stays in the global fake after this pass of the loop, so it
        // captures a copy of the value, not a reference to the case.
        const float ground = c.ground;
        FakeTerrainGet().altitude = [ground](float, float) { return ground; };
        ZnGround out = {};
        EXPECT_EQ(ZnGroundCheck(world.zones, Vec2{3000, 3000}, 12, c.height, c.flags, &out), c.placed)
            << std::hex << c.flags << " tile " << c.tile << std::dec << " ground " << c.ground;
    }
    // Off the map nothing stands.
    ZnGround out = {};
    // The last case's ground and tile class are cleared, so only the position, with x below 0, can
    // cause the refusal.
    FakeTerrainGet() = {};
    EXPECT_FALSE(ZnGroundCheck(world.zones, Vec2{-10, 3000}, 12, 0, 0, &out));
    ZnZoneSetTerrain(world.zones, nullptr);
    TrnDestroy(terrain);
}

TEST_F(ZnPopulateTest, NoisePatternsFollowTheTable) {
    // Whole lattice points read the table itself; the seed mixes into the cell.
    EXPECT_FLOAT_EQ(ZnNoise(0, 0, 0, 1.0f), 0.0607f);
    EXPECT_FLOAT_EQ(ZnNoise(3, 0, 0, 1.0f), 0.6449f);
    EXPECT_FLOAT_EQ(ZnNoise(15, 0, 0, 1.0f), 0.3855f);
    EXPECT_FLOAT_EQ(ZnNoise(2, 1, 1, 1.0f), 0.6449f);  // (2 ^ 1, 1 ^ 1) = (3, 0)
    // Halfway between two lattice points.
    EXPECT_FLOAT_EQ(ZnNoise(1, 0, 0, 0.5f), (0.0607f + 0.5044f) / 2);
    // Table entries stay between 0 and 0.989, so a noise value never reaches 1.
    for (u32 i = 0; i < ZONE_NOISE_SIZE; ++i) {
        EXPECT_GE(ZnNoiseValue(i), 0.0f);
        EXPECT_LE(ZnNoiseValue(i), 0.989f);
    }

    // A pattern-2 slot grows nothing where the noise is above a half.
    ZoneWorld world;
    // The zone and the ZnNoise call below must use the same seed, or the test would look at a
    // different noise field from the one that placed the props.
    const u8 seed = 5;
    const u32 def = world.AddDef({{12, 1, 2, 0, 0, u"Reed.cmdl"}});
    world.AddSquare(def, 0, 0, 12288, 12288, seed);
    world.Look(6144, 6144);
    u32 quiet = 0, grown = 0;
    // The window holds the lowest x and y, then the highest x and y, which are exclusive.
    const i32* window = world.zones->propMap.levels[1].window;
    for (i32 y = window[1]; y < window[3]; ++y)
        for (i32 x = window[0]; x < window[2]; ++x) {
            const size_t count = world.Cell(1, x, y).size();
            // Only the empty side is checked for each cell. A cell with low noise may still have
            // no props, so those cells are just summed.
            if (ZnNoise(x, y, seed, 0.5f) > 0.5f) {
                EXPECT_EQ(count, 0u) << x << "," << y;
                ++quiet;
            } else {
                grown += (u32)count;
            }
        }
    // Both kinds of cell must have turned up, or the loop would have tested only half of the rule.
    EXPECT_GT(quiet, 0u);
    EXPECT_GT(grown, 0u);
}

TEST_F(ZnPopulateTest, AnUnknownPatternPlacesNothing) {
    ZoneWorld world;
    const u32 def = world.AddDef({{12, 1, 9, 0, 0, u"Odd.cmdl"}});
    world.AddSquare(def, 0, 0, 12288, 12288);
    world.Look(6144, 6144);
    // Cell 32 starts at 32 * 192 = 6144, right at the camera, so it is empty because of the
    // pattern and not the distance.
    EXPECT_TRUE(world.Cell(1, 32, 32).empty());
    EXPECT_EQ(FakeModelLiveCount(), 0u);
}

TEST_F(ZnPopulateTest, WindowsAre48And22CellsAcrossAndFilledToTheirEdges) {
    // A level-4 window is 22 cells of 1536 units, 33792 across. This map is wide enough for it,
    // while the 12288 units used in other tests would hold only 8 such cells.
    ZoneWorld world(36864);
    const u32 def = world.AddDef({{5, 1, 4, 0, 0, u"Clover.cmdl"}, {100, 1, 4, 0, 0, u"Oak.cmdl"}});
    world.SetTextures({u"Clover.cmdl"}, {{8, 8}});
    world.AddSquare(def, 0, 0, 36864, 36864);
    world.Look(18432, 18432);
    const i32* w0 = world.zones->propMap.levels[0].window;
    const i32* w4 = world.zones->propMap.levels[4].window;
    EXPECT_EQ(w0[2] - w0[0], 48);
    EXPECT_EQ(w0[3] - w0[1], 48);
    EXPECT_EQ(w4[2] - w4[0], 22);
    EXPECT_EQ(w4[3] - w4[1], 22);
    for (const auto& [level, w] : {std::pair{0u, w0}, std::pair{4u, w4}}) {
        // The first and last cells inside the window are filled, and the cell at the upper bounds,
        // one past the last, is empty.
        EXPECT_FALSE(world.Cell(level, w[0], w[1]).empty()) << level;
        EXPECT_FALSE(world.Cell(level, w[2] - 1, w[3] - 1).empty()) << level;
        EXPECT_TRUE(world.Cell(level, w[2], w[3]).empty()) << level;
    }
    // Level-4 props are models on the props' layer; level-0 props are not.
    const ZoneProp oak = world.Cell(4, w4[0], w4[1])[0];
    // The model's state is read next, so a null model has to stop the test here.
    ASSERT_NE(oak.model, nullptr);
    EXPECT_EQ(FakeModelGetState(oak.model).layer, ZONE_PROP_LAYER);
    const ZoneProp clover = world.Cell(0, w0[0], w0[1])[0];
    EXPECT_EQ(clover.model, nullptr);
    // A level-0 prop carries a ground-cover index in place of a model; 1 is the first texture
    // registered.
    EXPECT_EQ(clover.cover, 1u);
}

TEST_F(ZnPopulateTest, ExportListsPlacementsInsideTheZoneOnceWithoutModels) {
    ZoneWorld world;
    // Stone gets a model file with collision. Fern carries the no-export flag, so it must not
    // appear in the list.
    FakeModelGet().files[u"Stone.cmdl"].hasCollision = true;
    const u32 def = world.AddDef({{12, 1, 4, 0, 0, u"Stone.cmdl"},
                                  {30, 1, 4, 0, ZONE_VARIANT_NO_EXPORT, u"Fern.cmdl"}});
    const float x0 = 1920, y0 = 1920, x1 = 2880, y1 = 2880;
    world.AddSquare(def, x0, y0, x1, y1);
    // Counted after the zone is added, so a difference later can only come from the export.
    const u32 modelsBefore = FakeModelLiveCount();
    TGrowArray<ZonePlacement> out;
    // No camera has been set, so the export doesn't depend on cells having been filled around one.
    ZnEnumeratePlacements(world.zones, 1, 0, &out);
    ASSERT_GT(out.Count(), 0u);
    EXPECT_EQ(FakeModelLiveCount(), modelsBefore);
    std::set<std::pair<float, float>> seen;
    for (const ZonePlacement& p : out) {
        EXPECT_EQ(std::u16string(p.modelName), u"Stone.cmdl");
        // A prop keeps its size of 12 inside the zone's edges, so x and y run from 1932 to 2868.
        EXPECT_GE(p.position.x, x0 + 12);
        EXPECT_LE(p.position.x, x1 - 12);
        EXPECT_GE(p.position.y, y0 + 12);
        EXPECT_LE(p.position.y, y1 - 12);
        EXPECT_EQ(p.scale, 1.0f);
        // Inserting fails if the exact same position is already in the set, which catches a
        // placement listed twice.
        EXPECT_TRUE(seen.insert({p.position.x, p.position.y}).second);
    }
    // Again, the same list.
    TGrowArray<ZonePlacement> again;
    ZnEnumeratePlacements(world.zones, 1, 0, &again);
    // The counts must match before the loop indexes both lists.
    ASSERT_EQ(again.Count(), out.Count());
    for (u32 i = 0; i < out.Count(); ++i)
        EXPECT_EQ(again[i].position.x, out[i].position.x);
}

}  // namespace
