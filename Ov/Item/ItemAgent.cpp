// Items lying on the ground: the agents of the item kind, each linked to its
// item, with the item view it shows and the agent the item is reserved for.
#include "ItemContext.h"
#include "ItemParts.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"

using namespace ItemClient;

namespace {

// Registration gives the agent layer CreateItemAgent, which allocates a record per agent and hands
// it over as the client object together with OnEvent. The created notification links item and
// agent to each other, and the destroyed one undoes the link and frees the record, so the record
// lives until then. ItemCliAgentGetItem reads the same record back through the agent's definition.
struct ItemAgentRecord {
    u32 agent;
    u32 itemId;
    u32 generation;  // of the item client when the agent came
};

void OnCreated(ItemAgentRecord* record, u32 agent) {
    record->agent = agent;
    CItem* item = ItemFind(record->itemId);
    if (!item) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: item agent %u names no item %u", agent,
                         record->itemId);
        return;
    }
    item->agentId = agent;
    AvCreateItemView(agent, record->itemId);
    if (!item->IsAssigned())
        return;
    ItemAssignments& assignments = ItemCliGetContext()->assignments;
    // The assignee is passed to the view only while the assignments still hold a timer for the
    // item.
    if (!assignments.Timers().Find(record->itemId)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: assigned item %u has no timer", record->itemId);
        return;
    }
    AvItemSetAssignee(agent, assignments.GetAssignee(record->itemId));
}

void OnDestroyed(ItemAgentRecord* record, u32 agent) {
    CItem* item = ItemFind(record->itemId);
    if (item) {
        // The item may already name a newer agent: if it says 12 when agent 9 goes, 12 stays.
        if (item->agentId == agent)
            item->agentId = 0;
    } else if (record->generation == ItemCliGetContext()->generation) {
        // A missing item is an error only within one generation; if the client has moved from 4 to
        // 5 since the agent came, its absence is expected.
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: item agent %u lost item %u", agent,
                         record->itemId);
    }
    AvItemRelease(agent);
    // Last, because the record is read up to here.
    delete record;
}

void OnEvent(const AgentNotifyRecord& notify) {
    auto* record = static_cast<ItemAgentRecord*>(notify.clientObject);
    if (!record)
        return;
    if (notify.kind == AGENT_NOTIFY_CREATED)
        OnCreated(record, notify.agent);
    else if (notify.kind == AGENT_NOTIFY_DESTROYED)
        OnDestroyed(record, notify.agent);
}

void CreateItemAgent(AgentId agent, u32 itemId, u32 serverData, AgentNotifyFunc* outNotify, void** outClientObject,
                     float*, u32*) {
    if (serverData)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: item agent %u came with server data 0x%x", agent,
                         serverData);
    *outNotify = OnEvent;
    *outClientObject = new ItemAgentRecord{0, itemId, ItemCliGetContext()->generation};
}

}  // namespace

void ItemCliAgentRegister() {
    AgentRegisterDef(OV_AGENTDEF_ITEM, CreateItemAgent);
}

u32 ItemCliAgentGetItem(u32 agentId) {
    u32 kind = 0;
    void* object = nullptr;
    // The kind must match before the cast below, since another kind's client object is not an
    // ItemAgentRecord.
    if (!AgentGetDef(agentId, &kind, &object) || kind != OV_AGENTDEF_ITEM || !object) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "ItemCli: agent %u is no item agent", agentId);
        return 0;
    }
    return static_cast<const ItemAgentRecord*>(object)->itemId;
}
