// One agent's motion in its world: a point at a time plus a velocity along
// straight segments, facing and rotation, and the timer that runs whichever
// of its events comes first. Single precision in this order throughout: the
// server computes the same steps and compares the results bit for bit.
#include <bit>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Private/AgentInternal.h"

namespace {

// An infinite m_angle means the angle is not worked out yet: AgentSetFacingKind stores it, and the
// next reader replaces it with the atan2 of m_facingDir.
constexpr float INF = __builtin_inff();

u32 WorldTime(const CAgent* agent) {
    return AgentContextGet()->world[agent->m_world].timerQueue.GetTime();
}

// Zero in an event time field means no event, so a sum that wraps to exactly 0 is moved on to 1.
u32 NonZero(u32 time) {
    return time ? time : 1;
}

// The pieces of the float-to-time conversions, kept inside u32.
u32 FloorMs(float value) {
    // The cap is tested before the conversion, so a value too large for u32 never reaches it.
    return value >= (float)AGENT_NEVER_MS ? AGENT_NEVER_MS : MathFloorToUnsigned(value);
}

// Adds or takes off one turn at most, enough for the difference of two angles within ±pi. From
// -3.0 to 3.0 the difference 6.0 becomes about -0.28, the short way round.
float WrapAngle(float delta) {
    if (delta > AGENT_PI)
        delta -= AGENT_TWO_PI;
    else if (delta < -AGENT_PI)
        delta += AGENT_TWO_PI;
    return delta;
}

// Movement and rotation notifications come from the player's world only;
// each caller's word goes back once.
void PostMove(CAgent* agent, u32 kind, const CAgent* other) {
    if (agent->m_world != WORLD_ASYNC)
        return;
    AgentNotifyPost(kind, agent, other, agent->m_moveParam);
    agent->m_moveParam = 0;
}

void PostRotate(CAgent* agent, u32 kind) {
    if (agent->m_world != WORLD_ASYNC)
        return;
    AgentNotifyPost(kind, agent, nullptr, agent->m_rotateParam);
    agent->m_rotateParam = 0;
}

// The signed difference keeps the order right when the clock wraps: an event at 0xFFFFFFF0 is due
// at 0x10, 32 ms later. A zero time is never due.
bool IsDue(u32 eventTime, u32 t) {
    return eventTime && (int)(t - eventTime) >= 0;
}

}  // namespace

void AgentPostMoveNotify(CAgent* agent, u32 kind, const CAgent* other) {
    PostMove(agent, kind, other);
}

// Extrapolates from m_point, which holds for m_pointTime, and leaves the agent unchanged. A moving
// agent must not be asked for a time past its stop; AgentPointOrEnd takes such times.
AgentPoint AgentPointAtTime(const CAgent* agent, u32 t) {
    ASSERTMSG(AgentPointIsValid(agent->m_point), "m_point.position != AGENT_INVALID_POSITION");
    ASSERTMSG(!agent->m_timeStopMovement || ((int)(agent->m_timeStopMovement - t) >= 0),
              "!m_timeStopMovement || ((int)(m_timeStopMovement - time) >= 0)");
    const float seconds = (float)(int)(t - agent->m_pointTime) * 0.001f;
    float x = agent->m_point.x + agent->m_velocity.x * seconds;
    float y = agent->m_point.y + agent->m_velocity.y * seconds;
    // The result is held inside the world's bounds. The plane stays that of the starting point,
    // however far along the segment the agent is.
    const AgentWorldDims& dims = AgentContextGet()->worldDims;
    x = x < dims.x0 ? dims.x0 : x > dims.x1 ? dims.x1 : x;
    y = y < dims.y0 ? dims.y0 : y > dims.y1 ? dims.y1 : y;
    return {x, y, agent->m_point.plane, 0};
}

