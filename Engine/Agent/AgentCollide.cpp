// What a moving agent meets: its cell rectangles, the path map's obstacles
// (with detours round them) and the other agents near it.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Private/AgentInternal.h"
#include "Engine/Map/Map.h"

namespace {

constexpr float COLLIDE_INF = __builtin_inff();
constexpr u32 MAX_DETOURS = 6;
// Obstacle times above this many seconds are never.
constexpr float OBSTACLE_NEVER_SECONDS = 536870.9375f;

// Zero in an event time field means no event, so a sum that wraps round to exactly 0 is moved to
// 1.
u32 CollideNonZero(u32 time) {
    return time ? time : 1;
}

MapPoint ToMapPoint(const AgentPoint& point) {
    return {point.x, point.y, point.plane, point.reserved};
}

// The delay of an event T seconds ahead, capped at a minute, at least 1 ms.
u32 EventDelayMs(float seconds) {
    const float ms = std::fmin(seconds * 1000.0f, (float)AGENT_EVENT_CAP_MS);
    // Rounding up keeps the event from firing before its moment: 0.0004 s is 0.4 ms and becomes 1.
    // An infinite time has already been cut to the cap above.
    const u32 delay = MathCeilToUnsigned(ms);
    return delay ? delay : 1;
}

// Upper cell bounds are exclusive, so x1 * size is the far edge of the last covered cell.
MapRect CellArea(const AgentCellRect& rect) {
    const float size = (float)CELL_SIZE;
    return {rect.x0 * size, rect.y0 * size, rect.x1 * size, rect.y1 * size};
}

// The path map's time to an obstacle; an answer that breaks what the
// simulation relies on (a negative or undefined time, or a hit whose centre
// is the mover's own point) counts as no obstacle.
float ObstacleTime(const CAgent* agent, const AgentPoint& p, const float velocity[2], Vec2* centre,
                   float* radius) {
    const MapPoint from = ToMapPoint(p);
    const MapRect area = CellArea(agent->m_cellRect[0]);
    // The centre starts infinite so that a time returned without a centre fails the finite test
    // below.
    float c[2] = {COLLIDE_INF, COLLIDE_INF};
    float e = 0;
    const float t = MapPathQueryObstacle(&from, velocity, agent->m_boundingRadius, &area, c, &e);
    if (std::isnan(t) || t < 0 || std::isinf(t))
        return COLLIDE_INF;
    if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(e) || e < 0 ||
        (c[0] == agent->m_point.x && c[1] == agent->m_point.y))
        return COLLIDE_INF;
    *centre = {c[0], c[1]};
    *radius = e;
    return t;
}

// The agents of one link in the cells of a rectangle, walked by id.
struct CellScan {
    CBitArray set;
    // Finds the next id above the given one; pass -1 to begin, and stop on a negative result.
    // After 37 the search starts at bit 38: word 1 with mask 0xFFFFFFC0, which hides bits 32 to
    // 37.
    int Next(int after) const {
        const u32 from = (u32)(after + 1);
        return set.FindFirstSet(from / 32, 0xFFFFFFFFu << (from % 32));
    }
};

}  // namespace

// Squared centre distance at which two agents touch. Teammates of one definition, neither
// targeting the other, may close to twice the smaller team radius: 20 and 30 give 40, so 1600.
// Others of the same definition also keep the definition's spacing between them; different
// definitions use the plain sum of radii.
float AgentCollisionRadiusSq(const CAgent* a, const CAgent* b) {
    if (a->m_agentDef == b->m_agentDef) {
        if (a->m_teamToken && a->m_teamToken == b->m_teamToken && a->m_targetAgent != b->id &&
            b->m_targetAgent != a->id) {
            const float r = 2 * std::fmin(a->m_teamRadius, b->m_teamRadius);
            return r * r;
        }
        const float r = a->m_boundingRadius + b->m_boundingRadius + AgentContextGet()->def[a->m_agentDef].spacing;
        return r * r;
    }
    const float r = a->m_boundingRadius + b->m_boundingRadius;
    return r * r;
}

