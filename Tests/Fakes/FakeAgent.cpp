/*
 * Stands in for the agent simulation by keeping a scripted list of agents and writing the commands
 * it receives as text lines to FakeCalls. A test registers a factory for a kind, creates agents
 * through it, and then drives their objects with notifications and timers. The queries look the
 * agent up by id and answer from its record, with zeros or defaults for an unknown id. Script
 * state lives in one static FakeAgent, while the timer queue is a separate static that resetting
 * the script does not touch.
 */
#include "Fakes/FakeAgent.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "Base/Os/OsErr.h"
#include "Engine/Agent/AgentSim.h"

namespace {

// The fake builds no world from the server's messages (a test scripts it
// with FakeAgentCreate): each is taken without effect.
u32 TakeMsg(const u32*, void*) {
    return 1;
}

}  // namespace

// The table lists 18 handlers. If the count grows, rows must be added too, because array entries
// without an initializer would be null.
const AgentMsgHandler g_agentMsgHandlers[AGENT_MSG_RECV_COUNT] = {
    TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg,
    TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg, TakeMsg,
};

FakeAgent& FakeAgentGet() {
    static FakeAgent s_fake;
    return s_fake;
}

namespace {

AgentSimpleQueue& Timers() {
    static AgentSimpleQueue s_timers;
    return s_timers;
}

// Printf into a FakeCalls line.
template <typename... Args>
void Record(const char* format, Args... args) {
    char line[256];
    // snprintf cuts the line at 255 characters plus the terminator, so a longer command is
    // recorded shortened.
    std::snprintf(line, sizeof(line), format, args...);
    FakeCalls().push_back(line);
}

// A timer by its agent when it is an agent's object, else by the order the
// fake first saw it.
std::string TimerName(const AgentTimer* timer) {
    for (const FakeAgentRec& agent : FakeAgentGet().agents) {
        // The match is by address: a timer counts as its agent's only when it starts where the
        // client object starts.
        if (agent.object == (const void*)timer)
            return "agent " + std::to_string(agent.id);
    }
    std::vector<const AgentTimer*>& seen = FakeAgentGet().timersSeen;
    std::size_t index = 0;
    while (index < seen.size() && seen[index] != timer)
        ++index;
    if (index == seen.size())
        seen.push_back(timer);
    // Names count from 1: the first timer that belongs to no agent gets index 0 and becomes "timer
    // 1". It keeps that name until the script is reset.
    return "timer " + std::to_string(index + 1);
}

}  // namespace

i32 AgentUpdate(i32 elapsedMs) {
    FakeAgentGet().ticks.push_back((u32)elapsedMs);
    return -1;
}

void AgentSetConnection(MsgConn* conn) {
    FakeAgentGet().conn = conn;
    FakeAgentGet().connections.push_back(conn);
}

void AgentClearAll(u32 advance) {
    FakeCalls().push_back("AgentClearAll " + std::to_string(advance));
}





void AgentSetWorldDims(const MathRect& rect) {
    Record("AgentSetWorldDims %g,%g %g,%g", rect.x0, rect.y0, rect.x1, rect.y1);
}

void AgentCheckInWorldDims(const Vec2&) {}
bool AgentIsInWorldDims(const Vec2&) {
    return true;
}

void AgentDisableSyncLog() {
    FakeCalls().push_back("AgentDisableSyncLog");
}



// --- the scripted world ---

FakeAgentRec* FakeAgentFind(u32 agent) {
    // The result points into the agents vector, so creating or destroying an agent can invalidate
    // it. Look the agent up again after anything that may do so.
    for (FakeAgentRec& rec : FakeAgentGet().agents) {
        if (rec.id == agent)
            return &rec;
    }
    return nullptr;
}

void* FakeAgentCreate(const FakeAgentRec& agent, u32 defParam) {
    ASSERT(agent.definition >= 1 && agent.definition < AGENT_MAX_DEF_COUNT);
    ASSERT(!FakeAgentFind(agent.id));
    // The kind must have gone through AgentRegisterDef since the last reset, because resetting the
    // script also empties the factories.
    const AgentClassFactory factory = FakeAgentGet().factories[agent.definition];
    ASSERT(factory);
    FakeAgentRec rec = agent;
    float radius[3] = {};
    u32 mask[3] = {};
    // The agent is not listed yet while its factory runs, so queries for its id find nothing and a
    // timer scheduled here is named by order. The radius and mask it fills in are dropped.
    factory(agent.id, defParam, 0, &rec.notify, &rec.object, radius, mask);
    ASSERT(rec.notify && rec.object);
    FakeAgentGet().agents.push_back(rec);
    // This has to follow the push_back, since FakeAgentNotify finds the object by looking the id
    // up in the list.
    FakeAgentNotify(agent.id, AGENT_NOTIFY_CREATED, 0);
    return rec.object;
}

