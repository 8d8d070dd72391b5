// The agent context (property slot 2) with its two worlds, and the agent
// table: creating and destroying agents in both worlds.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Agent/Private/AgentInternal.h"

// Both grids start with no cells; AgentMapSetDims must give them a size before agents can be
// linked.
void* AgentContextCreate() {
    auto* context = new AgentContext();
    for (AgentWorld& world : context->world)
        AgentMapInit(&world.grid);
    context->tracker = AgentTrackCreate();
    return context;
}

void AgentContextDestroy(void* object) {
    auto* context = static_cast<AgentContext*>(object);
    if (!context)
        return;
    // Agents still in the arrays go without notifications: their owners are
    // gone with the thread.
    AgentContext* current = static_cast<AgentContext*>(PropGet(PROP_SLOT_AGENT));
    // ~CAgent finds its world through AgentContextGet, so the dying context has to be the current
    // one here. Otherwise the agents would be unlinked from another context, or from one newly
    // created.
    PropSet(PROP_SLOT_AGENT, context);
    for (AgentWorld& world : context->world) {
        for (u32 id = 0; id < world.agentArray.Count(); ++id) {
            if (CAgent* agent = world.agentArray[id]) {
                // The destructor asserts these two flag states. Setting them directly takes the
                // place of AgentDestroyCopy, which would post a notification.
                agent->m_flags = (agent->m_flags | INTERNAL_FLAG_DESTROYING) & ~INTERNAL_FLAG_IN_WORLD;
                delete agent;
            }
        }
    }
    // The tracker and the grids go only after the agents, whose destructors still use both.
    AgentTrackDestroy(context->tracker);
    for (AgentWorld& world : context->world)
        AgentMapFree(&world.grid);
    // Puts back the context that was current before, or null if it was this one, so the slot does
    // not keep a freed pointer.
    PropSet(PROP_SLOT_AGENT, current == context ? nullptr : current);
    delete context;
}

// Creates the context on first use, so callers need no null check.
AgentContext* AgentContextGet() {
    auto* context = static_cast<AgentContext*>(PropGet(PROP_SLOT_AGENT));
    if (!context) {
        context = static_cast<AgentContext*>(AgentContextCreate());
        PropSet(PROP_SLOT_AGENT, context);
    }
    return context;
}

void AgentContextStaticInit() {
    BaseStaticInit();
    static bool s_registered;
    // Repeated calls are harmless: the procedures are registered on the first one only.
    if (s_registered)
        return;
    s_registered = true;
    PropRegisterCreateProc(PROP_SLOT_AGENT, AgentContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_AGENT, AgentContextDestroy);
}

// Ids index the array directly. Gaps hold null, so an unused id and one past the end give the same
// answer.
CAgent* AgentFind(u32 world, AgentId id) {
    const TGrowArray<CAgent*>& array = AgentContextGet()->world[world].agentArray;
    return id < array.Count() ? array[id] : nullptr;
}

CAgent* AgentRequire(u32 world, AgentId id) {
    const TGrowArray<CAgent*>& array = AgentContextGet()->world[world].agentArray;
    ASSERTMSG(id < array.Count(), "index < m_count");
    ASSERTMSG(array[id], "ptr");
    return array[id];
}

// --- checks of values ---

bool AgentIsFinite(float value) {
    return std::isfinite(value);
}

bool AgentInWorldDims(float x, float y) {
    const AgentWorldDims& dims = AgentContextGet()->worldDims;
    return x >= dims.x0 && y >= dims.y0 && x <= dims.x1 && y <= dims.y1;
}

bool AgentMoveSpeedIsValid(float speed) {
    return speed >= AGENT_MIN_MOVE_SPEED && speed <= AGENT_MAX_MOVE_SPEED;
}

bool AgentFacingKindIsValid(u32 kind) {
    return !(kind & ~AGENT_FACING_MASK);
}

// Infinity passes as an angle, while NaN fails: it is not infinite, and its comparisons are false.
bool AgentAngleIsValid(float angle) {
    return std::isinf(angle) || (angle >= -AGENT_PI && angle <= AGENT_PI);
}

