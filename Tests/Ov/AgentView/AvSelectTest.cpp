// The selection: the automatic target's scores and hysteresis, what the UI
// and the server hear of a change, the target keys' cycle, picking under a
// screen point, and the auto mark beside a manual target.
#include <cmath>

#include "AvCoreFixture.h"
#include "AvCharFixture.h"
#include "AvMapCache.h"
#include "AvSelect.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeDownload.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

using av_test::AvCoreTest;
using av_test::TestView;

// Candidates of the automatic choice and of the target keys: a view kind
// of its own that answers the enemies' bit of the filter, so that nothing
// takes it for a character view.
constexpr u32 ENEMY = AV_FILTER_ALLEGIANCE_3;
constexpr float DEG = 3.14159265f / 180;

std::string FormatTargets(u32 msgId, const void* msg) {
    return fr_test::UiLogWords(msgId, msg, 6);
}

class AvSelectTest : public AvCoreTest {
protected:
    void SetUp() override {
        AvCoreTest::SetUp();
        FakeDownloadGet() = {};
        fr_test::UiLogStop();
        static const u32 ids[] = {AV_UI_TARGETS};
        fr_test::UiLogStart(ids, 1, FormatTargets);
        SelectInitialize();
        const float origin[3] = {0, 0, 0};
        ManagerSetViewPoint(origin);
    }
    void TearDown() override {
        SelectShutdown();
        AvCoreTest::TearDown();
    }

    TestView* Enemy(u32 id, float x, float y) { return AddView(id, x, y, ENEMY); }
    TestView* EnemyAt(u32 id, float distance, float degrees) {
        return Enemy(id, distance * std::cos(degrees * DEG), distance * std::sin(degrees * DEG));
    }
    static float FacingScore(float distance, float degrees) {
        const float dir[2] = {1, 0};
        float facing;
        return SelectScoreFacing(distance * std::cos(degrees * DEG), distance * std::sin(degrees * DEG), dir, &facing);
    }
    static std::vector<std::pair<u32, u32>> Sent() {
        std::vector<std::pair<u32, u32>> sent;
        sent.swap(FakeCharCliGet().targets);
        return sent;
    }
};

TEST_F(AvSelectTest, ScoresOfTheAutomaticChoice) {
    struct Case {
        const char* name;
        bool nearby;
        float distance, degrees;
        float score, facing;
    };
    const Case cases[] = {
        {"facing: ahead at 100", false, 100, 0, 0.934f, 1},
        {"facing: 45 degrees off", false, 100, 45, 0.480f, 0.0711f},
        {"facing: behind scores nearness only", false, 100, 180, 0.4448f, 0},
        {"facing: far ahead", false, 2000, 0, 0.7f, 1},
        {"nearby: ahead at 100", true, 100, 0, 0.6457f, 1},
        {"nearby: 30 degrees off", true, 100, 30, 0.25f, 0},
        {"nearby: at the edge", true, 200, 0, 0, 1},
    };
    const float dir[2] = {1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float dx = c.distance * std::cos(c.degrees * DEG), dy = c.distance * std::sin(c.degrees * DEG);
        float facing = -1;
        const float score = c.nearby ? SelectScoreNearby(dx, dy, 0, dir, &facing)
                                     : SelectScoreFacing(dx, dy, dir, &facing);
        EXPECT_NEAR(score, c.score, 0.001f);
        EXPECT_NEAR(facing, c.facing, 0.001f);
    }
}

