#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeAgent.h"

namespace {

std::vector<std::string> s_notes;

// An agent's object as a client makes them: a timer object that ends itself
// when its agent goes.
struct Obj final : AgentTimer {
    void OnTimer(u32) override {}
};

void Notify(const AgentNotify& notify) {
    s_notes.push_back(std::to_string(notify.code) + " " + std::to_string(notify.targetAgent) + " " +
                      std::to_string(notify.value) + " valid " + std::to_string(AgentValidate(notify.targetAgent)));
    if (notify.code == AgentNotify::NOTIFY_DESTROY)
        delete static_cast<Obj*>(notify.targetObject);
}

void Factory(u32 agent, u32 classId, AgentNotifyProc* notifyProc, void** object) {
    s_notes.push_back("factory " + std::to_string(agent) + " " + std::to_string(classId));
    *notifyProc = Notify;
    *object = static_cast<Obj*>(new Obj);
}

// An agent made through the registered factory lives until the fake ends
// it; the lines name it and its timer by the agent's id.
TEST(FakeAgent, AgentLivesThroughTheRegisteredFactory) {
    FakeAgentGet() = {};
    FakeCalls().clear();
    s_notes.clear();
    AgentRegisterDefinition(OV_AGENTDEF_CHAR, Factory);
    FakeAgentRec rec;
    rec.id = 5;
    rec.teamToken = 0x41424344;
    Obj* obj = static_cast<Obj*>(FakeAgentCreate(rec, 0x30000002));
    u32 definition = 0;
    void* object = nullptr;
    EXPECT_EQ(1u, AgentGetDef(5, &definition, &object));
    EXPECT_EQ(OV_AGENTDEF_CHAR, definition);
    EXPECT_EQ(obj, object);
    EXPECT_EQ(0x41424344u, AgentGetTeamToken(5));

    AgentTimerSet(obj, 100);
    FakeAgentNotify(5, AgentNotify::NOTIFY_PATH_STEP, 3);
    AvShow(5, AV_SHOW_AURA, {{7, 1}});
    AvShow(5, AV_SHOW_GAUGE, {{}, {0.5f, 0.25f}});
    AvShow(5, AV_SHOW_SOUND, {{4}, {}, u"ab"});
    FakeAgentDestroy(5);  // its object leaves the timer queue as it ends
    EXPECT_EQ(0u, AgentGetDef(5, &definition, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0u, FakeAgentTimerCount());
    EXPECT_EQ((std::vector<std::string>{"factory 5 805306370", "0 5 0 valid 1", "5 5 3 valid 1", "1 5 0 valid 0"}),
              s_notes);
    EXPECT_EQ((std::vector<std::string>{"AgentRegisterDefinition 1", "AgentTimerSet agent 5 at 100",
                                        "AvShow 5 aura 7 1", "AvShow 5 gauge f0.5 f0.25", "AvShow 5 sound 4 ab",
                                        "AgentTimerRemove agent 5"}),
              FakeCalls());
}

// Call-backs wait for the test to run them, in order, once.
TEST(FakeAgent, CallbacksWaitForTheTest) {
    FakeAgentGet() = {};
    static std::string s_order;
    s_order.clear();
    AvQueueCallback([] { s_order += "a"; });
    AvQueueCallback([] { s_order += "b"; });
    EXPECT_EQ("", s_order);
    FakeAgentRunCallbacks();
    FakeAgentRunCallbacks();
    EXPECT_EQ("ab", s_order);
}

}  // namespace
