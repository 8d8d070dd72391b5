#include "AvState.h"
#include "Ov/AgentView/Private/AvGhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"

using IAgentView::ActionChar;
using IAgentView::CTrigger;

namespace {

const float GHOST_ORIGIN[3] = {10, 20, -30};

bool GhostCalled(const std::string& line)
{
    return std::find(FakeCalls().begin(), FakeCalls().end(), line) != FakeCalls().end();
}

class AvGhostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeModelGet() = {};
        FakeCalls().clear();
        AvTestReset();
        m_modelsBefore = FakeModelLiveCount();
    }
    void TearDown() override
    {
        AvGhostShutdown();
        AvTriggerShutdown();
        AvCharRecordPoolsShutdown();
        m_frame.Clear();
        EXPECT_EQ(FakeModelLiveCount(), m_modelsBefore);  // every ghost closed its model
    }

    // A ghost on a model of its own: the test's handle is closed at once.
    AvGhost* Ghost(u32 sequenceId, float duration, u32 flags = 0)
    {
        ModelCreateParams params = {};
        params.fileName = u"burst";
        HModel model = ModelCreate(&params);
        AvGhost* ghost = AvGhostCreateFromModel(model, sequenceId, duration, GHOST_ORIGIN, flags);
        HandleClose(model);
        return ghost;
    }
    u32 Update(float seconds) { return AvGhostUpdateAll(seconds, &m_frame); }

    TGrowArray<HGrModel> m_frame;
    u32 m_modelsBefore = 0;
};

// A life of 0 is one play of the sequence; at its end the model's fade-out
// time decides whether a final trigger follows.
TEST_F(AvGhostTest, ALifeOfNoneIsOnePlayAndNoFadeEndsAtOnce)
{
    struct Row {
        float duration;
        float endTime;
        u32 playFlags;
        float life;
    };
    const Row rows[] = {
        {0, 0, 6, 2.0f},       // one play, nothing left to fade
        {0, 0.5f, 6, 2.0f},    // one play, then half a second of fading
        {1.5f, 0, 2, 1.5f},
        {1.5f, 0.25f, 2, 1.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration);
        FakeModelGet().sequences = {{0x70, {2.0f}}};
        FakeModelGet().endTime = row.endTime;
        FakeCalls().clear();
        AvGhost* ghost = Ghost(0x70, row.duration);
        const u32 serial = FakeModelGet().nextSerial - 1;
        EXPECT_TRUE(GhostCalled("ModelPlaySequenceIndex #" + std::to_string(serial) + " 0 " +
                                std::to_string(row.playFlags)));
        AvTriggerAdvance(row.life - 0.01f);
        EXPECT_EQ(AvGhostLiveCount(), 1u);
        EXPECT_EQ(ghost->flags & GHOST_FLAG_ENDING, 0u);
        AvTriggerAdvance(0.01f);
        if (row.endTime == 0) {
            EXPECT_EQ(AvGhostLiveCount(), 0u);
            EXPECT_EQ(AvTriggerQueuedCount(), 0u);  // no final trigger
        } else {
            EXPECT_EQ(AvGhostLiveCount(), 1u);
            EXPECT_EQ(AvTriggerQueuedCount(), 1u);
            EXPECT_NE(ghost->flags & GHOST_FLAG_ENDING, 0u);
            Update(0.125f);  // the fading model is told so
            EXPECT_TRUE(GhostCalled("ModelUpdate #" + std::to_string(serial) + " 0.125 16"));
            AvTriggerAdvance(row.endTime);
            EXPECT_EQ(AvGhostLiveCount(), 0u);
        }
        Update(0);
    }
}

TEST_F(AvGhostTest, AnEndlessGhostSchedulesNothingAndAMissingSequencePlaysTheFirst)
{
    FakeModelGet().sequences = {{5, {1.0f}}, {9, {3.0f, 3.0f}}};
    AvGhost* endless = Ghost(9, INFINITY);
    EXPECT_TRUE(GhostCalled("ModelPlaySequenceIndex #1 1 2"));
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    EXPECT_TRUE(endless->triggers.Empty());
    Ghost(77, 0);  // no sequence 77: the first, for its length
    EXPECT_TRUE(GhostCalled("ModelPlaySequenceIndex #2 0 6"));
    AvTriggerAdvance(1.0f);
    EXPECT_EQ(AvGhostLiveCount(), 1u);
    AvTriggerAdvance(1000.0f);
    EXPECT_EQ(AvGhostLiveCount(), 1u);
    AvGhostDestroy(endless);
    EXPECT_EQ(AvGhostLiveCount(), 0u);
}

