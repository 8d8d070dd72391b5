#include "Fakes/FakeAgent.h"

#include <cstdio>
#include <string>

#include "Base/Os/OsErr.h"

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

void AvDisable() {
    FakeCalls().push_back("AvDisable");
}

void AvEnable() {
    FakeCalls().push_back("AvEnable");
}

u32 AvGetPref(u32 pref) {
    ASSERT(pref == AV_PREF_SHADOW_QUALITY);
    return FakeAgentGet().shadowQuality;
}

void AvSetPref(u32 pref, u32 value) {
    ASSERT(pref == AV_PREF_SHADOW_QUALITY);
    FakeCalls().push_back("AvSetPref " + std::to_string(pref) + " " + std::to_string(value));
    FakeAgentGet().shadowQuality = value;
}

void AgentSetWorldRect(float x0, float y0, float x1, float y1) {
    char line[96];
    std::snprintf(line, sizeof(line), "AgentSetWorldRect %g,%g %g,%g", x0, y0, x1, y1);
    FakeCalls().push_back(line);
}

void AvResetAll() {
    FakeCalls().push_back("AvResetAll");
}

void AvClearAll() {
    FakeCalls().push_back("AvClearAll");
}
