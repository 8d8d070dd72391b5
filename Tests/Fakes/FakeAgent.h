// Recording fake of the agent simulation and views (Engine/Agent/Agent.h):
// the ticks' elapsed times and the connection it was given are kept; the
// views' preference is kept, and disabling, enabling and setting it go to
// FakeCalls, as does AgentShutdown. Its messages are registered and taken
// without effect, as in the stand-in.
//
// The world is scripted: agents with their definition, object, position,
// velocity, direction, point, team token and validity, and the simulation
// time. Every command and view operation goes to FakeCalls as one line that
// names agents by id and timers by their agent ("agent 5") or by the order
// the fake first saw them ("timer 1"); the queries only read the script:
//   "AgentRegisterDefinition 1", "AgentMoveTo 5 10,20 plane 0 speed 1 mode 1 seq 3",
//   "AgentRotateTo 5 angle 1.5708 rate 2.0944 seq 0", "AgentSetFacing 5 0.6,0.8 mode 1",
//   "AgentStopMove 5 seq 0", "AgentStopRotate 5 seq 0", "AgentTrackReset 5",
//   "AgentResyncAll", "AgentTimerSet agent 5 at 1100", "AgentTimerRemove agent 5",
//   "AvCreateNpcView 5 0x20000003", "AvCreatePlayerView 5 0x30000002 player 2",
//   "AvDestroyView 5", "AvForgetPlayer 5", "AvSetRelation 5 3", "AvSetViewTarget 5",
//   "AvFocusMarker 2", "AvSetTarget 5", "AvQueueCallback",
//   "AvShow 5 aura 7 1" (the kind's name, then its words and floats ("f0.5") up to the
//   last one not 0, then the path if any, then "+" and the extra words if any).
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
    MapPoint point = {};
    u32 teamToken = 0;
    bool valid = true;  // false: being destroyed (AgentValidate answers 0)
    AgentNotifyProc notify = nullptr;
    // The character view: allegiance, state byte and flags.
    u32 allegiance = 0;
    u32 stateByte = 0;
    u32 charFlags = 0;
};

struct FakeAgent {
    std::vector<u32> ticks;
    MsgConn* conn = nullptr;
    std::vector<MsgConn*> connections;  // every AgentSetConnection, in order
    u32 shadowQuality = 0;
    std::vector<FakeAgentRec> agents;
    u32 time = 0;  // AgentGetTime
    AgentFactory factories[AGENT_DEFS + 1] = {};
    u32 modeFlags = 0;     // AvGetModeFlags answers them under its mask
    u32 manualTarget = 0;  // AvGetManualTarget; AvSetTarget sets it
    u32 target = 0;        // AvGetTarget
    std::vector<AvCallback> callbacks;  // queued by AvQueueCallback
    std::vector<const AgentTimer*> timersSeen;  // names "timer 1", "timer 2"...
};
// Reset it with FakeAgentGet() = {}. The timer queue is apart from it: the
// timer objects leave it themselves.
FakeAgent& FakeAgentGet();

// The scripted agent of that id, or null.
FakeAgentRec* FakeAgentFind(u32 agent);
// Adds the agent to the world through the factory registered for its
// definition, then tells its object NOTIFY_CREATE; returns the object.
void* FakeAgentCreate(const FakeAgentRec& agent, u32 classId);
// Tells the agent's object a notification.
void FakeAgentNotify(u32 agent, u32 code, u32 value);
// Tells the object NOTIFY_DESTROY while the agent is being destroyed, then
// takes the agent out of the world.
void FakeAgentDestroy(u32 agent);

// Sets the time to now and runs the timers due by then, earliest first.
void FakeAgentRunTimers(u32 now);
u32 FakeAgentTimerCount();
// Calls back the queued AvQueueCallback procedures, in order.
void FakeAgentRunCallbacks();