TEST_F(AvSelectTest, TheCurrentAutoTargetKeepsItsPlaceUntilARivalBeatsItByATenth) {
    // The current auto target 45 degrees off; rivals a little and much better.
    const float held = FacingScore(100, 45);
    struct Case {
        float rivalDegrees;
        bool takesOverAtOnce;
    };
    const Case cases[] = {{41, false}, {38, true}};
    u32 rivalId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rivalDegrees);
        SelectInitialize();
        const float ratio = FacingScore(100, c.rivalDegrees) / held;
        ASSERT_EQ(ratio > 1.1f, c.takesOverAtOnce) << ratio;
        ASSERT_GT(ratio, 1.0f);

        TestView* current = EnemyAt(1, 100, 45);
        SelectSetFacingScoring(1);  // turning it on chooses at once
        ASSERT_EQ(AvGetAutoTarget(), 1u);
        EnemyAt(rivalId, 100, c.rivalDegrees);
        SelectUpdate(0);  // the switch timer is full: 1.1 times
        EXPECT_EQ(AvGetAutoTarget(), c.takesOverAtOnce ? rivalId : 1u);
        // The bonus fades with the timer; the search runs every other frame.
        SelectUpdate(0.1f);
        EXPECT_EQ(AvGetAutoTarget(), c.takesOverAtOnce ? rivalId : 1u);
        SelectUpdate(0.1f);
        EXPECT_EQ(AvGetAutoTarget(), rivalId);

        SelectSetFacingScoring(0);
        ManagerDestroyView(current);
        ManagerDestroyView(ManagerFindAgent(rivalId));
        EXPECT_EQ(AvGetAutoTarget(), 0u);
        ++rivalId;
    }
}

TEST_F(AvSelectTest, NearbyScoringFallsBackToTheNearestWithinRange) {
    // Enemies beyond 168 units off the camera's direction score nothing.
    EnemyAt(1, 180, 180);
    EnemyAt(2, 190, 90);
    AddView(3, 150, 0, AV_TYPE_GADGET);
    AddView(4, 0, 120, AV_TYPE_ITEM);
    AddView(5, -250, 0, AV_TYPE_ITEM);  // out of range
    SelectSetFacingScoring(1);
    EXPECT_EQ(AvGetAutoTarget(), 0u);
    SelectSetNearbyScoring(1);
    EXPECT_EQ(AvGetAutoTarget(), 4u);
    // The game view's mask leaves the items out.
    AvSetAutoTargetMask(0, AV_FILTER_ITEM);
    SelectUpdate(0);
    EXPECT_EQ(AvGetAutoTarget(), 3u);
}

TEST_F(AvSelectTest, OnlyAChangeIsToldAndSent) {
    for (u32 id : {1u, 2u, 3u})
        Enemy(id, 100.0f * (float)id, 0);
    Ui();
    struct Step {
        u32 manual, autoTarget;
        std::vector<std::pair<u32, u32>> sent;
        std::vector<std::string> ui;
    };
    const Step steps[] = {
        {0, 2, {{2, 0}}, {fr_test::UiLogHead(AV_UI_TARGETS) + " {2, 1, 2, 1, 0, 0}"}},
        {0, 2, {}, {}},
        // A manual target: the auto target gets its mark.
        {1, 2, {{1, 2}}, {fr_test::UiLogHead(AV_UI_TARGETS) + " {1, 1, 2, 0, 1, 1}"}},
        {1, 2, {}, {}},
        // The mark moves; the effective target stays.
        {1, 3, {{1, 3}}, {fr_test::UiLogHead(AV_UI_TARGETS) + " {1, 0, 3, 1, 1, 0}"}},
        // Both one agent: no mark.
        {3, 3, {{3, 0}}, {fr_test::UiLogHead(AV_UI_TARGETS) + " {3, 1, 3, 0, 3, 1}"}},
        {0, 0, {{0, 0}}, {fr_test::UiLogHead(AV_UI_TARGETS) + " {0, 1, 0, 1, 0, 1}"}},
        {0, 0, {}, {}},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        SelectSetTargets(step.manual, step.autoTarget);
        EXPECT_EQ(Sent(), step.sent);
        EXPECT_EQ(Ui(), step.ui);
        EXPECT_EQ(AvGetTarget(), step.manual ? step.manual : step.autoTarget);
    }
}

