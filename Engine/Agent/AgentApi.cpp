// The simulation's public operations: the per-frame entry, clearing, the
// definitions, the world's bounds, the queries of the player's world and the
// player's commands.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Private/AgentInternal.h"

namespace {

CAgent* AsyncAgent(AgentId id) {
    return AgentRequire(WORLD_ASYNC, id);
}

i8 ToCellBound(float value) {
    const float cells = std::floor(value / (float)CELL_SIZE);
    if (std::isnan(cells))
        return 0;
    return (i8)(cells < -128 ? -128 : cells > 127 ? 127 : cells);
}

}  // namespace

i32 AgentUpdate(i32 elapsedMs) {
    ASSERTMSG(elapsedMs >= 0, "(int)elapsedMs >= 0");
    u32 asyncMs = (u32)elapsedMs;
    AgentTrackScaleElapsed(&asyncMs);
    AgentTrackPass();
    TimerQueueAdvance(WORLD_ASYNC, asyncMs);
    return -1;
}

void AgentClearAll(u32 advance) {
    AgentContext* context = AgentContextGet();
    ++context->apiClearing;
    if (advance)
        AgentUpdate(0);
    for (u32 world = 0; world < WORLDS; ++world) {
        TGrowArray<CAgent*>& array = context->world[world].agentArray;
        for (u32 id = array.Count(); id-- > 0;) {
            if (array[id] && !array[id]->IsDestroying())
                AgentDestroyCopy(array[id]);
        }
    }
    if (advance)
        AgentUpdate(0);
    ASSERTMSG(context->apiClearing, "context->apiClearing");
    --context->apiClearing;
}

void AgentRegisterDef(u32 kind, AgentClassFactory factory) {
    ASSERTMSG(kind, "agentDef");
    ASSERTMSG(kind < AGENT_MAX_DEF_COUNT, "agentDef < arrsize(context->def)");
    AgentContextGet()->def[kind] = {factory, 0, AGENT_DEF_SPACING};
}

void AgentDisableSyncLog() {
    AgentContextGet()->syncLogDisabled = 1;
}

u32 AgentGetDef(AgentId id, u32* kind, void** clientObject) {
    ASSERT(kind && clientObject);
    const CAgent* agent = AgentFind(WORLD_SYNC, id);
    if (!agent) {
        *kind = 0;
        *clientObject = nullptr;
        return 0;
    }
    const AgentNotifyQueue& queue = AgentContextGet()->notifyQueue;
    *kind = agent->m_agentDef;
    *clientObject = id < queue.entries.Count() ? queue.entries[id].clientObject : nullptr;
    return 1;
}

u32 AgentValidate(AgentId id) {
    const CAgent* agent = AgentFind(WORLD_ASYNC, id);
    return agent && !agent->IsDestroying() ? 1 : 0;
}

void AgentGetPoint(AgentPoint* out, AgentId id) {
    ASSERT(out);
    const CAgent* agent = AsyncAgent(id);
    *out = AgentPointOrEnd(agent, TimerQueueGetTime(WORLD_ASYNC));
    AgentCheckInWorldDims({out->x, out->y});
}

void AgentGetPosition(Vec2* out, AgentId id) {
    ASSERT(out);
    AgentPoint point;
    AgentGetPoint(&point, id);
    *out = {point.x, point.y};
}

void AgentGetFacingDir(Vec2* out, AgentId id) {
    ASSERT(out);
    CAgent* agent = AsyncAgent(id);
    if (!agent->IsRotating()) {
        *out = agent->m_facingDir;
        return;
    }
    const u32 now = TimerQueueGetTime(WORLD_ASYNC);
    const u32 at = (int)(agent->m_timeStopRotation - now) < 0 ? agent->m_timeStopRotation : now;
    const float angle = AgentAngleAtTime(agent, at);
    *out = {std::cos(angle), std::sin(angle)};
}

void AgentGetVelocity(Vec2* out, AgentId id) {
    ASSERT(out);
    *out = AsyncAgent(id)->m_velocity;
}

u32 AgentGetTeamToken(AgentId id) {
    return AsyncAgent(id)->m_teamToken;
}

