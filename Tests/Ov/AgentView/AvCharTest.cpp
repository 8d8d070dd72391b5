/*
 * Checks how character views are created, updated, drawn, filtered and destroyed, against fake
 * agent, model, map and device state instead of a real scene. A test first writes what the fakes
 * and the character data should report, then makes views, since creation already reads level,
 * status, class and relation. Frames or direct calls to a view move it on, and the results are
 * read from the view's own fields, from the fakes' counters and from a log of interface messages.
 * That state is shared by the whole process, so the fixture's start and end frame each test.
 */
#include <algorithm>
#include <cmath>

#include "AvCharFixture.h"
#include "AvGhost.h"
#include "AvShadow.h"
#include "Fakes/FakeGrDevice.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "FrUiMsgLog.h"

namespace {

using namespace av_char_test;

// The message argument is not a pointer to anything: the agent id itself travels in the pointer's
// value. It is cast back to a number and must not be dereferenced.
std::string FormatAgentMsg(u32 msgId, const void* msg)
{
    return fr_test::UiLogHead(msgId) + " " + std::to_string((u32)(uintptr_t)msg);
}

class CharView : public CharViews {
protected:
    // The base fixture comes up first, then the log starts taking the two character messages; the
    // teardown runs in the reverse order.
    void SetUp() override
    {
        CharViews::SetUp();
        static constexpr u32 IDS[] = {AV_UI_MSG_CHAR_CREATED, AV_UI_MSG_CHAR_DESTROYED};
        fr_test::UiLogStart(IDS, 2, FormatAgentMsg);
    }
    void TearDown() override
    {
        fr_test::UiLogStop();
        CharViews::TearDown();
    }
    // Advances the view's model by elapsed at its animation's rate.
    static float Collect(CAvChar* view, float elapsed)
    {
        TGrowArray<HGrModel> models;
        const float before = FakeModelGetState(view->m_model).seconds;
        view->CollectModels(0, elapsed, &models);
        return FakeModelGetState(view->m_model).seconds - before;
    }
};

TEST_F(CharView, TheWorldViewHoldsOnlyQueues)
{
    CAvChar* world = AvCharGetWorldView();
    ASSERT_TRUE(world);
    EXPECT_EQ(world->m_agent, 0u);
    EXPECT_FALSE(world->m_model);
    EXPECT_FALSE(world->m_data);
    EXPECT_FALSE(world->m_composite);
    EXPECT_EQ(world->m_allegiance, 1u);
    EXPECT_EQ(world->m_animation, CHAR_ANIMATION_NONE);
    // The world view carries agent 0 but is not found under that id. Flushing its queues keeps the
    // same object, so a pointer to it stays good.
    EXPECT_FALSE(ManagerFindChar(0));
    AvCharFlushWorldView();
    EXPECT_EQ(AvCharGetWorldView(), world);
}

TEST_F(CharView, CreationTakesTheClassBodyLevelAndAppearanceAndTheShownStatus)
{
    // Set before the view is made: the relation becomes its allegiance.
    FakeCharCliGet().classes[NPC_CLASS][CHAR_CLASS_WORD_APPEARANCE] =
        CharDataAppearancePack(CHAR_APPEARANCE_SEX, 1);
    FakeCharCliGet().relations[5] = 3;
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_CREATED) + " 5"}));
    EXPECT_TRUE(view->m_model);
    EXPECT_TRUE(view->m_composite);
    EXPECT_TRUE(view->m_animSet);
    EXPECT_EQ(view->m_data, AvCharDataGet(5));
    // Creation writes the class's level into the shared character data too, not just into the
    // view's visible copy.
    EXPECT_EQ(view->m_data->level, DEFAULT_LEVEL);  // none reported: the class's
    EXPECT_EQ(view->m_dataVisible.level, DEFAULT_LEVEL);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_APPEARANCE_6);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER);
    EXPECT_EQ(view->m_allegiance, 3u);
    EXPECT_EQ(view->m_animation, 2u);
    EXPECT_EQ(view->m_weaponKind, 46u);
    EXPECT_TRUE(AvCharFindTrigger(view, AV_CHAR_TRIGGER_IDLE_VARIANT));

    // A reported level stays; the own player's view knows it; a dead
    // character lies on the ground.
    AvCharDataSetLevel(6, 20);
    AvCharDataSetStatus(6, CHAR_STATUS_DEAD, 0);
    // The own player is recognised by the player id, here the last argument 9, and not by the
    // agent id 6.
    FakeMissionCliGet().playerId = 9;
    CAvChar* own = Make(6, 300, 100, PLAYER_CLASS, 9);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->m_dataVisible.level, 20u);
    EXPECT_TRUE(own->m_charFlags & AV_CHAR_FLAG_OWN_PLAYER);
    EXPECT_FALSE(own->m_charFlags & AV_CHAR_FLAG_APPEARANCE_6);
    EXPECT_TRUE(own->m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD);
    EXPECT_TRUE(own->m_flags & AV_STATE_TILT);
    EXPECT_EQ(own->m_animation, AV_CHAR_ANIM_DEAD);
}

