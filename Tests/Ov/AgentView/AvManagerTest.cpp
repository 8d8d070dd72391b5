// The view manager: its table, filters, disable count, followed agent or
// marker, the frame's update and the models of the views in sight.
#include "AvCoreFixture.h"
#include "Base/Services/SvcTestLog.h"

namespace {

using av_test::AvCoreTest;
using av_test::TestView;

using AvManagerTest = AvCoreTest;

TEST_F(AvManagerTest, TheTableGrowsToTheIdAndLosesItsTrailingHoles) {
    TestView* ten = AddView(10);
    EXPECT_EQ(ManagerGetTableCount(), 11u);
    for (u32 id = 0; id < 10; ++id)
        EXPECT_FALSE(ManagerFindAgent(id));
    EXPECT_EQ(ManagerFindAgent(10), ten);
    ManagerDestroyView(ten);
    EXPECT_EQ(ManagerGetTableCount(), 0u);
    EXPECT_EQ(TestView::Live(), 0);

    TestView* two = AddView(2);
    TestView* five = AddView(5);
    TestView* seven = AddView(7);
    ManagerDestroyView(five);
    EXPECT_EQ(ManagerGetTableCount(), 8u);
    EXPECT_FALSE(ManagerFindAgent(5));
    ManagerDestroyView(seven);
    EXPECT_EQ(ManagerGetTableCount(), 3u);
    EXPECT_EQ(ManagerFindAgent(2), two);
    EXPECT_FALSE(ManagerFindAgent(3));
}

TEST_F(AvManagerTest, IdsPastTheSimulationsCapAreRefused) {
    SvcLogCapture log;
    for (const u32 id : {0u, AGENT_ID_LIMIT, 0xFFFFFFFFu}) {
        TestView* view = new TestView(id);
        EXPECT_FALSE(ManagerRegisterView(view));
        delete view;
    }
    EXPECT_EQ(log.Count(u"out of range", 2), 3u);
    EXPECT_EQ(ManagerGetTableCount(), 0u);
    EXPECT_FALSE(ManagerFindAgent(0xFFFFFFFF));

    // The last id below it, and a second view for an agent that has one.
    TestView* last = AddView(AGENT_ID_LIMIT - 1);
    TestView* again = new TestView(AGENT_ID_LIMIT - 1);
    EXPECT_FALSE(ManagerRegisterView(again));
    delete again;
    EXPECT_EQ(log.Count(u"already has a view", 2), 1u);
    EXPECT_EQ(ManagerFindAgent(AGENT_ID_LIMIT - 1), last);
}

TEST_F(AvManagerTest, LookupsByKind) {
    TestView* character = AddView(1, 0, 0, AV_TYPE_CHAR);
    TestView* gadget = AddView(2, 0, 0, AV_TYPE_GADGET);
    TestView* item = AddView(3, 0, 0, AV_TYPE_ITEM);
    EXPECT_EQ((void*)ManagerFindChar(1), (void*)character);
    EXPECT_FALSE(ManagerFindChar(2));
    EXPECT_EQ(ManagerFindGadget(2), gadget);
    EXPECT_FALSE(ManagerFindGadget(3));
    EXPECT_EQ(ManagerFindItem(3), item);
    EXPECT_FALSE(ManagerFindItem(1));
    EXPECT_FALSE(ManagerFindChar(4));
}

TEST_F(AvManagerTest, FiltersMarkTheViewsThatMatch) {
    TestView* character = AddView(1, 0, 0, AV_TYPE_CHAR);
    TestView* gadget = AddView(2, 0, 0, AV_TYPE_GADGET);
    ManagerSetFilterA(AV_FILTER_GADGET);
    ManagerSetFilterB(AV_FILTER_ALLEGIANCE_1 | AV_FILTER_GADGET);
    EXPECT_EQ(character->m_flags & (AV_STATE_FILTER_A | AV_STATE_FILTER_B), AV_STATE_FILTER_B);
    EXPECT_EQ(gadget->m_flags & (AV_STATE_FILTER_A | AV_STATE_FILTER_B), AV_STATE_FILTER_A | AV_STATE_FILTER_B);
    // A view that comes later is marked as it registers.
    TestView* item = AddView(3, 0, 0, AV_TYPE_ITEM);
    EXPECT_FALSE(item->m_flags & (AV_STATE_FILTER_A | AV_STATE_FILTER_B));
    TestView* other = AddView(4, 0, 0, AV_TYPE_GADGET);
    EXPECT_TRUE(other->m_flags & AV_STATE_FILTER_A);

    // The same mask again changes nothing, even a bit cleared meanwhile.
    AvViewSetState(gadget, AV_STATE_FILTER_A, 0);
    ManagerSetFilterA(AV_FILTER_GADGET);
    EXPECT_FALSE(gadget->m_flags & AV_STATE_FILTER_A);
    // Re-applying them one view at a time puts it right.
    ManagerApplyFilters(gadget);
    EXPECT_TRUE(gadget->m_flags & AV_STATE_FILTER_A);
    // A filter of 0 clears the bit everywhere.
    ManagerSetFilterB(0);
    for (CAvAgent* view : {(CAvAgent*)character, (CAvAgent*)gadget, (CAvAgent*)other})
        EXPECT_FALSE(view->m_flags & AV_STATE_FILTER_B);
}

TEST_F(AvManagerTest, DisableAndEnableNest) {
    TestView* view = AddView(1);
    struct Step {
        bool disable;
        bool enabled;
        bool disabledBit;
    };
    // 0 -> -1 with the work, -1 -> -2, -2 -> -1 without work, -1 -> 0 with it;
    // from 0 up and back without work.
    const Step steps[] = {
        {true, false, true}, {true, false, true},  {false, false, true},
        {false, true, false}, {false, true, false}, {true, true, false},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        if (step.disable)
            ManagerDisable();
        else
            ManagerEnable();
        EXPECT_EQ(ManagerIsEnabled() != 0, step.enabled);
        EXPECT_EQ((view->m_flags & AV_STATE_DISABLED) != 0, step.disabledBit);
    }
    // Back at 0: one disable disables again.
    ManagerDisable();
    EXPECT_FALSE(ManagerIsEnabled());
    EXPECT_TRUE(view->m_flags & AV_STATE_DISABLED);
    ManagerEnable();
}

TEST_F(AvManagerTest, FollowingAnAgentOrAMarker) {
    FakeMissionCliGet().playerId = 3;
    FakeCharCliGet().playerAgents[3] = 1;
    // Views of a kind of their own: the character views hear of being
    // followed in calls of their own.
    AddView(1);
    AddView(2);
    ManagerSetViewAgent(2);
    EXPECT_EQ(ManagerGetViewAgent(), 2u);
    EXPECT_TRUE(ManagerTestMode(AV_MODE_OBSERVING));
    EXPECT_TRUE(ManagerIsObserving());
    ManagerSetViewAgent(1);
    EXPECT_FALSE(ManagerTestMode(AV_MODE_OBSERVING));
    EXPECT_FALSE(ManagerIsObserving());
    FakeMissionCliGet().observer = true;
    EXPECT_TRUE(ManagerIsObserving());
    // An agent without a view is followed, but not reported.
    ManagerSetViewAgent(9);
    EXPECT_EQ(ManagerGetViewAgent(), 0u);

    FakeCharCliGet().markers[4] = {300, 400, 0, 0};
    FakeMapGet().slope[1] = 0.25f;
    ManagerSetViewAgent(1);
    ManagerSetViewMarker(4);
    EXPECT_EQ(ManagerGetViewAgent(), 0u);
    EXPECT_TRUE(ManagerTestMode(AV_MODE_OBSERVING));
    EXPECT_EQ(ManagerGetViewPoint()[0], 300.0f);
    EXPECT_EQ(ManagerGetViewPoint()[2], -50.0f + 100);
    // A marker the client does not know leaves the point where it was.
    SvcLogCapture log;
    ManagerSetViewMarker(5);
    EXPECT_EQ(log.Count(u"no marker 5"), 1u);
    EXPECT_EQ(ManagerGetViewPoint()[1], 400.0f);
}

TEST_F(AvManagerTest, TheUpdateFollowsTheAgentsAndMovesThemInThePartition) {
    TestView* view = AddView(1, 100, 100);
    AddView(2, 3000, 3000);
    const MapRect here = {0, 0, 500, 500}, there = {-2000, -2000, -1500, -1500};
    TGrowArray<u32> found;
    ManagerEnumAgentsInRect(&here, AV_TYPE_GADGET, &found);
    ASSERT_EQ(found.Count(), 1u);
    EXPECT_EQ(found[0], 1u);

    Agent(1).point = {-1800, -1800, 0, 0};
    Agent(1).velocity = {100, 0};
    ManagerUpdate(0.1f);
    EXPECT_EQ(view->m_position.x, -1800.0f);
    EXPECT_EQ(view->m_position.z, -51.0f);
    EXPECT_EQ(view->m_velocity.x, 50.0f);
    found.SetCount(0);
    ManagerEnumAgentsInRect(&here, AV_TYPE_GADGET, &found);
    EXPECT_EQ(found.Count(), 0u);
    ManagerEnumAgentsInRect(&there, AV_TYPE_GADGET, &found);
    EXPECT_EQ(found.Count(), 1u);
    // The filter decides, as in the enumeration of the whole table.
    found.SetCount(0);
    ManagerEnumAgentsInRect(&there, AV_TYPE_ITEM, &found);
    EXPECT_EQ(found.Count(), 0u);
    ManagerEnumAgents(AV_TYPE_GADGET, &found);
    EXPECT_EQ(found.Count(), 2u);
    // Standing again: the velocity drops to 0.
    Agent(1).velocity = {0, 0};
    ManagerUpdate(0.1f);
    ManagerUpdate(0.1f);
    EXPECT_EQ(view->m_velocity.x, 0.0f);
}

TEST_F(AvManagerTest, ModelsOfTheViewsInSightCharactersFirst) {
    // The map is 16 by 16 cells of 768; the eye at the origin puts the
    // window's first cell 40 cells to the left of and above the map's.
    TestView* gadget = AddDrawnView(1, 100, 100, AV_TYPE_GADGET);
    TestView* character = AddDrawnView(2, -1000, 100, AV_TYPE_CHAR);
    TestView* hidden = AddDrawnView(3, 3000, 3000, AV_TYPE_CHAR);
    FakeMapVisSetAll(0, false);
    FakeMapVisSetAll(1, false);
    FakeMapVisSet(0, 2, 40 + 8, 40 + 7, true);  // the gadget's cell (8, 7)
    FakeMapVisSet(1, 2, 40 + 6, 40 + 7, true);  // the character's (6, 7), in the reflection
    const float eye[3] = {0, 0, -1000}, target[3] = {0, 100, 0};
    AvSetCamera(eye, target);
    FakeGrScene().transforms.clear();
    FakeGrDevice().calls.clear();

    TGrowArray<HGrModel> models;
    ManagerCollectModels(0.02f, &models);
    EXPECT_EQ(gadget->m_culled, 0);
    EXPECT_EQ(character->m_culled, 0);
    EXPECT_EQ(hidden->m_culled, 1);
    ASSERT_EQ(models.Count(), 2u);
    // New handles of the models' own graphics, characters first.
    EXPECT_NE(models[0], FakeModelGraphics(character->m_model));
    EXPECT_EQ(FakeGrModelOf(models[0]), FakeGrModelOf(FakeModelGraphics(character->m_model)));
    EXPECT_EQ(FakeGrModelOf(models[1]), FakeGrModelOf(FakeModelGraphics(gadget->m_model)));
    EXPECT_EQ(character->m_modelFirst, 0u);
    EXPECT_EQ(character->m_modelCount, 1u);
    EXPECT_EQ(gadget->m_modelFirst, 1u);
    EXPECT_EQ(hidden->m_modelCount, 0u);
    // The character pass is bracketed and gives its models the view state.
    EXPECT_EQ(FakeGrModelOf(models[0])->viewStates, 1u);
    EXPECT_EQ(FakeGrModelOf(models[1])->viewStates, 0u);
    EXPECT_EQ(FakeGrDevice().calls, std::vector<std::string>{"SetRenderTarget back buffer depth"});
    for (const auto& pushed : FakeGrScene().pushed)
        EXPECT_TRUE(pushed.empty());
    for (HGrModel model : models)
        HandleClose(model);

    // Every cell seen: a view beyond the fade's end gives nothing.
    models.SetCount(0);
    const float away[3] = {0, 0, -1000}, ahead[3] = {0, 1, -1000};
    FakeMapVisSetAll(0, true);
    AvSetCamera(away, ahead);
    gadget->m_position.x = 5000;
    ManagerCollectModels(0.02f, &models);
    EXPECT_EQ(gadget->m_culled, 0);
    EXPECT_EQ(gadget->m_alpha, 0u);
    EXPECT_EQ(gadget->m_modelCount, 0u);
    EXPECT_EQ(models.Count(), 2u);
    for (HGrModel model : models)
        HandleClose(model);
}

TEST_F(AvManagerTest, TheLargestMapsTakeCoarserCells) {
    // 393,216 units a side, the most a map file may give: 512 cells of 8
    // tiles, more than the partition holds; cells of 32 tiles fit.
    ManagerShutdown();
    FakeMapGet().rect = {-196608, -196608, 196608, 196608};
    ManagerInitialize();
    TestView* view = AddDrawnView(1, 150000, -150000);
    TGrowArray<u32> found;
    const MapRect around = {149000, -151000, 151000, -149000};
    ManagerEnumAgentsInRect(&around, AV_TYPE_GADGET, &found);
    EXPECT_EQ(found.Count(), 1u);
    // Seen through the rows of the matching level, 4, one bit a cell: the
    // view stands in the eye's own chunk, (12, 12) of the window.
    const float eye[3] = {150000, -150500, -1000}, target[3] = {150000, -150000, 0};
    AvSetCamera(eye, target);
    FakeMapVisSetAll(0, false);
    FakeMapVisSetAll(1, false);
    FakeMapVisSet(0, 4, 12, 12, true);
    TGrowArray<HGrModel> models;
    ManagerCollectModels(0.02f, &models);
    EXPECT_EQ(view->m_culled, 0);
    EXPECT_EQ(models.Count(), 1u);
    for (HGrModel model : models)
        HandleClose(model);
    FakeMapVisSet(0, 4, 12, 12, false);
    FakeMapVisSet(0, 2, 12, 12, true);
    models.SetCount(0);
    ManagerCollectModels(0.02f, &models);
    EXPECT_EQ(view->m_culled, 1);
    EXPECT_EQ(models.Count(), 0u);
}

TEST_F(AvManagerTest, ShutdownEndsEveryViewAndStartsOver) {
    TestView* view = AddDrawnView(1, 0, 0);
    AddView(40, 0, 0, AV_TYPE_CHAR);
    ManagerSetFilterA(AV_FILTER_GADGET);
    ManagerDisable();
    ManagerSetMode(AV_MODE_CINEMATIC);
    ManagerAlertAdd();
    ManagerSetTextMode(1);
    const float point[3] = {1, 2, 3};
    ManagerSetViewPoint(point);
    ManagerSetViewAgent(1);
    const u32 live = FakeModelLiveCount();
    (void)view;
    ManagerShutdown();
    EXPECT_EQ(TestView::Live(), 0);
    EXPECT_EQ(FakeModelLiveCount(), live);  // the fixture still holds the model
    ManagerInitialize();
    EXPECT_EQ(ManagerGetTableCount(), 0u);
    EXPECT_TRUE(ManagerIsEnabled());
    EXPECT_FALSE(ManagerTestMode(0xFFFFFFFF));
    EXPECT_FALSE(ManagerIsAlert());
    EXPECT_EQ(ManagerGetTextMode(), 0u);
    EXPECT_EQ(ManagerGetViewPoint()[0], 0.0f);
    EXPECT_EQ(ManagerGetViewAgent(), 0u);
    // The filter starts off: a new view is not marked.
    TestView* fresh = AddView(1);
    EXPECT_FALSE(fresh->m_flags & AV_STATE_FILTER_A);
}

}  // namespace
