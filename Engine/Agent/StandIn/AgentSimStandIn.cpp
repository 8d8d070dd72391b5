// Stand-in for the agent simulation until it is built: an empty world. No
// agent exists, so the registered factories are kept but never called and
// the movement commands have nothing to move. The clock advances with the
// updates, and queued timers run on the update that reaches their target.
#include "Engine/Agent/Agent.h"

#include "Base/Os/OsErr.h"
#include "Engine/Agent/AgentSim.h"

namespace {

u32 s_timeMs;
AgentSimpleQueue s_timers;
AgentClassFactory s_factories[AGENT_MAX_DEF_COUNT];

}  // namespace

i32 AgentUpdate(i32 elapsedMs) {
    ASSERTMSG(elapsedMs >= 0, "(int)elapsedMs >= 0");
    s_timeMs += (u32)elapsedMs;
    s_timers.RunDue(s_timeMs);
    return -1;
}

void AgentClearAll(u32) {}

void AgentDisableSyncLog() {}

void AgentSetConnection(MsgConn*) {}

void AgentSetWorldDims(const MathRect&) {}

void AgentCheckInWorldDims(const Vec2&) {}

void AgentRegisterDef(u32 kind, AgentClassFactory factory) {
    ASSERTMSG(kind >= 1 && kind < AGENT_MAX_DEF_COUNT, "agentDef < AGENT_MAX_DEF_COUNT");
    s_factories[kind] = factory;
}

u32 AgentGetDef(u32, u32* kind, void** object) {
    ASSERT(kind && object);
    *kind = 0;
    *object = nullptr;
    return 0;
}

u32 AgentValidate(u32) {
    return 0;
}

void AgentGetFacingDir(Vec2* out, u32) {
    ASSERT(out);
    *out = {};
}

void AgentGetPoint(AgentPoint* out, u32) {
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

void AgentMoveTo(u32, const AgentPoint& point, float, u32 facingKind, u32) {
    ASSERTMSG(AgentPointIsValid(point), "targetPoint.position != AGENT_INVALID_POSITION");
    ASSERTMSG(facingKind <= 15, "!(facing & ~AGENT_FACING_MASK)");
}

void AgentRotateTo(u32, float, float, u32) {}

void AgentSetFacing(u32, const Vec2&, u32 facingKind) {
    ASSERTMSG(facingKind <= 15, "!(facing & ~AGENT_FACING_MASK)");
}

void AgentStopMovement(u32, u32) {}

void AgentStopRotation(u32, u32) {}

void AgentClearClientControlled(u32) {}

void AgentResyncAll() {}

void AgentTimerSchedule(AgentTimer* timer, u32 targetMs) {
    s_timers.Set(timer, targetMs);
}

void AgentTimerCancel(AgentTimer* timer) {
    ASSERT(timer);
    if (timer->IsLinked())
        s_timers.Remove(timer->GetHeapIndex());
}