void FakeAgentNotify(u32 agent, u32 kind, u32 param, u32 other) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    ASSERT(rec && rec->notify);
    AgentNotifyRecord record = {kind, agent, rec->definition, rec->object, 0, 0, nullptr, param};
    // An other id that is 0 or not in the world leaves the record as first built, with no second
    // agent in it.
    if (const FakeAgentRec* otherRec = other ? FakeAgentFind(other) : nullptr)
        record = {kind, agent, rec->definition, rec->object, other, otherRec->definition, otherRec->object, param};
    rec->notify(record);  // may change the world: rec is not used after
}

void FakeAgentDestroy(u32 agent) {
    FakeAgentRec* rec = FakeAgentFind(agent);
    ASSERT(rec);
    // Cleared before the notification so that AgentValidate answers 0 inside the handler, while
    // the other queries still find the agent.
    rec->valid = false;
    FakeAgentNotify(agent, AGENT_NOTIFY_DESTROYED, 0);
    std::vector<FakeAgentRec>& agents = FakeAgentGet().agents;
    // Searches by id again instead of using rec, because the handler may have added or removed
    // agents and moved the records.
    for (std::size_t i = 0; i < agents.size(); ++i) {
        if (agents[i].id == agent) {
            agents.erase(agents.begin() + (std::ptrdiff_t)i);
            break;
        }
    }
}

void FakeAgentRunTimers(u32 now) {
    // Set before the timers run, so that a timer asking AgentGetTime sees now and not the previous
    // time.
    FakeAgentGet().time = now;
    Timers().RunDue(now);
}

u32 FakeAgentTimerCount() {
    return Timers().Count();
}

// --- the simulation ---

void AgentRegisterDef(u32 kind, AgentClassFactory factory) {
    ASSERT(kind >= 1 && kind < AGENT_MAX_DEF_COUNT);
    // A second registration for the same kind replaces the first.
    FakeAgentGet().factories[kind] = factory;
    Record("AgentRegisterDef %u", kind);
}

u32 AgentGetDef(u32 agent, u32* definition, void** object) {
    ASSERT(definition && object);
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *definition = rec ? rec->definition : 0;
    *object = rec ? rec->object : nullptr;
    return rec ? 1 : 0;
}

u32 AgentValidate(u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    // Answers 0 both for an unknown id and for an agent whose destroy notification is under way.
    return rec && rec->valid ? 1 : 0;
}

void AgentGetFacingDir(Vec2* out, u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *out = rec ? rec->direction : Vec2{};
}

void AgentGetPoint(AgentPoint* out, u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *out = rec ? rec->point : AgentPoint{};
}

void AgentGetPosition(Vec2* out, u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *out = rec ? rec->position : Vec2{};
}

void AgentGetVelocity(Vec2* out, u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *out = rec ? rec->velocity : Vec2{};
}

u32 AgentGetTeamToken(u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    return rec ? rec->teamToken : 0;
}

u32 AgentGetTime() {
    return FakeAgentGet().time;
}

void AgentMoveTo(u32 agent, const AgentPoint& point, float speed, u32 mode, u32 param) {
    ASSERT(AgentPointIsValid(point));
    ASSERT(mode <= 15);
    Record("AgentMoveTo %u %g,%g plane %u speed %g mode %u param %u", agent, point.x, point.y, point.plane, speed,
           mode, param);
}

void AgentRotateTo(u32 agent, float angle, float rate, u32 param) {
    Record("AgentRotateTo %u angle %g rate %g param %u", agent, angle, rate, param);
}

void AgentSetFacing(u32 agent, const Vec2& direction, u32 mode) {
    ASSERT(mode <= 15);
    Record("AgentSetFacing %u %g,%g mode %u", agent, direction.x, direction.y, mode);
}

void AgentStopMovement(u32 agent, u32 param) {
    Record("AgentStopMovement %u param %u", agent, param);
}

void AgentStopRotation(u32 agent, u32 param) {
    Record("AgentStopRotation %u param %u", agent, param);
}

void AgentClearClientControlled(u32 agent) {
    Record("AgentClearClientControlled %u", agent);
}

void AgentResyncAll() {
    FakeCalls().push_back("AgentResyncAll");
}

void AgentTimerSchedule(AgentTimer* timer, u32 targetMs) {
    Record("AgentTimerSchedule %s at %u", TimerName(timer).c_str(), targetMs);
    Timers().Set(timer, targetMs);
}

void AgentTimerCancel(AgentTimer* timer) {
    ASSERT(timer);
    // Cancelling a timer that is not scheduled is accepted and leaves no line in FakeCalls.
    if (!timer->IsLinked())
        return;
    // The heap index used below has meaning only within the queue that holds the timer.
    ASSERT(timer->GetQueue() == &Timers());
    Record("AgentTimerCancel %s", TimerName(timer).c_str());
    Timers().Remove(timer->GetHeapIndex());
}

