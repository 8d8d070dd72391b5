// The map object on a default map over a scripted ground: its life, its
// preferences, its queries and its frame.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MapCoreFixture.h"

namespace {

// Tests on the default map. Create clears the call log afterwards, so a test that compares the
// whole log sees just the calls it caused itself.
class MapObject : public MapCore {
protected:
    void Create() {
        ASSERT_TRUE(MapCreate(u"(null)", 0, nullptr, 0));
        FakeCalls().clear();
    }
};

TEST_F(MapObject, AFileThatDoesNotLoadLeavesADefaultMap) {
    SvcLogCapture log;
    // Creating succeeds even though the file doesn't load; the error in the log is the only sign
    // that the default map took its place.
    EXPECT_TRUE(MapCreate(u"/nowhere/Town.map", 0, nullptr, 0));
    EXPECT_TRUE(MapIsCreated());
    EXPECT_EQ(log.Count(u"Creating default map", 2), 1u);
    MapRect rect;
    MapGetRect(&rect);
    EXPECT_EQ(rect.x0, -3072.0f);
    EXPECT_EQ(rect.y1, 3072.0f);
    // The mission's defaults: one start point a list, the camera high above.
    EXPECT_EQ(MapGetStartPointCount(2), 1u);
    // Each list has one point, so index 1 finds nothing.
    EXPECT_FALSE(MapGetStartPoint(0, 1));
    Vec3 position, direction;
    MapGetMissionCamera(&position, &direction);
    EXPECT_EQ(position.z, -7000.0f);
    EXPECT_EQ(direction.y, 1.0f);
    // A second map replaces the first, whose parts go.
    EXPECT_TRUE(MapCreate(u"(null)", 0, nullptr, 0));
    // One live terrain after two creations: the first map's was destroyed.
    EXPECT_EQ(FakeTerrainGet().live, 1u);
    MapDestroy();
    EXPECT_FALSE(MapIsCreated());
}

TEST_F(MapObject, WithoutAMapTheAgentsQueriesFindNothing) {
    ASSERT_FALSE(MapIsCreated());
    const MapPoint a = {1, 2, 0, 0}, b = {50, 2, 0, 0};
    float altitude = 5;
    // The output starts at 5 to show that a failed query still writes it, as 0.
    EXPECT_FALSE(MapQueryAltitude(&a, 0, &altitude, nullptr));
    EXPECT_EQ(altitude, 0.0f);
    // The points are 49 apart with a cap of 10. A distance over the cap is given as the cap plus
    // one, here 11.
    EXPECT_EQ(MapGetPathDistance(&a, &b, 10, false), 11.0f);
    MapPoint path[2];
    u32 count = 9;
    MapFindPathTo(&a, &b, 100, 2, &count, path);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(MapPathIsPointOnMap(&a));
    MapRect rect = {1, 1, 1, 1};
    MapGetRect(&rect);
    EXPECT_EQ(rect.x1, 0.0f);
}

TEST_F(MapObject, HighDetailActsOnlyOnAChange) {
    Create();
    // Any value other than zero turns high detail on, so 5 does the same as 1 would. The repeated
    // call must not reach the terrain, hence one call of each kind.
    MapSetPref(MAP_PREF_NO_LOD, 5);
    MapSetPref(MAP_PREF_NO_LOD, 5);
    EXPECT_EQ(CallCount("TrnSetLodScale 10"), 1u);
    EXPECT_EQ(CallCount("TrnSetRadiusFactor 2"), 1u);
    MapSetPref(MAP_PREF_NO_LOD, 0);
    EXPECT_EQ(CallCount("TrnSetLodScale 1"), 1u);
    MapSetPref(MAP_PREF_REFLECTIONS, 3);
    EXPECT_EQ(MapGetPref(MAP_PREF_REFLECTIONS), 3u);
    MapSetPref(MAP_PREF_REFLECTIONS, 0);
}

TEST_F(MapObject, APauseQuietsTheGroundAndTheZones) {
    Create();
    MapPause();
    // The whole log is compared, so the order counts and no other call may be made. Resuming isn't
    // the exact reverse: it also turns the terrain's updating on.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"TrnSetBudget 1", "ZnSetOcclusionFade 0"}));
    EXPECT_EQ(MapGetCurrent()->paused, 1u);
    FakeCalls().clear();
    MapResume();
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"TrnSetBudget 0", "TrnSetUpdating 1", "ZnSetOcclusionFade 1"}));
    EXPECT_EQ(MapGetCurrent()->paused, 0u);
}

