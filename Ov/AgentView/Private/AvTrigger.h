// The agent views' timed triggers: a clock in seconds advanced once a frame
// and a queue of triggers that fire, in order of their due time, into an
// agent's view or into a callback. Also the pools of the character views'
// action and effect records.
#pragma once

#include <cstdint>

#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Private/AvCharRecords.h"

// Trigger types of the attached effects; the views' own types (0, 6, 7, 8,
// 14, 15, 20 ...) belong to the views that create them. The queue treats
// every type alike.
enum : u32 {
    TRIGGER_TYPE_GHOST_DESTROY_FINAL = 11,
    TRIGGER_TYPE_GHOST_DESTROY_START = 12,
    TRIGGER_TYPE_SEQUENCE_CHANGE = 17,
};

namespace IAgentView {

class CTrigger;
class CTriggerQueue;
using FTriggerProc = void (*)(CTrigger* trigger);

// The queue element: destroying a queued element takes it out of its queue.
class CTriggerElem {
public:
    CTriggerElem() = default;
    CTriggerElem(const CTriggerElem&) = delete;
    CTriggerElem& operator=(const CTriggerElem&) = delete;
    virtual ~CTriggerElem();

    bool IsQueued() const { return m_queue != nullptr; }
    float GetDue() const { return m_due; }

    CTriggerQueue* m_queue = nullptr;  // null when not queued
    u32 m_heapIndex = 0;
    float m_due = 0;  // seconds on the trigger clock
};

class CTrigger : public CTriggerElem {
public:
    CTrigger() = default;
    ~CTrigger() override = default;

    u32 GetType() const { return m_type; }
    AgentId GetAgent() const { return m_agent; }
    bool IsFiring() const { return m_firing != 0; }

    TLink<CTrigger> m_link;  // in its owner's list (a ghost's, a view's)
    AgentId m_agent = 0;     // nonzero: delivered to that agent's view
    u32 m_firing = 0;        // 1 from just before delivery on
    u32 m_type = 0;
    FTriggerProc m_callback = nullptr;  // callback triggers only
    std::uintptr_t m_data = 0;          // the value; for ghost triggers the ghost
    void* m_param = nullptr;            // a second argument for the handler
    LIST_DECLARE(ActionChar, triggerLink) m_actions;  // the actions it carries
};

}  // namespace IAgentView

// The clock, in seconds since AvTriggerReset.
double AvTriggerGetTime();
// Clock := 0 (start-up).
void AvTriggerReset();
// Clock += seconds, then fires every trigger due at or before the clock, a
// trigger created meanwhile with no delay included.
void AvTriggerAdvance(float seconds);

// A queued trigger due at clock + delay, delivered to the agent's view
// (its OnTrigger; an agent without a view drops it).
IAgentView::CTrigger* AvTriggerCreateForAgent(u32 type, float delay, std::uintptr_t value, void* param,
                                              AgentId agent);
// A queued trigger due at clock + delay, delivered to the callback.
IAgentView::CTrigger* AvTriggerCreate(u32 type, float delay, std::uintptr_t data, void* param,
                                      IAgentView::FTriggerProc callback);
// Delivers the trigger now as when due, then unlinks and frees it (nothing
// for a trigger that is being delivered already).
void AvTriggerFire(IAgentView::CTrigger* trigger);
// Out of the queue and out of its owner's list; freed unless it is being
// delivered (delivery frees it then).
void AvTriggerCancel(IAgentView::CTrigger* trigger);
// Frees every queued trigger, the trigger pool and the heap; the clock is 0.
void AvTriggerShutdown();
// How many triggers are queued.
u32 AvTriggerQueuedCount();

// The character views' record pools. A new action has its links unlinked
// and its effect list empty; freeing one detaches its effects (not freed)
// and unlinks its three links. A new effect has both links unlinked.
IAgentView::ActionChar* AvActionCharAlloc();
void AvActionCharFree(IAgentView::ActionChar* action);
IAgentView::EffectChar* AvEffectCharAlloc();
void AvEffectCharFree(IAgentView::EffectChar* effect);
// Returns both pools' memory (agent-view shutdown, after the views and
// triggers are gone).
void AvCharRecordPoolsShutdown();