// An endless rate would turn no time into an undefined angle.
bool AgentRateIsValid(float rate) {
    return rate > 0 && std::isfinite(rate);
}

bool AgentTimeIsValid(u32 world, u32 time) {
    // Zero stands for no time and is valid. The signed difference works across a wrap: with the
    // clock at 0xFFFFFFF0, time 0x10 lies 32 ms ahead.
    return !time || (int)(AgentTimeToWorld(world, time) - TimerQueueGetTime(world)) >= 0;
}

// Moves a time from the sync world's clock to another world's, keeping its distance from now. With
// the sync clock at 1000 and the other at 1200, 1500 becomes 1700. Zero stays zero, and a real
// time that lands on 0 becomes 1 to remain distinct from it.
u32 AgentTimeToWorld(u32 world, u32 syncTime) {
    if (!syncTime)
        return 0;
    const u32 time = syncTime + (TimerQueueGetTime(world) - TimerQueueGetTime(WORLD_SYNC));
    return time ? time : 1;
}

void AgentCheckInWorldDims(const Vec2& pos) {
    const AgentWorldDims& dims = AgentContextGet()->worldDims;
    ASSERTMSG(pos.x >= dims.x0, "pos.x >= worldDims.x0");
    ASSERTMSG(pos.y >= dims.y0, "pos.y >= worldDims.y0");
    ASSERTMSG(pos.x <= dims.x1, "pos.x <= worldDims.x1");
    ASSERTMSG(pos.y <= dims.y1, "pos.y <= worldDims.y1");
}

bool AgentIsInWorldDims(const Vec2& pos) {
    const AgentWorldDims& dims = AgentContextGet()->worldDims;
    return pos.x >= dims.x0 && pos.y >= dims.y0 && pos.x <= dims.x1 && pos.y <= dims.y1;
}

// --- creating and destroying ---

namespace {

bool PointIsUsable(const AgentPoint& point) {
    return AgentIsFinite(point.x) && AgentIsFinite(point.y) && AgentInWorldDims(point.x, point.y);
}

}  // namespace

// Returns the reason for the first failed test, or null if the values will do. It changes no
// agent. AgentCreate does not call it and merely asserts a few of the same rules, so values from
// outside should pass through here first.
const char* AgentCreateCheck(const AgentCreateValues& v) {
    AgentContext* context = AgentContextGet();
    if (!v.id || v.id >= AGENT_ID_LIMIT)
        return "agent id out of range";
    if (AgentFind(WORLD_SYNC, v.id) || AgentFind(WORLD_ASYNC, v.id))
        return "agent id in use";
    // The range test comes before the table is indexed. Definition 0 is refused, as is one without
    // a factory, which creation calls unconditionally.
    if (!v.agentDef || v.agentDef >= AGENT_MAX_DEF_COUNT || !context->def[v.agentDef].classFactoryFunc)
        return "no such definition";
    if (v.flags & ~AGENT_PUBLIC_FLAGS)
        return "bad flags";
    if (!PointIsUsable(v.point))
        return "position invalid or outside the world";
    if (!AgentIsFinite(v.facingDir.x) || !AgentIsFinite(v.facingDir.y))
        return "facing direction not finite";
    if (!AgentFacingKindIsValid(v.facingKind))
        return "facing kind out of range";
    if (!AgentIsFinite(v.maxSpeed) || v.maxSpeed < 0)
        return "maximum speed out of range";
    if (!AgentMoveSpeedIsValid(v.moveSpeed))
        return "move speed out of range";
    if (!AgentIsFinite(v.boundingRadius) || v.boundingRadius < 0 || !AgentIsFinite(v.teamRadius) ||
        v.teamRadius < 0)
        return "radius out of range";
    if (v.teamRadius > v.boundingRadius)
        return "team radius above bounding radius";
    if (!AgentTimeIsValid(WORLD_SYNC, v.timeStopMovement) || !AgentTimeIsValid(WORLD_ASYNC, v.timeStopMovement) ||
        !AgentTimeIsValid(WORLD_SYNC, v.timeStopRotation) || !AgentTimeIsValid(WORLD_ASYNC, v.timeStopRotation))
        return "stop time before the clock";
    // Target, segment and velocity are read only for a moving agent, so at rest they may hold
    // anything.
    if (v.timeStopMovement) {
        if (!PointIsUsable(v.targetPoint) || !PointIsUsable(v.segmentPoint))
            return "moving without a valid target";
        if (!AgentIsFinite(v.velocity.x) || !AgentIsFinite(v.velocity.y))
            return "velocity not finite";
        if (v.targetAgent >= AGENT_ID_LIMIT)
            return "target agent out of range";
    }
    return nullptr;
}