TEST_F(MapObject, ReflectionsAndTextureQualityLiveWithTheTerrain) {
    // No map exists here; these preferences reach the terrain all the same.
    MapSetPref(MAP_PREF_REFLECTIONS, 2);
    MapSetPref(MAP_PREF_TERRAIN_QUALITY, 4);
    EXPECT_EQ(FakeTerrainGet().prefs[TRN_PREF_REFLECTIONS], 2);
    EXPECT_EQ(FakeTerrainGet().prefs[TRN_PREF_TEX_QUALITY], 4);
    // Changed behind the map's back: the getter returns the terrain's value, so the map keeps no
    // copy that could differ.
    FakeTerrainGet().prefs[TRN_PREF_TEX_QUALITY] = 1;
    EXPECT_EQ(MapGetPref(MAP_PREF_TERRAIN_QUALITY), 1u);
}

// Hidden ground keeps being updated, but none of it is drawn until shown
// again; each pass hands the terrain its own chunk visibility.
TEST_F(MapObject, HiddenGroundIsUpdatedButNotDrawn) {
    Create();
    const Vec3 eye = {0, -500, -600}, target = {0, 0, -100}, up = {0, 0, -1};
    Vec3 forward;
    TGrowArray<HGrModel> models;
    // One update and one render. The model list is emptied first, so nothing carries over from the
    // frame before.
    const auto frame = [&] {
        MapUpdate(0.1f, &eye, &target, &up, &forward);
        models.SetCount(0);
        MapRender(0.1f, &models, nullptr, nullptr, nullptr);
    };
    frame();
    EXPECT_EQ(FakeTerrainGet().modelsAsked, 1u);
    EXPECT_EQ(FakeTerrainGet().lastVisibility, MapVisGetLevel(0, 4, nullptr));
    MapShowTerrain(false);
    frame();
    // Still 1: the hidden frame asked the terrain for no models.
    EXPECT_EQ(FakeTerrainGet().modelsAsked, 1u);
    // The flag may be 1 or 0 in either frame, so both are counted. Two calls for two frames show
    // that hidden ground is still updated.
    EXPECT_EQ(CallCount("TrnSetCamera 1") + CallCount("TrnSetCamera 0"), 2u);
    // Nothing calls MapShowTerrain(true) here: resuming from a pause is enough to have the ground
    // drawn again.
    MapPause();
    MapResume();
    frame();
    EXPECT_EQ(FakeTerrainGet().modelsAsked, 2u);
}

TEST_F(MapObject, ARefreshCoversEveryChunkOfTheGround) {
    Create();  // 6144 units a side: 64 cells, 2 chunks
    MapRefreshTerrain();
    EXPECT_EQ(FakeCalls(), std::vector<std::string>{"TrnRefresh 0 0 2 2 3"});
}

