// The server's copy of the player's own agent: accepted while it lies on the
// path the agent took in the async world, or near it with a clear way;
// otherwise every async agent goes back to its server copy.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Agent/Private/AgentTrack.h"
#include "Engine/Map/Map.h"

namespace {

MapPoint ToMap(const AgentPoint& p) {
    return {p.x, p.y, p.plane, p.reserved};
}

// Whether p lies within limit of the segment a..b, measured on the path map.
bool OnSegment(const AgentPoint& p, const AgentPoint& a, const AgentPoint& b, float limit) {
    const Vec2 pv = {p.x, p.y};
    const Vec2 av = {a.x, a.y};
    const Vec2 bv = {b.x, b.y};
    if (AgentPointSameXY(a, b)) {
        const float dx = p.x - a.x;
        const float dy = p.y - a.y;
        return dx * dx + dy * dy < limit * limit;
    }
    float fraction = 0;
    const float d = MathDistSqPointSegment2dParam(pv, av, bv, &fraction);
    if (d >= limit * limit)
        return false;
    AgentPoint nearest = b;
    if (fraction < 0.99f)
        nearest = {a.x + fraction * (b.x - a.x), a.y + fraction * (b.y - a.y), a.plane, 0};
    return AgentPathDistance(p, nearest, limit, false) <= limit;
}

}  // namespace

float AgentPathDistance(const AgentPoint& a, const AgentPoint& b, float maxDist, bool straight) {
    const MapPoint ma = ToMap(a);
    const MapPoint mb = ToMap(b);
    const float d = MapGetPathDistance(&ma, &mb, maxDist, straight);
    // A map that answers nonsense counts as far off.
    return std::isnan(d) ? maxDist + 1 : d;
}

AgentPoint AgentPathTrace(const AgentPoint& a, const AgentPoint& b, float maxDist) {
    const MapPoint ma = ToMap(a);
    const MapPoint mb = ToMap(b);
    MapPoint points[AGENT_RECONCILE_TRACE_POINTS];
    u32 count = 0;
    MapFindPathTo(&ma, &mb, (u32)maxDist, AGENT_RECONCILE_TRACE_POINTS, &count, points);
    if (!count || count > AGENT_RECONCILE_TRACE_POINTS)
        return AGENT_INVALID_POSITION;
    const MapPoint& last = points[count - 1];
    if (!std::isfinite(last.x) || !std::isfinite(last.y) || !AgentInWorldDims(last.x, last.y))
        return AGENT_INVALID_POSITION;
    return {last.x, last.y, last.plane, 0};
}

bool AgentTrackReconcile(AgentTrackState* state, CAgent* sync) {
    if ((sync->IsMoving() && sync->m_facingKind == 9) || !AgentPointIsValid(sync->m_point))
        return true;

    const AgentPoint p = sync->m_point;
    AgentPoint s = state->lastPoint;
    AgentHistoryNode* found = nullptr;
    for (AgentHistoryNode* node = state->history; node; node = node->next) {
        if (AgentPointIsValid(s) && OnSegment(p, node->point, s, AGENT_RECONCILE_PATH))
            found = node;
        s = node->point;
    }
    if (found) {
        found->next = nullptr;
        return true;
    }

    const CAgent* async = AgentFind(WORLD_ASYNC, sync->id);
    if (!async || !AgentPointIsValid(async->m_point))
        return false;
    const AgentPoint a = AgentPointOrEnd(sync, TimerQueueGetTime(WORLD_SYNC));
    const AgentPoint b = AgentPointOrEnd(async, TimerQueueGetTime(WORLD_ASYNC));
    if (!(AgentPathDistance(a, b, AGENT_RECONCILE_NEAR, true) <= AGENT_RECONCILE_NEAR))
        return false;
    const AgentPoint reached = AgentPathTrace(a, b, AGENT_RECONCILE_NEAR);
    return AgentPointIsValid(reached) && AgentIsPathClear(sync, a, reached);
}

void AgentCopyFromSync(CAgent* async, CAgent* sync, bool withFacing) {
    const u32 a = TimerQueueGetTime(WORLD_ASYNC);
    const u32 s = TimerQueueGetTime(WORLD_SYNC);
    if (async->IsMoving())
        AgentHaltMovement(async);
    if (!async->IsInWorld() || !AgentPointIsValid(sync->m_point))
        return;
    AgentSetPoint(async, AgentPointOrEnd(sync, a));

    if (sync->IsMoving() && (i32)(a - s) >= 0 && (i32)(sync->m_timeStopMovement - a) >= 0) {
        AgentSetSpeedFacing(async, sync->m_moveSpeed, sync->m_facingKind);
        AgentMove(async, sync->m_targetPoint, sync->m_targetAgent, -1);
    }
    if (!withFacing)
        return;

    if (async->IsMoving() && async->IsInWorld()) {
        AgentNotifyPost(AGENT_NOTIFY_ROTATE_STOPPED, async, nullptr, async->m_rotateParam);
        async->m_rotateParam = 0;
        AgentSyncPoint(async);
        async->m_rotationRate = 0;
        async->m_targetAngle = 0;
        async->m_timeStopRotation = 0;
    }
    u32 at = a;
    if (sync->IsRotating() && (i32)(sync->m_timeStopRotation - a) < 0)
        at = sync->m_timeStopRotation;
    const float angle = AgentAngleAtTime(sync, at);
    async->m_angle = angle;
    async->m_facingDir = {std::cos(angle), std::sin(angle)};

    // A turn the server's copy is still in carries on in the async copy (a
    // created copy's rotation has no rate to carry on with).
    if (sync->IsRotating() && AgentRateIsValid(sync->m_rotationRate) && (i32)(a - s) >= 0 &&
        (i32)(sync->m_timeStopRotation - a) >= 0)
        AgentRotate(async, sync->m_targetAngle, sync->m_rotationRate);
}
