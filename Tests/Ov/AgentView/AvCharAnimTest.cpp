/*
 * Checks how a character view picks, times and ends its animations. The tests make a view through
 * the fixture, give the fake model sequences and markers, call the AvChar functions or write the
 * view's fields, and then read the animation, the flags and the trigger list. The fakes are shared
 * by the whole program, so their sequences must be set before the animation under test starts, and
 * their call log is cleared just before the step that is counted. Time passes only through the
 * fixture's frames, except where Collect starts a sequence without one.
 */
#include <cmath>
#include <set>

#include "AvCharFixture.h"
#include "AvMapCache.h"
#include "AvSeq.h"

namespace {

using namespace av_char_test;

// Walks the whole list, because finding one trigger of a kind would not show that a second, stale
// one is still queued.
u32 CountTriggers(const CAvChar* view, u32 kind)
{
    u32 count = 0;
    for (IAgentView::CTrigger* t = view->m_triggerList.Head(); t; t = view->m_triggerList.Next(t))
        count += t->GetType() == kind;
    return count;
}

// The view's sequence start at its model collection, without a frame: the
// frame's own step would put a still character back to its idle.
void Collect(CAvChar* view)
{
    TGrowArray<HGrModel> models;
    view->CollectModels(0, 0.0f, &models);
}

// Counts the recorded fake calls that begin with the prefix: rfind from position 0 can match only
// at the very start. The result covers everything since the log was last cleared.
u32 CountCalls(const std::string& prefix)
{
    u32 count = 0;
    for (const std::string& call : FakeCalls())
        count += call.rfind(prefix, 0) == 0;
    return count;
}

// The clear mask joins the bits of the row being left with the pair bit 0x20. For 17 -> 24 that is
// 0x8 | 0x20 = 0x28, while 24 sets 0x8 again. A bit can stand in both masks, as 0x20 does for 2 ->
// 35, and it survives only if the clear is applied before the set.
TEST(AvCharAnimFlagsTest, NextRowSetsItsBitsAndClearsTheCurrentRowsAndThePairBit)
{
    struct Row {
        u32 current, next, set, clear;
    };
    const Row rows[] = {
        {CHAR_ANIMATION_NONE, 17, 0x8, 0x20},  // no current row to clear
        {17, 24, 0x8, 0x28},
        {17, 3, 0x0, 0x8},      // stance idles keep the pair bit
        {36, 7, 0x0, 0x1},
        {2, 35, 0x20, 0x20},    // the first of a pair sets it anew
        {55, 2, 0x0, 0x430},
        {12, 62, 0x400, 0x22},
        {CHAR_ANIMATION_NONE, 13, 0x2, 0x20},
        {46, 41, 0x20, 0x21},
    };
    for (const Row& row : rows) {
        u32 set = 0, clear = 0;
        AvCharAnimFlags(row.current, row.next, &set, &clear);
        EXPECT_EQ(set, row.set) << row.current << " -> " << row.next;
        EXPECT_EQ(clear, row.clear) << row.current << " -> " << row.next;
    }
}

class CharAnim : public CharViews {};

// Each row writes the view's fields directly and asks for the animation without playing it, so no
// row depends on the one before. The pairs 314/315 and 149/150 sit on both sides of a speed limit
// and pin it as inclusive.
TEST_F(CharAnim, MovementAnimationByVelocityFacingAndState)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    struct Row {
        float vx, vy;
        u32 stateFlags;  // base view turning bits
        u32 player;
        bool stance;
        u32 status;
        u32 animation;
    };
    // Both parts of a diagonal are scaled by this, so (200 * d, 200 * d) still has a speed of 200
    // and stays above the 150 limit.
    const float d = std::sqrt(0.5f);
    const Row rows[] = {
        {0, 0, AV_STATE_TURNED_CW, 0, false, 0, 31},   // still, turning right
        {0, 0, AV_STATE_TURNED_CCW, 0, false, 0, 32},
        {0, 0, 0, 0, false, 0, CHAR_ANIMATION_NONE},
        {-50, 0, 0, 0, false, 0, 18},                  // backward at any speed
        {-400, 0, 0, 7, true, 0, 18},
        {315, 0, 0, 7, false, 0, 30},                  // a player at a run
        {314, 0, 0, 7, false, 0, 24},
        {315, 0, 0, 0, false, 0, 24},                  // an NPC at the same speed
        {150, 0, 0, 0, true, 0, 21},                   // full pace in stance
        {150, 0, 0, 0, false, 0, 24},
        {149, 0, 0, 0, true, 0, 17},                   // slower
        {200 * d, 200 * d, 0, 0, true, 0, 22},         // ahead and to the side
        {200 * d, 200 * d, 0, 0, false, 0, 27},
        {0, -200, 0, 0, false, 0, 26},                 // strafing
        {-200 * d, 200 * d, 0, 0, false, 0, 19},
        {400, 0, 0, 7, false, CHAR_STATUS_MOVE_WOUNDED, 29},
    };
    for (const Row& row : rows) {
        view->m_velocity = {row.vx, row.vy, 0};
        // Facing along +x makes vx the part ahead and vy the part to the side, which is how the
        // rows are meant to be read.
        view->m_facing = {1, 0};
        view->m_flags = row.stateFlags;
        view->m_playerId = row.player;
        view->m_charFlags = row.stance ? (u32)AV_CHAR_FLAG_COMBAT_STANCE : 0u;
        view->m_dataVisible.status = row.status;
        EXPECT_EQ(AvCharMovementAnimation(view), row.animation) << row.vx << "," << row.vy;
    }
    view->m_charFlags = 0;
}

