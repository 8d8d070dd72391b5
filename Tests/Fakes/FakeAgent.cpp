#include "Fakes/FakeAgent.h"

#include <cmath>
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
    std::snprintf(line, sizeof(line), format, args...);
    FakeCalls().push_back(line);
}

// A timer by its agent when it is an agent's object, else by the order the
// fake first saw it.
std::string TimerName(const AgentTimer* timer) {
    for (const FakeAgentRec& agent : FakeAgentGet().agents) {
        if (agent.object == (const void*)timer)
            return "agent " + std::to_string(agent.id);
    }
    std::vector<const AgentTimer*>& seen = FakeAgentGet().timersSeen;
    std::size_t index = 0;
    while (index < seen.size() && seen[index] != timer)
        ++index;
    if (index == seen.size())
        seen.push_back(timer);
    return "timer " + std::to_string(index + 1);
}

}  // namespace

void AgentTick(u32 elapsedMs) {
    FakeAgentGet().ticks.push_back(elapsedMs);
}

void AgentSetConnection(MsgConn* conn) {
    FakeAgentGet().conn = conn;
    FakeAgentGet().connections.push_back(conn);
}

void AgentShutdown(u32 reserved) {
    FakeCalls().push_back("AgentShutdown " + std::to_string(reserved));
}

void AvDisable() {
    FakeCalls().push_back("AvDisable");
}

void AvEnable() {
    FakeCalls().push_back("AvEnable");
}

u32 AvGetPref(u32 pref) {
    ASSERT(pref == AV_PREF_SHADOW_QUALITY);
    return FakeAgentGet().shadowQuality;
}

void AvSetPref(u32 pref, u32 value) {
    ASSERT(pref == AV_PREF_SHADOW_QUALITY);
    FakeCalls().push_back("AvSetPref " + std::to_string(pref) + " " + std::to_string(value));
    FakeAgentGet().shadowQuality = value;
}

void AgentSetWorldRect(float x0, float y0, float x1, float y1) {
    Record("AgentSetWorldRect %g,%g %g,%g", x0, y0, x1, y1);
}

void AvResetAll() {
    FakeCalls().push_back("AvResetAll");
}

void AvClearAll() {
    FakeCalls().push_back("AvClearAll");
}

// --- the scripted world ---

FakeAgentRec* FakeAgentFind(u32 agent) {
    for (FakeAgentRec& rec : FakeAgentGet().agents) {
        if (rec.id == agent)
            return &rec;
    }
    return nullptr;
}

void* FakeAgentCreate(const FakeAgentRec& agent, u32 classId) {
    ASSERT(agent.definition >= 1 && agent.definition <= AGENT_DEFS);
    ASSERT(!FakeAgentFind(agent.id));
    const AgentFactory factory = FakeAgentGet().factories[agent.definition];
    ASSERT(factory);
    FakeAgentRec rec = agent;
    factory(agent.id, classId, &rec.notify, &rec.object);
    ASSERT(rec.notify && rec.object);
    FakeAgentGet().agents.push_back(rec);
    FakeAgentNotify(agent.id, AgentNotify::NOTIFY_CREATE, 0);
    return rec.object;
}

void FakeAgentNotify(u32 agent, u32 code, u32 value) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    ASSERT(rec && rec->notify);
    const AgentNotify notify = {code, agent, rec->object, value};
    rec->notify(notify);  // may change the world: rec is not used after
}

void FakeAgentDestroy(u32 agent) {
    FakeAgentRec* rec = FakeAgentFind(agent);
    ASSERT(rec);
    rec->valid = false;
    FakeAgentNotify(agent, AgentNotify::NOTIFY_DESTROY, 0);
    std::vector<FakeAgentRec>& agents = FakeAgentGet().agents;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        if (agents[i].id == agent) {
            agents.erase(agents.begin() + (std::ptrdiff_t)i);
            break;
        }
    }
}

void FakeAgentRunTimers(u32 now) {
    FakeAgentGet().time = now;
    Timers().RunDue(now);
}

u32 FakeAgentTimerCount() {
    return Timers().Count();
}

void FakeAgentRunCallbacks() {
    const std::vector<AvCallback> callbacks = std::move(FakeAgentGet().callbacks);
    FakeAgentGet().callbacks.clear();
    for (const AvCallback callback : callbacks)
        callback();
}

// --- the simulation ---

void AgentRegisterDefinition(u32 definition, AgentFactory factory) {
    ASSERT(definition >= 1 && definition <= AGENT_DEFS);
    FakeAgentGet().factories[definition] = factory;
    Record("AgentRegisterDefinition %u", definition);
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
    return rec && rec->valid ? 1 : 0;
}

void AgentGetDirection(Vec2* out, u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *out = rec ? rec->direction : Vec2{};
}

