// The townsfolk: their script read, and refused at its first bad line; the
// figure as the character views ask for it (sequences of both sets, their
// events, link points and sound lists); and the townsfolk on the town square
// played through the real agent simulation and character views, drawn on
// llvmpipe and held against golden pictures (OV_WRITE_GOLDEN=1 writes them):
// one standing, one running and one swinging with its trail, and an arrow
// in the middle of its arc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Model/Model.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Main/MainProcess.h"
#include "TestPaths.h"
#include "Tests/Base/Services/SvcTestLog.h"
#include "Tools/MapView/MapView.h"
#include "Tools/MapView/MapViewAgents.h"
#include "Tests/Tools/MapView/MapViewTestKit.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

// --- the script ---

MapViewAgentScript Read(const std::string& text) {
    MapViewAgentScript script;
    std::string error;
    EXPECT_TRUE(MapViewAgentsRead(text, &script, &error)) << error;
    return script;
}

TEST(MapViewAgentsScript, ReadsTheCommittedScene) {
    std::ifstream in(OvTestSourcePath("Tools/MapView/Agents.txt"));
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const MapViewAgentScript script = Read(text.str());
    EXPECT_TRUE(script.hasCamera);
    EXPECT_GT(script.picture, 0.0f);
    EXPECT_EQ(script.classes.size(), 1u);
    EXPECT_EQ(script.classes[0].modelFile, MODEL_WRITE_FIGURE);
    EXPECT_GE(script.agents.size(), 3u);
    EXPECT_FALSE(script.walks.empty());
    for (size_t i = 1; i < script.cues.size(); ++i)
        EXPECT_LE(script.cues[i - 1].time, script.cues[i].time);
}

TEST(MapViewAgentsScript, ReadsEachRecordsWords) {
    const MapViewAgentScript s = Read(
        "# a comment\n"
        "class = 0x20000002 model 387014 level 7\n"
        "agent = 9 class 0x20000002 at 10 -20 facing 90 radius 30  # trailing comment\n"
        "agent = 010 class 0x20000002 at 0 0\n"
        "agent = 4095 class 0x20000002 at 0 0\n"
        "walk = 9 at 1.5 speed 250 to 100 0 to 100 100 loop\n"
        "shoot = 4095 at 3 target 9 flight 0.8 streak 12\n"
        "swing = 9 at 2 target 10\n"
        "cast = 9 at 0.5\n"
        "party = 10\n"
        "gadget = 20 model 387016 at 5 6 facing 90 team 7\n"
        "item = 21 from 20 model 387015 at 7 8\n"
        "open = 20 at 0.25\n"
        "target = 20 at 0.75\n"
        "target = 0 at 4\n"
        "hover = 21 at 1\n");
    ASSERT_EQ(s.agents.size(), 3u);
    EXPECT_EQ(s.agents[1].id, 10u);  // decimal, though it starts with 0
    EXPECT_EQ(s.classes[0].level, 7u);
    EXPECT_FLOAT_EQ(s.agents[0].at.y, -20);
    EXPECT_NEAR(s.agents[0].facing, 1.5707963f, 1e-6f);
    EXPECT_FLOAT_EQ(s.agents[0].radius, 30);
    ASSERT_EQ(s.walks.size(), 1u);
    EXPECT_TRUE(s.walks[0].loop);
    EXPECT_EQ(s.walks[0].points.size(), 2u);
    ASSERT_EQ(s.cues.size(), 7u);  // in time order
    const struct {
        MapViewCueKind kind;
        u32 agent;
        float time;
    } cues[] = {
        {MapViewCueKind::Open, 20, 0.25f},  {MapViewCueKind::Cast, 9, 0.5f},   {MapViewCueKind::Target, 20, 0.75f},
        {MapViewCueKind::Hover, 21, 1},     {MapViewCueKind::Swing, 9, 2},     {MapViewCueKind::Shoot, 4095, 3},
        {MapViewCueKind::Target, 0, 4},
    };
    for (u32 i = 0; i < std::size(cues); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.cues[i].kind, cues[i].kind);
        EXPECT_EQ(s.cues[i].agent, cues[i].agent);
        EXPECT_FLOAT_EQ(s.cues[i].time, cues[i].time);
    }
    EXPECT_EQ(s.cues[4].target, 10u);
    EXPECT_EQ(s.cues[5].target, 9u);
    EXPECT_FLOAT_EQ(s.cues[5].flight, 0.8f);
    EXPECT_EQ(s.cues[5].streak, 12u);
    // The party's class carries the henchman's flag; the gadget and its item
    // as written.
    EXPECT_EQ(s.party, std::vector<u32>{10});
    EXPECT_TRUE(s.classes[0].party);
    EXPECT_EQ(MapViewClassWords(s.classes[0])[4], 0x10u);
    ASSERT_EQ(s.gadgets.size(), 1u);
    EXPECT_EQ(s.gadgets[0].modelFile, 387016u);
    EXPECT_FLOAT_EQ(s.gadgets[0].at.y, 6);
    EXPECT_NEAR(s.gadgets[0].facing, 1.5707963f, 1e-6f);
    EXPECT_EQ(s.gadgets[0].team, 7u);
    ASSERT_EQ(s.items.size(), 1u);
    EXPECT_EQ(s.items[0].gadget, 20u);
    EXPECT_EQ(s.items[0].modelFile, 387015u);
    EXPECT_FLOAT_EQ(s.items[0].at.x, 7);
}