// From the stop time on, the stored end is returned rather than a computed point, which would miss
// it slightly through rounding and the floored travel time.
AgentPoint AgentPointOrEnd(const CAgent* agent, u32 t) {
    if (agent->IsMoving() && (int)(t - agent->m_timeStopMovement) >= 0)
        return agent->m_segmentPoint;
    return AgentPointAtTime(agent, t);
}

// Takes a non-const agent because it fills in m_angle when that is still infinite. The turn is
// measured from m_pointTime, so m_angle must belong to that time.
float AgentAngleAtTime(CAgent* agent, u32 t) {
    if (agent->m_angle == INF)
        agent->m_angle = std::atan2(agent->m_facingDir.y, agent->m_facingDir.x);
    const float angle = agent->m_angle;
    if (!agent->IsRotating())
        return angle;
    // The sign picks the shorter way round. An infinite target stays infinite through the wrap, so
    // its sign alone gives the direction of an endless turn.
    const float delta = WrapAngle(agent->m_targetAngle - angle);
    const float rate = delta < 0 ? -agent->m_rotationRate : agent->m_rotationRate;
    const float turned = angle + rate * 0.001f * (float)(int)(t - agent->m_pointTime);
    // An endless turn can pass many full circles, more than WrapAngle can undo, so fmod first cuts
    // it to less than one: 10.0 becomes 3.72, then -2.57.
    return WrapAngle(std::fmod(turned, AGENT_TWO_PI));
}

// Moves the agent's base time to now. Position and angle share m_pointTime, so both are carried
// forward before it is written; velocity or rotation rate may only be replaced after this, or the
// time already elapsed would be counted at the new value.
void AgentSyncPoint(CAgent* agent) {
    const u32 t = WorldTime(agent);
    if (agent->IsMoving()) {
        agent->m_point = AgentPointAtTime(agent, t);
        AgentMapCheckPoint(&AgentContextGet()->world[agent->m_world].grid, agent->m_point);
    }
    if (agent->IsRotating()) {
        // A turn whose stop time has already passed is taken at that stop, so it cannot overshoot
        // its target.
        const u32 at = (int)(agent->m_timeStopRotation - t) < 0 ? agent->m_timeStopRotation : t;
        agent->m_angle = AgentAngleAtTime(agent, at);
        agent->m_facingDir = {std::cos(agent->m_angle), std::sin(agent->m_angle)};
    }
    agent->m_pointTime = t;
}

// Expects a unit vector, since kinds 1, 4, 7 and 8 use it or its perpendicular unscaled. For d =
// (1, 0), kind 2 gives about (0.89, -0.45), kind 5 gives (-0.71, -0.71) and kind 7 gives (0, -1).
// Kinds not listed leave the facing as it was.
void AgentSetFacingKind(CAgent* agent, Vec2 d, u32 kind) {
    const Vec2 perp1 = {d.y, -d.x};
    const Vec2 perp2 = {-d.y, d.x};
    Vec2 dir;
    switch (kind) {
    case 1: dir = d; break;
    case 2: MathNormalize2d(&dir, {2 * d.x + perp1.x, 2 * d.y + perp1.y}); break;
    case 3: MathNormalize2d(&dir, {2 * d.x + perp2.x, 2 * d.y + perp2.y}); break;
    case 4: dir = {-d.x, -d.y}; break;
    case 5: MathNormalize2d(&dir, {-d.x + perp1.x, -d.y + perp1.y}); break;
    case 6: MathNormalize2d(&dir, {-d.x + perp2.x, -d.y + perp2.y}); break;
    case 7: dir = perp1; break;
    case 8: dir = perp2; break;
    default: return;
    }
    agent->m_angle = INF;
    agent->m_facingDir = dir;
}