// Solves |rel + relVel * t| = r for the earlier root, where dot is rel times relVel. With distance
// 100, closing speed 10 and radius 20: dist2 = 10000, relSpeed2 = 100, dot = -1000, c = 9600, disc
// = 40000, so t = (1000 - 200) / 100 = 8 seconds.
float AgentTimeToContact(float dist2, float relSpeed2, float dot, float r2) {
    if (relSpeed2 == 0)
        return COLLIDE_INF;
    const float c = dist2 - r2;
    // Pairs that already overlap must be handled before the call; both callers in this file do so.
    ASSERTMSG(c >= 0, "c >= 0");
    const float disc = dot * dot - relSpeed2 * c;
    // A zero discriminant is a mere graze and counts as no contact.
    if (disc <= 0)
        return COLLIDE_INF;
    const float t = (-dot - std::sqrt(disc)) / relSpeed2;
    // A negative root lies in the past: the two are moving apart.
    return t < 0 ? COLLIDE_INF : t;
}

// Refreshes both grid links and schedules the moment when either circle may leave its stored
// rectangle. Link 0 holds the body plus half the spacing, link 1 the first visibility radius or,
// without one, the same reach as link 0. Returns nonzero if a rectangle changed.
u32 AgentUpdateCellLinks(CAgent* agent, u32 t) {
    AgentContext* context = AgentContextGet();
    AgentGrid& grid = context->world[agent->m_world].grid;
    const float r0 = context->def[agent->m_agentDef].spacing * 0.5f + agent->m_boundingRadius;
    const float r1 = agent->m_visibilityRadiusCount ? agent->m_visibilityRadius[0] : r0;
    // Rectangles stay empty for an agent that is not placed, and relinking with an empty one takes
    // it out of the grid.
    AgentCellRect rect[LINKS] = {};
    const bool placed = agent->IsInWorld() && AgentPointIsValid(agent->m_point);
    AgentPoint p = {};
    if (placed) {
        p = AgentPointOrEnd(agent, t);
        rect[1] = AgentMapCellRect(p.x, p.y, r1);
        // An invisible agent gets no link 0 rectangle, so scans of that link do not find it, while
        // it keeps its own visibility link.
        if (!(agent->m_flags & AGENT_FLAG_INVISIBLE))
            rect[0] = AgentMapCellRect(p.x, p.y, r0);
    }
    u32 changed = AgentMapRelink(&grid, 0, agent->id, &agent->m_cellRect[0], rect[0]);
    changed |= AgentMapRelink(&grid, 1, agent->id, &agent->m_cellRect[1], rect[1]);

    // Cleared before the early return, so an agent at rest keeps no stale cell event.
    agent->m_timeCellEvent = 0;
    if (!placed || !agent->IsMoving())
        return changed;
    const float size = (float)CELL_SIZE;
    const float radius[LINKS] = {r0, r1};
    const float pos[2] = {p.x, p.y};
    const float vel[2] = {agent->m_velocity.x, agent->m_velocity.y};
    u32 best = 0xFFFFFFFF;
    for (u32 axis = 0; axis < 2; ++axis) {
        const float v = vel[axis];
        if (v == 0)
            continue;
        float gap = COLLIDE_INF;
        for (u32 link = 0; link < LINKS; ++link) {
            // The stored rectangle is read here, not the computed one, because relinking has
            // clamped it to the grid.
            const AgentCellRect& r = agent->m_cellRect[link];
            if (link == 0 && (agent->m_flags & AGENT_FLAG_INVISIBLE))
                continue;
            // An edge on the grid's own bound is never crossed: the
            // rectangle cannot grow past it.
            const AgentCellRect& d = grid.m_dims;
            if (v > 0 ? (axis ? r.y1 >= d.y1 : r.x1 >= d.x1) : (axis ? r.y0 <= d.y0 : r.x0 <= d.x0))
                continue;
            const float lo = (axis ? r.y0 : r.x0) * size;
            const float hi = (axis ? r.y1 : r.x1) * size;
            // Distance from the circle's leading edge to the rectangle's edge. With x = 3000,
            // radius 100 and cells of 2048, x1 is 2 and the edge lies at 4096, leaving 996 units;
            // at 200 units a second that is 4980 ms.
            const float g = v > 0 ? hi - (pos[axis] + radius[link]) : (pos[axis] - radius[link]) - lo;
            gap = std::fmin(gap, g);
        }
        // A circle already past the edge gives 0 and so an event in 1 ms. If both links were
        // skipped the gap is still infinite, and the cap below decides the delay.
        gap = std::fmax(gap, 0.0f);
        float ms = gap * 1000.0f / std::fabs(v);
        ms = std::fmin(ms, (float)AGENT_EVENT_CAP_MS);
        u32 axisMs = MathCeilToUnsigned(ms);
        if (!axisMs)
            axisMs = 1;
        if (axisMs < best)
            best = axisMs;
    }
    if (best != 0xFFFFFFFF)
        agent->m_timeCellEvent = CollideNonZero(t + best);
    return changed;
}

