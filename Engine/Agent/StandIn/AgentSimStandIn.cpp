// Stand-in for the agent simulation until it is built: an empty world. No
// agent exists, so the registered factories are kept but never called and
// the movement commands have nothing to move. The clock advances with the
// ticks, and queued timers run on the tick that reaches their target time.
#include "Engine/Agent/Agent.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Agent/AgentSim.h"

namespace {

u32 s_timeMs;
AgentSimpleQueue s_timers;
AgentFactory s_factories[AGENT_DEFS + 1];

}  // namespace

void AgentTick(u32 elapsedMs) {
    s_timeMs += elapsedMs;
    s_timers.RunDue(s_timeMs);
}

void AgentShutdown(u32) {}

void AgentSetConnection(MsgConn*) {}

void AgentSetWorldRect(float, float, float, float) {}

void AgentRegisterDefinition(u32 definition, AgentFactory factory) {
    ASSERTMSG(definition >= 1 && definition <= AGENT_DEFS, "definition >= 1 && definition <= AGENT_DEFS");
    s_factories[definition] = factory;
}

u32 AgentGetDef(u32, u32* definition, void** object) {
    ASSERT(definition && object);
    *definition = 0;
    *object = nullptr;
    return 0;
}

u32 AgentValidate(u32) {
    return 0;
}

void AgentGetDirection(Vec2* out, u32) {
    ASSERT(out);
    *out = {};
}

void AgentGetPoint(MapPoint* out, u32) {
    ASSERT(out);
    *out = {};
}

void AgentGetPosition(Vec2* out, u32) {
    ASSERT(out);
    *out = {};
}

void AgentGetVelocity(Vec2* out, u32) {
    ASSERT(out);
    *out = {};
}

u32 AgentGetTeamToken(u32) {
    return 0;
}

u32 AgentGetTime() {
    return s_timeMs;
}

// An empty path entry (x or y +infinity) is no point to move to.
void AgentMoveTo(u32, const MapPoint& point, float, u32 mode, u32) {
    ASSERTMSG(point.x != INFINITY && point.y != INFINITY, "point.x != INFINITY && point.y != INFINITY");
    ASSERTMSG(mode <= 15, "mode <= 15");
}

void AgentRotateTo(u32, float, float, u32) {}

void AgentSetFacing(u32, const Vec2&, u32 mode) {
    ASSERTMSG(mode <= 15, "mode <= 15");
}

void AgentStopMove(u32, u32) {}

void AgentStopRotate(u32, u32) {}

void AgentTrackReset(u32) {}

void AgentResyncAll() {}

void AgentTimerSet(AgentTimer* timer, u32 targetMs) {
    s_timers.Set(timer, targetMs);
}

void AgentTimerRemove(AgentTimerQueue* queue, u32 index) {
    ASSERTMSG(queue == &s_timers, "queue == &s_timers");
    s_timers.Remove(index);
}