TEST_F(MapObject, AltitudesOffTheMapAreClampedAndLogged) {
    // The slope differs between x and y, so swapped axes or a wrong clamp would change the result.
    FakeTerrainGet().altitude = [](float x, float y) { return -(x + 4 * y) / 16; };
    Create();
    SvcLogCapture log;
    const MapPoint outside = {3072 + 5, -3072, 0, 0};
    float altitude = 0;
    EXPECT_TRUE(MapQueryAltitude(&outside, 0, &altitude, nullptr));
    // The point is clamped to one unit inside the edges, to 3071 and -3071, and the altitude there
    // is -(3071 - 12284) / 16 = 575.8125.
    EXPECT_EQ(altitude, -(3071.0f + 4 * -3071.0f) / 16);
    EXPECT_EQ(log.Count(u"MapQueryAltitude() invalid params point=(3077.000000,-3072.000000,0)", 2), 1u);
    const MapPoint inside = {100, 200, 0, 0};
    EXPECT_EQ(MapGetAltitude(&inside, 0), -(100.0f + 800) / 16);
    // Still one message in total, so the query inside the map logged nothing.
    EXPECT_EQ(log.Total(), 1u);
    // No ground under a point: logged, and 0.
    FakeTerrainGet().hasGround = [](float, float) { return false; };
    const float xy[2] = {10, 10};
    EXPECT_EQ(MapGetTerrainAltitude(xy, 0), 0.0f);
    EXPECT_EQ(log.Count(u"MapGetTerrainAltitude", 2), 1u);
}

TEST_F(MapObject, TheGroundAlongALineEndsAtItsEndPoint) {
    const Vec2 from = {10, 20}, to = {300, 20};
    TGrowArray<Vec3> line;
    // Put in beforehand to show that the list is emptied even when the query fails.
    line.Add({1, 2, 3});
    EXPECT_FALSE(MapQueryTerrainLine(&from, &to, &line));
    EXPECT_EQ(line.Count(), 0u);
    FakeTerrainGet().altitude = [](float x, float) { return -x / 10; };
    Create();
    line.Add({1, 2, 3});
    ASSERT_TRUE(MapQueryTerrainLine(&from, &to, &line));
    // One point for each end and no trace of the old entry. With z = -x / 10 the ends at 10 and
    // 300 lie at -1 and -30.
    ASSERT_EQ(line.Count(), 2u);
    EXPECT_EQ(line[0].z, -1.0f);
    EXPECT_EQ(line[1].x, 300.0f);
    EXPECT_EQ(line[1].z, -30.0f);
    // Off the ground the terrain's refusal is the map's.
    FakeTerrainGet().hasGround = [](float, float) { return false; };
    EXPECT_FALSE(MapQueryTerrainLine(&from, &to, &line));
    EXPECT_EQ(line.Count(), 0u);
}

TEST_F(MapObject, TheGroundsHeightGridIsReadVertexByVertex) {
    u32 rect[4] = {9, 9, 9, 9};
    MapHeightCursor cursor;
    MapGetTerrainVertexRect(rect);
    EXPECT_EQ(rect[2], 0u);
    EXPECT_FALSE(MapGetTerrainHeightCursor(&cursor, rect));
    // A cursor that could not be set up reads as 0 everywhere it is asked.
    EXPECT_EQ(cursor.At(0, 0), 0.0f);
    FakeTerrainGet().altitude = [](float x, float y) { return -(x + 4 * y) / 16; };
    Create();
    // The default map: 64 cells a side, vertex (c, r) at x0 + 96 c, y1 - 96 r.
    MapGetTerrainVertexRect(rect);
    // 64 cells have 65 vertices along a side.
    EXPECT_EQ(rect[2], 65u);
    EXPECT_EQ(rect[3], 65u);
    ASSERT_TRUE(MapGetTerrainHeightCursor(&cursor, rect));
    // Vertex (3, 5) lies at x = -2784, y = 2592, so its height is -(-2784 + 10368) / 16 = -474.
    // Rows count down from the top edge, so y falls as r grows.
    EXPECT_EQ(cursor.At(3, 5), -((-3072.0f + 96 * 3) + 4 * (3072.0f - 96 * 5)) / 16);
    EXPECT_EQ(cursor.At(64, 64), -(3072.0f + 4 * -3072.0f) / 16);
    // A part of the grid: a vertex outside reads its first one.
    const u32 part[4] = {2, 3, 4, 5};
    ASSERT_TRUE(MapGetTerrainHeightCursor(&cursor, part));
    EXPECT_EQ(cursor.At(40, 40), cursor.At(2, 3));
    // The rectangle is first column, first row, end column, end row, with the ends left out. 65 is
    // therefore the largest end allowed, 66 is refused, and equal columns make an empty part,
    // which is refused too.
    const u32 beyond[4] = {0, 0, 66, 10}, empty[4] = {4, 4, 4, 9};
    EXPECT_FALSE(MapGetTerrainHeightCursor(&cursor, beyond));
    EXPECT_FALSE(MapGetTerrainHeightCursor(&cursor, empty));
}