// Two sequences: 0 lasts 60 s, 1 lasts 2 s.
constexpr u32 LONG_SEQUENCE = 0x10;
// The fake model numbers its sequences in id order. This id must stay above LONG_SEQUENCE for the
// two to have the indices 1 and 0 that the tests pass along with them.
constexpr u32 SHORT_SEQUENCE = 0x20;

// The scale is the sequence's length over the wanted duration: 2 s in 1 s gives 2.0, 2 s in 4 s
// gives 0.5. Where the ratio is too high (60 / 1) or the duration is zero, negative or not a
// number, the scale falls back to 1.0 with a log line. An endless duration also gives 1.0, but
// silently.
TEST_F(CharAnim, ScaleMakesTheSequenceLastTheDurationUpToTheLimit)
{
    FakeModelGet().sequences = {{LONG_SEQUENCE, {60.0f}}, {SHORT_SEQUENCE, {2.0f}}};
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    const struct {
        u32 sequence;
        i32 index;
        float duration, scale;
        bool logged;
    } rows[] = {
        {LONG_SEQUENCE, 0, 1.0f, 1.0f, true},  // 60 times faster is too fast
        {SHORT_SEQUENCE, 1, 1.0f, 2.0f, false},
        {SHORT_SEQUENCE, 1, 4.0f, 0.5f, false},
        {SHORT_SEQUENCE, 1, AV_CHAR_DURATION_ENDLESS, 1.0f, false},
        {SHORT_SEQUENCE, 1, 0.0f, 1.0f, true},
        {SHORT_SEQUENCE, 1, -1.0f, 1.0f, true},
        {SHORT_SEQUENCE, 1, std::nanf(""), 1.0f, true},
    };
    for (const auto& row : rows) {
        // Cleared for each row so that the count below is that row's own and not a sum.
        LogLines().clear();
        AvCharPlayAnimation(view, {4, row.sequence, row.index, row.duration});
        EXPECT_FLOAT_EQ(view->m_animScale, row.scale) << row.duration;
        EXPECT_EQ(CountLines("Animation scale limit exceeded"), row.logged ? 1 : 0) << row.duration;
    }

    // Two seconds in one: the model runs twice as fast and the end comes
    // after one second (animation 4 ends in 0).
    AvCharPlayAnimation(view, {4, SHORT_SEQUENCE, 1, 1.0f});
    // The first frame starts the sequence on the model. Only the step between two later readings
    // shows the pace.
    Frame();
    const float before = FakeModelGetState(view->m_model).seconds;
    Frame();
    EXPECT_NEAR(FakeModelGetState(view->m_model).seconds - before, 2 * FRAME, 1e-5f);
    // With the two frames above, about 0.93 s have passed here, just short of the end at 1 s. The
    // next 0.15 s carry the view past it.
    Run(0.9f);
    EXPECT_EQ(view->m_animation, 4u);
    Run(0.15f);
    EXPECT_EQ(view->m_animation, 0u);
}