// A ghost whose model is still loading measures and plays its sequence on
// the first update that finds the model in, and lives one play from there.
TEST_F(AvGhostTest, AGhostOfAModelStillLoadingStartsOnceItIsIn)
{
    FakeModelGet().sequences = {{0x70, {2.0f}}};
    FakeModelGet().loaded = 0;
    Ghost(0x70, 0);
    EXPECT_FALSE(GhostCalled("ModelPlaySequenceIndex #1 0 6"));
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    Update(0.5f);
    EXPECT_FALSE(GhostCalled("ModelPlaySequenceIndex #1 0 6"));
    FakeModelGet().loaded = 1;
    Update(0.5f);
    EXPECT_TRUE(GhostCalled("ModelPlaySequenceIndex #1 0 6"));
    AvTriggerAdvance(1.99f);
    EXPECT_EQ(AvGhostLiveCount(), 1u);
    AvTriggerAdvance(0.01f);
    EXPECT_EQ(AvGhostLiveCount(), 0u);
}

// A ghost destroyed while the triggers fire keeps its record until the next
// update pass, and its other triggers never fire.
TEST_F(AvGhostTest, AGhostDestroyedDuringThePassIsNotReusedAndItsTriggersNeverFire)
{
    static AvGhost* s_other;
    static u32 s_ends;
    s_ends = 0;
    AvGhost* first = Ghost(0, 1.0f);
    s_other = Ghost(0, 1.0f);
    first->endCallback = [](AvGhost* ghost) {
        ++s_ends;
        AvGhostDestroy(s_other);
        AvGhostDestroy(ghost);
    };
    s_other->endCallback = [](AvGhost*) { ++s_ends; };
    ActionChar* action = AvActionCharAlloc();
    action->code = IAgentView::ACTION_GHOST_CHANGE_SEQUENCE;
    action->param[0].u = 0x123;
    CTrigger* change = AvTriggerCreate(TRIGGER_TYPE_SEQUENCE_CHANGE, 1.5f, (std::uintptr_t)s_other, nullptr, AvGhostOnTrigger);
    change->m_actions.Link(action);
    s_other->triggers.Link(change);

    AvTriggerAdvance(1.0f);
    EXPECT_EQ(s_ends, 1u);  // the other one's end never started
    EXPECT_EQ(AvGhostLiveCount(), 0u);
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    EXPECT_FALSE(first->model);
    AvTriggerAdvance(1.0f);
    EXPECT_FALSE(GhostCalled("ModelPlaySequence #2 291 0"));

    AvGhost* fresh = Ghost(0, 1.0f);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, s_other);
    Update(0);
    AvGhost* reused = Ghost(0, 1.0f);
    EXPECT_TRUE(reused == first || reused == s_other);
    EXPECT_EQ(reused->flags, 0u);
    EXPECT_EQ(reused->endCallback, nullptr);
}

TEST_F(AvGhostTest, SequenceChangesPlayInOrderAndLeaveTheGhost)
{
    AvGhost* ghost = Ghost(0, INFINITY);
    CTrigger* change = AvTriggerCreate(TRIGGER_TYPE_SEQUENCE_CHANGE, 0.5f, (std::uintptr_t)ghost, nullptr,
                                       AvGhostOnTrigger);
    ghost->triggers.Link(change);
    for (u32 id : {0x11u, 0x22u}) {
        ActionChar* action = AvActionCharAlloc();
        action->code = IAgentView::ACTION_GHOST_CHANGE_SEQUENCE;
        action->param[0].u = id;
        change->m_actions.Link(action);
    }
    AvTriggerAdvance(0.5f);
    EXPECT_TRUE(ghost->triggers.Empty());
    std::vector<std::string> plays;
    for (const std::string& line : FakeCalls()) {
        if (line.rfind("ModelPlaySequence #", 0) == 0)
            plays.push_back(line);
    }
    EXPECT_EQ(plays, (std::vector<std::string>{"ModelPlaySequence #1 17 0", "ModelPlaySequence #1 34 0"}));
}

// Leaving the water-effect table is at once; the ghost lives on to its end,
// which starts once although its life span ends as well.
TEST_F(AvGhostTest, DelayedDestructionLeavesTheWaterTableAtOnceAndEndsOnce)
{
    static u32 s_ends;
    s_ends = 0;
    FakeModelGet().endTime = 2.0f;
    AvGhost* wake = Ghost(0, 1.0f, GHOST_FLAG_WATER_EFFECT);
    wake->endCallback = [](AvGhost*) { ++s_ends; };
    AvGhostAttachToAgent(wake, 7);
    EXPECT_EQ(AvGhostFindWaterEffect(7), wake);
    EXPECT_EQ(AvGhostFindWaterEffect(8), nullptr);
    EXPECT_EQ(wake->flags & (GHOST_FLAG_FOLLOW_AGENT | GHOST_FLAG_DIRTY), GHOST_FLAG_FOLLOW_AGENT | GHOST_FLAG_DIRTY);

    AvGhostDestroyDelayed(wake, 0.5f);
    EXPECT_EQ(AvGhostFindWaterEffect(7), nullptr);
    AvTriggerAdvance(0.5f);
    EXPECT_EQ(s_ends, 1u);
    EXPECT_NE(wake->flags & GHOST_FLAG_ENDING, 0u);
    AvTriggerAdvance(0.5f);  // the life span's end: already ending
    EXPECT_EQ(s_ends, 1u);
    EXPECT_EQ(AvGhostLiveCount(), 1u);
    AvTriggerAdvance(1.5f);
    EXPECT_EQ(AvGhostLiveCount(), 0u);
}

