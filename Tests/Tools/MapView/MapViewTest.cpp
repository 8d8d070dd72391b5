// The town square as the map writer writes it into an archive: loaded by the
// map core as the game loads it (the expansion on the first load, progress
// rising to 1.0, no error), and the viewer's pictures of it on llvmpipe held
// against golden pictures (OV_WRITE_GOLDEN=1 writes them): the props from
// the mission's camera, the lanterns, the water past the map's edge
// mirroring the town, and the tour's three stops, the sky meeting the sea
// behind them with no dark band; and its path map: routes
// from the spawn to the NPC lanes, the roof terrace by its stair, and the
// viewer's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Ov/Main/MainProcess.h"
#include "TestPaths.h"
#include "Tests/Base/Services/SvcTestLog.h"
#include "Tools/MapView/MapView.h"
#include "Tests/Tools/MapView/MapViewTestKit.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteTerrain.h"
#include "Tests/Tools/MapWrite/TownFootprints.h"
#include "Tools/ServerPeer/ServerPeer.h"

namespace {

constexpr u32 WIDTH = 320, HEIGHT = 240;
// llvmpipe's rounding of interpolated colours moves by a step between Mesa
// releases; within it, every channel is the golden one's: gcc's and clang's
// builds draw the square alike.
constexpr unsigned TOLERANCE = 3;

using mapviewtest::OnDefaultContext;

// The rows of an RGB picture that are mostly dark grey: over a quarter of
// their pixels neutral and darker than 0x40 in every channel. The day's sky,
// its haze, the sea and the lit ground never are; the water's far
// part mirroring nothing (where its ripples moved the reflection's lookup off
// the mirrored sky) made a band of them along the horizon.
u32 DarkGreyRows(const std::vector<std::uint8_t>& rgb) {
    u32 rows = 0;
    for (u32 y = 0; y < HEIGHT; ++y) {
        u32 dark = 0;
        for (u32 x = 0; x < WIDTH; ++x) {
            const std::uint8_t* p = &rgb[((size_t)y * WIDTH + x) * 3];
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            dark += hi < 0x40 && hi - lo < 0x10;
        }
        rows += dark > WIDTH / 4;
    }
    return rows;
}

class MapView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        GrRandSeed(11);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        // One-off pictures: materials are made before the first draw.
        ModelForceMaterialLoad(true);
        m_archive = std::string(std::getenv("OV_TEST_ROOT")) + "/TownSquare.dat";
        std::string error;
        ASSERT_TRUE(mapviewtest::WriteTownSquare(m_archive, &error)) << error;
    }
    void TearDown() override {
        ModelForceMaterialLoad(false);
        ModelShutdown();
    }

    // Two frames (the second with the water's reflection of the first) from
    // the camera, the last read back as RGB; the start camera when none is
    // given.
    std::vector<std::uint8_t> Picture(const MapViewCamera* camera, int mode = 0) {
        MapViewSource source;
        std::string error;
        {
            OnDefaultContext context;
            EXPECT_TRUE(source.Open(m_archive.c_str(), "small", &error)) << error;
        }
        std::vector<u32> pixels;
        {
            // Nothing the map or the viewer draws logs an error (a water
            // surface out of the graphics layer's range did, each frame).
            SvcLogCapture log;
            MapViewScene scene(WIDTH, HEIGHT);
            scene.Load(source.MapName());
            if (camera)
                scene.SetCamera(*camera);
            scene.Settle();
            scene.SetDisplayMode(mode);
            scene.Settle();
            for (int frame = 0; frame < 2; ++frame) {
                scene.Advance(1.0f / 30);
                scene.Draw();
                GrDeviceFlush(m_device.Handle());
                pixels = m_device.Capture();
                GrDeviceEndFrame(m_device.Handle());
            }
            EXPECT_EQ(log.Count(u"", LOG_ERROR), 0u);
        }
        ModelShutdown();
        OnDefaultContext context;
        source.Close();
        return mapviewtest::Rgb(pixels);
    }
    // The picture, held against its golden one.
    std::vector<std::uint8_t> ExpectGolden(const char* golden, const MapViewCamera* camera, int mode = 0) {
        std::vector<std::uint8_t> picture = Picture(camera, mode);
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + golden, picture, WIDTH, HEIGHT, TOLERANCE);
        return picture;
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    std::string m_archive;
};