TEST_F(CharAnim, AnimationOnTheSameLoopingSequenceIsRetimedNotRestarted)
{
    // Equal lengths leave the sequence's id and index as the only difference between the two plays
    // below.
    FakeModelGet().sequences = {{LONG_SEQUENCE, {1.0f}}, {SHORT_SEQUENCE, {1.0f}}};
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharPlayAnimation(view, {17, SHORT_SEQUENCE, 1, AV_CHAR_DURATION_ENDLESS});
    FakeCalls().clear();
    Collect(view);
    EXPECT_EQ(CountCalls("ModelPlaySequenceIndex"), 1u);
    EXPECT_TRUE(view->m_animFlags & AV_ANIM_FLAG_CONTINUE);

    // A run on the same walk loop: new end trigger, the model keeps playing.
    AvCharPlayAnimation(view, {24, SHORT_SEQUENCE, 1, AV_CHAR_DURATION_ENDLESS});
    FakeCalls().clear();
    Collect(view);
    EXPECT_EQ(CountCalls("ModelPlaySequenceIndex"), 0u);
    // A retime has to replace the old end trigger. If 17's were left, the view would get two ends.
    // The trigger's data names the animation it ends, so it must now read 24.
    ASSERT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_ANIM_END), 1u);
    EXPECT_EQ(AvCharFindTrigger(view, AV_CHAR_TRIGGER_ANIM_END)->m_data, 24u);

    // Another sequence starts anew.
    AvCharPlayAnimation(view, {24, LONG_SEQUENCE, 0, AV_CHAR_DURATION_ENDLESS});
    FakeCalls().clear();
    Collect(view);
    EXPECT_EQ(CountCalls("ModelPlaySequenceIndex"), 1u);
    EXPECT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_ANIM_END), 1u);
}

TEST_F(CharAnim, WhatFollowsTheEndOfEachKindOfAnimation)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharCancelTrigger(view, AV_CHAR_TRIGGER_IDLE_VARIANT);  // no variant meanwhile
    const struct {
        u32 animation;
        u32 next;
    } rows[] = {
        {4, 0}, {5, 1}, {6, 2}, {7, 3},  // variants end in their idles
        {0, 0},                          // idles replay
        {8, 2}, {14, 2}, {33, 2},        // the base animation: standing, idle
        {12, 2}, {58, 2}, {59, 2},       // idle
        {53, 53}, {61, 61},              // held
        {13, 13},                        // the same sequence again
    };
    for (const auto& row : rows) {
        // No sequence is given, so what follows depends on the animation number alone and not on a
        // model's data.
        AvCharPlayAnimation(view, {row.animation, AV_SEQ_NONE, -1, AV_CHAR_DURATION_ENDLESS});
        Frame();
        Run(1.05f);  // a missing sequence counts one second
        EXPECT_EQ(view->m_animation, row.next) << row.animation;
    }

    // Swings end in combat stance.
    AvCharPlayAnimation(view, {41, AV_SEQ_NONE, -1, AV_CHAR_DURATION_ENDLESS});
    Frame();
    Run(1.05f);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
    // 7 is the variant that ends in 3, as the table above shows, so either one means the stance
    // idle was reached.
    EXPECT_TRUE(view->m_animation == 3u || view->m_animation == 7u) << view->m_animation;
}

