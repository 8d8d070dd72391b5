// The trigger clock and queue, and the pools of the character views' records.
#include "Ov/AgentView/Private/AvTrigger.h"

#include <new>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlPool.h"
#include "Ov/AgentView/Private/AvManager.h"
#include "Ov/AgentView/Private/AvView.h"

namespace IAgentView {

// A min-heap by due time. Each entry carries its trigger's due time, so that
// sifting compares within the array; triggers due at the same time fire in
// the order they were made.
class CTriggerQueue {
public:
    struct Entry {
        float due;
        u32 serial;
        CTrigger* trigger;
    };

    u32 Count() const { return (u32)m_heap.size(); }
    CTrigger* Top() const { return m_heap.empty() ? nullptr : m_heap[0].trigger; }
    float TopDue() const { return m_heap[0].due; }

    void Insert(CTrigger* trigger) {
        m_heap.push_back({trigger->m_due, m_nextSerial++, trigger});
        trigger->m_queue = this;
        SiftUp((u32)m_heap.size() - 1);
    }

    void Remove(u32 index) {
        ASSERT(index < m_heap.size());
        CTrigger* removed = m_heap[index].trigger;
        removed->m_queue = nullptr;
        removed->m_heapIndex = 0;
        const Entry last = m_heap.back();
        m_heap.pop_back();
        if (index == m_heap.size())
            return;
        m_heap[index] = last;
        last.trigger->m_heapIndex = index;
        if (index && Before(last, m_heap[(index - 1) / 2]))
            SiftUp(index);
        else
            SiftDown(index);
    }

    void Release() {
        std::vector<Entry>().swap(m_heap);
        m_nextSerial = 0;
    }

private:
    static bool Before(const Entry& a, const Entry& b) {
        if (a.due != b.due)
            return a.due < b.due;
        return (i32)(a.serial - b.serial) < 0;
    }
    // Both sifts move a hole rather than swapping, and store each moved
    // trigger's index once.
    void SiftUp(u32 index) {
        const Entry moving = m_heap[index];
        while (index) {
            const u32 parent = (index - 1) / 2;
            if (!Before(moving, m_heap[parent]))
                break;
            m_heap[index] = m_heap[parent];
            m_heap[index].trigger->m_heapIndex = index;
            index = parent;
        }
        m_heap[index] = moving;
        moving.trigger->m_heapIndex = index;
    }
    void SiftDown(u32 index) {
        const u32 count = (u32)m_heap.size();
        const Entry moving = m_heap[index];
        for (;;) {
            u32 child = index * 2 + 1;
            if (child >= count)
                break;
            if (child + 1 < count && Before(m_heap[child + 1], m_heap[child]))
                ++child;
            if (!Before(m_heap[child], moving))
                break;
            m_heap[index] = m_heap[child];
            m_heap[index].trigger->m_heapIndex = index;
            index = child;
        }
        m_heap[index] = moving;
        moving.trigger->m_heapIndex = index;
    }

    std::vector<Entry> m_heap;
    u32 m_nextSerial = 0;
};

CTriggerElem::~CTriggerElem()
{
    if (m_queue)
        m_queue->Remove(m_heapIndex);
}

}  // namespace IAgentView

using IAgentView::ActionChar;
using IAgentView::CTrigger;
using IAgentView::CTriggerQueue;
using IAgentView::EffectChar;
using IAgentView::FTriggerProc;