// Tests only the start of the path, not its whole length: no touching neighbour may stand in the
// direction of travel, and no obstacle may be met at once. Both AgentComputeDetour and its callers
// rely on the later events to catch what lies farther along.
bool AgentIsPathClear(const CAgent* agent, const AgentPoint& from, const AgentPoint& to) {
    AgentContext* context = AgentContextGet();
    const AgentWorld& world = context->world[agent->m_world];
    const u32 t = world.timerQueue.GetTime();
    const Vec2 a = {to.x - from.x, to.y - from.y};
    const float aLen2 = a.x * a.x + a.y * a.y;
    // A path of no length gets factor 0 rather than a division by zero; its cosine and velocity
    // then become 0 too.
    const float ra = aLen2 > 0 ? MathFastRecipSqrt(aLen2) : 0;
    CellScan scan;
    AgentMapQuery(&world.grid, &scan.set, 0, agent->m_cellRect[0]);
    for (int id = scan.Next(-1); id >= 0; id = scan.Next(id)) {
        const CAgent* other = (u32)id < world.agentArray.Count() ? world.agentArray[(u32)id] : nullptr;
        if (!other || other == agent)
            continue;
        const AgentPoint q = AgentPointAtTime(other, t);
        const Vec2 b = {q.x - from.x, q.y - from.y};
        const float bLen2 = b.x * b.x + b.y * b.y;
        const float rb = bLen2 > 0 ? MathFastRecipSqrt(bLen2) : 0;
        const float cosine = (a.x * ra) * (b.x * rb) + (a.y * ra) * (b.y * rb);
        // A cosine above 0.5 means within 60 degrees of the path. Touching neighbours to the side
        // or behind do not block it.
        if (cosine > 0.5f && AgentCollisionRadiusSq(agent, other) >= bLen2)
            return false;
    }
    // Uses the agent's full speed, since its current velocity belongs to the segment being
    // replaced.
    const float speed = agent->m_moveSpeed * agent->m_maxSpeed;
    const float velocity[2] = {a.x * ra * speed, a.y * ra * speed};
    Vec2 c;
    float e;
    // Below half a millisecond AgentCheckObstacles would round the time to 0 and treat the new
    // segment as blocked straight away.
    return ObstacleTime(agent, from, velocity, &c, &e) >= 0.0005f;
}