TEST_F(MapObject, WalkingDistancesAreCappedAndSymmetric) {
    Create();
    // The fourth pair is 50 apart, far below its cap of 1000, and still gives 1001 without the
    // straight flag. Cap plus one therefore doesn't prove that the points are farther apart than
    // the cap.
    const struct {
        MapPoint a, b;
        float maxDist;
        bool straight;
        float distance;
    } cases[] = {
        {{0, 0, 0, 0}, {0.5f, 0, 0, 0}, 10, false, 0.5f},
        {{0, 0, 0, 0}, {100, 0, 0, 0}, 10, false, 11},
        {{0, 0, 0, 0}, {100, 0, 0, 0}, 10, true, 11},
        {{0, 0, 0, 0}, {30, 40, 0, 0}, 1000, false, 1001},
        {{5, 5, 0, 0}, {5, 9, 0, 0}, 1000, true, 4},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(MapGetPathDistance(&c.a, &c.b, c.maxDist, c.straight), c.distance);
        // Each pair is asked both ways round and must give the same distance.
        EXPECT_FLOAT_EQ(MapGetPathDistance(&c.b, &c.a, c.maxDist, c.straight), c.distance);
    }
    const MapPoint at = {12, 34, 0, 7};
    MapPoint path[4] = {};
    u32 count = 0;
    MapFindPathTo(&at, &at, 10000, 4, &count, path);
    // A path from a point to itself is that one point, with its `extra` kept, and not an empty
    // path.
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(path[0].x, 12.0f);
    EXPECT_EQ(path[0].extra, 7u);
}

TEST_F(MapObject, SurfaceCodes) {
    // The bits are not independent: 0x10 gives 40 and wins over 0x80, which alone gives 12, while
    // 0x100 together with 0x10 gives 28. Flags without a surface bit give 0.
    const struct {
        u32 flags, code;
    } props[] = {{0x110, 28}, {0x10, 40}, {0x90, 40}, {0x80, 12}, {0x1, 0}};
    for (const auto& c : props)
        EXPECT_EQ(MapSurfaceOfModelFlags(c.flags), c.code) << std::hex << c.flags;
    Create();
    const struct {
        u32 tileClass, code;
    } ground[] = {{0, 4}, {0x44, 4}, {0x3C, 0x3C}, {0x83, 4}, {0x10, 0x10}};
    const MapPoint point = {0, 0, 0, 0};
    for (const auto& c : ground) {
        FakeTerrainGet().tileClass = c.tileClass;
        EXPECT_EQ(MapGetSurface(&point), c.code) << std::hex << c.tileClass;
    }
}

TEST_F(MapObject, TheFirstUpdateRefreshesEverythingAndPresentsOnce) {
    Create();
    const Vec3 eye = {0, -500, -600}, target = {0, 0, -100}, up = {0, 0, -1};
    Vec3 forward;
    MapUpdate(0, &eye, &target, &up, &forward);
    MapUpdate(0.1f, &eye, &target, &up, &forward);
    // The ground's first call; the environment's post-processing comes before it.
    const auto ground = std::find_if(FakeCalls().begin(), FakeCalls().end(),
                                     [](const std::string& call) { return call.rfind("Trn", 0) == 0; });
    ASSERT_NE(ground, FakeCalls().end());
    EXPECT_EQ(*ground, "TrnSetCamera 1");
    // From eye to target is (0, 500, 500), about 707 long, so a length of 1 shows that the
    // direction is normalised.
    EXPECT_NEAR(std::hypot(forward.x, forward.y, forward.z), 1.0f, 1e-6f);
    size_t frames = 0;
    for (const std::string& call : FakeGrDevice().calls)
        frames += call == "EndFrame";
    // One EndFrame over two updates: only the first of them presents.
    EXPECT_EQ(frames, 1u);
    Vec3 storedEye, storedTarget;
    MapGetCamera(&storedEye, &storedTarget);
    EXPECT_EQ(storedEye.y, -500.0f);
}