namespace {

// Builds one world's copy. The order matters: the agent enters the array, then gets its
// notification handler, then its place and movement, and only then its grid links and events,
// which are computed from those.
void CreateCopy(AgentContext* context, u32 worldIndex, const AgentCreateValues& v) {
    AgentWorld& world = context->world[worldIndex];
    auto* agent = new CAgent(v.id);
    agent->m_defParam = v.defParam;
    agent->m_agentDef = v.agentDef;
    // Masking keeps internal bits out; they are set further down from the agent's actual state.
    agent->m_flags = v.flags & AGENT_PUBLIC_FLAGS;
    agent->m_world = worldIndex;
    agent->m_moveSpeed = v.moveSpeed;
    agent->m_maxSpeed = v.maxSpeed;
    agent->m_boundingRadius = v.boundingRadius;
    agent->m_teamToken = v.teamToken;
    agent->m_teamRadius = v.teamRadius;
    agent->m_facingKind = v.facingKind;
    agent->m_facingDir = v.facingDir;
    ASSERTMSG(agent->m_teamRadius <= agent->m_boundingRadius, "m_teamRadius <= m_boundingRadius");

    if (world.agentArray.Count() <= v.id) {
        const u32 old = world.agentArray.Count();
        world.agentArray.SetCount(v.id + 1);
        // New slots are cleared because null marks a free id. With 3 entries and id 7 the count
        // becomes 8, and slots 3 to 7 are nulled.
        for (u32 i = old; i <= v.id; ++i)
            world.agentArray[i] = nullptr;
    }
    ASSERTMSG(!world.agentArray[v.id], "!array[agent]");
    world.agentArray[v.id] = agent;
    AgentTrackRegister(v.id);

    // The two copies share one handler, made with the sync copy. It is registered before the
    // created notification is posted, so that the notification has somewhere to go.
    if (worldIndex == WORLD_SYNC) {
        ASSERTMSG(v.agentDef, "agentDef");
        ASSERTMSG(v.agentDef < AGENT_MAX_DEF_COUNT, "agentDef < AGENT_MAX_DEF_COUNT");
        ASSERTMSG(context->def[v.agentDef].classFactoryFunc, "context->def[agentDef].classFactoryFunc");
        AgentNotifyFunc func = nullptr;
        void* object = nullptr;
        float radius[3] = {};
        u32 mask[3] = {};
        context->def[v.agentDef].classFactoryFunc(v.id, v.defParam, 0, &func, &object, radius, mask);
        ASSERTMSG(!radius[0], "context->contextType.IsServer() || !visibilityRadius[0]");
        AgentNotifyRegister(v.id, func, object);
        AgentNotifyPost(AGENT_NOTIFY_CREATED, agent, nullptr, 0);
    }

    if (AgentPointIsValid(v.point)) {
        // Must precede AgentUpdateCellLinks, which gives an agent outside the world empty
        // rectangles.
        agent->m_flags |= INTERNAL_FLAG_IN_WORLD;
        agent->m_point = {v.point.x, v.point.y, v.point.plane, 0};
        if (v.timeStopMovement) {
            agent->m_detourCount = v.detourCount;
            agent->m_velocity = v.velocity;
            agent->m_segmentPoint = {v.segmentPoint.x, v.segmentPoint.y, v.segmentPoint.plane, 0};
            agent->m_targetPoint = {v.targetPoint.x, v.targetPoint.y, v.targetPoint.plane, 0};
            agent->m_targetAgent = v.targetAgent;
            agent->m_timeStopMovement = AgentTimeToWorld(worldIndex, v.timeStopMovement);
            const AgentPoint& s = agent->m_segmentPoint;
            const AgentPoint& g = agent->m_targetPoint;
            // A segment that ends elsewhere than the target means the agent is on its way round
            // something.
            if (s.x != g.x || s.y != g.y || s.plane != g.plane)
                agent->m_flags |= INTERNAL_FLAG_DETOUR;
        }
        if (v.timeStopRotation)
            agent->m_timeStopRotation = AgentTimeToWorld(worldIndex, v.timeStopRotation);
        agent->m_pointTime = v.pointTime;
    }

    const u32 t = world.timerQueue.GetTime();
    if (agent->IsInWorld()) {
        AgentUpdateCellLinks(agent, t);
        // Makes both checks due at once, leaving them to the agent's first event instead of
        // running them here.
        agent->m_timeObstacleEvent = agent->m_timeRadiusEvent = t ? t : 1;
        AgentWarnNeighbours(agent, t, AgentPointOrEnd(agent, t), true, false);
    }
    // Comes after the event times are set, since it picks from them.
    AgentNextEvent(agent, t);
    ASSERTMSG(agent->IsInWorld(), "ptr->IsInWorld()");
}

}  // namespace