// Sets the segment's end, velocity and stop time from where the agent is now. It schedules
// nothing: the caller has to finish with AgentNextEvent.
void AgentStartSegment(CAgent* agent, const AgentPoint& s, bool isDetour, bool applyFacing) {
    ASSERTMSG(AgentPointIsValid(s) && AgentPointIsValid(agent->m_point),
              "segmentPoint.position != AGENT_INVALID_POSITION");
    AgentMapCheckPoint(&AgentContextGet()->world[agent->m_world].grid, s);
    // Must run while the old velocity is still in place, as the new segment starts from the point
    // it yields.
    AgentSyncPoint(agent);
    const u32 t = agent->m_pointTime;
    // Without the flag a walk ends any turn under way, at the angle the sync has just reached.
    if (!(agent->m_flags & AGENT_FLAG_ROTATE_WHILE_MOVING)) {
        agent->m_rotationRate = 0;
        agent->m_targetAngle = 0;
        agent->m_timeStopRotation = 0;
    }
    if (isDetour) {
        agent->m_flags |= INTERNAL_FLAG_DETOUR;
    } else {
        agent->m_flags &= ~INTERNAL_FLAG_DETOUR;
        agent->m_detourCount = 0;
    }
    const float dx = s.x - agent->m_point.x;
    const float dy = s.y - agent->m_point.y;
    const float q = dx * dx + dy * dy;
    // This is the squared distance, and the early return also keeps zero out of the divisions
    // below. The agent is put on the end at once, but the arrival is still handled by OnTimer a
    // millisecond later; its facing does not change.
    if (q <= 1.0f) {
        // The segment ends here too: a detour's old end must not be read as it.
        agent->m_point = s;
        agent->m_segmentPoint = s;
        agent->m_velocity = {0, 0};
        agent->m_timeStopMovement = NonZero(t + 1);
        return;
    }
    agent->m_segmentPoint = s;
    const float dist = std::sqrt(q);
    // m_moveSpeed is a fraction of m_maxSpeed, in units a second. With 0.5 of 300, a distance of
    // 100 takes 666.67 ms, floored to 666, so the motion ends 0.1 short and OnTimer closes the
    // gap.
    const float speed = agent->m_moveSpeed * agent->m_maxSpeed;
    // A standing maximum speed never arrives rather than dividing by zero.
    const u32 ms = speed > 0 ? FloorMs(dist * 1000.0f / speed) : AGENT_NEVER_MS;
    // A segment takes a millisecond at least: one that ended at the instant
    // it began could start the next (a detour, the way back) at that same
    // instant without end.
    agent->m_timeStopMovement = NonZero(t + (ms ? ms : 1));
    const Vec2 u = {dx / dist, dy / dist};
    agent->m_velocity = {u.x * speed, u.y * speed};
    if (applyFacing)
        AgentSetFacingKind(agent, u, agent->m_facingKind);
    AgentTrackRecord(agent);
}

// Ends the walk and forgets its target, so a later AgentSetMaxSpeed does not start it again. A
// turn goes on, which is why the sync comes first: it carries the angle to the new m_pointTime.
// The caller reschedules the timer.
void AgentStandAt(CAgent* agent, const AgentPoint& point) {
    ASSERTMSG(AgentPointIsValid(point), "point.position != AGENT_INVALID_POSITION");
    AgentSyncPoint(agent);
    agent->m_velocity = {0, 0};
    agent->m_point = point;
    agent->m_segmentPoint = AGENT_INVALID_POSITION;
    agent->m_targetPoint = AGENT_INVALID_POSITION;
    agent->m_targetAgent = 0;
    agent->m_timeCellEvent = 0;
    agent->m_timeObstacleEvent = 0;
    agent->m_timeStopMovement = 0;
    AgentTrackRecord(agent);
}

