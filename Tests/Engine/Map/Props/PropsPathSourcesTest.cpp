// The props' path sources, built by the expansion from the props' outlines
// and their models' collision files.
#include <cmath>

#include "Base/Rtl/RtlFile.h"
#include "Base/Services/SvcTestLog.h"
#include "Tests/Engine/Map/Props/PropsTestChunk.h"

namespace {

// Build runs the whole chain, from stripped chunk through expansion to import, and copies out the
// points, portal pairs and map table that the tests then check. The container itself is kept in
// m_props so a test can also look at the placed props.
class PropsPathSourcesTest : public PropsTest {
protected:
    // Expands and imports with the path sources kept.
    void Build(const std::vector<TestProp>& props, const wchar* names = TEST_NAMES) {
        // The same name list goes to the expansion and the import, because a prop refers to its
        // model by index into it. The second argument of Imported keeps the path sources, which
        // are off by default there.
        PropsPtr loaded = Imported(Bloated(StrippedChunk(props), names), true, nullptr, names);
        ASSERT_TRUE(loaded);
        // Emptied first, so that the counts and indexes checked afterwards belong to this build
        // alone.
        m_points.SetCount(0);
        m_portals.SetCount(0);
        PropsGetPathSources(loaded.get(), &m_points, &m_portals);
        u32 count = 0;
        const u16* table = PropsGetPathMapTable(loaded.get(), &count);
        // Copied while the container is at hand; a count of 0 gives an empty m_table.
        m_table.assign(table, table + count);
        m_props = std::move(loaded);
    }

    // Sets up a fake model with a collision file. It has to be called before Build, since the
    // expansion is what reads the collision files.
    static FakeModelFile& File(const char16_t* name) {
        FakeModelFile& file = FakeModelGet().files[name];
        file.hasCollision = true;
        return file;
    }