void AgentCreate(const AgentCreateValues& values) {
    AgentContext* context = AgentContextGet();
    CreateCopy(context, WORLD_SYNC, values);
    CreateCopy(context, WORLD_ASYNC, values);
}

// Takes the copy out of the world and marks it, but does not free it; the pointer stays in the
// array, so the id remains in use until the object is deleted. A second call does nothing.
void AgentDestroyCopy(CAgent* agent) {
    ASSERT(agent);
    if (agent->IsDestroying())
        return;
    const u32 t = AgentContextGet()->world[agent->m_world].timerQueue.GetTime();
    AgentPoint point = agent->m_point;
    // Fixes where the agent is at this moment, so a moving one is not left at the start of its
    // segment.
    if (AgentPointIsValid(point))
        point = AgentPointOrEnd(agent, t);
    // Cleared before the links are updated: AgentUpdateCellLinks then works with empty rectangles
    // and drops the agent from the grid.
    agent->m_flags &= ~INTERNAL_FLAG_IN_WORLD;
    if (AgentPointIsValid(point))
        AgentSetPoint(agent, point);
    else
        AgentUpdateCellLinks(agent, t);
    if (agent->m_world == WORLD_SYNC)
        AgentNotifyPost(AGENT_NOTIFY_DESTROYED, agent, nullptr, 0);
    agent->m_flags |= INTERNAL_FLAG_DESTROYING;
}

void AgentDestroy(AgentId id) {
    AgentDestroyCopy(AgentRequire(WORLD_SYNC, id));
    AgentDestroyCopy(AgentRequire(WORLD_ASYNC, id));
}

CAgent::CAgent(AgentId agentId) : AgentTimer(agentId), id(agentId) {}

// Expects an agent already marked as destroying and out of the world, with its own context
// current. It undoes each registration made in CreateCopy, the notification handler only for the
// sync copy.
CAgent::~CAgent() {
    ASSERTMSG(m_flags & INTERNAL_FLAG_DESTROYING, "m_flags & INTERNAL_FLAG_DESTROYING");
    ASSERTMSG(!(m_flags & INTERNAL_FLAG_IN_WORLD), "!(m_flags & INTERNAL_FLAG_IN_WORLD)");
    AgentContext* context = AgentContextGet();
    AgentWorld& world = context->world[m_world];
    // An empty rectangle clears the bits still set; for a link that is already empty this does
    // nothing.
    for (u32 link = 0; link < LINKS; ++link)
        AgentMapRelink(&world.grid, link, id, &m_cellRect[link], {});
    if (m_world == WORLD_SYNC)
        AgentNotifyUnregister(id);
    ASSERTMSG(id < world.agentArray.Count() && world.agentArray[id] == this,
              "context->world[m_world].agentArray[agent] == this");
    world.agentArray[id] = nullptr;
    AgentTrackUnregister(id);
    // An armed timer must leave the queue, or the heap would keep a pointer to freed memory.
    if (IsLinked())
        world.timerQueue.Remove(GetHeapIndex());
}