TEST_F(AvSelectTest, AFreshAutomaticTargetIsRecentForHalfASecond) {
    Enemy(1, 100, 0);
    Enemy(2, 200, 0);
    EXPECT_FALSE(AvIsAutoTargetRecent());
    SelectSetTargets(0, 1);
    EXPECT_TRUE(AvIsAutoTargetRecent());
    // The choice in between finds no one in front of the player.
    SelectUpdate(0.375f);
    EXPECT_TRUE(AvIsAutoTargetRecent());
    SelectUpdate(0.125f);
    EXPECT_FALSE(AvIsAutoTargetRecent());
    // Losing it starts nothing; another one starts over.
    SelectSetTargets(0, 0);
    EXPECT_FALSE(AvIsAutoTargetRecent());
    SelectSetTargets(0, 2);
    EXPECT_TRUE(AvIsAutoTargetRecent());
}

TEST_F(AvSelectTest, RingsAndMarksFollowTheTargets) {
    TestView* one = Enemy(1, 100, 0);
    TestView* two = Enemy(2, 200, 0);
    SelectSetTargets(1, 2);
    EXPECT_TRUE(one->m_flags & AV_STATE_TARGET);
    EXPECT_FALSE(one->m_flags & AV_STATE_AUTO_MARK);
    EXPECT_TRUE(two->m_flags & AV_STATE_AUTO_MARK);
    ASSERT_TRUE(one->m_ring);
    EXPECT_EQ(FakeMapOverlayOf(one->m_ring)->at.x, 100);
    EXPECT_FALSE(two->m_ring);
    // Hovering the auto target gives it the weak ring; the target keeps its own.
    SelectSetHover(2);
    SelectSetHover(1);
    ASSERT_TRUE(one->m_ring);
    EXPECT_FALSE(two->m_ring);
    EXPECT_EQ(AvGetHover(), 1u);
    SelectSetTargets(0, 2);
    EXPECT_FALSE(one->m_flags & (AV_STATE_TARGET | AV_STATE_AUTO_MARK));
    EXPECT_TRUE(one->m_ring) << "still hovered";
    EXPECT_TRUE(two->m_ring);
    EXPECT_FALSE(two->m_flags & AV_STATE_AUTO_MARK);
    // A view that goes takes its part of the selection with it.
    ManagerDestroyView(two);
    EXPECT_EQ(AvGetTarget(), 0u);
    ManagerDestroyView(one);
    EXPECT_EQ(AvGetHover(), 0u);
    EXPECT_EQ(FakeMapGet().overlaysLive, 0u);
}

