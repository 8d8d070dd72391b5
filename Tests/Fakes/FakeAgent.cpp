#include "Fakes/FakeAgent.h"

#include <string>

FakeAgent& FakeAgentGet() {
    static FakeAgent s_fake;
    return s_fake;
}

void AgentTick(u32 elapsedMs) {
    FakeAgentGet().ticks.push_back(elapsedMs);
}

void AgentSetConnection(MsgConn* conn) {
    FakeAgentGet().conn = conn;
    FakeAgentGet().connections.push_back(conn);
}

void AgentShutdown(u32 reserved) {
    FakeCalls().push_back("AgentShutdown " + std::to_string(reserved));
}

void AvSetPref(u32 pref, u32 value) {
    FakeCalls().push_back("AvSetPref " + std::to_string(pref) + " " + std::to_string(value));
}

void AvEnable() {
    FakeCalls().push_back("AvEnable");
}

void AvDisable() {
    FakeCalls().push_back("AvDisable");
}