// Looks for a point beside p from which the agent can pass a circle at c. Writes out only when it
// returns true. The first tests refuse an invalid target, one already reached and one inside the
// circle, which no step aside could make reachable.
bool AgentComputeDetour(CAgent* agent, const AgentPoint& p, Vec2 c, float r2, AgentPoint* out) {
    const AgentPoint& target = agent->m_targetPoint;
    if (!AgentPointIsValid(target) || (target.x == p.x && target.y == p.y))
        return false;
    const float tcx = target.x - c.x;
    const float tcy = target.y - c.y;
    if (tcx * tcx + tcy * tcy < r2)
        return false;
    const float dx = target.x - p.x;
    const float dy = target.y - p.y;
    const float rd = MathFastRecipSqrt(dx * dx + dy * dy);
    const Vec2 n = {dy * rd, -dx * rd};
    // Signed distance of the centre from the line to the target; its sign chooses the side to step
    // to, away from the centre. From the origin heading along +x, with the centre 5 units up in y
    // and r = 50, s is -5, clearance is 50 + 10 - 5 = 55 and the detour is (0, -55).
    const float s = n.x * (c.x - p.x) + n.y * (c.y - p.y);
    // A centre farther off the line than its reach is no answer to detour by.
    if (!(std::sqrt(r2) + 1.0f >= std::fabs(s)))
        return false;
    const float clearance = MathFastSqrt(r2) + 10.0f - std::fabs(s);
    const Vec2 v = agent->m_velocity;
    Vec2 side;
    MathNormalize2d(&side, s >= 0 ? Vec2{-v.y, v.x} : Vec2{v.y, -v.x});
    const AgentPoint detour = {p.x + clearance * side.x, p.y + clearance * side.y, p.plane, 0};
    // A detour off the world's bounds would leave the grid.
    if (!AgentInWorldDims(detour.x, detour.y))
        return false;
    const MapPoint mapDetour = ToMapPoint(detour);
    if (!MapPathIsPointOnMap(&mapDetour) || !AgentIsPathClear(agent, p, detour))
        return false;
    const MapPoint from = ToMapPoint(p);
    const float delta[2] = {detour.x - p.x, detour.y - p.y};
    MapPoint trace[4];
    u32 count = 0;
    // The step must stay on one plane: a trace point on another plane rejects the detour. The loop
    // is also held to the array's 4 entries, whatever count comes back.
    MapFindPath(&from, delta, 0, 4, &count, trace);
    for (u32 i = 0; i < count && i < 4; ++i)
        if (trace[i].plane != p.plane)
            return false;
    *out = detour;
    return true;
}

// Handles obstacles touched now and schedules the next one. Returns true if it met one at this
// moment, in which case the caller's view of the velocity may be out of date. Each stop or detour
// changes the course, so the query is repeated until the next obstacle lies in the future or no
// detour is left.
bool AgentCheckObstacles(CAgent* agent, u32 t, const AgentPoint& p) {
    if ((agent->m_velocity.x == 0 && agent->m_velocity.y == 0) || !(agent->m_flags & AGENT_FLAG_COLLIDE)) {
        agent->m_timeObstacleEvent = 0;
        return false;
    }
    bool result = false;
    u32 ms;
    for (;;) {
        const float velocity[2] = {agent->m_velocity.x, agent->m_velocity.y};
        Vec2 c = {};
        float e = 0;
        // Zero velocity answers infinity without asking the path map, which ends the loop for an
        // agent that has been stopped.
        const float seconds = velocity[0] == 0 && velocity[1] == 0 ? COLLIDE_INF
                                                                   : ObstacleTime(agent, p, velocity, &c, &e);
        // The limit keeps infinity away from the integer conversion and the delay below 2^31 ms,
        // so signed differences of times still tell before from after.
        ms = seconds > OBSTACLE_NEVER_SECONDS ? AGENT_NEVER_MS : MathRoundToUnsigned(seconds * 1000.0f);
        if (ms)
            break;
        result = true;
        const float o = agent->m_boundingRadius + e;
        if (!(agent->m_flags & AGENT_FLAG_NO_ARRIVE_STOP)) {
            const float gx = agent->m_targetPoint.x - c.x;
            const float gy = agent->m_targetPoint.y - c.y;
            // The target lies within reach of the obstacle, so the agent cannot get nearer and
            // ends its move here.
            if (o * o > gx * gx + gy * gy) {
                AgentPostMoveNotify(agent, AGENT_NOTIFY_MOVE_STOPPED, nullptr);
                AgentStandAt(agent, p);
                continue;
            }
        }
        AgentPoint detour;
        // Failed attempts count as well, since the increment comes before the computation.
        // Counting from 0, the first six tries pass; the count is shared with
        // AgentCheckNeighbours.
        if (agent->m_detourCount++ < MAX_DETOURS && AgentComputeDetour(agent, p, c, o * o, &detour)) {
            AgentStartSegment(agent, detour, true, false);
            AgentUpdateCellLinks(agent, t);
            continue;
        }
        agent->m_timeObstacleEvent = 0;
        return result;
    }
    agent->m_timeObstacleEvent = ms == AGENT_NEVER_MS ? 0 : CollideNonZero(t + ms);
    return result;
}

