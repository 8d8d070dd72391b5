/*
 * Drives the agent view through its outer entries: camera, frame update and render, values
 * reported per agent, cinematics and the followed agent or marker. The state behind these entries
 * is global, so the camera test resets it first, while the tests on agents build on the CharViews
 * fixture. Values set for an agent land in a store that works without a view, and several tests
 * compare what is read back before and after a view or a frame.
 */
#include "AvCharFixture.h"
#include "AvShadow.h"
#include "AvState.h"
#include "AvTrigger.h"
#include "FrUiMsgLog.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

using namespace av_char_test;

TEST(AvApiTest, CameraKeepsPointsDistanceAndDirections)
{
    AvCameraReset();
    const float eye[3] = {100.0f, 200.0f, -300.0f};
    const float target[3] = {103.0f, 204.0f, -300.0f};
    AvSetCamera(eye, target);
    EXPECT_EQ(AvGetCameraEye()[0], 100.0f);
    EXPECT_EQ(AvGetCameraTarget()[1], 204.0f);
    const float p[3] = {100.0f, 200.0f, 0.0f};
    EXPECT_FLOAT_EQ(AvGetCameraDistance(p), 300.0f);
    // From eye to target is (3, 4, 0), of length 5, hence 0.6 and 0.8.
    EXPECT_FLOAT_EQ(AvGetCameraDirection2d()[0], 0.6f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection2d()[1], 0.8f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection()[2], 0.0f);

    // Looking straight down keeps the last flat direction; the eye on its
    // target keeps both.
    const float below[3] = {100.0f, 200.0f, 0.0f};
    AvSetCamera(eye, below);
    EXPECT_FLOAT_EQ(AvGetCameraDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(AvGetCameraDirection2d()[0], 0.6f);
    // A zero vector has no direction to normalize, so the last one stays; the points themselves
    // are still taken.
    AvSetCamera(eye, eye);
    EXPECT_FLOAT_EQ(AvGetCameraDirection()[2], 1.0f);
    EXPECT_EQ(AvGetCameraEye()[2], -300.0f);
}

// The tests' reset leaves nothing of what came before: the camera faces +x
// from the origin, shadows are off and the trigger clock reads 0.
TEST(AvApiTest, TestResetStartsEveryPartOver)
{
    const float eye[3] = {10.0f, 20.0f, 30.0f};
    const float target[3] = {10.0f, 25.0f, 30.0f};
    AvSetCamera(eye, target);
    AvShadowSetQuality(1);
    AvTriggerAdvance(2.5f);
    // Confirms that the state really left its defaults; otherwise the checks after the reset would
    // pass without it doing anything.
    ASSERT_EQ(AvShadowGetQuality(), 1u);
    ASSERT_EQ(AvTriggerGetTime(), 2.5);
    AvTestReset();
    EXPECT_EQ(AvGetCameraEye()[1], 0.0f);
    EXPECT_EQ(AvGetCameraDirection2d()[0], 1.0f);
    EXPECT_EQ(AvGetCameraDirection2d()[1], 0.0f);
    EXPECT_EQ(AvShadowGetQuality(), 0u);
    EXPECT_EQ(AvTriggerGetTime(), 0.0);
}

class AvApiViews : public CharViews {};

TEST_F(AvApiViews, AZeroFrameStepsNothing)
{
    // Agent 9 has no view here, so this steps the stored value: 0.5 plus 0.25 per second gives
    // 0.75 after the one-second frame.
    AvCharSetStatRate(9, AV_CHAR_STAT_HEALTH, 0.25f);
    AvCharSetStatValue(9, AV_CHAR_STAT_HEALTH, 0.5f);
    const double clock = AvTriggerGetTime();
    AvUpdate(0.0f);
    EXPECT_EQ(AvTriggerGetTime(), clock);
    AvCharStatInfo health;
    AvCharGetHealth(9, &health);
    EXPECT_EQ(health.fraction, 0.5f);

    AvUpdate(1.0f);
    EXPECT_GT(AvTriggerGetTime(), clock);
    AvCharGetHealth(9, &health);
    EXPECT_FLOAT_EQ(health.fraction, 0.75f);
}

TEST_F(AvApiViews, RenderDelimitsTheViewsModels)
{
    Make(5);
    Make(6, 300.0f);
    TGrowArray<HGrModel> models;
    // Occupies index 0, so the views' range must start at 1, and a render that cleared the array
    // would be noticed.
    models.Add(nullptr);  // the caller's own
    u32 first = 99, count = 99;
    AvUpdate(FRAME);
    AvRender(FRAME, &models, &first, &count);
    EXPECT_EQ(first, 1u);
    EXPECT_GE(count, 2u);
    EXPECT_LE(first + count, models.Count());
    // The caller closes the handles that the render added; the loop starts at 1 to pass over the
    // null entry.
    for (u32 i = 1; i < models.Count(); ++i)
        HandleClose(models[i]);
}

// What the server reports before the view exists is shown once it does.
TEST_F(AvApiViews, DataBeforeTheViewLandsInTheStoreAndShows)
{
    AvCharQueueStatChange(7, 0, AV_CHAR_STAT_HEALTH, -0.25f, 0, 0);
    AvCharQueueLevel(7, 20);
    AvCharSetProfessions(7, 3, 4);
    AvCharQueueStatus(7, 0x1000);
    AvCharQueueAttack(7, 8, 0);  // an action needs the view: dropped
    EXPECT_TRUE(AvCharExists(7));
    EXPECT_FALSE(AvCharExists(8));
    // With no allegiance reported, the agent's own id is returned.
    EXPECT_EQ(AvCharGetAllegiance(7), 7u);

    // Run before and after the view is made. Health goes from full to 0.75 once; a view that
    // applied the change again would show 0.5.
    const auto expectShown = [] {
        AvCharStatInfo health;
        AvCharGetHealth(7, &health);
        EXPECT_FLOAT_EQ(health.fraction, 0.75f);
        EXPECT_EQ(AvCharGetLevel(7), 20u);
        u32 primary = 0, secondary = 0;
        AvCharGetProfessions(7, &primary, &secondary);
        EXPECT_EQ(primary, 3u);
        EXPECT_EQ(secondary, 4u);
        EXPECT_EQ(AvCharGetFlags(7), 0x1000u);
    };
    expectShown();
    const CAvChar* view = Make(7);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->m_queue.m_actionQueue.Empty());
    expectShown();
}