void AgentGetPoint(MapPoint* out, u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    *out = rec ? rec->point : MapPoint{};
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

void AgentMoveTo(u32 agent, const MapPoint& point, float speed, u32 mode, u32 sequence) {
    ASSERT(point.x != INFINITY && point.y != INFINITY);
    ASSERT(mode <= 15);
    Record("AgentMoveTo %u %g,%g plane %u speed %g mode %u seq %u", agent, point.x, point.y, point.plane, speed, mode,
           sequence);
}

void AgentRotateTo(u32 agent, float angle, float rate, u32 sequence) {
    Record("AgentRotateTo %u angle %g rate %g seq %u", agent, angle, rate, sequence);
}

void AgentSetFacing(u32 agent, const Vec2& direction, u32 mode) {
    ASSERT(mode <= 15);
    Record("AgentSetFacing %u %g,%g mode %u", agent, direction.x, direction.y, mode);
}

void AgentStopMove(u32 agent, u32 sequence) {
    Record("AgentStopMove %u seq %u", agent, sequence);
}

void AgentStopRotate(u32 agent, u32 sequence) {
    Record("AgentStopRotate %u seq %u", agent, sequence);
}

void AgentTrackReset(u32 agent) {
    Record("AgentTrackReset %u", agent);
}

void AgentResyncAll() {
    FakeCalls().push_back("AgentResyncAll");
}

void AgentTimerSet(AgentTimer* timer, u32 targetMs) {
    Record("AgentTimerSet %s at %u", TimerName(timer).c_str(), targetMs);
    Timers().Set(timer, targetMs);
}

void AgentTimerRemove(AgentTimerQueue* queue, u32 index) {
    ASSERT(queue == &Timers());
    Record("AgentTimerRemove %s", TimerName(Timers().At(index)).c_str());
    queue->Remove(index);
}

// --- the views ---

void AvCreateNpcView(u32 agent, u32 classId) {
    Record("AvCreateNpcView %u 0x%08X", agent, classId);
}

void AvCreatePlayerView(u32 agent, u32 classId, u32 player) {
    Record("AvCreatePlayerView %u 0x%08X player %u", agent, classId, player);
}

void AvDestroyView(u32 agent) {
    Record("AvDestroyView %u", agent);
}

void AvForgetPlayer(u32 agent) {
    Record("AvForgetPlayer %u", agent);
}

void AvSetRelation(u32 agent, u32 relation) {
    Record("AvSetRelation %u %u", agent, relation);
}

void AvSetViewTarget(u32 agent) {
    Record("AvSetViewTarget %u", agent);
}

void AvFocusMarker(u32 marker) {
    Record("AvFocusMarker %u", marker);
}

u32 AvGetModeFlags(u32 mask) {
    return FakeAgentGet().modeFlags & mask;
}

u32 AvGetManualTarget() {
    return FakeAgentGet().manualTarget;
}

u32 AvGetTarget() {
    return FakeAgentGet().target;
}

u32 AvCharGetAllegiance(u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    return rec ? rec->allegiance : 0;
}

u32 AvCharGetStateByte(u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    return rec ? rec->stateByte : 0;
}

u32 AvCharGetFlags(u32 agent) {
    const FakeAgentRec* rec = FakeAgentFind(agent);
    return rec ? rec->charFlags : 0;
}

void AvSetTarget(u32 agent) {
    Record("AvSetTarget %u", agent);
    FakeAgentGet().manualTarget = agent;
}

void AvQueueCallback(AvCallback proc) {
    ASSERT(proc);
    FakeCalls().push_back("AvQueueCallback");
    FakeAgentGet().callbacks.push_back(proc);
}

namespace {

constexpr const char* kAvShowNames[] = {
    "composite", "composite part", "class value", "aura", "effect word4", "effect word5", "effect word3",
    "effect words21", "event", "float value", "float pool", "float", "equip set", "equip clear", "appearance",
    "npc class set", "npc class clear", "flags A", "flags B", "gauge", "move", "item move", "anim", "item anim",
    "sound", "scale pair", "view byte", "value pair", "view 135", "view 136", "view 137", "view point", "forget",
    "reset", "stat amount", "stat typed",
};
static_assert(std::size(kAvShowNames) == AV_SHOWS);

}  // namespace

void AvShow(u32 agent, EAvShow kind, const AvValues& values) {
    ASSERT(kind < AV_SHOWS);
    std::string line = "AvShow " + std::to_string(agent) + " " + kAvShowNames[kind];
    std::size_t words = std::size(values.words);
    while (words && !values.words[words - 1])
        --words;
    for (std::size_t i = 0; i < words; ++i)
        line += " " + std::to_string(values.words[i]);
    std::size_t floats = std::size(values.floats);
    while (floats && values.floats[floats - 1] == 0)
        --floats;
    for (std::size_t i = 0; i < floats; ++i) {
        char number[32];
        std::snprintf(number, sizeof(number), " f%g", values.floats[i]);
        line += number;
    }
    if (values.path)
        line += " " + FakeNarrow(values.path);
    if (values.extraCount) {
        line += " +";
        for (u32 i = 0; i < values.extraCount; ++i)
            line += " " + std::to_string(values.extra[i]);
    }
    FakeCalls().push_back(line);
}