// The ground as the map draws it: textured and lit, meeting the props and
// the pond, from three cameras, and the sea past it meeting the sky.
TEST_F(MapView, TheGroundFromTheSquareTheHillAndALane) {
    const MapViewCamera square = {{2048, 2048, -1700}, {0, 0, -160}};
    const MapViewCamera hill = {{2500, -3300, -450}, {3800, 3800, -1300}};
    const MapViewCamera lane = {{-2900, 900, -330}, {-300, 900, -220}};
    const struct {
        const char* golden;
        const MapViewCamera* camera;
        int mode;
    } cases[] = {{"GroundSquare.ppm", &square, 0}, {"GroundHill.ppm", &hill, 0}, {"GroundLane.ppm", &lane, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(DarkGreyRows(ExpectGolden(c.golden, c.camera, c.mode)), 0u);
    }
}

// The display modes that keep the default culling: the overlay picture laid
// over the unlit ground, and the unlit ground under its triangles' edges.
TEST_F(MapView, TheOverlayAndWireframeModesDrawTheGround) {
    const MapViewCamera square = {{2048, 2048, -1700}, {0, 0, -160}};
    const struct {
        const char* golden;
        int mode;
    } cases[] = {{"GroundSquareOverlay.ppm", 1}, {"GroundSquareWireframe.ppm", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        ExpectGolden(c.golden, &square, c.mode);
    }
}

std::vector<float> s_progress;

void OnProgress(u32, u32 user, float fraction) {
    EXPECT_EQ(user, 7u);
    s_progress.push_back(fraction);
}

TEST_F(MapView, TheTownSquareLoadsWithItsProgressRisingToOneAndNoError) {
    std::u16string path(m_archive.begin(), m_archive.end());
    HArchive archive = FileArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    {
        OnDefaultContext context;
        FileArchiveSetDefault(archive);
    }
    ASSERT_FALSE(FileIdExists(archive, MAP_VIEW_SMALL_FILE_ID, 1));
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(MAP_VIEW_SMALL_FILE_ID, name);
    s_progress.clear();
    {
        SvcLogCapture log;
        EXPECT_TRUE(MapCreate(name, 0, &OnProgress, 7));
        EXPECT_EQ(log.Count(u"Creating default map"), 0u);
        EXPECT_EQ(log.Count(u"", LOG_ERROR), 0u);
        EXPECT_EQ(log.Count(u"", LOG_FATAL), 0u);
    }
    // The first load made the expanded form, which loads from now on.
    EXPECT_TRUE(FileIdExists(archive, MAP_VIEW_SMALL_FILE_ID, 1));
    ASSERT_FALSE(s_progress.empty());
    for (size_t i = 1; i < s_progress.size(); ++i)
        EXPECT_LE(s_progress[i - 1], s_progress[i]) << i;
    // Each chunk takes 1/count of the range, and the sum falls a few steps of
    // a float short of 1 (0x1.fffffap-1 after the town square's 19 reports).
    EXPECT_NEAR(s_progress.back(), 1.0f, 1e-6f);
    MapRect rect;
    MapGetRect(&rect);
    EXPECT_EQ(rect.x0, -6144.0f);
    EXPECT_EQ(rect.y1, 6144.0f);
    const MapStartPoint* start = MapGetStartPoint(0, 0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->x, 2048.0f);
    EXPECT_EQ(start->y, 2048.0f);
    MapDestroy();
    ModelShutdown();
    OnDefaultContext context;
    FileArchiveSetDefault(nullptr);
    HandleClose(archive);
}

TEST_F(MapView, TheTownSquaresPropsFromTheMissionsCamera) {
    ExpectGolden("TownSquare.ppm", nullptr);
}

// The environment puts the water's plane at z -150, below the square's
// ground: it shows past the map's edge, here north of the houses, where the
// ground ends, and meets the sky at the horizon.
TEST_F(MapView, TheWaterShowsPastTheMapsEdgeMirroringTheTown) {
    const MapViewCamera camera = {{-1500, 9000, -500}, {-1000, 2500, -160}};
    EXPECT_EQ(DarkGreyRows(ExpectGolden("Water.ppm", &camera)), 0u);
}

TEST_F(MapView, TheLanternsStandRoundTheFountain) {
    const MapViewCamera camera = {{700, -1500, -780}, {0, 80, -200}};
    EXPECT_EQ(DarkGreyRows(ExpectGolden("Lanterns.ppm", &camera)), 0u);
}

// The tour's stops as the viewer flies them: the square under the day's sky,
// the pond with its surf, reflection and the avenue's pines, and the hill's
// pines with the clouds over the tower; behind each the sky meets the sea.
TEST_F(MapView, TheTourShowsTheSquareThePondAndTheHill) {
    const char* const goldens[MAP_VIEW_TOUR_STOPS] = {"TourSquare.ppm", "TourPond.ppm", "TourHill.ppm"};
    for (u32 i = 0; i < MAP_VIEW_TOUR_STOPS; ++i) {
        SCOPED_TRACE(goldens[i]);
        EXPECT_EQ(DarkGreyRows(ExpectGolden(goldens[i], &MapViewTourStopAt(i).camera)), 0u);
    }
}

// The walking surface a point stands on: the ground where it is walkable,
// else the first prop surface that holds it.
u32 SurfaceAt(float x, float y) {
    for (u32 plane = 0; plane < 16; ++plane) {
        const MapPoint p = {x, y, plane, 0};
        if (MapPathIsPointFree(&p))
            return plane;
    }
    return ~0u;
}

class MapViewRoutes : public MapView {
protected:
    void SetUp() override {
        MapView::SetUp();
        if (HasFatalFailure())
            return;
        {
            OnDefaultContext context;
            ASSERT_TRUE(m_source.Open(m_archive.c_str(), "small", &m_error)) << m_error;
        }
        m_scene = std::make_unique<MapViewScene>(WIDTH, HEIGHT);
        SvcLogCapture log;
        m_scene->Load(m_source.MapName());
        ASSERT_EQ(log.Count(u"", LOG_ERROR), 0u);
    }
    void TearDown() override {
        m_scene.reset();
        ModelShutdown();
        {
            OnDefaultContext context;
            m_source.Close();
        }
        MapView::TearDown();
    }
    static std::vector<MapPoint> Route(const MapPoint& from, const MapPoint& to) {
        std::vector<MapPoint> route(MAP_VIEW_ROUTE_POINTS);
        u32 count = 0;
        MapFindPathTo(&from, &to, 100000, MAP_VIEW_ROUTE_POINTS, &count, route.data());
        route.resize(count);
        return route;
    }

    MapViewSource m_source;
    std::unique_ptr<MapViewScene> m_scene;
    std::string m_error;
};

// Every point of every NPC lane, on the ground or on the bridge's deck, is
// reached from the spawn, each leg in the walkable area.
TEST_F(MapViewRoutes, TheSpawnReachesEveryPointOfEachLane) {
    MapWriteDesc town;
    ASSERT_TRUE(MapWriteBuiltIn("TownSquare.txt", &town, &m_error)) << m_error;
    const MapPoint spawn = {2048, 2048, 0, 0};
    u32 deckPoints = 0;
    for (const MapWriteLocation& lane : town.locations[0]) {
        const MapPoint to = {lane.x, lane.y, SurfaceAt(lane.x, lane.y), 0};
        SCOPED_TRACE(testing::Message() << "lane point (" << to.x << ", " << to.y << ", " << to.plane << ")");
        deckPoints += to.plane != 0;
        ASSERT_TRUE(MapPathIsPointOnMap(&to));
        const std::vector<MapPoint> route = Route(spawn, to);
        ASSERT_FALSE(route.empty());
        EXPECT_NEAR(route.back().x, to.x, 0.5f);
        EXPECT_NEAR(route.back().y, to.y, 0.5f);
        EXPECT_EQ(route.back().plane, to.plane);
        for (const MapPoint& p : route)
            EXPECT_TRUE(MapPathIsPointOnMap(&p)) << p.x << ", " << p.y << ", " << p.plane;
    }
    // The bridge lane's middle point is on the deck.
    EXPECT_EQ(deckPoints, 1u);
}

// The roof terrace is its own surface: a route up goes by the stair, whose
// foot is at ground level, and a walk against the house's wall stays on the
// ground.
TEST_F(MapViewRoutes, TheRoofIsReachedOnlyByItsStair) {
    const float roofX = -2600, roofY = -1400;
    const u32 roof = SurfaceAt(roofX, roofY);
    ASSERT_NE(roof, 0u);
    ASSERT_NE(roof, ~0u);
    const std::vector<MapPoint> route = Route({2048, 2048, 0, 0}, {roofX, roofY, roof, 0});
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back().plane, roof);
    u32 changes = 0;
    for (size_t i = 0; i < route.size(); ++i) {
        const u32 before = i ? route[i - 1].plane : 0;
        if (route[i].plane == before)
            continue;
        ++changes;
        // Where the route steps onto the roof's surface it is still at the
        // ground's height: the stair's foot.
        const float ground = MapGetAltitude(&route[i - (i ? 1 : 0)], 0);
        EXPECT_NEAR(MapGetAltitude(&route[i], 0), ground, 20.0f);
    }
    EXPECT_EQ(changes, 1u);
    // Straight at the house from the east: the walk stops at its wall.
    const MapPoint east = {roofX + 600, roofY, 0, 0};
    const float toRoof[2] = {roofX - east.x, 0};
    MapPoint walk[MAP_VIEW_ROUTE_POINTS];
    u32 count = 0;
    MapFindPath(&east, toRoof, 1, MAP_VIEW_ROUTE_POINTS, &count, walk);
    ASSERT_GT(count, 0u);
    EXPECT_EQ(walk[count - 1].plane, 0u);
    EXPECT_GT(walk[count - 1].x, roofX + 100);
}

// On the town square as the map writer writes it, the loopback server's
// walk of the player (the map library under it): a direction move held
// toward the fountain, the nearest house, the pond or the map's edge stops
// there or slides along it, never into it, as the path map's own straight
// walk does;
// a click on a house's far side walks round it to the click.
TEST_F(MapViewRoutes, TheServersWalkStopsAtPropsAndRoutesRoundAHouse) {
    ServerPeerScript peer;
    ServerPeerUseMap(&peer);
    ASSERT_TRUE(peer.walkStraight && peer.findPath);
    for (const TownHeldWalk& c : TOWN_HELD_WALKS) {
        SCOPED_TRACE(c.label);
        const std::vector<DemoWorldPoint> walk = peer.walkStraight(c.from, 0, c.delta);
        ASSERT_FALSE(walk.empty());
        std::string where;
        EXPECT_TRUE(TownKeepsOut(c.from, walk, &where)) << "enters at " << where;
        // The peer walks what the client's map answers.
        const MapPoint from = {c.from.x, c.from.y, 0, 0};
        const float delta[2] = {c.delta.x, c.delta.y};
        MapPoint map[16];
        u32 count = 0;
        MapFindPath(&from, delta, 0, 16, &count, map);
        ASSERT_EQ(walk.size(), count);
        for (u32 i = 0; i < count; ++i) {
            EXPECT_EQ(walk[i].x, map[i].x);
            EXPECT_EQ(walk[i].y, map[i].y);
        }
        // It gets short of the end: something stood in the way.
        const DemoWorldPoint end = walk.back();
        EXPECT_LT(std::hypot(end.x - c.from.x - c.delta.x, end.y - c.from.y - c.delta.y), 767.0f);
    }
    // A click behind the house: round it, to the click.
    const DemoWorldPoint from = {700, 1700}, behind = {700, 2300};
    const std::vector<DemoWorldPoint> route = peer.findPath(from, 0, behind, 0);
    ASSERT_FALSE(route.empty());
    std::string where;
    EXPECT_TRUE(TownKeepsOut(from, route, &where)) << "enters at " << where;
    EXPECT_NEAR(route.back().x, behind.x, 1.0f);
    EXPECT_NEAR(route.back().y, behind.y, 1.0f);
    EXPECT_GT(route.size(), 1u);
    // A click whose ground lies inside a wall, just behind its face or deep
    // in the house or the fountain: to the nearest point where her body
    // clears it.
    const struct {
        DemoWorldPoint from, click, end;
    } inside[] = {
        {from, {700, 1960}, {700, 1900 - TOWN_BODY_RADIUS}},
        {from, {700, 2000}, {700, 1900 - TOWN_BODY_RADIUS}},
        {{1200, 2000}, {840, 2000}, {820 + TOWN_BODY_RADIUS, 2000}},
        {{0, 700}, {0, 100}, {0, 160 + TOWN_BODY_RADIUS}},
        {{-600, 0}, {-150, 0}, {-160 - TOWN_BODY_RADIUS, 0}},
    };
    for (const auto& c : inside) {
        SCOPED_TRACE(testing::Message() << "a click at (" << c.click.x << ", " << c.click.y << ")");
        const std::vector<DemoWorldPoint> wall = peer.findPath(c.from, 0, c.click, 0);
        ASSERT_FALSE(wall.empty());
        EXPECT_TRUE(TownKeepsOut(c.from, wall, &where)) << "enters at " << where;
        EXPECT_NEAR(wall.back().x, c.end.x, 2.0f);
        EXPECT_NEAR(wall.back().y, c.end.y, 2.0f);
    }
}

// The pointer's ray stops at a prop's wall, roof or deck, not at the ground
// behind it, and answers the surface it stopped on; a click at a wall or a
// roof walks to where her body clears the wall, one on the terrace or the deck onto it.
TEST_F(MapViewRoutes, APointersRayStopsAtThePropItMeetsAndItsClickIsWalkedTo) {
    struct Case {
        const char* label;
        Vec3 eye, target;
        float hitY, hitZ;  // where the ray stops (y and z, near)
        bool onProp;  // on the prop's walking surface, else the ground
        DemoWorldPoint from, end;  // a click there is walked from and to
    };
    // The house at (700, 2000) faces the square with its wall at y = 1900,
    // 160 high; the roof terrace at (-2600, -1400) is 140 up, the deck's
    // middle at (2600, -2600) 62 up.
    const Case cases[] = {
        {"the house's wall", {700, 1500, -300}, {700, 2000, -200}, 1900, -220, false, {700, 1700},
         {700, 1900 - TOWN_BODY_RADIUS}},
        {"the house's roof", {700, 1000, -900}, {700, 1990, -300}, 1920, -342, false, {700, 1700},
         {700, 1900 - TOWN_BODY_RADIUS}},
        {"the roof terrace", {-2400, -1400, -1000}, {-2600, -1400, -300}, -1400, -300, true, {-2000, -1400},
         {-2600, -1400}},
        {"the bridge's deck", {2800, -2600, -1000}, {2600, -2600, -222}, -2600, -222, true, {2600, -2100},
         {2600, -2600}},
    };
    ServerPeerScript peer;
    ServerPeerUseMap(&peer);
    ASSERT_TRUE(peer.findPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The props' models are made as they are first drawn.
        m_scene->SetCamera({c.eye, c.target});
        m_scene->Settle();
        m_scene->Advance(1.0f / 30);
        m_scene->Draw();
        GrDeviceEndFrame(m_device.Handle());
        Vec3 dir = {c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z};
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        dir = {dir.x / length, dir.y / length, dir.z / length};
        Vec3 hit;
        u32 plane = ~0u;
        ASSERT_TRUE(MapIntersectRay(&c.eye, &dir, &hit, &plane));
        EXPECT_NEAR(hit.y, c.hitY, 2.0f);
        EXPECT_NEAR(hit.z, c.hitZ, 2.0f);
        const u32 surface = c.onProp ? SurfaceAt(hit.x, hit.y) : 0;
        EXPECT_NE(surface, ~0u);
        EXPECT_EQ(c.onProp, surface != 0);
        EXPECT_EQ(plane, surface);
        const std::vector<DemoWorldPoint> route = peer.findPath(c.from, 0, {hit.x, hit.y}, plane);
        ASSERT_FALSE(route.empty());
        std::string where;
        EXPECT_TRUE(c.onProp || TownKeepsOut(c.from, route, &where)) << "enters at " << where;
        EXPECT_NEAR(route.back().x, c.end.x, 20.0f);
        EXPECT_NEAR(route.back().y, c.end.y, 20.0f);
    }
}

// The path map is built from the expanded ground's heights: the hill's
// 40 degree side toward the square is walked, its 50 degree side beyond is
// not; and the hill stands in the line of sight across it.
TEST_F(MapViewRoutes, TheHillsSteepSideIsBlockedAndHidesWhatIsBehindIt) {
    const struct {
        float x, y;
        bool free;
    } points[] = {
        {3800 - 200, 3800, true},          // the plateau, beside the tower
        {3800 - 600, 3800 - 600, true},    // 40 degrees, toward the square
        {3800 + 600, 3800 + 600, false},   // 50 degrees, beyond
        {3800 + 800, 3800 + 500, false},
    };
    for (const auto& p : points) {
        const MapPoint point = {p.x, p.y, 0, 0};
        EXPECT_EQ(MapPathIsPointFree(&point), p.free) << p.x << ", " << p.y;
    }
    // From the spawn up onto the plateau, by the gentle side.
    const std::vector<MapPoint> up = Route({2048, 2048, 0, 0}, {3800 - 200, 3800, 0, 0});
    ASSERT_FALSE(up.empty());
    EXPECT_NEAR(up.back().x, 3800 - 200, 0.5f);
    // Across the hill at head height the ground is in the way; beside it not.
    EXPECT_EQ(MapViewLineOfSight({2000, 2000, -300}, {5600, 5600, -300}).rfind("los: blocked at ", 0), 0u);
    EXPECT_EQ(MapViewLineOfSight({-2000, -3000, -300}, {-2000, -4000, -300}), "los: clear");
}

// The ground's tiles carry their surface classes: cobbles on the square,
// dirt along an NPC lane, sand by the pond, grass elsewhere.
TEST_F(MapViewRoutes, TheGroundsSurfacesFollowItsTiles) {
    const struct {
        float x, y;
        u32 tile;
    } cases[] = {{-400, -400, 1}, {-1500, 900, 2}, {3200, -2600, 3}, {-4000, -4000, 0}};
    for (const auto& c : cases) {
        const MapPoint point = {c.x, c.y, 0, 0};
        EXPECT_EQ(MapGetSurface(&point), MAP_TERRAIN_TILE_IDS[c.tile] & MAP_TERRAIN_CLASS_MASK) << c.x << ", " << c.y;
    }
}

// The viewer's answers as it prints them.
TEST_F(MapViewRoutes, TheViewerAnswersPathWalkAndSight) {
    EXPECT_EQ(MapViewFindPath(2048, 2048, 2048, 1500), "path: 1 point (2048.0, 1500.0, 0)");
    const std::string walk = MapViewWalk(5800, 0, 1000, 0);
    EXPECT_EQ(walk.rfind("walk: ", 0), 0u) << walk;
    EXPECT_EQ(walk.find("(6800.0"), std::string::npos) << walk;  // the map's edge stops it
    EXPECT_EQ(MapViewLineOfSight({0, 2700, -200}, {0, 1500, -200}).rfind("los: blocked at ", 0), 0u);
    EXPECT_EQ(MapViewLineOfSight({3000, 0, -300}, {3000, 1000, -300}), "los: clear");
}

}  // namespace
