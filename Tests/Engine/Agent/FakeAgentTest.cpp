#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"

namespace {

std::vector<std::string> s_notes;

// An agent's object as a client makes them: a timer object that ends itself
// when its agent goes.
struct Obj final : AgentTimer {
    void OnTimer(u32) override {}
};

void Notify(const AgentNotifyRecord& notify) {
    s_notes.push_back(std::to_string(notify.kind) + " " + std::to_string(notify.agent) + " " +
                      std::to_string(notify.param) + " valid " + std::to_string(AgentValidate(notify.agent)));
    if (notify.kind == AGENT_NOTIFY_DESTROYED)
        delete static_cast<Obj*>(notify.clientObject);
}

void Factory(AgentId agent, u32 defParam, u32, AgentNotifyFunc* notify, void** object, float*, u32*) {
    s_notes.push_back("factory " + std::to_string(agent) + " " + std::to_string(defParam));
    *notify = Notify;
    *object = static_cast<Obj*>(new Obj);
}

// An agent made through the registered factory lives until the fake ends
// it; the lines name it and its timer by the agent's id.
TEST(FakeAgent, AgentLivesThroughTheRegisteredFactory) {
    FakeAgentGet() = {};
    FakeCalls().clear();
    s_notes.clear();
    AgentRegisterDef(OV_AGENTDEF_CHAR, Factory);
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

    AgentTimerSchedule(obj, 100);
    FakeAgentNotify(5, AGENT_NOTIFY_ARRIVED, 3);
    AvShow(5, AV_SHOW_AURA, {{7, 1}});
    AvShow(5, AV_SHOW_GAUGE, {{}, {0.5f, 0.25f}});
    AvShow(5, AV_SHOW_SOUND, {{4}, {}, u"ab"});
    FakeAgentDestroy(5);  // its object leaves the timer queue as it ends
    EXPECT_EQ(0u, AgentGetDef(5, &definition, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0u, FakeAgentTimerCount());
    EXPECT_EQ((std::vector<std::string>{"factory 5 805306370", "0 5 0 valid 1", "5 5 3 valid 1", "1 5 0 valid 0"}),
              s_notes);
    EXPECT_EQ((std::vector<std::string>{"AgentRegisterDef 1", "AgentTimerSchedule agent 5 at 100",
                                        "AvShow 5 aura 7 1", "AvShow 5 gauge f0.5 f0.25", "AvShow 5 sound 4 ab",
                                        "AgentTimerCancel agent 5"}),
              FakeCalls());
}

// Call-backs wait for the test to run them, in order, once.
TEST(FakeAgent, CallbacksWaitForTheTest) {
    FakeAgentViewGet() = {};
    static std::string s_order;
    s_order.clear();
    AvCharQueueSequenceCallback([] { s_order += "a"; });
    AvCharQueueSequenceCallback([] { s_order += "b"; });
    EXPECT_EQ("", s_order);
    FakeAgentViewRunCallbacks();
    FakeAgentViewRunCallbacks();
    EXPECT_EQ("ab", s_order);
}

}  // namespace