TEST_F(AvSelectTest, RingArts) {
    struct Case {
        u32 art, layers, flags;
        std::vector<u32> params;  // layer, parameter of each change
    };
    const Case cases[] = {
        {0, 1, MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_SPIN, {0, MAP_OVERLAY_PARAM_SPIN_SPEED}},
        {1, 2, MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_PULSE_SIZE, {0, MAP_OVERLAY_PARAM_SIZE_DEPTH}},
        {2, 1, MAP_OVERLAY_LAYER_CONSTANT_COLOR, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        HMapOverlay overlay = SelectCreateArt(30, c.art);
        const FakeMapOverlay* state = FakeMapOverlayOf(overlay);
        EXPECT_EQ(state->radius, 30);
        EXPECT_EQ(state->layerCount, c.layers);
        EXPECT_EQ(state->layerFlags, c.flags);
        std::vector<u32> params;
        for (const MapOverlayParam& p : state->params)
            params.insert(params.end(), {p.layerIndex, p.param});
        EXPECT_EQ(params, c.params);
        ASSERT_TRUE(state->texture);
        EXPECT_EQ(FakeGrTextureOf(state->texture)->flags, SELECT_TEXTURE_FLAGS);
        HandleClose(overlay);
    }
}

TEST_F(AvSelectTest, TargetsAreSavedWhileTheViewsAreDisabled) {
    Enemy(1, 100, 0);
    Enemy(2, 200, 0);
    // Restored on game maps only.
    for (const u32 mapKind : {MISSION_MAP_GAME, MISSION_MAP_OUTPOST}) {
        SCOPED_TRACE(mapKind);
        FakeMissionCliGet().mapKind = mapKind;
        AvMapInitialize();
        SelectSetTargets(1, 2);
        SelectSetHover(2);
        ManagerDisable();
        EXPECT_EQ(AvGetTarget(), 0u);
        EXPECT_EQ(AvGetHover(), 0u);
        ManagerEnable();
        const bool restored = mapKind == MISSION_MAP_GAME;
        EXPECT_EQ(AvGetManualTarget(), restored ? 1u : 0u);
        EXPECT_EQ(AvGetAutoTarget(), 0u);
        EXPECT_EQ(AvGetHover(), restored ? 2u : 0u);
        SelectSetTargets(0, 0);
        SelectSetHover(0);
    }
    AvMapShutdown();
}

TEST_F(AvSelectTest, TheTargetKeysCycleNearestNextAndPrevious) {
    // The own view at the origin facing +x; A nearest, C next, B last; D is
    // too far off and E of another kind.
    AddView(50, 0, 0, AV_TYPE_GADGET);
    ManagerSetViewAgent(50);
    Enemy(1, 100, 0);   // A
    Enemy(2, 300, 0);   // B
    Enemy(3, 200, 20);  // C
    Enemy(4, 4600, 0);  // D
    AddView(5, 50, 0, AV_TYPE_ITEM);
    struct Step {
        const char* key;
        u32 target;
    };
    const Step steps[] = {
        {"nearest", 1}, {"next", 3}, {"next", 2}, {"next", 1},  // all visited: from the first again
        {"prev", 2},    {"prev", 3}, {"prev", 1},               // and around backwards
        {"nearest", 1}, {"prev", 2}, {"prev", 3},               // from an empty history, the farthest first
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(n++) + " " + step.key);
        const std::string key = step.key;
        const u32 got = key == "nearest" ? AvTargetNearest(ENEMY) : key == "next" ? AvTargetNext(ENEMY) : AvTargetPrev(ENEMY);
        EXPECT_EQ(got, step.target);
        EXPECT_EQ(AvGetManualTarget(), step.target);
    }
    // The current view goes: the cycle moves on along its history.
    ManagerDestroyView(ManagerFindAgent(3));
    EXPECT_EQ(AvTargetNext(ENEMY), 1u);
    // Another filter starts over; without the own view nothing is chosen.
    EXPECT_EQ(AvTargetNext(AV_TYPE_ITEM), 5u);
    ManagerSetViewAgent(0);
    EXPECT_EQ(AvTargetNearest(ENEMY), 0u);
    AvClearTarget();
    EXPECT_EQ(AvGetTarget(), 0u);
}