TEST(MapViewAgentsScript, RefusesTheFirstBadLineByItsNumber) {
    const std::string head = "class = 0x20000002 model 387014\nagent = 1 class 0x20000002 at 0 0\n"
                             "gadget = 5 model 387016 at 50 0\n";
    std::string route = "walk = 1 speed 100";
    for (u32 i = 0; i <= MAP_VIEW_ROUTE_MAX; ++i)
        route += " to 1 1";
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {"agents = 2", "unknown record"},
        {"agent 2 class 0x20000002 at 0 0", "not a `key = value` record"},
        {"agent = 0 class 0x20000002 at 0 0", "agent's id"},
        {"agent = 4096 class 0x20000002 at 0 0", "agent's id"},
        {"agent = 1 class 0x20000002 at 5 5", "there twice"},
        {"agent = 2 class 0x20000003 at 0 0", "not described"},
        {"agent = 2 class 0x20000002 at nan 0", "at <x> <y>"},
        {"agent = 2 class 0x20000002 at 1e9 0", "at <x> <y>"},
        {"agent = 2 class 0x20000002", "needs its class and where"},
        {"class = 0x30000001 model 387014", "class id"},
        {"class = 0x20000002 model 387014", "described twice"},
        {"walk = 1 to 10 10", "needs its speed"},
        {"walk = 7 speed 100 to 10 10", "no such agent"},
        {"walk = 1 speed -3 to 10 10", "speed"},
        {route, "points"},
        {"swing = 1", "needs its time"},
        {"swing = 1 at 1 target 1", "does not strike itself"},
        {"swing = 1 at 1 streak 6", "does not take streak"},
        {"shoot = 1 at 1", "another agent"},
        {"shoot = 1 at 1 target 1", "another agent"},
        {"shoot = 1 at 1 target 1 flight 0", "flight"},
        {"cast = 1 at 700", "at <seconds>"},
        {"camera = 1 2 3 1 2 3", "eye is on its target"},
        {"camera = 1 2 3", "camera is"},
        {"picture = soon", "picture"},
        {"gadget = 1 model 387016 at 0 0", "there twice"},
        {"agent = 5 class 0x20000002 at 0 0", "there twice"},
        {"gadget = 6 at 0 0", "needs its model"},
        {"gadget = 6 model 387016", "needs its model and where"},
        {"gadget = 6 model 387016 at 0 0 team 8", "team 1 to 7"},
        {"gadget = 6 model 387016 at 0 0 team 0", "team 1 to 7"},
        {"gadget = 6 model 387016 at 0 0 speed 3", "not speed"},
        {"item = 6 from 1 model 387015 at 0 0", "no such gadget"},
        {"item = 6 from 5 at 0 0", "needs the gadget it comes from, its model"},
        {"item = 6 model 387015 at 0 0", "needs the gadget"},
        {"item = 5 from 5 model 387015 at 0 0", "there twice"},
        {"open = 1 at 1", "no such gadget"},
        {"open = 5", "<agent> at <seconds>"},
        {"open = 5 at 1 target 1", "<agent> at <seconds>"},
        {"target = 9 at 1", "no such agent"},
        {"hover = 0 at 1", "no such agent"},
        {"target = 5 at -1", "<agent> at <seconds>"},
        {"party = 5", "no such agent"},
        {"party = 1 1", "party = <agent>"},
        {"walk = 5 speed 100 to 10 10", "no such agent"},
        {"swing = 1 at 1 target 5", "no such agent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MapViewAgentScript script;
        script.picture = 42;
        std::string error;
        EXPECT_FALSE(MapViewAgentsRead(head + c.line + "\n", &script, &error));
        EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(script.picture, 42.0f);  // a refused script leaves the caller's as it was
    }
}