TEST_F(CharView, AgentsOutsideTheCharacterIdsOrUnknownClassesGetNoBrokenView)
{
    // The refused id leaves one log line and no entry in the manager's table.
    EXPECT_FALSE(Make(70000));
    EXPECT_EQ(CountLines("AvCharCreate: agent 70000"), 1);
    EXPECT_EQ(ManagerGetTableCount(), 0u);

    // A class the character client never described: a view without a body.
    CAvChar* view = Make(7, 100, 100, 0x2000FFFF);
    ASSERT_TRUE(view);
    Frame();
    EXPECT_EQ(view->m_animation, 2u);
}

TEST_F(CharView, DestroyingResetsTheDataOfAllButPartyMembers)
{
    AvCharDataSetLevel(5, 20);
    AvCharDataSetLevel(6, 30);
    Make(5);
    // The flag has to be set before the destruction, which looks at it to decide whether the
    // character data survives.
    Make(6, 300, 100)->m_charFlags |= AV_CHAR_FLAG_PARTY_MEMBER;
    AvCharCarryItem(40, 5);
    AvCharCarryItem(41, 6);
    AvCharCarryItem(42, 5);
    // Drops the two creation messages, so that the next take holds destructions alone.
    fr_test::UiLogTake();

    AvCharDestroy(5);
    AvCharDestroy(6);
    // The message goes out even though there is no view to destroy.
    AvCharDestroy(8);  // never had a view
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{fr_test::UiLogHead(AV_UI_MSG_CHAR_DESTROYED) + " 5",
                                                              fr_test::UiLogHead(AV_UI_MSG_CHAR_DESTROYED) + " 6",
                                                              fr_test::UiLogHead(AV_UI_MSG_CHAR_DESTROYED) + " 8"}));
    EXPECT_FALSE(ManagerFindChar(5));
    EXPECT_EQ(AvCharDataGetLevel(5), 255u);
    EXPECT_EQ(AvCharDataGetLevel(6), 30u);
    // Carried items go with the agent in either case: agent 6 keeps its level of 30 but not item
    // 41.
    EXPECT_EQ(AvCharCarriedItemCount(), 0u);
    EXPECT_EQ(ManagerGetTableCount(), 0u);
    EXPECT_EQ(FakeCompositeLiveMonsters(), 0u);
}

TEST_F(CharView, WaterSplashesOnlyTheFollowedAgentAndLeavingAlwaysEndsItsEffect)
{
    FakeMapGet().waterKind = 1;
    CAvChar* followed = Make(5);
    CAvChar* other = Make(6, 300, 100);
    ASSERT_TRUE(followed && other);
    ManagerSetViewAgent(5);
    ASSERT_TRUE(followed->m_charFlags & AV_CHAR_FLAG_FOLLOWED);

    // The ground sinks 10 units below the surface (z grows downward), then 30.
    FakeMapGet().altitude = 11;
    // Every agent moves by one unit along with the new altitude, so the next frame sees a changed
    // position as well as changed ground.
    for (FakeAgentRec& rec : FakeAgentGet().agents)
        rec.point.x += 1;
    Frame();
    EXPECT_TRUE(followed->m_charFlags & AV_CHAR_FLAG_IN_WATER);
    EXPECT_TRUE(other->m_charFlags & AV_CHAR_FLAG_IN_WATER);
    EXPECT_FALSE(followed->m_charFlags & AV_CHAR_FLAG_DEEP_WATER);
    // Both characters stand in the water, so a total of two means that the other one added
    // nothing.
    EXPECT_EQ(AvGhostLiveCount(), 2u);  // splash and wake
    EXPECT_TRUE(AvGhostFindWaterEffect(5));
    EXPECT_FALSE(AvGhostFindWaterEffect(6));

    FakeMapGet().altitude = 31;
    for (FakeAgentRec& rec : FakeAgentGet().agents)
        rec.point.x += 1;
    Frame();
    EXPECT_TRUE(followed->m_charFlags & AV_CHAR_FLAG_DEEP_WATER);

    FakeMapGet().altitude = 0;
    for (FakeAgentRec& rec : FakeAgentGet().agents)
        rec.point.x += 1;
    Frame();
    Frame();
    EXPECT_FALSE(followed->m_charFlags & (AV_CHAR_FLAG_IN_WATER | AV_CHAR_FLAG_DEEP_WATER));
    EXPECT_FALSE(AvGhostFindWaterEffect(5));
}