// The second entry comes at 3 s and the check at 6 s still finds the stance, which a timer left
// from the first entry would have ended. It is over 4.1 s after the second entry, so the stance
// lasts between 3 and 4.1 s.
TEST_F(CharAnim, EnteringCombatStanceTwiceKeepsOneTimerRestartedByTheSecond)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->m_animation, 2u);
    AvCharEnterCombatStance(view);
    EXPECT_EQ(view->m_animation, 3u);
    Run(3.0f);
    AvCharEnterCombatStance(view);
    EXPECT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_STANCE_END), 1u);
    Run(3.0f);
    EXPECT_TRUE(view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
    Run(1.1f);
    EXPECT_FALSE(view->m_charFlags & AV_CHAR_FLAG_COMBAT_STANCE);
    EXPECT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_STANCE_END), 0u);
    // 6 is the variant of idle 2 and may already be playing.
    EXPECT_TRUE(view->m_animation == 2u || view->m_animation == 6u) << view->m_animation;
}

TEST_F(CharAnim, CancellingSparesTriggersThatCarryActionsAndKeepsTheirBit)
{
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    // Clears the end trigger of the animation the view was made with, so that the checks below
    // start from a known state.
    AvCharCancelTriggers(view, AV_CHAR_TRIGGER_ANIM_END);
    ASSERT_FALSE(view->m_animFlags & AV_ANIM_FLAG_END_PENDING);

    // Both are due in 5 s and no frame runs in this test, so only a cancel can remove them.
    IAgentView::CTrigger* first = AvCharAddTrigger(view, 5.0f, AV_CHAR_TRIGGER_SWING, 0, nullptr);
    IAgentView::CTrigger* second = AvCharAddTrigger(view, 5.0f, AV_CHAR_TRIGGER_SWING, 0, nullptr);
    EXPECT_TRUE(view->m_animFlags & AV_ANIM_FLAG_SWING_PENDING);
    // The single cancel takes the first trigger of the kind and leaves the other. The pending bit
    // stands for the kind and not for one trigger, so it must stay set while any is left.
    AvCharCancelTrigger(view, AV_CHAR_TRIGGER_SWING);
    EXPECT_EQ(AvCharFindTrigger(view, AV_CHAR_TRIGGER_SWING), second);
    EXPECT_TRUE(view->m_animFlags & AV_ANIM_FLAG_SWING_PENDING);
    (void)first;

    IAgentView::ActionChar* action = AvActionCharAlloc();
    // The linked action makes this trigger one that cancelling must spare, since the action would
    // be lost with it. The bare one added next goes, even though both are of the same kind.
    second->m_actions.Link(action);
    AvCharAddTrigger(view, 5.0f, AV_CHAR_TRIGGER_SWING, 0, nullptr);
    AvCharCancelTriggers(view, AV_CHAR_TRIGGER_SWING);
    EXPECT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_SWING), 1u);
    EXPECT_TRUE(view->m_animFlags & AV_ANIM_FLAG_SWING_PENDING);

    // Freeing the action leaves the trigger with nothing to carry, so the same cancel now removes
    // it and the pending bit falls with it.
    AvActionCharFree(action);
    AvCharCancelTrigger(view, AV_CHAR_TRIGGER_SWING);
    EXPECT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_SWING), 0u);
    EXPECT_FALSE(view->m_animFlags & AV_ANIM_FLAG_SWING_PENDING);
}