// Looks at other agents from this agent's side: settles contacts that exist now, then schedules
// the earliest future one. Returns true if the agent was stopped, arrived or sent on a detour.
// Without recalculateAll a pending radius event stays as the bound to beat, which is why it must
// still lie ahead.
bool AgentCheckNeighbours(CAgent* agent, u32 t, const AgentPoint& p, bool recalculateAll, bool includeReceding) {
    ASSERTMSG(recalculateAll || !agent->m_timeRadiusEvent || ((int)(agent->m_timeRadiusEvent - t) > 0),
              "recalcAll || !m_timeRadiusEvent || ((int)(m_timeRadiusEvent - time) > 0)");
    u32 bestDelay = AGENT_NEVER_MS;
    float best = COLLIDE_INF;
    if (agent->m_timeRadiusEvent && !recalculateAll) {
        // Unsigned subtraction gives the right delay even when the clock wraps between the two
        // times.
        bestDelay = agent->m_timeRadiusEvent - t;
        best = (float)bestDelay * 0.001f;
    }
    AgentContext* context = AgentContextGet();
    const AgentWorld& world = context->world[agent->m_world];
    bool result = false;
    CellScan scan;
    // Searches bodies (link 0) inside this agent's visibility cells; AgentWarnNeighbours searches
    // the opposite way.
    AgentMapQuery(&world.grid, &scan.set, 0, agent->m_cellRect[1]);
    for (int id = scan.Next(-1); id >= 0; id = scan.Next(id)) {
        CAgent* other = (u32)id < world.agentArray.Count() ? world.agentArray[(u32)id] : nullptr;
        if (!other || other == agent)
            continue;
        const AgentPoint q = AgentPointAtTime(other, t);
        const Vec2 rel = {q.x - p.x, q.y - p.y};
        const Vec2 relVel = {other->m_velocity.x - agent->m_velocity.x, other->m_velocity.y - agent->m_velocity.y};
        const float dot = rel.x * relVel.x + rel.y * relVel.y;
        // A dot product of at most 0 means the pair is not separating. Coinciding centres are
        // skipped because they give no direction, and the reciprocal root below would be taken of
        // zero.
        if (!(dot <= 0 || includeReceding) || !agent->IsMoving() || !(agent->m_flags & AGENT_FLAG_COLLIDE) ||
            !(other->m_flags & AGENT_FLAG_COLLIDE) || (q.x == p.x && q.y == p.y))
            continue;
        const Vec2 v = agent->m_velocity;
        const float vLen2 = v.x * v.x + v.y * v.y;
        const float relLen2 = rel.x * rel.x + rel.y * rel.y;
        const float rv = vLen2 > 0 ? MathFastRecipSqrt(vLen2) : 0;
        const float rr = MathFastRecipSqrt(relLen2);
        const float cosine = (v.x * rv) * (rel.x * rr) + (v.y * rv) * (rel.y * rr);
        if (!(cosine > 0.5f))
            continue;
        const float r2 = AgentCollisionRadiusSq(other, agent);
        // They touch already. Reaching the target agent is an arrival; anyone else is passed by a
        // detour, or ends the move if none can be had.
        if (r2 >= relLen2) {
            AgentPoint detour;
            if (other->id == agent->m_targetAgent) {
                AgentPostMoveNotify(agent, AGENT_NOTIFY_ARRIVED, other);
                // The tests run in order: an agent whose target is its own point stops without
                // spending a detour attempt.
                AgentStandAt(agent, p);
            } else if ((agent->m_targetPoint.x == agent->m_point.x && agent->m_targetPoint.y == agent->m_point.y) ||
                       agent->m_detourCount++ > MAX_DETOURS - 1 ||
                       !AgentComputeDetour(agent, p, {q.x, q.y}, r2, &detour)) {
                AgentPostMoveNotify(agent, AGENT_NOTIFY_MOVE_STOPPED, nullptr);
                AgentStandAt(agent, p);
            } else {
                AgentStartSegment(agent, detour, true, false);
                // AgentCheckObstacles may replace the new segment with another, so the cell links
                // and their event are refreshed after it.
                AgentCheckObstacles(agent, t, p);
                AgentUpdateCellLinks(agent, t);
            }
            result = true;
            // Velocity and cells may have changed, so agents passed over earlier may matter now.
            // The set is rebuilt, and -1 makes the loop start again from the lowest id.
            AgentMapQuery(&world.grid, &scan.set, 0, agent->m_cellRect[1]);
            id = -1;
            continue;
        }
        const float contact = AgentTimeToContact(relLen2, relVel.x * relVel.x + relVel.y * relVel.y, dot, r2);
        if (contact < best) {
            best = contact;
            bestDelay = EventDelayMs(contact);
        }
    }
    agent->m_timeRadiusEvent = bestDelay == AGENT_NEVER_MS ? 0 : CollideNonZero(t + bestDelay);
    return result;
}