    TGrowArray<CollisionPoint> m_points;
    TGrowArray<Vec2> m_portals;
    std::vector<u16> m_table;
    PropsPtr m_props;
};

// One chain of a walking surface, three corners.
std::vector<ModelCollisionPoint> Chain(u8 surface, u8 portal = 0, u8 target = 0) {
    // The portal id and target map sit on the first point alone, and only the last point ends the
    // chain. The corner at (100, 0) is a right angle, so the collapsing of straight runs leaves
    // all three points in place.
    return {{surface, 0, portal, target, 0, 0, 0},
            {surface, 0, 0, 0, 100, 0, 0},
            {surface, COLLISION_POINT_CHAIN_END, 0, 0, 100, 100, 0}};
}

TEST_F(PropsPathSourcesTest, LaterPropsSurfacesTakeTheNextMaps) {
    File(u"rock.mdl").collisionPoints = Chain(1);
    std::vector<ModelCollisionPoint> two = Chain(1);
    // The tree gets two chains of three points, on surfaces 1 and 2, each with its own chain end.
    for (ModelCollisionPoint point : Chain(2))
        two.push_back(point);
    File(u"tree.mdl").collisionPoints = two;
    TestProp first, second;
    second.name = 1;
    Build({first, second});
    // The rock's one surface becomes map 1 and the tree's two become maps 2 and 3. The table is
    // indexed by map: entries 2 and 3 hold the second prop's index 1, entry 1 holds the first
    // prop's 0, and entry 0 stands for the ground.
    EXPECT_EQ(m_table, (std::vector<u16>{0, 0, 1, 1}));
    // Three points of the rock and six of the tree, in prop order, so the chains start at 0, 3 and
    // 6.
    ASSERT_EQ(m_points.Count(), 9u);
    EXPECT_EQ(m_points[0].map, 1);
    EXPECT_EQ(m_points[3].map, 2);
    EXPECT_EQ(m_points[6].map, 3);
}

TEST_F(PropsPathSourcesTest, PortalIdsFollowTheEarlierProps) {
    File(u"rock.mdl").collisionPoints = Chain(0, 3);
    File(u"tree.mdl").collisionPoints = Chain(0, 2, 1);
    TestProp first, second;
    second.name = 1;
    second.position = {1000, 0, 0};
    Build({first, second});
    ASSERT_EQ(m_points.Count(), 6u);
    EXPECT_EQ(m_points[0].portalId, 3);
    // The model's point was written with flags 0; the portal flag comes from its nonzero portal
    // id.
    EXPECT_EQ(m_points[0].flags, (u32)COLLISION_POINT_PORTAL);
    EXPECT_EQ(m_points[0].targetMap, 0);
    // The shift is the rock's portal id 3 and not its number of portal points, which is 1: the
    // tree's id 2 becomes 5. Without it, ids of different props could meet.
    EXPECT_EQ(m_points[3].portalId, 2 + 3);
    EXPECT_EQ(m_points[3].targetMap, 1);  // the ground has no pathable props before it
    // A pair of portal points per portal point of the ground: it and the next.
    const float s = PropsScaleFromCode(TestProp().scaleCode);
    // Two portal points give two pairs. With s about 0.9883, the rock's pair runs from x 0 to 99
    // (98.83 rounded) and the tree's from 1000 to 1099.
    ASSERT_EQ(m_portals.Count(), 4u);
    EXPECT_FLOAT_EQ(m_portals[0].x, 0);
    EXPECT_FLOAT_EQ(m_portals[1].x, std::round(100 * s));
    EXPECT_FLOAT_EQ(m_portals[2].x, 1000);
    EXPECT_FLOAT_EQ(m_portals[3].x, std::round(100 * s + 1000));
}

TEST_F(PropsPathSourcesTest, ModelOfTwoPropsIsReadOnce) {
    File(u"rock.mdl").collisionPoints = Chain(0);
    TestProp prop;
    Build({prop, prop});
    // The second placement reuses what the first one read, yet each still adds its own three
    // points.
    EXPECT_EQ(CallCount("ModelLoadCollision rock.mdl"), 1u);
    EXPECT_EQ(m_points.Count(), 6u);
}

TEST_F(PropsPathSourcesTest, StraightRunsCollapseToTheirEnds) {
    // 0 → 50 (1.5 off the line) → 100 → corner; the middle point goes.
    File(u"rock.mdl").collisionPoints = {{0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 50, 1.5f, 0},
                                         {0, 0, 0, 0, 100, 0, 0},
                                         {0, COLLISION_POINT_CHAIN_END, 0, 0, 100, 100, 0}};
    // The same run with the middle point 3 off the line keeps it.
    File(u"tree.mdl").collisionPoints = {{0, 0, 0, 0, 0, 0, 0},
                                         {0, 0, 0, 0, 50, 3, 0},
                                         {0, 0, 0, 0, 100, 0, 0},
                                         {0, COLLISION_POINT_CHAIN_END, 0, 0, 100, 100, 0}};
    TestProp rock, tree;
    tree.name = 1;
    tree.position = {1000, 0, 0};
    Build({rock, tree});
    const float s = PropsScaleFromCode(TestProp().scaleCode);
    // The offsets 1.5 and 3 become about 1.48 and 2.96 once scaled, so the limit for dropping a
    // point lies between them. The rock keeps 3 of its 4 points and the tree all 4.
    ASSERT_EQ(m_points.Count(), 3u + 4u);
    // Index 1 of the rock is now the point at 100, as the one at 50 is gone. The tree starts at
    // index 3, so its kept middle point is index 4.
    EXPECT_FLOAT_EQ(m_points[1].x, std::round(100 * s));
    EXPECT_FLOAT_EQ(m_points[4].x, std::round(50 * s + 1000));
}

TEST_F(PropsPathSourcesTest, PointsArePlacedTurnedScaledAndRounded) {
    FakeModelFile& rock = File(u"rock.mdl");
    rock.collisionPoints = {{0, 0, 0, 0, 10.2f, 0, 4}, {0, COLLISION_POINT_CHAIN_END, 0, 0, 0, 20, 0}};
    // Only the second record may give the radius. The first belongs to slot 3 and the last repeats
    // slot 0, so a wrong choice would show as 7 or 60 in place of 50.
    rock.collisionValues = {{3, 7, 0, 0}, {0, 50, 0, 0}, {0, 60, 0, 0}};
    TestProp prop;
    prop.position = {1000, 2000, -100};
    prop.angles[2] = 64;     // forward +x
    prop.scaleCode = 255;    // 1.99219
    Build({prop});
    const float s = PropsScaleFromCode(255);
    ASSERT_EQ(m_points.Count(), 2u);
    // Forward (1, 0): X = s * y + px, Y = py - s * x.
    EXPECT_FLOAT_EQ(m_points[0].x, 1000);
    // With s at 1.99219 this is 2000 - 20.32 = 1979.68, rounded to 1980. Only x and y are rounded:
    // z below stays at 4 * s - 100, about -92.03.
    EXPECT_FLOAT_EQ(m_points[0].y, std::round(2000 - s * 10.2f));
    EXPECT_FLOAT_EQ(m_points[0].z, 4 * s - 100);
    EXPECT_FLOAT_EQ(m_points[1].x, std::round(1000 + s * 20));
    EXPECT_FLOAT_EQ(m_points[1].y, 2000);
    // The draw radius: the first value record of slot 0, scaled.
    const Prop* placed = m_props->propArray[0].get();
    EXPECT_EQ(placed->modelData->fileName, u"rock.mdl");
    std::vector<u8> expanded = Bloated(StrippedChunk({prop}));
    // Build keeps no expanded bytes, so the chunk is expanded again and the radius read in place:
    // past the chunk header, the 5-byte record header and the 2-byte prop count, at its offset in
    // the first record. It is about 99.61.
    MsReader radius(expanded.data() + PROPS_HEADER_BYTES + 5 + 2 + PROPS_RECORD_RADIUS, 4);
    EXPECT_FLOAT_EQ(radius.F32(), 50 * s);
}

TEST_F(PropsPathSourcesTest, OutlinesEndTheirChainAndNoCollisionPropsGiveOnlyThem) {
    File(u"rock.mdl").collisionPoints = Chain(1);
    TestProp prop;
    prop.position = {100, 100, 0};
    // The flag keeps the rock's chain out, so the three points left can only come from the
    // outline. Its pairs are offsets from the position: -5 at 100 gives 95.
    prop.flags = PROP_FLAG_NO_COLLISION;
    prop.outline = {{-5, -5}, {5, -5}, {5, 5}};
    Build({prop});
    ASSERT_EQ(m_points.Count(), 3u);
    EXPECT_FLOAT_EQ(m_points[0].x, 95);
    EXPECT_EQ(m_points[0].flags, 0u);
    // The outline has no flags of its own, so the expansion marks its last point. Otherwise the
    // next prop's points would join this chain.
    EXPECT_EQ(m_points[2].flags, (u32)COLLISION_POINT_CHAIN_END);
    EXPECT_EQ(m_points[2].map, 0);
    // No surface of a model was used, so no map beyond the ground exists and the table has no
    // entries.
    EXPECT_TRUE(m_table.empty());
}

// A model named by archive id that the archive lacks fails the expansion,
// so that a later load expands the map again.
TEST_F(PropsPathSourcesTest, ModelMissingFromTheArchiveFailsTheExpansion) {
    wchar name[64] = {};
    FileIdToPath(0x30042, name);
    // The first zero ends the name and the second makes the empty name that ends the list.
    std::u16string names = std::u16string(name) + u'\0' + u'\0';
    TestProp prop;
    const std::vector<u8> stripped = StrippedChunk({prop});
    // The capture has to be in place before the expansion runs, or the logged line would be
    // missed.
    SvcLogCapture log;
    TGrowArray<u8> out;
    EXPECT_FALSE(PropsBloat((u32)stripped.size(), stripped.data(), names.c_str(), nullptr, &out));
    EXPECT_EQ(out.Count(), 0u);
    EXPECT_EQ(log.Count(u"Prop FileExists: 00030042"), 1u);
    // The check for the file comes before any collision is loaded, so the failure costs no model
    // reads.
    EXPECT_EQ(CallCount("ModelLoadCollision"), 0u);
}

TEST_F(PropsPathSourcesTest, ProgressAdvancesPerProp) {
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    MsProgressBegin(&progress, 0.9f);
    const std::vector<u8> stripped = StrippedChunk({TestProp(), TestProp(), TestProp(), TestProp()});
    TGrowArray<u8> out;
    ASSERT_TRUE(PropsBloat((u32)stripped.size(), stripped.data(), TEST_NAMES, &progress, &out));
    // Checked while the range is still open, so the value comes from the steps of the four props
    // and not from MsProgressEnd. Their sum may be off by rounding, hence the tolerance.
    EXPECT_NEAR(progress.current, 0.9f, 1e-6f);
    MsProgressEnd(&progress);
}

}  // namespace