TEST_F(AvApiViews, NestedCinematicsBalanceTheDisablesAndKeepTheShadowQuality)
{
    AvPrefsSet(AV_PREFS_SHADOW_QUALITY, 3);
    AvCinematicBegin();
    AvCinematicBegin();
    EXPECT_TRUE(AvIsCinematic());
    EXPECT_EQ(AvShadowGetQuality(), 1u);
    // The cinematic state ends with the first end, but the disables are counted: two begins need
    // two ends before the manager is enabled. The quality must return to 3 here; a second begin
    // that saved the lowered value would bring back 1.
    AvCinematicEnd();
    EXPECT_FALSE(AvIsCinematic());
    EXPECT_FALSE(ManagerIsEnabled());
    EXPECT_EQ(AvShadowGetQuality(), 3u);
    AvCinematicEnd();
    EXPECT_TRUE(ManagerIsEnabled());
}

TEST_F(AvApiViews, CinematicEndStopsScriptedLoopsAndTakesTheWeaponsOut)
{
    CAvChar* view = Make(5);
    FakeCharCliGet().equipItems[{5, 0}] = 401;
    AvCinematicBegin();
    ASSERT_TRUE(AvAnimate(5, 0x1234, 1, 0));
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_CINEMATIC_LOOP);
    AvCinematicEnd();
    EXPECT_NE(view->m_animation, AV_CHAR_ANIM_CINEMATIC_LOOP);
    // The end queues an equip action last, carrying item 401 that the fake client holds for agent
    // 5.
    const IAgentView::ActionChar* equip = view->m_queue.m_actionQueue.Tail();
    ASSERT_TRUE(equip);
    EXPECT_EQ(equip->code, ACTION_CHAR_EQUIP);
    EXPECT_EQ(equip->param[1].u, 401u);
}

TEST_F(AvApiViews, FollowingAnAgentOrAMarkerTellsTheUi)
{
    // The agent message carries the id in the pointer value itself, so it must be printed as a
    // number and not read through; the marker message points to five words.
    std::string (*format)(u32, const void*) = [](u32 msgId, const void* msg) {
        return msgId == UI_MSG_VIEW_AGENT ? fr_test::UiLogHead(msgId) + " " + std::to_string((u32)(uintptr_t)msg)
                                          : fr_test::UiLogWords(msgId, msg, 5);
    };
    static constexpr u32 IDS[] = {UI_MSG_VIEW_AGENT, UI_MSG_VIEW_MARKER};
    fr_test::UiLogStart(IDS, 2, format);
    Make(5);
    AvSetViewAgent(5);
    EXPECT_EQ(AvGetViewAgent(), 5u);
    FakeCharCliGet().markers[4] = {1.0f, 2.0f, 3, 66};
    AvSetViewMarker(4);
    AvSetViewMarker(12);  // unknown: nothing to tell
    // An unknown marker is still remembered and still replaces the agent, although no message is
    // sent for it.
    EXPECT_EQ(AvGetViewMarker(), 12u);
    EXPECT_EQ(AvGetViewAgent(), 0u);
    // The words are logged raw: 1065353216 and 1073741824 are the bit patterns of the floats 1.0
    // and 2.0. Comparing the full list also shows that dropping agent 5 sent no message of its
    // own.
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{fr_test::UiLogHead(UI_MSG_VIEW_AGENT) + " 5",
                                                              fr_test::UiLogHead(UI_MSG_VIEW_MARKER) +
                                                                  " {4, 1065353216, 1073741824, 3, 66}"}));
    fr_test::UiLogStop();
}

}  // namespace