void AgentMove(CAgent* agent, const AgentPoint& target, AgentId targetAgent, i32 plane) {
    ASSERTMSG(agent->IsInWorld(), "m_flags & INTERNAL_FLAG_IN_WORLD");
    agent->m_flags &= ~INTERNAL_FLAG_MOVEMENT_STALE;
    // A plane of -1 keeps the one the agent is on.
    if (plane != -1)
        agent->m_point.plane = (u32)plane;
    const AgentPoint goal = {target.x, target.y, target.plane, 0};
    agent->m_segmentPoint = goal;
    agent->m_targetPoint = goal;
    agent->m_targetAgent = targetAgent;
    AgentStartSegment(agent, goal, false, true);
    const u32 t = agent->m_pointTime;
    // Read after AgentStartSegment, which has brought m_point to time t; the checks below need the
    // two to match.
    const AgentPoint p = agent->m_point;
    AgentUpdateCellLinks(agent, t);
    AgentCheckObstacles(agent, t, p);
    AgentCheckNeighbours(agent, t, p, true, false);
    AgentWarnNeighbours(agent, t, p, true, false);
    // Comes last because it picks from the event times as they stand after the calls above.
    AgentNextEvent(agent, t);
}

void AgentSetPoint(CAgent* agent, const AgentPoint& point) {
    if (agent->IsMoving()) {
        AgentStandAt(agent, point);
    } else {
        agent->m_point = point;
        AgentTrackRecord(agent);
    }
    // Asked of the clock, not taken from m_pointTime: the standing branch above does not sync, so
    // that may be old.
    const u32 t = WorldTime(agent);
    AgentUpdateCellLinks(agent, t);
    agent->m_timeObstacleEvent = 0;
    if (agent->IsInWorld()) {
        AgentCheckNeighbours(agent, t, agent->m_point, true, true);
        AgentWarnNeighbours(agent, t, agent->m_point, true, true);
    }
    AgentNextEvent(agent, t);
}

void AgentHaltMovement(CAgent* agent) {
    if (!agent->IsInWorld())
        return;
    PostMove(agent, AGENT_NOTIFY_MOVE_STOPPED, nullptr);
    // Brings m_point to the present, so the agent stops where it is now and not where its segment
    // began.
    AgentSyncPoint(agent);
    AgentStandAt(agent, agent->m_point);
    const u32 t = agent->m_pointTime;
    ASSERTMSG(t == WorldTime(agent), "time == context->world[m_world].timerQueue.GetTime()");
    AgentWarnNeighbours(agent, t, agent->m_point, true, false);
    AgentNextEvent(agent, t);
}

void AgentHaltRotation(CAgent* agent) {
    if (!agent->IsInWorld())
        return;
    PostRotate(agent, AGENT_NOTIFY_ROTATE_STOPPED);
    // The angle reached so far is stored before the rate that produced it is cleared.
    AgentSyncPoint(agent);
    agent->m_rotationRate = 0;
    agent->m_targetAngle = 0;
    agent->m_timeStopRotation = 0;
    AgentNextEvent(agent, agent->m_pointTime);
}

void AgentRotate(CAgent* agent, float angle, float rate) {
    ASSERTMSG(agent->IsInWorld(), "m_flags & INTERNAL_FLAG_IN_WORLD");
    if (agent->IsMoving() && !(agent->m_flags & AGENT_FLAG_ROTATE_WHILE_MOVING))
        return;
    agent->m_targetAngle = angle;
    agent->m_rotationRate = rate;
    AgentSyncPoint(agent);
    const u32 t = agent->m_pointTime;
    u32 stop;
    // An infinite target has no angle to arrive at, so the stop is put as far off as the timer
    // allows; OnTimer then keeps whatever angle was reached.
    if (std::isinf(angle)) {
        stop = t + AGENT_NEVER_MS;
    } else {
        if (agent->m_angle == INF)
            agent->m_angle = std::atan2(agent->m_facingDir.y, agent->m_facingDir.x);
        const float delta = WrapAngle(angle - agent->m_angle);
        // The rate is in radians a second and must be above zero: a turn of 1.57 at 3.14 takes 500
        // ms.
        stop = t + FloorMs(std::fabs(delta) * 1000.0f / rate);
    }
    agent->m_timeStopRotation = NonZero(stop);
    AgentNextEvent(agent, t);
}

