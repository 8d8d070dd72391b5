// Ghosts and triggers that reach agent views: delivery to a view, ghosts
// made at an agent, following it or one of its model's link points, spanning
// to a second agent and turning towards one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AvCoreFixture.h"
#include "AvState.h"
#include "Ov/AgentView/Private/AvCharData.h"
#include "Ov/AgentView/Private/AvGhost.h"

using IAgentView::CTrigger;

namespace {

// A view that keeps the triggers it is handed.
class TriggerView : public av_test::TestView {
public:
    using TestView::TestView;
    void OnTrigger(CTrigger* trigger) override
    {
        EXPECT_TRUE(trigger->IsFiring());
        m_triggers.push_back(trigger->GetType() * 1000 + (u32)trigger->m_data);
    }
    std::vector<u32> m_triggers;
};

class AvGhostAgentTest : public av_test::AvCoreTest {
protected:
    void SetUp() override
    {
        AvTestReset();
        AvCoreTest::SetUp();
    }
    void TearDown() override
    {
        AvGhostShutdown();
        AvTriggerShutdown();
        AvCharRecordPoolsShutdown();
        m_frame.Clear();
        AvCoreTest::TearDown();
    }

    // A drawn view standing at (x, y, z), 80 units tall, on a model of the file.
    TriggerView* AddStanding(u32 id, float x, float y, float z, const char16_t* file)
    {
        AddAgent(id, x, y);
        TriggerView* view = new TriggerView(id);
        EXPECT_TRUE(ManagerRegisterView(view));
        ModelCreateParams params = {};
        params.fileName = file;
        HModel model = ModelCreate(&params);
        m_models.push_back(model);
        AvViewAttachModel(view, model);
        view->m_position = {x, y, z};
        view->m_sizes[3] = 80;
        return view;
    }
    AvGhost* Ghost(u32 flags, const float* at = nullptr)
    {
        const float origin[3] = {10, 20, -30};
        return AvGhostCreateFromFile(u"ring", 0, INFINITY, at ? at : origin, flags | GHOST_FLAG_NO_PRELOAD);
    }
    Vec3 Placed(const AvGhost* ghost)
    {
        AvGhostUpdateAll(0.016f, &m_frame);
        return FakeModelGetState(ghost->model).position;
    }

