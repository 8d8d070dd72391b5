#include <gtest/gtest.h>

#include "AgentTestWorld.h"

namespace {

using AgentNotify = AgentWorldTest;

// Posts the next kind for the same agent while it is told one: 3 -> 7 -> 6 -> 4.
void Chain(const AgentNotifyRecord& record) {
    AgentTestNotify(record);
    CAgent* agent = AgentFind(WORLD_ASYNC, record.agent);
    if (record.kind == AGENT_NOTIFY_TEAM_TOKEN)
        AgentNotifyPost(AGENT_NOTIFY_ROTATE_DONE, agent, nullptr, 70);
    else if (record.kind == AGENT_NOTIFY_ROTATE_DONE)
        AgentNotifyPost(AGENT_NOTIFY_ROTATE_STOPPED, agent, nullptr, 60);
    else if (record.kind == AGENT_NOTIFY_ROTATE_STOPPED)
        AgentNotifyPost(AGENT_NOTIFY_MOVE_STOPPED, agent, nullptr, 40);
}

// A delivery runs two passes at most: what a function posts during the first
// arrives in the second; what it posts during the second waits for the next
// delivery, so a function that always posts cannot keep one running.
TEST_F(AgentNotify, PostsDuringDeliveryTakeOneMorePassAtMost) {
    Make(Still(4, 100, 100));
    AgentNotifyRegister(4, Chain, nullptr);
    AgentNotes().clear();
    AgentSetTeamToken(Async(4), 0x41);
    AgentNotifyDispatch();
    EXPECT_EQ((std::vector<std::string>{"3 4 0 65"}), TakeNotes());
    EXPECT_FALSE(AgentNotifyIsEmpty());
    AgentNotifyDispatch();
    EXPECT_EQ((std::vector<std::string>{"7 4 0 70", "6 4 0 60"}), TakeNotes());
    AgentNotifyDispatch();
    EXPECT_EQ((std::vector<std::string>{"4 4 0 40"}), TakeNotes());
    EXPECT_TRUE(AgentNotifyIsEmpty());
}

// Nothing is posted for an agent being destroyed; delivering its destroyed
// notification deletes both copies, and the id may be used again.
TEST_F(AgentNotify, DestroyedAgentsGoAtDeliveryAndTheirIdComesFree) {
    Make(Still(4, 100, 100));
    Make(Still(9, 300, 100));
    EXPECT_EQ((std::vector<std::string>{"0 4 0 0", "0 9 0 0"}), TakeNotes());
    AgentDestroy(4);
    EXPECT_EQ(0u, AgentValidate(4));
    EXPECT_TRUE(Sync(4) && Async(4));
    AgentPostMoveNotify(Async(4), AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    AgentPostMoveNotify(Async(9), AGENT_NOTIFY_ARRIVED, Async(4));
    AgentNotifyDispatch();
    EXPECT_EQ((std::vector<std::string>{"1 4 0 0"}), TakeNotes());
    EXPECT_FALSE(Sync(4) || Async(4));
    u32 kind = 7;
    void* object = &kind;
    EXPECT_EQ(0u, AgentGetDef(4, &kind, &object));
    EXPECT_EQ(0u, kind);
    EXPECT_EQ(nullptr, object);

    AgentCreateValues again = Still(4, 500, 500);
    again.defParam = 0x777;
    Make(again);
    EXPECT_EQ(1u, AgentValidate(4));
    EXPECT_EQ(1u, AgentGetDef(4, &kind, &object));
    EXPECT_EQ(reinterpret_cast<void*>(0x777), object);
}

// A copy not yet destroying may still post after its agent's destroyed
// notification was queued (the simulation destroys the sync copies, then the
// async ones): such a record is dropped at delivery, since the owner deleted
// its object on the destroyed one, and one naming the agent as the other
// loses that agent's object.
const void* s_otherObject = nullptr;
void KeepOther(const AgentNotifyRecord& record) {
    AgentTestNotify(record);
    if (record.kind == AGENT_NOTIFY_ARRIVED)
        s_otherObject = record.otherClientObject;
}

TEST_F(AgentNotify, RecordsPostedAfterTheDestroyedOneNeverReachTheDeletedObject) {
    Make(Still(4, 100, 100));
    Make(Still(9, 300, 100));
    int objects[2] = {};
    AgentNotifyRegister(4, KeepOther, &objects[0]);
    AgentNotifyRegister(9, KeepOther, &objects[1]);
    TakeNotes();
    AgentDestroyCopy(Sync(4));
    AgentPostMoveNotify(Async(4), AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    AgentPostMoveNotify(Async(9), AGENT_NOTIFY_ARRIVED, Async(4));
    AgentDestroyCopy(Async(4));
    s_otherObject = &objects[0];
    AgentNotifyDispatch();
    EXPECT_EQ((std::vector<std::string>{"1 4 0 0", "5 9 4 0"}), TakeNotes());
    EXPECT_EQ(nullptr, s_otherObject);
    EXPECT_FALSE(Sync(4) || Async(4));
}

// Movement words go back once, from the player's world only.
TEST_F(AgentNotify, MoveWordsReturnOnceFromThePlayersWorld) {
    Make(Still(4, 100, 100));
    TakeNotes();
    Async(4)->m_moveParam = 12;
    Sync(4)->m_moveParam = 13;
    AgentPostMoveNotify(Sync(4), AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    AgentPostMoveNotify(Async(4), AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    AgentPostMoveNotify(Async(4), AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    AgentNotifyDispatch();
    EXPECT_EQ((std::vector<std::string>{"4 4 0 12", "4 4 0 0"}), TakeNotes());
}

}  // namespace