// Only stores the values. A running segment keeps its velocity, and the new speed counts when
// AgentStartSegment next runs.
void AgentSetSpeedFacing(CAgent* agent, float moveSpeed, u32 facingKind) {
    ASSERTMSG(moveSpeed >= AGENT_MIN_MOVE_SPEED, "moveSpeed >= AGENT_MIN_MOVE_SPEED");
    ASSERTMSG(moveSpeed <= AGENT_MAX_MOVE_SPEED, "moveSpeed <= AGENT_MAX_MOVE_SPEED");
    ASSERTMSG(!(facingKind & ~AGENT_FACING_MASK), "!(facing & ~AGENT_FACING_MASK)");
    ASSERTMSG(agent->IsInWorld(), "m_flags & INTERNAL_FLAG_IN_WORLD");
    agent->m_flags |= INTERNAL_FLAG_MOVEMENT_STALE;
    agent->m_facingKind = facingKind;
    agent->m_moveSpeed = moveSpeed;
}

void AgentSetMaxSpeed(CAgent* agent, float maxSpeed) {
    ASSERTMSG(maxSpeed >= 0, "maxSpeed >= 0");
    AgentSyncPoint(agent);
    agent->m_maxSpeed = maxSpeed;
    // A walking agent is sent to the same target again from its present point, which drops any
    // detour. At speed 0 it stands but keeps its target, so raising the speed later resumes the
    // walk.
    if (agent->IsInWorld() && AgentPointIsValid(agent->m_targetPoint))
        AgentMove(agent, agent->m_targetPoint, agent->m_targetAgent, -1);
}

// Returns false with nothing changed when visibility would switch during a walk; OnFlags halts or
// rejects such an agent beforehand.
bool AgentSetFlags(CAgent* agent, u32 flags) {
    ASSERTMSG(agent->IsInWorld(), "m_flags & INTERNAL_FLAG_IN_WORLD");
    constexpr u32 KEPT = 0x3F0000;
    // Bits 16 to 21 keep the agent's present values, whatever the caller passes in them.
    const u32 newFlags = (flags & ~KEPT) | (agent->m_flags & KEPT);
    const bool invisibleChanged = ((newFlags ^ agent->m_flags) & AGENT_FLAG_INVISIBLE) != 0;
    if (invisibleChanged && agent->IsMoving())
        return false;
    agent->m_flags = newFlags;
    // Setting the same point again reruns the cell and neighbour work under the new flag, so
    // m_flags has to be written first.
    if (invisibleChanged)
        AgentSetPoint(agent, agent->m_point);
    return true;
}

void AgentSetTeamToken(CAgent* agent, u32 token) {
    agent->m_teamToken = token;
    if (agent->m_world == WORLD_ASYNC)
        AgentNotifyPost(AGENT_NOTIFY_TEAM_TOKEN, agent, nullptr, token);
}

void AgentSetDefParam(CAgent* agent, u32 word) {
    agent->m_defParam = word;
}

// Each agent has one timer entry, set for its earliest event. At t = 1000 with a stop at 1666 and
// a cell event at 1200, it is scheduled for 1200. With no event pending the entry is cancelled.
void AgentNextEvent(CAgent* agent, u32 t) {
    u32 delay = AGENT_NEVER_MS;
    bool any = false;
    if (agent->m_timeStopMovement) {
        any = true;
        const u32 d = agent->m_timeStopMovement - t;
        delay = d < AGENT_NEVER_MS ? d : AGENT_NEVER_MS;
    }
    for (u32 time : {agent->m_timeStopRotation, agent->m_timeCellEvent, agent->m_timeObstacleEvent,
                     agent->m_timeRadiusEvent}) {
        if (!time)
            continue;
        any = true;
        const u32 d = time - t;
        if (d < delay)
            delay = d;
    }
    AgentWorldQueue& queue = AgentContextGet()->world[agent->m_world].timerQueue;
    if (any)
        queue.Schedule(agent, t + delay);
    else
        queue.Cancel(agent);
}