TEST_F(CharView, AnAnimationStepOutsideTheRangeIsCutWithALogLine)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    // The step is scale times elapsed, held between 0 and 9999. The fourth row multiplies to
    // 10,000, just past the limit, though neither factor is out of range alone; a NaN ends as 0,
    // not as the upper limit.
    const struct {
        float scale, elapsed, step;
        bool logged;
    } rows[] = {
        {2.0f, 0.5f, 1.0f, false},
        {0.0f, 0.25f, 0.25f, false},  // a scale of 0 counts as 1
        {1.0f, 20000.0f, 9999.0f, true},  // a machine back from sleep
        {2.0f, 5000.0f, 9999.0f, true},
        {1.0f, -1.0f, 0.0f, true},
        {1.0f, std::nanf(""), 0.0f, true},
    };
    for (const auto& row : rows) {
        LogLines().clear();
        view->m_animScale = row.scale;
        // Floats near 10,000 lie about 0.001 apart, so the clock's difference can't be compared
        // more finely.
        EXPECT_NEAR(Collect(view, row.elapsed), row.step, 1e-3f) << row.elapsed;
        EXPECT_EQ(CountLines("scale="), row.logged ? 1 : 0) << row.elapsed;
    }
}

// The body casts a shadow while it is drawn within the shadows' range,
// unless its file or its seated pose says otherwise.
TEST_F(CharView, TheShadowFollowsTheDrawnBodyWithinItsRange)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    Collect(view, FRAME);
    EXPECT_TRUE(view->m_shadow);
    EXPECT_EQ(FakeMapGet().overlaysLive, 1u);
    TGrowArray<HGrModel> models;
    // With 1 as the first argument the same call takes away the shadow and its map overlay.
    view->CollectModels(1, FRAME, &models);
    EXPECT_FALSE(view->m_shadow);
    EXPECT_EQ(FakeMapGet().overlaysLive, 0u);

    const float eye[3] = {1700, 100, 0}, far[3] = {1500, 100, 0}, ahead[3] = {5000, 100, 0};
    AvSetCamera(eye, ahead);
    Collect(view, FRAME);
    EXPECT_FALSE(view->m_shadow);  // 1,600 units: past the range at quality 0
    // 1,400 units from the body, against 1,600 before: the range ends between the two, and the
    // shadow comes back by itself.
    AvSetCamera(far, ahead);
    Collect(view, FRAME);
    EXPECT_TRUE(view->m_shadow);
    view->m_dataVisible.status |= CHAR_STATUS_SEATED;
    Collect(view, FRAME);
    EXPECT_FALSE(view->m_shadow);
    // Standing again, so that the file's flag alone accounts for the missing shadow below.
    view->m_dataVisible.status &= ~CHAR_STATUS_SEATED;
    FakeModelGet().files[u""].fileFlags = 0x20;
    Collect(view, FRAME);
    EXPECT_FALSE(view->m_shadow);
}

// The followed body's silhouette is drawn into its texture, which advances
// the model: the view's own step is then 0.
TEST_F(CharView, ARenderedShadowAdvancesTheModelOnce)
{
    FakeGrDeviceReset();
    FakeGrDevice().metrics[0][GR_METRIC_CAPS] = 0x100000;
    FakeModelGet().files[u""].boundPoints = {{30, 90, 0}, {40, 90, 0}};
    AvShadowSetQuality(2);
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    view->m_charFlags |= AV_CHAR_FLAG_FOLLOWED;
    view->m_animScale = 2.0f;
    // Only the updates of the one collection below may be in the call list.
    FakeCalls().clear();
    // Half a second at scale 2 is a step of 1.0. The shadow's update takes all of it and the
    // view's own adds 0; if both advanced the model, the result would be 2.0.
    EXPECT_NEAR(Collect(view, 0.5f), 1.0f, 1e-4f);
    const std::string tag = "ModelUpdate #" + std::to_string(FakeModelGetState(view->m_model).serial);
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), tag + " 1.000 6"), FakeCalls().end());
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), tag + " 0.000 0"), FakeCalls().end());
    AvShadowSetQuality(0);
    FakeGrDeviceReset();
}

