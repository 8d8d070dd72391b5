// The gadget client's slot object, its gadget table and the records of the
// gadget agents with what they tell the gadget views.
#include "GadgetCliContext.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Mission/MissionTeam.h"

using namespace GadgetClient;

namespace {

// Holds the client's side of gadgets: a table of gadget kinds in a context kept in a property
// slot, and one record for each gadget agent. The agent system calls CreateGadgetAgent to make a
// record and OnNotify to follow its life, and the record is deleted with the agent. The functions
// at the end find the record through the agent and pass changes on to its view. The context is
// made on first use if the slot is still empty.
constexpr u32 TABLE_GROWTH = 16;

// The flags are copied from the table when the agent is created, so a later change to the entry
// does not affect a living agent. The name is not copied: without an override it is read from the
// table through gadgetIndex each time.
struct GadgetRecord {
    u32 agent;
    u32 flags;
    u32 gadgetIndex;
    u32 state;
    std::u16string nameOverride;
};

bool HasView(const GadgetRecord* record) {
    return !(record->flags & GADGET_FLAG_NO_VIEW);
}

// The record is the agent's client object and belongs to it from creation until the destroyed
// notice.
void OnNotify(const AgentNotifyRecord& notify) {
    auto* record = static_cast<GadgetRecord*>(notify.clientObject);
    if (!record)
        return;
    switch (notify.kind) {
        case AGENT_NOTIFY_CREATED:
            if (HasView(record))
                AvGadgetCreate(record->agent, record->gadgetIndex);
            break;
        case AGENT_NOTIFY_DESTROYED:
            // The same test as on creation, and the flags do not change in between, so a view is
            // destroyed only if one was asked for.
            if (HasView(record))
                AvGadgetDestroy(record->agent);
            delete record;
            break;
        default:
            break;
    }
}

void OnNotifyNothing(const AgentNotifyRecord&) {}

// A gadget index the table does not hold gets a record without a view.
void CreateGadgetAgent(AgentId agent, u32 defParam, u32, AgentNotifyFunc* outNotify, void** outClientObject, float*,
                       u32*) {
    const Context* context = GetContext();
    // The default for an index past the table. The agent still gets a record, so its name, state
    // and removal work as for others.
    u32 flags = GADGET_FLAG_NO_VIEW;
    if (defParam < context->table.size())
        flags = context->table[defParam].flags;
    else
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: agent %u names gadget %u past the table (%u)",
                         agent, defParam, (u32)context->table.size());
    *outNotify = OnNotify;
    *outClientObject = new GadgetRecord{agent, flags, defParam, 0, {}};
}

void CreateEmptyAgent(AgentId, u32, u32, AgentNotifyFunc* outNotify, void** outClientObject, float*, u32*) {
    *outNotify = OnNotifyNothing;
    *outClientObject = nullptr;
}

// Besides making the context it registers the two agent kinds, so gadget agents can be created
// only after this has run.
void* Create() {
    AgentRegisterDef(OV_AGENTDEF_GADGET, CreateGadgetAgent);
    AgentRegisterDef(OV_AGENTDEF_GADGET2, CreateEmptyAgent);
    return new Context{};
}

void Destroy(void* object) {
    delete static_cast<Context*>(object);
}

GadgetRecord* FindRecord(u32 agent) {
    u32 kind = 0;
    void* object = nullptr;
    // The client object's type depends on the agent kind, so the kind must be checked before the
    // cast. Agents of the second gadget kind have no record and give null here.
    if (!AgentGetDef(agent, &kind, &object) || kind != OV_AGENTDEF_GADGET)
        return nullptr;
    return static_cast<GadgetRecord*>(object);
}

}  // namespace