TEST_F(CharAnim, FootstepsOfTheOwnCharacterAndOfThePartyOnExplorableMaps)
{
    const u32 walk = SequenceId(0x365BE353, 19);  // animation 17 in set u
    FakeModelGet().sequences = {{walk, {1.0f}}};
    // The walk is the only sequence, so its index is 0. Its two markers, of kinds 2 and 6, give
    // the two footsteps the rows expect.
    FakeModelGet().events[0] = {{2, 0.25f}, {6, 0.75f}};
    FakeMissionCliGet().playerId = 9;
    const struct {
        u32 mapKind;
        u32 player;
        bool party;
        u32 steps;
    } rows[] = {
        {MISSION_MAP_OUTPOST, 9, false, 2},
        {MISSION_MAP_OUTPOST, 0, true, 0},
        {MISSION_MAP_GAME, 0, true, 2},
        {MISSION_MAP_GAME, 9, false, 0},
    };
    u32 agent = 5;
    for (const auto& row : rows) {
        FakeMissionCliGet().mapKind = row.mapKind;
        // The map is set up again after the kind is changed, so that the cache is filled from this
        // row's kind.
        AvMapShutdown();
        AvMapInitialize();
        CAvChar* view = Make(agent++, 100, 100, row.player ? PLAYER_CLASS : NPC_CLASS, row.player);
        ASSERT_TRUE(view);
        if (row.party)
            view->m_charFlags |= AV_CHAR_FLAG_PARTY_MEMBER;
        AvCharChooseAnimation(view, AV_CHAR_ANIM_WALK);
        Collect(view);
        EXPECT_EQ(CountTriggers(view, AV_CHAR_TRIGGER_FOOTSTEP), row.steps) << row.mapKind << " " << row.player;
        EXPECT_EQ((view->m_animFlags & AV_ANIM_FLAG_FOOTSTEP_PENDING) != 0, row.steps != 0);
        // The view lives on while later rows run, so it must not stay a party member.
        view->m_charFlags &= ~AV_CHAR_FLAG_PARTY_MEMBER;
    }
}

TEST_F(CharAnim, IdleVariantsComeAndGoUnlessACinematicPlays)
{
    CAvChar* npc = Make(5);
    CAvChar* player = Make(6, 300, 100, PLAYER_CLASS, 9);
    ASSERT_TRUE(npc && player);
    IAgentView::CTrigger* timer = AvCharFindTrigger(player, AV_CHAR_TRIGGER_IDLE_VARIANT);
    ASSERT_TRUE(timer);
    // Triggers hold an absolute due time, so the clock is taken off to get the wait, which is
    // drawn from 5 to 20 s.
    const double due = timer->GetDue() - AvTriggerGetTime();
    EXPECT_GE(due, 5.0);
    EXPECT_LE(due, 20.0);

    std::set<u32> seen;
    // Looks at every frame because a variant lasts only about a second and could be missed between
    // wider samples.
    for (int i = 0; i < 16 * 60; ++i) {
        Frame();
        seen.insert(npc->m_animation);
    }
    EXPECT_TRUE(seen.count(6)) << "no idle variant within 16 s";
    EXPECT_EQ(CountTriggers(npc, AV_CHAR_TRIGGER_IDLE_VARIANT), 1u);

    FakeCinematicCliPlaying() = true;
    // Scheduling during a cinematic not only adds no timer but also removes the one counted just
    // above.
    AvCharScheduleIdleVariant(npc);
    EXPECT_EQ(CountTriggers(npc, AV_CHAR_TRIGGER_IDLE_VARIANT), 0u);
}

TEST_F(CharAnim, CinematicSequencesGiveWayOnlyToHigherPriorities)
{
    // Two lengths under one id make two model indices, 0 and 1. The looping play must settle on
    // the second, hence the index 1 expected below.
    FakeModelGet().sequences = {{LONG_SEQUENCE, {3.0f, 3.0f}}};
    CAvChar* view = Make(5);
    ASSERT_TRUE(view);
    AvCharPlayCinematicSequence(view, LONG_SEQUENCE, true, 2);
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_CINEMATIC_LOOP);
    EXPECT_EQ(view->m_sequenceIndex, 1);
    AvCharStopCinematicSequence(view);
    EXPECT_EQ(view->m_animation, 2u);

    AvCharChooseAnimation(view, AV_CHAR_ANIM_DEAD);
    // The dead pose outranks priority 1, so the request leaves the animation as it is.
    AvCharPlayCinematicSequence(view, LONG_SEQUENCE, false, 1);
    EXPECT_EQ(view->m_animation, AV_CHAR_ANIM_DEAD);
}

}  // namespace