// --- on the town square ---

constexpr u32 WIDTH = 320, HEIGHT = 240;
// As the square's own pictures: every channel within llvmpipe's step.
constexpr unsigned TOLERANCE = 3;
constexpr float FRAME = 1.0f / 30;
constexpr u32 SHADOW_QUALITY_HIGHEST = 4;

using mapviewtest::OnDefaultContext;

// The test's scene: Ada stands, Bo runs across, Cal swings at 1.2 s with
// his weapon's trail; Dee looses an arrow at Eli at once, which leaves at the draw's
// release and flies 1.2 s.
const char SCENE[] =
    "class = 0x20000011 model 387014 level 3\n"
    "agent = 1 class 0x20000011 at -150 -700 facing 250\n"
    "agent = 2 class 0x20000011 at -500 -780 facing 0\n"
    "walk = 2 speed 320 to 500 -780\n"
    "agent = 3 class 0x20000011 at 150 -700 facing 215\n"
    "swing = 3 at 1.2\n"
    "agent = 4 class 0x20000011 at -420 -520 facing 0\n"
    "agent = 5 class 0x20000011 at 420 -520 facing 180\n"
    "shoot = 4 at 0 target 5 flight 1.2 streak 12\n";

class MapViewAgentsOnSquare : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        GrRandSeed(11);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        ModelForceMaterialLoad(true);
        FakeCharCliGet() = {};
        m_archive = std::string(std::getenv("OV_TEST_ROOT")) + "/TownsfolkSquare.dat";
        std::string error;
        ASSERT_TRUE(mapviewtest::WriteTownSquare(m_archive, &error)) << error;
        {
            OnDefaultContext context;
            ASSERT_TRUE(m_source.Open(m_archive.c_str(), "small", &error)) << error;
            ASSERT_TRUE(m_source.AddFigure());
        }
        Use(SCENE);
    }
    void TearDown() override {
        ModelForceMaterialLoad(false);
        ModelShutdown();
        OnDefaultContext context;
        m_source.Close();
        FakeCharCliGet() = {};
    }

    // The script the test plays, its classes given to the character client.
    void Use(const std::string& text) {
        m_script = Read(text);
        for (const MapViewAgentClass& c : m_script.classes)
            FakeCharCliGet().classes[c.id] = MapViewClassWords(c);
    }
    // The script played for seconds at 30 frames a second, the last frame
    // read back as RGB.
    std::vector<std::uint8_t> Picture(const MapViewCamera& camera, float seconds) {
        std::vector<u32> pixels;
        {
            SvcLogCapture log;
            MapViewScene scene(WIDTH, HEIGHT);
            scene.Load(m_source.MapName());
            MapViewAgents agents;
            agents.Start(m_script);
            scene.SetAgents(&agents);
            scene.SetCamera(camera);
            scene.Settle();
            const u32 frames = (u32)std::lround(seconds / FRAME);
            for (u32 frame = 0; frame < frames; ++frame) {
                scene.Advance(FRAME);
                scene.Draw();
                GrDeviceFlush(m_device.Handle());
                if (frame + 1 == frames)
                    pixels = m_device.Capture();
                GrDeviceEndFrame(m_device.Handle());
            }
            if (m_check)
                m_check(agents);
            scene.SetAgents(nullptr);
            agents.Stop();
            EXPECT_EQ(log.Count(u"", LOG_ERROR), 0u);
        }
        return mapviewtest::Rgb(pixels);
    }
    // Where the script has put its walker by the end of the frames.
    void Check(const MapViewAgents& agents) {
        ASSERT_TRUE(AgentValidate(2));
        Vec2 at;
        AgentGetPosition(&at, 2);
        const float expected = std::min(-500 + 320 * agents.Time(), 500.0f);
        EXPECT_NEAR(at.x, expected, 20.0f);
        EXPECT_NEAR(at.y, -780, 1.0f);
    }
    void ExpectGolden(const char* golden, const MapViewCamera& camera, float seconds) {
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + golden, Picture(camera, seconds), WIDTH, HEIGHT,
                            TOLERANCE);
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    std::string m_archive;
    MapViewSource m_source;
    MapViewAgentScript m_script;
    // What the script has done by the end of its frames.
    std::function<void(const MapViewAgents&)> m_check = [this](const MapViewAgents& agents) { Check(agents); };
};