TEST_F(AvGhostTest, FileGhostsAndTheSettersReachTheModel)
{
    AvGhost* plain = AvGhostCreateFromFile(u"spark", 0, INFINITY, GHOST_ORIGIN, 0);
    AvGhost* option = AvGhostCreateFromFile(u"ring", 0, INFINITY, GHOST_ORIGIN,
                                            GHOST_FLAG_MODEL_OPTION | GHOST_FLAG_NO_PRELOAD);
    ASSERT_TRUE(plain && option);
    EXPECT_TRUE(GhostCalled("ModelPreload spark"));
    EXPECT_FALSE(GhostCalled("ModelPreload ring"));
    EXPECT_TRUE(GhostCalled("ModelCreate spark 2"));
    EXPECT_TRUE(GhostCalled("ModelCreate ring 10"));
    EXPECT_EQ(FakeModelGetState(plain->model).layer, 2u);
    EXPECT_EQ(FakeModelGetState(plain->model).position.z, -30.0f);

    FakeModelGet().failCreate = true;
    EXPECT_FALSE(AvGhostCreateFromFile(u"missing", 0, 1.0f, GHOST_ORIGIN, 0));
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);

    // Scales outside what a model takes are left alone.
    for (float scale : {0.0f, -1.0f, 1e9f, NAN})
        AvGhostSetScale(plain, scale);
    EXPECT_EQ(FakeModelGetState(plain->model).scale, 1.0f);
    AvGhostSetScale(plain, 2.5f);
    EXPECT_EQ(FakeModelGetState(plain->model).scale, 2.5f);
    // A team colour shifts the model's first texture, when it has one.
    const u32 white = 0xFFFFFFFF;
    HGrTexture texture = GrTextureCreateColor(&white);
    ModelSetTexture(option->model, 0, texture);
    HandleClose(texture);
    FakeGrScene().textures.clear();
    AvGhostSetTeamColor(plain, 3);  // no texture
    AvGhostSetTeamColor(option, 0);  // no team
    EXPECT_TRUE(FakeGrScene().textures.empty());
    AvGhostSetTeamColor(option, 3);
    ASSERT_EQ(FakeGrScene().textures.size(), 1u);
    EXPECT_EQ(FakeGrScene().textures[0].rfind("AdjustColor #", 0), 0u);

    // A facing of nothing points along x; an update without changes leaves
    // the model's place alone.
    const float none[2] = {0, 0};
    AvGhostSetFacing(plain, none);
    FakeCalls().clear();
    EXPECT_NE(Update(0.1f), 0u);  // two models entered the frame
    EXPECT_TRUE(GhostCalled("ModelSetPositionForward #1 10,20,-30 1,0,0"));
    EXPECT_EQ(plain->flags & GHOST_FLAG_DIRTY, 0u);
    FakeCalls().clear();
    m_frame.Shrink(0);
    Update(0.1f);
    EXPECT_FALSE(GhostCalled("ModelSetPositionForward #1 10,20,-30 1,0,0"));
    AvGhostPlaySequence(option, 0x44);
    EXPECT_TRUE(GhostCalled("ModelPlaySequence #2 68 0"));
}

TEST_F(AvGhostTest, ShutdownReleasesEveryGhostAndItsTriggers)
{
    AvGhost* first = Ghost(0, 5.0f);
    Ghost(0, 6.0f, GHOST_FLAG_WATER_EFFECT);
    Ghost(0, INFINITY);
    AvGhostAttachToAgent(first, 3);
    AvGhostDestroy(first);
    Update(0);  // one record on the free list
    Ghost(0, 1.0f);
    AvGhostDestroy(Ghost(0, 1.0f));  // one on the dead list
    EXPECT_EQ(AvTriggerQueuedCount(), 2u);
    AvGhostShutdown();
    EXPECT_EQ(AvGhostLiveCount(), 0u);
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
    EXPECT_EQ(FakeModelLiveCount(), m_modelsBefore);
    AvTriggerAdvance(10.0f);  // nothing left to fire
}

}  // namespace