namespace {

const char TRIGGER_TAG[] = "IAgentView::CTrigger";
const char ACTION_CHAR_TAG[] = "IAgentView::ActionChar";
const char EFFECT_CHAR_TAG[] = "IAgentView::EffectChar";

double s_triggerClock;
CTriggerQueue s_triggerQueue;
CPool s_triggerPool;
CPool s_actionPool;
CPool s_effectPool;

CTrigger* TriggerNew(u32 type, float delay, std::uintptr_t data, void* param)
{
    // A delay that is not a number would sit in front of the queue and hold
    // every later trigger back; it counts as none.
    if (delay != delay)
        delay = 0;
    CTrigger* trigger = new (s_triggerPool.Alloc(sizeof(CTrigger), TRIGGER_TAG)) CTrigger;
    trigger->m_due = (float)s_triggerClock + delay;
    trigger->m_type = type;
    trigger->m_data = data;
    trigger->m_param = param;
    s_triggerQueue.Insert(trigger);
    return trigger;
}

void TriggerFree(CTrigger* trigger)
{
    trigger->~CTrigger();
    s_triggerPool.Free(trigger);
}

void TriggerDeliver(CTrigger* trigger)
{
    trigger->m_firing = 1;
    if (trigger->m_agent) {
        if (CAvAgent* view = ManagerFindAgent(trigger->m_agent))
            view->OnTrigger(trigger);
    } else if (trigger->m_callback) {
        trigger->m_callback(trigger);
    }
}

// Delivery over: out of its owner's list, then freed.
void TriggerFinish(CTrigger* trigger)
{
    trigger->m_link.Unlink();
    TriggerFree(trigger);
}

}  // namespace

double AvTriggerGetTime()
{
    return s_triggerClock;
}

void AvTriggerReset()
{
    s_triggerClock = 0;
}

void AvTriggerAdvance(float seconds)
{
    s_triggerClock += seconds;
    // Due times are single precision: a trigger made now with no delay is
    // due at exactly the clock as it compares here.
    const float now = (float)s_triggerClock;
    while (s_triggerQueue.Count() && s_triggerQueue.TopDue() <= now) {
        CTrigger* trigger = s_triggerQueue.Top();
        s_triggerQueue.Remove(0);
        TriggerDeliver(trigger);
        TriggerFinish(trigger);
    }
}

CTrigger* AvTriggerCreateForAgent(u32 type, float delay, std::uintptr_t value, void* param, AgentId agent)
{
    CTrigger* trigger = TriggerNew(type, delay, value, param);
    trigger->m_agent = agent;
    return trigger;
}

CTrigger* AvTriggerCreate(u32 type, float delay, std::uintptr_t data, void* param, FTriggerProc callback)
{
    CTrigger* trigger = TriggerNew(type, delay, data, param);
    trigger->m_callback = callback;
    return trigger;
}

void AvTriggerFire(CTrigger* trigger)
{
    // The delivery already under way frees it.
    if (trigger->m_firing)
        return;
    if (trigger->m_queue)
        s_triggerQueue.Remove(trigger->m_heapIndex);
    TriggerDeliver(trigger);
    TriggerFinish(trigger);
}

void AvTriggerCancel(CTrigger* trigger)
{
    if (trigger->m_queue)
        s_triggerQueue.Remove(trigger->m_heapIndex);
    trigger->m_link.Unlink();
    if (!trigger->m_firing)
        TriggerFree(trigger);
}

void AvTriggerShutdown()
{
    while (CTrigger* trigger = s_triggerQueue.Top()) {
        s_triggerQueue.Remove(0);
        trigger->m_link.Unlink();
        TriggerFree(trigger);
    }
    s_triggerQueue.Release();
    s_triggerPool.FreeAll(TRIGGER_TAG);
    s_triggerClock = 0;
}

u32 AvTriggerQueuedCount()
{
    return s_triggerQueue.Count();
}

ActionChar* AvActionCharAlloc()
{
    return new (s_actionPool.Alloc(sizeof(ActionChar), ACTION_CHAR_TAG)) ActionChar;
}

void AvActionCharFree(ActionChar* action)
{
    while (EffectChar* effect = action->effects.Head()) {
        effect->action = nullptr;
        action->effects.Unlink(effect);
    }
    action->~ActionChar();  // the links leave their lists
    s_actionPool.Free(action);
}

EffectChar* AvEffectCharAlloc()
{
    return new (s_effectPool.Alloc(sizeof(EffectChar), EFFECT_CHAR_TAG)) EffectChar;
}

void AvEffectCharFree(EffectChar* effect)
{
    effect->~EffectChar();
    s_effectPool.Free(effect);
}

void AvCharRecordPoolsShutdown()
{
    s_actionPool.FreeAll(ACTION_CHAR_TAG);
    s_effectPool.FreeAll(EFFECT_CHAR_TAG);
}