// The figure as the character views ask for it, from the archive's copy.
TEST_F(MapViewAgentsOnSquare, TheFigureCarriesWhatTheViewsAskFor) {
    OnDefaultContext context;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(MODEL_WRITE_FIGURE, name);
    const Vec3 origin = {0, 0, 0};
    HModel model = ModelCreateAt(name, &origin);
    ASSERT_TRUE(model);
    ASSERT_TRUE(ModelIsLoaded(model));
    TGrowArray<u32> ids;
    ModelGetSequenceIds(model, &ids);
    const auto index = [&](u32 animation, u32 letter) -> i32 {
        const u32 id = ModelWriteFigureSequenceId(animation, letter);
        for (u32 i = 0; i < ids.Count(); ++i)
            if (ids[i] == id)
                return (i32)i;
        return -1;
    };
    // Idle, walk, run, backward, the strafes, a turn, the swings, the draw,
    // a cast, a flinch and the dying, in both sets (letters u and s).
    for (u32 animation : {0x33E46F23u, 0x365BE353u, 0x365BEA51u, 0x337428C9u, 0x304FEF53u, 0x304ED229u, 0x36FF1A97u,
                          0x337C96C1u, 0x3001DCFEu, 0x34D2901Fu, 0x30321B82u, 0x31B7057Bu, 0x30213BC4u})
        for (u32 letter : {19u, 17u})
            EXPECT_GE(index(animation, letter), 0) << std::hex << animation << " " << letter;
    // Events fall inside their sequences, in the order the views time by.
    const auto events = [&](u32 animation) {
        const i32 at = index(animation, 19);
        std::vector<std::pair<u32, float>> out;
        ModelSequenceInfo info = {};
        if (at < 0 || ModelGetSequenceInfo(model, (u32)at, &info) < 0)
            return out;
        u32 count = 0;
        const ModelSequenceMarker* m = ModelGetSequenceMarkers(model, (u32)at, &count);
        for (u32 i = 0; i < count; ++i) {
            EXPECT_GT(m[i].time, 0.0f);
            EXPECT_LT(m[i].time, info.seconds);
            out.push_back({m[i].key, m[i].time});
        }
        return out;
    };
    const auto walk = events(0x365BE353);
    ASSERT_EQ(walk.size(), 2u);
    EXPECT_EQ(walk[0].first, 2u);
    EXPECT_EQ(walk[1].first, 6u);
    const auto swing = events(0x337C96C1);
    ASSERT_EQ(swing.size(), 2u);
    EXPECT_EQ(swing[0].first, 1u);
    EXPECT_EQ(swing[1].first, 21u);
    const auto draw = events(0x34D2901F);
    ASSERT_EQ(draw.size(), 2u);
    EXPECT_EQ(draw[0].first, 19u);
    EXPECT_EQ(draw[1].first, 1u);
    // Both hands, the blade's two trail edges, the launch point and the
    // point over the head.
    TGrowArray<HGrModel> queue;
    ModelUpdate(model, 0.1f, &queue, 0);
    const struct {
        u32 key, count;
    } links[] = {{0x5F19EA9B, 1}, {0x0932B878, 1}, {0x5D820664, 2}, {0xAFF10225, 1}, {36543, 1}};
    for (const auto& link : links) {
        TGrowArray<Vec3> points;
        ModelGetLinkPoints(model, link.key, &points, nullptr);
        EXPECT_EQ(points.Count(), link.count) << std::hex << link.key;
    }
    // A sound for each of the agents' six slots.
    for (u32 slot : {0x300F0AA8u, 0xC0933155u, 0x9D240AA8u, 0x4FA575C2u, 0x7F99CF5Du, 0x3282286Fu}) {
        TGrowArray<const wchar*> files;
        ModelGetSoundFiles(model, slot, &files);
        EXPECT_EQ(files.Count(), 1u) << std::hex << slot;
    }
    HandleClose(model);
}

// Ada stands, Bo runs past her, Cal is half-way through his swing with the
// blade's trail behind it.
TEST_F(MapViewAgentsOnSquare, StandingRunningAndSwingingWithATrail) {
    const MapViewCamera camera = {{0, -1050, -260}, {0, -700, -190}};
    ExpectGolden("TownsfolkSwing.ppm", camera, 1.6f);
}