TEST_F(AvSelectTest, PickingSkipsCylindersBetweenTheCameraAndTheOwnCharacter) {
    // The ray runs along +x from the origin, 40 units above the ground.
    FakeGrScene().unprojectRay = true;
    const float nearPoint[3] = {0, 0, -40}, farPoint[3] = {10, 0, -40};
    for (int i = 0; i < 3; ++i) {
        FakeGrScene().unprojectPlanes[0][i] = nearPoint[i];
        FakeGrScene().unprojectPlanes[1][i] = farPoint[i];
    }
    auto sized = [](TestView* view) {
        view->m_sizes[2] = 20;  // radius
        view->m_sizes[3] = 80;  // height
        return view;
    };
    sized(AddDrawnView(50, 1000, 0));
    TestView* blocker = sized(AddDrawnView(1, 700, 0, ENEMY));
    TestView* behind = sized(AddView(2, 1500, 0, ENEMY));
    for (u32 id : {50u, 1u, 2u})
        ManagerFindAgent(id)->m_position.z = 0;
    FakeMapVisSetAll(0, true);
    TGrowArray<HGrModel> models;
    ManagerCollectModels(0.02f, &models);
    for (HGrModel model : models)
        HandleClose(model);
    FakeGrModelOf(FakeModelGraphics(blocker->m_model))->pickDistance = 650;
    const float screen[2] = {0, 0};
    struct Case {
        const char* name;
        u32 viewAgent;
        bool behindVisible;
        u32 picked;
    };
    const Case cases[] = {
        // 90% of the own view's 1000 units: the blocker's cylinder at 680 is too near.
        {"own view", 50, true, 2},
        // Without one, 500 units: the blocker is the nearest hit.
        {"no own view", 0, true, 1},
        // Without a cylinder hit behind it, the blocker's model counts.
        {"own view, nothing behind", 50, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerSetViewAgent(c.viewAgent);
        behind->m_alpha = c.behindVisible ? 255 : 0;
        EXPECT_EQ(AvPickAgent(ENEMY, screen), c.picked);
    }
    // The ground in the way hides the one behind.
    ManagerSetViewAgent(50);
    behind->m_alpha = 255;
    FakeMapGet().terrainHitFraction = 0.2f;
    EXPECT_EQ(AvPickAgent(ENEMY, screen), 1u);
}

TEST_F(AvSelectTest, AnIdWithoutAViewSelectsNothing) {
    Enemy(1, 100, 0);
    AvSetTarget(1);
    AvSetTarget(7);
    AvSelectHover(7);
    EXPECT_EQ(AvGetManualTarget(), 1u);
    EXPECT_EQ(AvGetHover(), 0u);
}

// ---- With character views: the auto mark and a character's come-back.

using av_char_test::NPC_CLASS;

class AvSelectCharTest : public av_char_test::CharViews {
protected:
    void SetUp() override {
        CharViews::SetUp();
        FakeDownloadGet() = {};
        SelectInitialize();
    }
    void TearDown() override {
        SelectShutdown();
        CharViews::TearDown();
    }
};

TEST_F(AvSelectCharTest, TheAutoMarkShowsBesideAManualAllyOrWhileAiming) {
    FakeCharCliGet().relations = {{1, 1}, {2, 3}, {3, 3}};
    Make(1);
    Make(2);
    CAvChar* autoView = Make(3);
    struct Case {
        const char* name;
        u32 manual;
        EAvAutoTargetMode mode;
        u32 mark;
    };
    const Case cases[] = {
        {"ally", 1, AV_AUTO_TARGET_FACING, 3},
        {"enemy", 2, AV_AUTO_TARGET_FACING, 0},
        {"enemy while aiming", 2, AV_AUTO_TARGET_AIMED, 3},
        {"none", 0, AV_AUTO_TARGET_FACING, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectSetAutoMode(c.mode);
        FakeCharCliGet().targets.clear();
        SelectSetTargets(c.manual, 3);
        EXPECT_EQ((autoView->m_flags & AV_STATE_AUTO_MARK) != 0, c.mark != 0);
        const std::vector<std::pair<u32, u32>> sent = {{c.manual ? c.manual : 3, c.mark}};
        EXPECT_EQ(FakeCharCliGet().targets, sent);
        SelectSetTargets(0, 0);
    }
}

TEST_F(AvSelectCharTest, AManualTargetComesBackWithItsCharacterView) {
    constexpr u32 UNTARGETABLE_CLASS = 0x20000004;
    FakeCharCliGet().classes[UNTARGETABLE_CLASS] = {1000, 0, 0, 0, 0x10000, 0, 12, 0};
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    AvMapInitialize();
    struct Case {
        u32 classId;
        u32 back;
    };
    for (const Case& c : {Case{NPC_CLASS, 5}, Case{UNTARGETABLE_CLASS, 0}}) {
        SCOPED_TRACE(c.classId);
        Make(5);
        SelectSetTargets(5, 0);
        AvCharDestroy(5);
        EXPECT_EQ(AvGetManualTarget(), 0u);
        Make(5, 100, 100, c.classId);
        SelectOnCharCreated(5);
        EXPECT_EQ(AvGetManualTarget(), c.back);
        AvCharDestroy(5);
        FakeAgentGet().agents.clear();
    }
}

}  // namespace
