// The player's movement and action commands: their preconditions, the local
// prediction they start and the messages they send.
#include <cmath>

#include "CharTestWorld.h"

#include "Fakes/FakeItemCli.h"
#include "Ov/Char/Char.h"

CHAR_TEST_CAPTURE_SENDS

namespace {

using namespace char_test;

struct CharCliMove : World {
    ChCliChar* Ready() {
        FakeMapGet().rect = {-100, -100, 100, 100};
        return CreateControlled();
    }
};

TEST_F(CharCliMove, KeyboardDirectionCodes) {
    const struct {
        int forward, side;
        u32 code;
    } cases[] = {
        {1, -1, 2}, {1, 0, 1}, {1, 1, 3},     {0, -1, 7},   {0, 0, 1},
        {0, 1, 8},  {-1, -1, 5}, {-1, 0, 4}, {-1, 1, 6}, {7, -3, 2},  // only the signs count
    };
    Ready();
    FakeMapGet().path = {{3, 0, 0, 0}};
    for (const auto& c : cases) {
        Take();
        CharCliMoveDirection({1, 0}, 3, c.forward, c.side, true);
        EXPECT_TRUE(Has(Take(), "send 61 0 0 0 3 0 " + std::to_string(c.code)))
            << c.forward << "," << c.side;
    }
}

TEST_F(CharCliMove, KeyboardMovePredictsAndARefusalHalts) {
    ChCliChar* ch = Ready();
    FakeMapGet().path = {{3, 0, 0, 0}};
    CharCliMoveDirection({1, 0}, 3, 1, 0, false);
    auto calls = Take();
    // A held key walks straight, sliding along walls, as the server walks it.
    EXPECT_TRUE(Has(calls, "MapFindPath 0,0 plane 0 by 3,0 option 0 max 9"));
    EXPECT_TRUE(Has(calls, "AgentMoveTo 5 3,0 plane 0 speed 1 mode 0 param 1"));
    EXPECT_FALSE(HasPrefix(calls, "send"));

    // Refused while stopped, off the map: halted and every agent resynchronised.
    ch->m_status = CHAR_STATUS_STOPPED;
    FakeMapGet().pointValid = false;
    CharCliMoveDirection({1, 0}, 3, 1, 0, false);
    calls = Take();
    EXPECT_TRUE(Has(calls, "AgentResyncAll"));
    EXPECT_TRUE(Has(calls, "AgentClearClientControlled 5"));

    // A dead character moves nothing and sends nothing.
    ch->m_status = CHAR_STATUS_DEAD;
    CharCliMoveDirection({1, 0}, 3, 1, 0, true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CharCliMove, PointMovesStayInsideTheMapRectangle) {
    const struct {
        float x, y;
        bool sent;
    } cases[] = {
        {-100, 0, true},  {0, -100, true}, {100, 0, false},      {0, 100, false},
        {99.9f, 99.9f, true}, {-100.1f, 0, false},
    };
    Ready();
    for (const auto& c : cases) {
        Take();
        CharCliMoveToPoint({c.x, c.y, 0, 0});
        CharCliMoveToPointFar({c.x, c.y, 0, 0});
        const auto calls = Take();
        EXPECT_EQ(HasPrefix(calls, "send 62 "), c.sent) << c.x << "," << c.y;
        EXPECT_EQ(HasPrefix(calls, "send 72 "), c.sent) << c.x << "," << c.y;
    }
}

TEST_F(CharCliMove, PositionReportsGoOutOnceTheCharacterMovedAUnit) {
    Ready();
    CharCliSendPositionReport();
    auto calls = Take();
    EXPECT_TRUE(Has(calls, "send 71 0 0 0"));  // the first always goes out
    EXPECT_TRUE(Has(calls, "AgentStopMovement 5 param 0"));
    MoveAgent(AGENT, 0.9f, 0.9f);
    CharCliSendPositionReport();
    EXPECT_TRUE(Take().empty());
    FakeAgentFind(AGENT)->point.plane = 1;  // a change of plane alone
    CharCliSendPositionReport();
    EXPECT_TRUE(Has(Take(), "send 71 0.9 0.9 1"));
    MoveAgent(AGENT, 1.9f, 0.9f);
    CharCliSendPositionReport();
    EXPECT_TRUE(HasPrefix(Take(), "send 71 1.9 0.9"));
}

TEST_F(CharCliMove, TargetCommandsHaltAndNeedALivingCharacter) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    ChCliChar* ch = Ready();
    ch->m_status = CHAR_STATUS_DEAD;
    CharCliTargetCommand51(9);
    CharCliTargetCommand82(9, 2);
    EXPECT_TRUE(Take().empty());
    // 38 does not ask whether the character lives.
    CharCliTargetCommand38(9, 1);
    auto calls = Take();
    EXPECT_TRUE(Has(calls, "AgentClearClientControlled 5"));
    EXPECT_TRUE(Has(calls, "send 38 9 1"));
    ch->m_status = 0;
    CharCliTargetCommand57(9, 1);
    EXPECT_TRUE(Has(Take(), "send 57 9 1"));
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    CharCliTargetCommand38(9, 1);
    EXPECT_EQ(CharCliSendMsg44(3), MISSION_MAP_OUTPOST);
    EXPECT_TRUE(Take().empty());
}

TEST_F(CharCliMove, ClearingTheActiveQuestStoresNoQuest) {
    m_context->activeChallenge = 4;
    CharCliQuestClearActive();
    EXPECT_EQ(m_context->activeChallenge, 0xFFFFFFFFu);
    EXPECT_EQ(Take(), std::vector<std::string>{"send 19"});
}

TEST_F(CharCliMove, VendorTransactLeavesOutWholeGiveQuantities) {
    Ready();
    FakeItemCliQuantities() = {{30, 5}, {31, 2}};
    const u32 give[2] = {30, 31};
    const u8 whole[2] = {5, 2};
    const u8 part[2] = {5, 1};
    const u32 recv[1] = {40};
    EXPECT_EQ(CharCliVendorTransact(1, 0, 2, give, whole, 0, 1, recv, nullptr), 0u);
    EXPECT_TRUE(HasPrefix(Take(), "send 74 "));
    CharCliVendorTransact(1, 0, 2, give, part, 0, 1, recv, nullptr);
    EXPECT_TRUE(HasPrefix(Take(), "send 77 "));
    FakeItemCliQuantities().clear();
}

TEST_F(CharCliMove, HeroesJoinAndLeaveInAnOutpostOnly) {
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    EXPECT_EQ(CharCliHeroAdd(37), MISSION_MAP_OUTPOST);
    EXPECT_EQ(CharCliHeroRemove(38), MISSION_MAP_OUTPOST);
    EXPECT_EQ(Take(), (std::vector<std::string>{"send 30 37", "send 31 38"}));
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    EXPECT_EQ(CharCliHeroAdd(3), MISSION_MAP_GAME);
    EXPECT_TRUE(Take().empty());
    EXPECT_DEATH(CharCliHeroAdd(38), "hero < HEROES");
}

TEST_F(CharCliMove, QuestCommandsNeedTheQuestInTheLog) {
    m_context->challengeSortArray.SetCount(2);
    m_context->challengeSortArray[0].quest = 3;
    m_context->challengeSortArray[0].marker = CharPointNone();
    m_context->challengeSortArray[1].quest = 8;
    m_context->challengeSortArray[1].marker = {1, 2, 0, 0};
    CharCliQuestSetActive(3);
    CharCliQuestSetActive(8);
    CharCliQuestSendMsg17(5);  // not in the log
    CharCliQuestSendMsg18(8);
    EXPECT_EQ(Take(), (std::vector<std::string>{"send 20 3 1", "send 20 8 0", "send 18 8"}));
    EXPECT_EQ(m_context->activeChallenge, 8u);
}

TEST_F(CharCliMove, PreferenceBlobGoesWithTheControlledCharacterOnly) {
    const u8 blob[3] = {7, 8, 9};
    EXPECT_EQ(CharCliSendPrefData(sizeof(blob), blob), 0);
    EXPECT_FALSE(HasPrefix(Take(), "send"));
    Ready();
    Take();
    EXPECT_EQ(CharCliSendPrefData(sizeof(blob), blob), 1);
    EXPECT_TRUE(HasPrefix(Take(), "send 69 3 "));
    const u8 tooLong[257] = {};
    EXPECT_EQ(CharCliSendPrefData(sizeof(tooLong), tooLong), 0);
    EXPECT_FALSE(HasPrefix(Take(), "send"));
}

}  // namespace
