// Recording fake of the agent simulation and views (Engine/Agent/Agent.h):
// the ticks' elapsed times, the connection it was given, and AgentShutdown in
// FakeCalls; the views' preference is kept, and disabling, enabling and
// setting it go to FakeCalls. Its messages are registered and taken without
// effect, as in the stand-in.
#pragma once

#include <vector>

#include "Engine/Agent/Agent.h"
#include "Fakes/FakeCalls.h"

struct FakeAgent {
    std::vector<u32> ticks;
    MsgConn* conn = nullptr;
    std::vector<MsgConn*> connections;  // every AgentSetConnection, in order
    u32 shadowQuality = 0;
};
// Reset it with FakeAgentGet() = {}.
FakeAgent& FakeAgentGet();
