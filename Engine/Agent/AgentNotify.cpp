// Notifications to the client modules that own agents: queued while the
// simulation changes and delivered at fixed points; delivering an agent's
// destroyed notification deletes both of its copies.
#include "Base/Os/OsErr.h"
#include "Engine/Agent/Private/AgentInternal.h"

void AgentNotifyRegister(AgentId id, AgentNotifyFunc func, void* clientObject) {
    ASSERTMSG(id, "agent");
    ASSERTMSG(func, "func");
    AgentNotifyQueue& queue = AgentContextGet()->notifyQueue;
    if (queue.entries.Count() <= id) {
        const u32 old = queue.entries.Count();
        queue.entries.SetCount(id + 1);
        for (u32 i = old; i <= id; ++i)
            queue.entries[i] = {};
    }
    queue.entries[id] = {0, func, clientObject};
}

void AgentNotifyUnregister(AgentId id) {
    ASSERTMSG(id, "agent");
    AgentNotifyQueue& queue = AgentContextGet()->notifyQueue;
    if (id < queue.entries.Count())
        queue.entries[id] = {};
}

void AgentNotifyPost(u32 kind, const CAgent* agent, const CAgent* other, u32 param) {
    ASSERTMSG(agent, "target");
    if (agent->IsDestroying() || (other && other->IsDestroying()))
        return;
    AgentNotifyQueue& queue = AgentContextGet()->notifyQueue;
    ASSERTMSG(agent->id < queue.entries.Count() && queue.entries[agent->id].func, "entry.func");
    const AgentNotifyEntry& entry = queue.entries[agent->id];
    AgentNotifyQueued& queued = *queue.buffer[queue.posting].New();
    queued.func = entry.func;
    queued.record = {kind, agent->id, agent->m_agentDef, entry.clientObject, 0, 0, nullptr, param};
    if (other) {
        queued.record.otherAgent = other->id;
        queued.record.otherAgentDef = other->m_agentDef;
        queued.record.otherClientObject =
            other->id < queue.entries.Count() ? queue.entries[other->id].clientObject : nullptr;
    }
}

bool AgentNotifyIsEmpty() {
    const AgentNotifyQueue& queue = AgentContextGet()->notifyQueue;
    return !queue.buffer[0].Count() && !queue.buffer[1].Count();
}

namespace {

void DeleteCopy(AgentContext* context, u32 world, AgentId id) {
    CAgent* agent = id < context->world[world].agentArray.Count() ? context->world[world].agentArray[id] : nullptr;
    ASSERTMSG(agent, "agentPtr");
    delete agent;  // the destructor empties the slot
}

// Whether object is still the one registered for the agent: the owner
// deletes it on the agent's destroyed notification, and a record posted
// before that delivery (by a copy not yet destroying) must not reach it.
bool StillRegistered(const AgentNotifyQueue& queue, AgentId id, const void* object) {
    return id < queue.entries.Count() && queue.entries[id].func && queue.entries[id].clientObject == object;
}

}  // namespace

void AgentNotifyDispatch() {
    AgentContext* context = AgentContextGet();
    AgentNotifyQueue& queue = context->notifyQueue;
    for (u32 pass = 0; pass < 2; ++pass) {
        TGrowArray<AgentNotifyQueued>& buffer = queue.buffer[queue.posting ^ 1];
        // A function may post while it runs (to the other buffer), so the
        // records are read by index.
        for (u32 i = 0; i < buffer.Count(); ++i) {
            AgentNotifyQueued queued = buffer[i];
            if (!StillRegistered(queue, queued.record.agent, queued.record.clientObject))
                continue;
            if (queued.record.otherAgent &&
                !StillRegistered(queue, queued.record.otherAgent, queued.record.otherClientObject))
                queued.record.otherClientObject = nullptr;
            queued.func(queued.record);
            if (queued.record.kind == AGENT_NOTIFY_DESTROYED) {
                DeleteCopy(context, WORLD_SYNC, queued.record.agent);
                DeleteCopy(context, WORLD_ASYNC, queued.record.agent);
            }
        }
        buffer.SetCount(0);
        if (!queue.buffer[queue.posting].Count())
            return;
        queue.posting ^= 1;
    }
}