namespace GadgetClient {

// Creates the context when the slot is empty, so callers need no null check.
Context* GetContext() {
    auto* context = static_cast<Context*>(PropGet(PROP_SLOT_GADGET));
    if (!context) {
        context = static_cast<Context*>(Create());
        PropSet(PROP_SLOT_GADGET, context);
    }
    return context;
}

// Makes the index valid and returns its entry, or null for an index at or above the limit. The
// pointer holds only until the table grows again, since growth may move the entries.
Entry* GrowTo(Context* context, u32 index) {
    if (index >= GADGET_TABLE_MAX) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: gadget index %u is out of range", index);
        return nullptr;
    }
    if (index >= context->table.size()) {
        // Rounds up to a multiple of 16 that holds the index: 15 gives 31 / 16 * 16 = 16, and 20
        // gives 36 / 16 * 16 = 32. Only the capacity is rounded; the size becomes index + 1, so
        // range checks against size() stay exact.
        const size_t capacity = (index + TABLE_GROWTH) / TABLE_GROWTH * TABLE_GROWTH;
        if (context->table.capacity() < capacity)
            context->table.reserve(capacity);
        context->table.resize(index + 1);
    }
    return &context->table[index];
}

}  // namespace GadgetClient

void GadgetCliRegister() {
    PropRegisterCreateProc(PROP_SLOT_GADGET, Create);
    PropRegisterDestroyProc(PROP_SLOT_GADGET, Destroy);
}

bool GadgetCliGetGadget(u32 index, GadgetEntry* out) {
    const Context* context = GetContext();
    if (index >= context->table.size()) {
        *out = {};
        return false;
    }
    // The name points into the table's own string, so it must not be kept across changes to the
    // table.
    const Entry& entry = context->table[index];
    *out = {entry.modelFileId, entry.flags, entry.scalePercent, entry.name.empty() ? nullptr : entry.name.c_str()};
    return true;
}

const wchar* GadgetCliAgentGetName(u32 agent) {
    const GadgetRecord* record = FindRecord(agent);
    if (!record)
        return nullptr;
    if (!record->nameOverride.empty())
        return record->nameOverride.c_str();
    const Context* context = GetContext();
    // The index is checked again because a record may have been made for an index past the table.
    // If the table has grown since, the name is found now.
    if (record->gadgetIndex >= context->table.size() || context->table[record->gadgetIndex].name.empty())
        return nullptr;
    return context->table[record->gadgetIndex].name.c_str();
}

void GadgetCliLaunch(u32 agent) {
    GadgetRecord* record = FindRecord(agent);
    if (!record || !HasView(record))
        return;
    AvGadgetLaunch(agent);
    // Only the active bit is cleared; the other state bits stay.
    record->state &= ~GADGET_STATE_ACTIVE;
}

void GadgetCliSetColor(u32 agent, u32 colorId) {
    const GadgetRecord* record = FindRecord(agent);
    if (record && HasView(record))
        AvGadgetSetColor(agent, colorId);
}

void GadgetCliSetName(u32 agent, const wchar* name) {
    GadgetRecord* record = FindRecord(agent);
    // An empty name is ignored, so an override once set can be replaced but not taken away here.
    if (record && name && *name)
        record->nameOverride = name;
}

void GadgetCliSetTeam(u32 agent, u32 teamToken) {
    const GadgetRecord* record = FindRecord(agent);
    if (!record)
        return;
    // The team is checked even for an agent without a view, so a bad token is logged in either
    // case.
    if (!MissionCliValidateTeam(teamToken)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GadgetCli: gadget %u: no team 0x%08x", agent, teamToken);
        return;
    }
    if (HasView(record))
        AvGadgetSetTeam(agent, teamToken);
}

void GadgetCliSetState(u32 agent, u32 state) {
    GadgetRecord* record = FindRecord(agent);
    if (!record)
        return;
    // Marks the bits that differ. Going from 0x1 to 0x21 gives 0x20, so the untargetable call
    // below is made with 1; a repeat of 0x21 gives 0 and skips it.
    const u32 changed = record->state ^ state;
    record->state = state;
    if (HasView(record)) {
        // Decided by the new state and not by the change, so the view is told on each call, even
        // when the active bit stays the same.
        if (state & GADGET_STATE_ACTIVE)
            AvGadgetActivate(agent, state);
        else
            AvGadgetDeactivate(agent, state);
    }
    if (changed & GADGET_STATE_UNTARGETABLE)
        AvGadgetSetUntargetable(agent, (state & GADGET_STATE_UNTARGETABLE) ? 1 : 0);
}

u32 GadgetCliGetState(u32 agent) {
    const GadgetRecord* record = FindRecord(agent);
    return record ? record->state : 0;
}