void AgentSetWorldDims(const MathRect& rect) {
    AgentContext* context = AgentContextGet();
    const float margin = (float)AGENT_WORLD_MARGIN;
    context->worldDims = {rect.x0 - margin, rect.y0 - margin, rect.x1 + margin, rect.y1 + margin};
    const AgentWorldDims& d = context->worldDims;
    const AgentCellRect cells = {ToCellBound(d.x0), ToCellBound(d.y0), (i8)(ToCellBound(d.x1) + 1),
                                 (i8)(ToCellBound(d.y1) + 1)};
    // Agents still standing (a map entered before they were cleared) leave the
    // old cells and enter the new ones.
    for (AgentWorld& world : context->world) {
        for (CAgent* agent : world.agentArray)
            if (agent)
                for (u32 link = 0; link < LINKS; ++link)
                    AgentMapRelink(&world.grid, link, agent->id, &agent->m_cellRect[link], {});
        AgentMapSetDims(&world.grid, AgentCellRectPack(cells));
        for (CAgent* agent : world.agentArray) {
            if (agent && agent->IsInWorld()) {
                AgentUpdateCellLinks(agent, world.timerQueue.GetTime());
                AgentNextEvent(agent, world.timerQueue.GetTime());
            }
        }
    }
}

void AgentMoveTo(AgentId id, const AgentPoint& target, float moveSpeed, u32 facingKind, u32 param) {
    ASSERTMSG(AgentPointIsValid(target), "targetPoint.position != AGENT_INVALID_POSITION");
    ASSERTMSG(moveSpeed >= AGENT_MIN_MOVE_SPEED, "moveSpeed >= AGENT_MIN_MOVE_SPEED");
    ASSERTMSG(moveSpeed <= AGENT_MAX_MOVE_SPEED, "moveSpeed <= AGENT_MAX_MOVE_SPEED");
    AgentCheckInWorldDims({target.x, target.y});
    AgentTrackSetControlled(id);
    CAgent* agent = AsyncAgent(id);
    facingKind &= AGENT_FACING_MASK;
    if (moveSpeed != agent->m_moveSpeed || facingKind != agent->m_facingKind)
        AgentSetSpeedFacing(agent, moveSpeed, facingKind);
    agent->m_moveParam = param;
    AgentMove(agent, target, 0, -1);
}

void AgentSetFacing(AgentId id, const Vec2& direction, u32 facingKind) {
    ASSERTMSG(!(facingKind & ~AGENT_FACING_MASK), "!(facing & ~AGENT_FACING_MASK)");
    AgentTrackSetControlled(id);
    AgentSetFacingKind(AsyncAgent(id), direction, facingKind);
}

void AgentRotateTo(AgentId id, float angle, float rate, u32 param) {
    ASSERTMSG(std::isinf(angle) || (angle >= -AGENT_PI), "infinity || (targetAngle >= -PI)");
    ASSERTMSG(std::isinf(angle) || (angle <= AGENT_PI), "infinity || (targetAngle <= PI)");
    ASSERTMSG(rate > 0, "rotationRate > 0");
    CAgent* agent = AsyncAgent(id);
    agent->m_rotateParam = param;
    const float clamped = std::fmin(std::fmax(rate, AGENT_MIN_ROTATION_RATE), AGENT_MAX_ROTATION_RATE);
    AgentRotate(agent, angle, clamped);
}

void AgentStopMovement(AgentId id, u32 param) {
    CAgent* agent = AsyncAgent(id);
    agent->m_moveParam = param;
    AgentHaltMovement(agent);
}

void AgentStopRotation(AgentId id, u32 param) {
    CAgent* agent = AsyncAgent(id);
    agent->m_rotateParam = param;
    AgentHaltRotation(agent);
}

void AgentClearClientControlled(AgentId id) {
    AgentTrackClearControlled(id);
}

void AgentResyncAll() {
    AgentContext* context = AgentContextGet();
    TGrowArray<CAgent*>& array = context->world[WORLD_ASYNC].agentArray;
    const AgentId last = AgentTrackLastControlled();
    for (u32 id = 0; id < array.Count(); ++id) {
        CAgent* async = array[id];
        if (!async || async->IsDestroying())
            continue;
        AgentTrackClearControlled(id);
        if (CAgent* sync = AgentFind(WORLD_SYNC, id))
            AgentCopyFromSync(async, sync, id != last);
    }
}