TEST_F(MapObject, APictureFromAnotherCameraKeepsTheStoredOne) {
    Create();
    const Vec3 eye = {0, -500, -600}, target = {0, 0, -100}, up = {0, 0, -1};
    Vec3 forward;
    MapUpdate(0, &eye, &target, &up, &forward);
    Map* map = MapGetCurrent();
    // Saved because the picture below may change the flags while it renders and has to put them
    // back.
    const u32 flags = map->renderFlags;
    const Vec3 other = {900, 900, -2000};
    MapRenderFromCamera(&other, &target, &up, nullptr);
    Vec3 storedEye, storedTarget;
    MapGetCamera(&storedEye, &storedTarget);
    EXPECT_EQ(storedEye.x, 0.0f);
    EXPECT_EQ(storedEye.z, -600.0f);
    EXPECT_EQ(map->renderFlags, flags);
    EXPECT_EQ(map->renderModels.Count(), 0u);
    // It ends with an update for the stored camera, which refreshes fully.
    EXPECT_EQ(FakeCalls().back(), "TrnSetCamera 1");
}

TEST_F(MapObject, PathMasksBecomeRedPictures) {
    const struct {
        u32 mask[2], size[2];
    } sizes[] = {{{300, 100}, {512, 128}}, {{64, 64}, {64, 64}}, {{3, 200}, {256, 256}}, {{1, 1}, {1, 1}}};
    // Sides go up to a power of two, 300 to 512 and 100 to 128, but a very narrow mask is widened
    // further: 3 by 200 becomes 256 by 256, not 4 by 256.
    for (const auto& c : sizes) {
        u32 size[2];
        MapPathOverlaySize(c.mask, size);
        EXPECT_EQ(size[0], c.size[0]);
        EXPECT_EQ(size[1], c.size[1]);
    }
    // Equal sizes copy the mask; a larger picture takes area-weighted means.
    const u8 mask[4] = {1, 0, 0, 1};
    const u32 same[2] = {2, 2};
    u16 pixels[16] = {};
    MapPathMaskToTexture(same, mask, same, pixels);
    // A set cell is 15 in the top five bits, the red of a 16-bit pixel: 15 << 11 = 0x7800.
    EXPECT_EQ(std::vector<u16>(pixels, pixels + 4), (std::vector<u16>{0x7800, 0, 0, 0x7800}));
    const u32 one[2] = {1, 1}, four[2] = {4, 4};
    // Only the mask's first cell is used here, spread over all sixteen pixels.
    MapPathMaskToTexture(one, mask, four, pixels);
    for (u16 pixel : pixels)
        EXPECT_EQ(pixel, 0x7800);
    // Three cells over four pixels: the middle pixels share a set and a clear cell.
    const u8 row[3] = {1, 0, 1};
    const u32 three[2] = {3, 1}, wide[2] = {4, 1};
    MapPathMaskToTexture(three, row, wide, pixels);
    EXPECT_EQ(pixels[0], 0x7800);
    // A pixel is three quarters of a cell wide, so the second covers 0.75 to 1.5: a quarter of the
    // set cell and half of the clear one. One third is set, 85 of 255, and (85 × 15 + 128) >> 8 =
    // 5 is the red it gets.
    EXPECT_EQ(pixels[1], (u16)(((85u * 15 + 128) >> 8) << 11));
    EXPECT_EQ(pixels[3], 0x7800);
}

}  // namespace
