// The handlers of the server's agent messages. Each applies the message to
// the sync world and, where the message says so, to the async world, then
// delivers the notifications it caused. A message that would break the
// simulation's invariants is dropped with one log line, the world unchanged.
#include "Engine/Agent/Private/AgentMsg.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/AgentSim.h"
#include "Engine/Agent/Private/AgentTrack.h"

namespace {

u32 Drop(u32 msgId, AgentMsgDrop* drop) {
    AgentMsgLogDrop(msgId, *drop);
    return 1;
}

bool Usable(const CAgent* agent) {
    return agent && !agent->IsDestroying() && agent->IsInWorld();
}

// The copies of the record's agent; false with the reason when the sync
// copy (or, when both are wanted, either copy) is missing or on its way out.
bool FindAgent(const u32* record, bool both, CAgent** sync, CAgent** async, AgentMsgDrop* drop) {
    const AgentId id = record[AGENT_MSG_W_AGENT];
    *sync = AgentFind(WORLD_SYNC, id);
    *async = AgentFind(WORLD_ASYNC, id);
    if (!Usable(*sync) || (both && !Usable(*async)))
        return AgentMsgFail(drop, "unknown agent %u", id);
    return true;
}

bool CheckInDims(const char* what, const u32* record, u32 word, AgentMsgDrop* drop) {
    const float x = AgentMsgFloat(record, word);
    const float y = AgentMsgFloat(record, word + 1);
    if (!AgentInWorldDims(x, y))
        return AgentMsgFail(drop, "%s (%g, %g) outside the world", what, (double)x, (double)y);
    return true;
}

// Facing, turning and stopping a turn leave the async copy of the player's
// own agent alone, even once it has been handed back to the server.
bool LeavesAsync(AgentId id) {
    return AgentTrackIsControlled(id) || id == AgentTrackLastControlled();
}

u32 Done() {
    AgentNotifyDispatch();
    return 1;
}

u32 OnTick(const u32* r, void*) {
    AgentMsgDrop drop;
    if (!AgentMsgCheckFields(r, &drop))
        return Drop(r[0], &drop);
    AgentContext* context = AgentContextGet();
    TimerQueueAdvance(WORLD_SYNC, r[1]);
    context->timeSinceTick = 0;
    context->clockOffset = (i32)(TimerQueueGetTime(WORLD_SYNC) - TimerQueueGetTime(WORLD_ASYNC));
    if (const u32 jump = AgentClockTickJump(&context->clockOffset))
        TimerQueueAdvance(WORLD_ASYNC, jump);
    return Done();
}

u32 OnTimeSet(const u32* r, void*) {
    // What is still queued is delivered at the old time first.
    AgentNotifyDispatch();
    if (!AgentNotifyIsEmpty()) {
        AgentMsgDrop drop;
        AgentMsgFail(&drop, "notifications are still pending");
        return Drop(r[0], &drop);
    }
    AgentContext* context = AgentContextGet();
    context->clockOffset = 0;
    context->timeSinceTick = 0;
    for (u32 world = 0; world < WORLDS; ++world) {
        AgentWorldSetClock(world, r[1]);
    }
    // The history's times are of the old clocks.
    for (AgentTrackState& state : AgentTrackGet()->states)
        state.history = nullptr;
    return 1;
}

AgentPoint PointAt(const u32* r, u32 word, u32 plane) {
    return {AgentMsgFloat(r, word), AgentMsgFloat(r, word + 1), plane, 0};
}

u32 OnCreate(const u32* r, void*) {
    AgentMsgDrop drop;
    if (!AgentMsgCheckFields(r, &drop))
        return Drop(r[0], &drop);
    AgentCreateValues v{};
    v.id = r[CREATE_W_AGENT];
    v.defParam = r[CREATE_W_DEF_PARAM];
    v.agentDef = r[CREATE_W_DEF];
    v.flags = r[CREATE_W_FLAGS];
    v.point = PointAt(r, CREATE_W_X, r[CREATE_W_PLANE]);
    v.facingDir = {AgentMsgFloat(r, CREATE_W_FACING_X), AgentMsgFloat(r, CREATE_W_FACING_Y)};
    v.facingKind = r[CREATE_W_FACING_KIND];
    v.maxSpeed = AgentMsgFloat(r, CREATE_W_MAX_SPEED);
    v.moveSpeed = AgentMsgFloat(r, CREATE_W_MOVE_SPEED);
    v.boundingRadius = AgentMsgFloat(r, CREATE_W_BOUNDING_RADIUS);
    v.teamToken = r[CREATE_W_TEAM_TOKEN];
    v.teamRadius = AgentMsgFloat(r, CREATE_W_TEAM_RADIUS);
    v.timeStopMovement = r[CREATE_W_STOP_MOVEMENT];
    v.timeStopRotation = r[CREATE_W_STOP_ROTATION];
    v.pointTime = r[CREATE_W_POINT_TIME];
    v.detourCount = r[CREATE_W_DETOUR_COUNT];
    v.velocity = {AgentMsgFloat(r, CREATE_W_VELOCITY_X), AgentMsgFloat(r, CREATE_W_VELOCITY_Y)};
    v.targetPoint = PointAt(r, CREATE_W_TARGET_X, r[CREATE_W_TARGET_PLANE]);
    v.targetAgent = r[CREATE_W_TARGET_AGENT];
    v.segmentPoint = PointAt(r, CREATE_W_SEGMENT_X, r[CREATE_W_SEGMENT_PLANE]);
    if (const char* why = AgentCreateCheck(v)) {
        AgentMsgFail(&drop, "%s", why);
        return Drop(r[0], &drop);
    }
    if (!AgentMsgCheckWalk(r, &drop))
        return Drop(r[0], &drop);
    AgentCreate(v);
    return Done();
}

u32 OnDestroy(const u32* r, void*) {
    AgentMsgDrop drop;
    const AgentId id = r[AGENT_MSG_W_AGENT];
    if (!AgentMsgCheckFields(r, &drop))
        return Drop(r[0], &drop);
    // A copy already on its way out is no error: destroying it is nothing.
    if (!AgentFind(WORLD_SYNC, id) || !AgentFind(WORLD_ASYNC, id)) {
        AgentMsgFail(&drop, "unknown agent %u", id);
        return Drop(r[0], &drop);
    }
    AgentDestroy(id);
    return Done();
}

u32 OnServerNotify(const u32* r, void*) {
    AgentMsgDrop drop;
    if (!AgentMsgCheckFields(r, &drop))
        return Drop(r[0], &drop);
    const AgentId id = r[AGENT_MSG_W_AGENT];
    if (!id) {
        // Every agent is marked destroying; the delivery below deletes them.
        AgentClearAll(0);
    } else if (const CAgent* sync = AgentFind(WORLD_SYNC, id)) {
        AgentNotifyPost(AGENT_NOTIFY_SERVER, sync, sync, r[2]);
    }
    return Done();
}

u32 OnChecksum(const u32* r, void*) {
    AgentMsgDrop drop;
    CAgent* sync;
    CAgent* async;
    if (!AgentMsgCheckFields(r, &drop) || !FindAgent(r, false, &sync, &async, &drop))
        return Drop(r[0], &drop);
    if (AgentChecksum(sync) != r[2] && !AgentContextGet()->syncLogDisabled)
        LogMsgA(LOG_ERROR, "Agent %u position out of sync with server", sync->id);
    return Done();
}

// The messages that need both copies and check nothing further.
u32 OnBoth(const u32* r, void*) {
    AgentMsgDrop drop;
    CAgent* sync;
    CAgent* async;
    if (!AgentMsgCheckFields(r, &drop) || !FindAgent(r, true, &sync, &async, &drop))
        return Drop(r[0], &drop);
    const AgentId id = sync->id;
    switch (r[0]) {
    case AGENT_MSG_DEF_PARAM:
        AgentSetDefParam(sync, r[2]);
        AgentSetDefParam(async, r[2]);
        break;
    case AGENT_MSG_FACING: {
        const Vec2 dir = {AgentMsgFloat(r, 2), AgentMsgFloat(r, 3)};
        AgentSetFacingKind(sync, dir, r[4]);
        if (!LeavesAsync(id))
            AgentSetFacingKind(async, dir, r[4]);
        break;
    }
    case AGENT_MSG_MAX_SPEED:
        AgentSetMaxSpeed(sync, AgentMsgFloat(r, 2));
        AgentSetMaxSpeed(async, AgentMsgFloat(r, 2));
        break;
    case AGENT_MSG_HALT_MOVEMENT:
        AgentHaltMovement(sync);
        AgentHaltMovement(async);
        break;
    case AGENT_MSG_HALT_ROTATION:
        AgentHaltRotation(sync);
        if (!LeavesAsync(id))
            AgentHaltRotation(async);
        break;
    case AGENT_MSG_ROTATE:
        AgentRotate(sync, AgentMsgFloat(r, 2), AgentMsgFloat(r, 3));
        if (!LeavesAsync(id))
            AgentRotate(async, AgentMsgFloat(r, 2), AgentMsgFloat(r, 3));
        break;
    case AGENT_MSG_TEAM_TOKEN:
        AgentSetTeamToken(sync, r[2]);
        AgentSetTeamToken(async, r[2]);
        break;
    default:
        break;
    }
    return Done();
}

u32 OnFlags(const u32* r, void*) {
    AgentMsgDrop drop;
    CAgent* sync;
    CAgent* async;
    if (!AgentMsgCheckFields(r, &drop) || !FindAgent(r, true, &sync, &async, &drop))
        return Drop(r[0], &drop);
    const u32 flags = r[2];
    if (((sync->m_flags ^ flags) & AGENT_FLAG_INVISIBLE) && sync->IsMoving()) {
        AgentMsgFail(&drop, "agent %u changes its invisibility while moving", sync->id);
        return Drop(r[0], &drop);
    }
    // The async copy may still be on its way where the server's has stopped.
    if (((async->m_flags ^ flags) & AGENT_FLAG_INVISIBLE) && async->IsMoving())
        AgentHaltMovement(async);
    AgentSetFlags(sync, flags);
    AgentSetFlags(async, flags);
    return Done();
}

u32 OnMove(const u32* r, void*) {
    AgentMsgDrop drop;
    CAgent* sync;
    CAgent* async;
    if (!AgentMsgCheckFields(r, &drop) || !FindAgent(r, false, &sync, &async, &drop) ||
        !CheckInDims("target", r, 2, &drop))
        return Drop(r[0], &drop);
    const AgentId targetAgent = r[0] == AGENT_MSG_MOVE_TO_AGENT ? r[6] : 0;
    AgentMove(sync, PointAt(r, 2, r[4]), targetAgent, (i32)r[5]);
    return Done();
}

u32 OnSpeedFacing(const u32* r, void*) {
    AgentMsgDrop drop;
    CAgent* sync;
    CAgent* async;
    if (!AgentMsgCheckFields(r, &drop) || !FindAgent(r, false, &sync, &async, &drop))
        return Drop(r[0], &drop);
    AgentSetSpeedFacing(sync, AgentMsgFloat(r, 2), r[3]);
    return Done();
}

u32 OnTeleport(const u32* r, void*) {
    AgentMsgDrop drop;
    CAgent* sync;
    CAgent* async;
    if (!AgentMsgCheckFields(r, &drop) || !FindAgent(r, true, &sync, &async, &drop) ||
        !CheckInDims("position", r, 2, &drop))
        return Drop(r[0], &drop);
    const AgentPoint point = PointAt(r, 2, r[4]);
    AgentTrackClearControlled(sync->id);
    AgentSetPoint(sync, point);
    AgentSetPoint(async, point);
    return Done();
}

}  // namespace

const AgentMsgHandler g_agentMsgHandlers[AGENT_MSG_RECV_COUNT] = {
    OnTick,     OnTimeSet, OnCreate, OnDestroy, OnServerNotify, OnChecksum,    OnBoth,     OnBoth, OnFlags,
    OnBoth,     OnBoth,    OnMove,   OnMove,    OnSpeedFacing,  OnTeleport,    OnBoth,     OnBoth, OnBoth,
};