    TGrowArray<HGrModel> m_frame;
};

TEST_F(AvGhostAgentTest, TriggersReachTheAgentsViewOrAreDropped)
{
    TriggerView* view = AddStanding(5, 0, 0, 0, u"body");
    AvTriggerCreateForAgent(6, 0.5f, 77, nullptr, 5);
    AvTriggerCreateForAgent(7, 0.25f, 78, nullptr, 9);  // no view for agent 9
    AvTriggerCreateForAgent(8, 1.5f, 79, nullptr, 5);
    AvTriggerAdvance(1.0f);
    EXPECT_EQ(view->m_triggers, (std::vector<u32>{6077}));
    ManagerDestroyView(view);  // gone before its trigger is due
    AvTriggerAdvance(1.0f);
    EXPECT_EQ(AvTriggerQueuedCount(), 0u);
}

TEST_F(AvGhostAgentTest, AGhostMadeAtAnAgentStandsAtItsViewOrAtTheOrigin)
{
    AddStanding(3, 100, 200, -10, u"body");
    HModel model = NewModel();
    AvGhost* centred = AvGhostCreateAtAgent(model, 0, INFINITY, 3, GHOST_FLAG_CENTER_ON_BODY);
    EXPECT_EQ(centred->position[2], -50.0f);  // z grows downward: the middle of an 80-unit body
    EXPECT_EQ(FakeModelGetState(model).position.x, 100.0f);
    EXPECT_EQ(FakeModelGetState(model).position.z, -50.0f);
    EXPECT_NE(centred->model, model);  // a handle of its own

    HModel other = NewModel();
    AvGhost* lost = AvGhostCreateAtAgent(other, 0, INFINITY, 44, 0);
    EXPECT_EQ(lost->position[0], 0.0f);
    EXPECT_EQ(lost->position[2], 0.0f);
    EXPECT_EQ(FakeModelGetState(other).position.x, 0.0f);  // not moved
}

// Where a following ghost stands: at the link point of an animated model,
// else at the view (its body centre when asked), on the water when it is a
// water effect, and where it was when the view is gone.
TEST_F(AvGhostAgentTest, AFollowingGhostStandsAtTheLinkPointTheViewOrTheWater)
{
    TriggerView* view = AddStanding(3, 100, 200, -10, u"body");
    view->m_facing = {0, 1};
    FakeModelGet().files[u"body"].linkPoints[0x5F] = {{{1, 2, 3}}, {}};
    FakeModelGet().files[u"ring"].linkPoints[0x5F] = {{{7, 7, 7}}, {}};
    FakeMapGet().waterLevel = -12;

    struct Row {
        u32 flags;
        u32 linkKey;
        bool animated;
        Vec3 at;
    };
    const Row rows[] = {
        {0, 0x5F, true, {1, 2, 3}},
        {0, 0x5F, false, {100, 200, -10}},
        {GHOST_FLAG_CENTER_ON_BODY, 0x5F, false, {100, 200, -50}},
        {GHOST_FLAG_CENTER_ON_BODY, 0x99, true, {100, 200, -50}},  // no such link point
        {GHOST_FLAG_WATER_EFFECT, 0, true, {100, 200, -12.5f}},
        {GHOST_FLAG_WATER_EFFECT, 0x5F, true, {1, 2, -12.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags * 1000 + row.linkKey);
        FakeModelGet().linkKey = row.linkKey;
        view->m_flags = row.animated ? view->m_flags | AV_STATE_DREW : view->m_flags & ~AV_STATE_DREW;
        AvGhost* ghost = Ghost(row.flags);
        AvGhostAttachToAgent(ghost, 3);
        const Vec3 at = Placed(ghost);
        EXPECT_EQ(at.x, row.at.x);
        EXPECT_EQ(at.y, row.at.y);
        EXPECT_EQ(at.z, row.at.z);
        EXPECT_EQ(FakeModelGetState(ghost->model).forward.y, 1.0f);  // the view's facing
        AvGhostDestroy(ghost);
    }

    FakeModelGet().linkKey = 0;
    AvGhost* ghost = Ghost(0);
    AvGhostAttachToAgent(ghost, 3);
    Placed(ghost);
    ManagerDestroyView(view);
    const Vec3 kept = Placed(ghost);
    EXPECT_EQ(kept.x, 100.0f);
    EXPECT_EQ(kept.z, -10.0f);
}

TEST_F(AvGhostAgentTest, ATwoPointGhostSpansFromLinkPointToBodyCentre)
{
    TriggerView* source = AddStanding(3, 100, 200, -10, u"caster");
    TriggerView* target = AddStanding(4, 400, 200, -20, u"victim");
    source->m_flags |= AV_STATE_DREW;
    target->m_flags |= AV_STATE_DREW;
    FakeModelGet().files[u"caster"].linkPoints[0x5F] = {{{110, 205, -60}}, {}};
    FakeModelGet().linkKey = 0x5F;  // the victim's model has no such point
    AvGhost* beam = Ghost(0);
    AvGhostAttachToAgent(beam, 3);
    AvGhostSetTargetAgent(beam, 4);
    const Vec3 at = Placed(beam);
    const FakeModelState& state = FakeModelGetState(beam->model);
    EXPECT_EQ(std::vector<float>(state.vectors[1], state.vectors[1] + 4), (std::vector<float>{110, 205, -60, 0}));
    EXPECT_EQ(std::vector<float>(state.vectors[2], state.vectors[2] + 4), (std::vector<float>{400, 200, -60, 0}));
    EXPECT_EQ(at.x, 100.0f);
    EXPECT_EQ(at.z, -10.0f);

    // A target that was not animated leaves the span as it was.
    target->m_flags &= ~AV_STATE_DREW;
    FakeModelGet().files[u"caster"].linkPoints[0x5F] = {{{120, 205, -60}}, {}};
    Placed(beam);
    EXPECT_EQ(state.vectors[1][0], 110.0f);
}

TEST_F(AvGhostAgentTest, AFacingGhostTurnsTowardsItsTargetAndStraightAboveGivesX)
{
    AddStanding(4, 13, 24, 0, u"victim");
    const float origin[3] = {10, 20, -30};
    AvGhost* ghost = Ghost(0, origin);
    AvGhostFaceAgent(ghost, 4);
    Placed(ghost);
    EXPECT_NEAR(ghost->facing[0], 0.6f, 2e-3f);
    EXPECT_NEAR(ghost->facing[1], 0.8f, 2e-3f);

    const float above[3] = {13, 24, -500};
    AvGhost* overhead = Ghost(0, above);
    AvGhostFaceAgent(overhead, 4);
    Placed(overhead);
    EXPECT_EQ(overhead->facing[0], 1.0f);
    EXPECT_EQ(overhead->facing[1], 0.0f);

    // A facing of its own ends the turning.
    const float west[2] = {-1, 0};
    AvGhostSetFacing(ghost, west);
    Placed(ghost);
    EXPECT_EQ(FakeModelGetState(ghost->model).forward.x, -1.0f);
    EXPECT_EQ(ghost->flags & GHOST_FLAG_FACE_TARGET, 0u);
}

// The manager's frame advances every record of the character data store,
// with or without a view.
TEST_F(AvGhostAgentTest, TheManagersFrameAdvancesTheCharacterData)
{
    AvCharDataSetValue(3, AV_CHAR_STAT_HEALTH, 0.5f);
    AvCharDataSetValueRate(3, AV_CHAR_STAT_HEALTH, 0.1f);
    ManagerUpdate(2.0f);
    EXPECT_FLOAT_EQ(AvCharDataGet(3)->stats[AV_CHAR_STAT_HEALTH].value, 0.7f);
    AvCharDataShutdown();
}

}  // namespace