void CAgent::OnTimer(u32 t) {
    ASSERTMSG(IsLinked(), "IsLinked()");
    ASSERTMSG(t, "time");
    // A speed change waits for its move message; a tick between the two
    // keeps the segment as it runs.
    AgentPoint p = AgentPointOrEnd(this, t);
    const u32 s = m_timeStopMovement;
    // Equality is enough for the normal case, as AgentNextEvent schedules the timer for exactly
    // this time.
    const bool segmentEnd = s && t == s;
    if (segmentEnd) {
        ASSERTMSG(AgentPointIsValid(p) && AgentPointIsValid(m_segmentPoint) && AgentPointIsValid(m_targetPoint),
                  "m_targetPoint.position != AGENT_INVALID_POSITION");
        // The end of a detour is not an arrival: the agent goes on to its real target, keeps its
        // facing and posts nothing.
        if (m_flags & INTERNAL_FLAG_DETOUR) {
            AgentStartSegment(this, m_targetPoint, false, false);
        } else {
            // A detour's end within a unit of the target keeps the detour's
            // point as the segment's end, which a fast mover reaches up to a
            // millisecond's way short: it stands at the target all the same.
            AgentStandAt(this, m_targetPoint);
            PostMove(this, AGENT_NOTIFY_ARRIVED, nullptr);
        }
        // Read again because standing at the target may have moved the agent off the segment's
        // end.
        p = m_point;
    }
    if (m_timeStopRotation && t == m_timeStopRotation) {
        // Taken before the sync, which moves the m_pointTime that the angle is measured from. A
        // finite target is stored as given, free of rounding from the turn.
        const float finalAngle = std::isinf(m_targetAngle) ? AgentAngleAtTime(this, t) : m_targetAngle;
        m_timeStopRotation = 0;
        AgentSyncPoint(this);
        m_angle = finalAngle;
        m_facingDir = {std::cos(finalAngle), std::sin(finalAngle)};
        m_rotationRate = 0;
        m_targetAngle = 0;
        PostRotate(this, AGENT_NOTIFY_ROTATE_DONE);
    }
    // The checks feed each other in this order: a cell change forces the obstacle check, and
    // either one forces the neighbour check. The end of a segment forces them all, since the
    // course has changed.
    const u32 changed = IsDue(m_timeCellEvent, t) || segmentEnd ? AgentUpdateCellLinks(this, t) : 0;
    const bool obstacle =
        IsDue(m_timeObstacleEvent, t) || segmentEnd || changed ? AgentCheckObstacles(this, t, p) : false;
    bool neighbours = false;
    bool checked = true;
    if (IsDue(m_timeRadiusEvent, t) || segmentEnd)
        neighbours = AgentCheckNeighbours(this, t, p, true, false);
    else if (changed || obstacle)
        neighbours = AgentCheckNeighbours(this, t, p, obstacle, false);
    else
        checked = false;
    // Neighbours are warned only after a check that ran and found something, or at a segment's
    // end.
    if (checked) {
        if (segmentEnd)
            AgentWarnNeighbours(this, t, p, true, false);
        else if (obstacle || neighbours || changed)
            AgentWarnNeighbours(this, t, p, obstacle || neighbours, false);
    }
    AgentNextEvent(this, t);
}

// Mixes the raw bits, so a difference in the last bit of one value shows, and so does -0 against
// 0. It uses m_point as last synced, not the present position, so both sides must have synced at
// the same times to agree.
u32 AgentChecksum(const CAgent* agent) {
    auto bits = [](float value) { return std::bit_cast<u32>(value); };
    return bits(agent->m_point.x) ^ bits(agent->m_point.y) ^ agent->m_point.plane ^ bits(agent->m_velocity.x) ^
           bits(agent->m_velocity.y);
}