// The reverse of AgentCheckNeighbours: after this agent has changed, finds those whose visibility
// cells (link 1) cover its body and brings their radius events forward. It neither delays an event
// nor stops anyone; each neighbour settles the contact in its own check.
void AgentWarnNeighbours(CAgent* agent, u32 t, const AgentPoint& p, bool recalculateAll, bool includeReceding) {
    if (!recalculateAll && (agent->m_flags & AGENT_FLAG_INVISIBLE))
        return;
    AgentContext* context = AgentContextGet();
    const AgentWorld& world = context->world[agent->m_world];
    CellScan scan;
    AgentMapQuery(&world.grid, &scan.set, 1, agent->m_cellRect[0]);
    for (int id = scan.Next(-1); id >= 0; id = scan.Next(id)) {
        CAgent* other = (u32)id < world.agentArray.Count() ? world.agentArray[(u32)id] : nullptr;
        if (!other || other == agent)
            continue;
        const AgentPoint q = AgentPointAtTime(other, t);
        const Vec2 rel = {p.x - q.x, p.y - q.y};
        const Vec2 relVel = {agent->m_velocity.x - other->m_velocity.x, agent->m_velocity.y - other->m_velocity.y};
        const float dot = rel.x * relVel.x + rel.y * relVel.y;
        if (!(dot <= 0 || includeReceding) || !other->IsMoving() || !(agent->m_flags & AGENT_FLAG_COLLIDE) ||
            !(other->m_flags & AGENT_FLAG_COLLIDE) || (q.x == p.x && q.y == p.y))
            continue;
        const float r2 = AgentCollisionRadiusSq(agent, other);
        const float relLen2 = rel.x * rel.x + rel.y * rel.y;
        const float contact =
            r2 >= relLen2 ? 0.0f : AgentTimeToContact(relLen2, relVel.x * relVel.x + relVel.y * relVel.y, dot, r2);
        // The signed difference makes an overdue event negative, so no contact can be sooner and
        // the event stands.
        const bool sooner = other->m_timeRadiusEvent
                                ? contact < (float)(int)(other->m_timeRadiusEvent - t) * 0.001f
                                : std::isfinite(contact);
        if (!sooner)
            continue;
        other->m_timeRadiusEvent = CollideNonZero(t + EventDelayMs(contact));
        // The neighbour's event time was changed from outside its own processing, so its next
        // event is worked out again here.
        AgentNextEvent(other, t);
    }
}
