// Recording fake of the agent simulation (Engine/Agent/Agent.h): the
// updates' elapsed times and the connection it was given are kept; clearing
// goes to FakeCalls. Its messages are registered and taken without effect,
// as in the stand-in.
//
// The world is scripted: agents with their kind, client object, position,
// velocity, direction, point, team token and validity, and the simulation
// time. Every command goes to FakeCalls as one line that names agents by id
// and timers by their agent ("agent 5") or by the order the fake first saw
// them ("timer 1"); the queries only read the script:
//   "AgentRegisterDef 1", "AgentMoveTo 5 10,20 plane 0 speed 1 mode 1 param 3",
//   "AgentRotateTo 5 angle 1.5708 rate 2.0944 param 0", "AgentSetFacing 5 0.6,0.8 mode 1",
//   "AgentStopMovement 5 param 0", "AgentStopRotation 5 param 0", "AgentClearClientControlled 5",
//   "AgentResyncAll", "AgentTimerSchedule agent 5 at 1100", "AgentTimerCancel agent 5",
//   "AgentClearAll 1", "AgentSetWorldDims 0,0 4096,4096", "AgentDisableSyncLog".
#pragma once

#include <vector>

#include "Engine/Agent/Agent.h"
#include "Fakes/FakeCalls.h"

struct FakeAgentRec {
    u32 id = 0;
    u32 definition = OV_AGENTDEF_CHAR;
    void* object = nullptr;  // set by FakeAgentCreate
    Vec2 position = {};
    Vec2 velocity = {};
    Vec2 direction = {1, 0};
    AgentPoint point = {};
    u32 teamToken = 0;
    bool valid = true;  // false: being destroyed (AgentValidate answers 0)
    AgentNotifyFunc notify = nullptr;
};

struct FakeAgent {
    std::vector<u32> ticks;
    MsgConn* conn = nullptr;
    std::vector<MsgConn*> connections;  // every AgentSetConnection, in order
    std::vector<FakeAgentRec> agents;
    u32 time = 0;  // AgentGetTime
    AgentClassFactory factories[AGENT_MAX_DEF_COUNT] = {};
    std::vector<const AgentTimer*> timersSeen;  // names "timer 1", "timer 2"...
};
// Reset it with FakeAgentGet() = {}. The timer queue is apart from it: the
// timer objects leave it themselves.
FakeAgent& FakeAgentGet();

// The scripted agent of that id, or null.
FakeAgentRec* FakeAgentFind(u32 agent);
// Adds the agent to the world through the factory registered for its
// kind, then tells its object AGENT_NOTIFY_CREATED; returns the object.
void* FakeAgentCreate(const FakeAgentRec& agent, u32 defParam);
// Tells the agent's object a notification (with another agent when given).
void FakeAgentNotify(u32 agent, u32 kind, u32 param, u32 other = 0);
// Tells the object AGENT_NOTIFY_DESTROYED while the agent is being
// destroyed, then takes the agent out of the world.
void FakeAgentDestroy(u32 agent);

// Sets the time to now and runs the timers due by then, earliest first.
void FakeAgentRunTimers(u32 now);
u32 FakeAgentTimerCount();