TEST_F(CharView, MovementPlaysItsAnimationAndStoppingReturnsToIdle)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    FakeAgentRec* rec = FakeAgentFind(5);
    rec->velocity = {100, 0};
    for (int i = 0; i < 3; ++i) {
        // The position moves by exactly what the velocity of 100 gives in one frame, so the two
        // agree.
        rec->point.x += 100 * FRAME;
        Frame();
    }
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_WALK);
    EXPECT_TRUE(view->m_animFlags & AV_ANIM_FLAG_MOVEMENT);

    rec->velocity = {0, 0};
    Frame();
    Frame();
    EXPECT_EQ(view->m_animation, 2u);
    EXPECT_FALSE(view->m_animFlags & AV_ANIM_FLAG_MOVEMENT);
}

TEST_F(CharView, FadeMovesAtItsRateAndStopsAtTheTarget)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    view->m_fadeTarget = 0.0f;
    // The rate carries the direction. From 1.0, half a second at -1 leaves 0.5, and 0.5 times 255
    // is cut to 127; the next 0.75 would reach -0.25 and stops at 0.
    view->m_fadeRate = -1.0f;
    view->Update(0.5f);
    EXPECT_FLOAT_EQ(view->m_fadeAlpha, 0.5f);
    EXPECT_EQ(view->m_opacity, 127u);
    EXPECT_TRUE(view->m_flags & AV_STATE_KEEP_OPACITY);
    view->Update(0.75f);
    EXPECT_EQ(view->m_fadeAlpha, 0.0f);
    EXPECT_EQ(view->m_opacity, 0u);

    view->m_fadeTarget = 1.0f;
    view->m_fadeRate = 4.0f;
    // 0 plus 4 would overshoot to 4.0 and is held at the target 1.0; at full opacity the flag is
    // cleared again.
    view->Update(1.0f);
    EXPECT_EQ(view->m_fadeAlpha, 1.0f);
    EXPECT_EQ(view->m_opacity, 255u);
    EXPECT_FALSE(view->m_flags & AV_STATE_KEEP_OPACITY);
}

TEST_F(CharView, FiltersGoByAllegiance)
{
    FakeCharCliGet().relations[5] = 3;
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    float score = 1.0f;
    EXPECT_EQ(view->MatchFilter(AV_TYPE_CHAR, &score), 1u);
    // A match also overwrites the score passed in, here from 1 to 0.
    EXPECT_EQ(score, 0.0f);
    EXPECT_EQ(view->MatchFilter(0x1, &score), 0u);

    // A tool's own agents come with their allegiance; one out of range is
    // taken as neutral.
    FakeAgentGet().agents.push_back({.id = 7, .point = {300, 100, 0, 0}});
    FakeAgentGet().agents.push_back({.id = 8, .point = {500, 100, 0, 0}});
    AvCharCreateAs(7, NPC_CLASS, 0, 5);
    AvCharCreateAs(8, NPC_CLASS, 0, 9);
    ASSERT_TRUE(ManagerFindChar(7) && ManagerFindChar(8));
    // Allegiance 5 answers to 0x40 alone of these two masks, while 9 is out of range and falls to
    // 0x80.
    EXPECT_EQ(ManagerFindChar(7)->MatchFilter(0x40, &score), 1u);
    EXPECT_EQ(ManagerFindChar(7)->MatchFilter(0x80, &score), 0u);
    EXPECT_EQ(ManagerFindChar(8)->MatchFilter(0x80, &score), 1u);
}

TEST_F(CharView, ShutdownLeavesNothingAndAStartAfterItIsFresh)
{
    Make(5);
    Make(6, 300, 100);
    AvCharCarryItem(40, 5);
    AvCharUpdatePointerPhase(1.0f);
    // The phase runs at 8 radians a second and wraps at a full turn: 8 less 6.2832 leaves about
    // 1.717.
    EXPECT_NEAR(AvCharGetPointerPhase(), 8.0f - 6.2831853f, 1e-4f);
    Run(0.5f);

    // Shut down with views, a carried item and a moved phase still in place, so the release has to
    // come from the shutdown itself.
    AvShutdown();
    EXPECT_EQ(FakeModelLiveCount(), 0u);
    EXPECT_EQ(FakeCompositeLiveMonsters(), 0u);
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    EXPECT_FALSE(AvCharGetWorldView());

    AvInitialize();
    EXPECT_TRUE(AvCharGetWorldView());
    EXPECT_EQ(AvCharCarriedItemCount(), 0u);
    EXPECT_EQ(AvCharGetPointerPhase(), 0.0f);
    // Creating the view had written the class's level here; 255, the value for no level, shows
    // that the data was reset too.
    EXPECT_EQ(AvCharDataGetLevel(5), 255u);
    EXPECT_FALSE(ManagerFindChar(5));
}

}  // namespace