// At the highest shadow quality every figure casts its silhouette along
// the sun; the swing shows in Cal's shadow.
TEST_F(MapViewAgentsOnSquare, SilhouetteShadowsAtTheHighestQuality) {
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, SHADOW_QUALITY_HIGHEST);
    const MapViewCamera camera = {{0, -1050, -260}, {0, -700, -190}};
    ExpectGolden("TownsfolkShadows.ppm", camera, 1.6f);
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, 0);
}

// The viewer's gadget and item, its selection ring and its prints: Ada
// wears the target's ring and Dag, behind the camera, the hover's (the
// viewer loads no model effects, so a hovered figure in sight would be drawn
// blank); Cal, of the player's party,
// walks off the square onto the grass printing it; a chest in the blue
// team's colour is opened and lets an arrow fall under its marker's beam.
const char CHEST[] =
    "class = 0x20000011 model 387014 level 3\n"
    "agent = 1 class 0x20000011 at -170 -880 facing 300\n"
    "agent = 2 class 0x20000011 at 160 -860 facing 240\n"
    "agent = 3 class 0x20000011 at -260 -1120 facing 0\n"
    "walk = 3 speed 160 to 240 -1120\n"
    "party = 3\n"
    "gadget = 20 model 387016 at 0 -900 facing 250 team 1\n"
    "item = 21 from 20 model 387015 at 40 -970\n"
    "open = 20 at 0.1\n"
    "agent = 4 class 0x20000011 at 0 -1600 facing 90\n"
    "target = 1 at 0.2\n"
    "hover = 4 at 0.3\n";

TEST_F(MapViewAgentsOnSquare, AChestOfATeamsColourDropsAnItemBesideRingsAndPrints) {
    Use(CHEST);
    m_check = [](const MapViewAgents&) {
        // The item agent has the item view of its item, and the target and
        // the hover are the script's.
        EXPECT_EQ(AvGetType(21), 1024u);
        EXPECT_EQ(AvItemGetItemId(21), 21u);
        EXPECT_EQ(AvGetManualTarget(), 1u);
        EXPECT_EQ(AvGetHover(), 4u);
    };
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    FakePartyCliGet().henchmen[0] = m_script.party;
    const MapViewCamera camera = {{0, -1330, -330}, {0, -960, -160}};
    ExpectGolden("TownsfolkChest.ppm", camera, 2.6f);
    FakeMissionCliGet() = {};
    FakePartyCliGet() = {};
}

// A walker on a loop turns its corners: the next point is ordered on the
// next step, not from inside the simulation's word that it arrived.
TEST_F(MapViewAgentsOnSquare, AWalkerTurnsTheCornersOfItsLoop) {
    Use(
        "class = 0x20000011 model 387014 level 3\n"
        "agent = 1 class 0x20000011 at -200 -800 facing 0\n"
        "walk = 1 speed 300 to 0 -800 to 0 -700 loop\n");
    m_check = [](const MapViewAgents&) {
        // 0.9 s: along the second side, which it turned onto at 0.67 s.
        Vec2 at;
        AgentGetPosition(&at, 1);
        EXPECT_NEAR(at.x, 0.0f, 10.0f);
        EXPECT_GT(at.y, -790.0f);
        EXPECT_LT(at.y, -705.0f);
    };
    const MapViewCamera camera = {{0, -1100, -300}, {0, -800, -160}};
    Picture(camera, 0.9f);
}

// A walker round the fountain, past its first corner: on the way a view
// lets go of a ground overlay that the map must not have listed for the
// frame already.
TEST_F(MapViewAgentsOnSquare, AWalkerRoundTheFountainIsDrawnPastItsCorner) {
    Use(
        "class = 0x20000011 model 387014 level 3\n"
        "agent = 6 class 0x20000011 at 0 -420 facing 0\n"
        "walk = 6 at 0.5 speed 110 to 420 0 to 0 420 to -420 0 to 0 -420 loop\n");
    m_check = [](const MapViewAgents&) {
        // 8 s: on the second side, toward the far point.
        Vec2 at;
        AgentGetPosition(&at, 6);
        EXPECT_LT(at.x, 420.0f);
        EXPECT_GT(at.y, 0.0f);
    };
    const MapViewCamera camera = {{60, -1330, -330}, {0, -640, -200}};
    Picture(camera, 8.0f);
}

// Dee's arrow at the top of its arc over the square, trailing its streak.
TEST_F(MapViewAgentsOnSquare, AnArrowInTheMiddleOfItsArc) {
    const MapViewCamera camera = {{-250, -1150, -240}, {-40, -520, -360}};
    ExpectGolden("TownsfolkArrow.ppm", camera, 1.7f);
}

}  // namespace
