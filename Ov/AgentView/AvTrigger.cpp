// The trigger clock and queue, and the pools of the character views' records.
#include "Ov/AgentView/Private/AvTrigger.h"

#include <cstring>
#include <new>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlPool.h"
#include "Ov/AgentView/Private/AvManager.h"
#include "Ov/AgentView/Private/AvState.h"
#include "Ov/AgentView/Private/AvView.h"

namespace IAgentView {

// A min-heap by due time, eight children a node: a third of the depth of a
// binary heap, so that a pop moves fewer triggers and writes fewer heap
// indexes.
// Each entry carries its trigger's due time and serial as one key, so that
// sifting compares within the array; triggers due at the same time fire in
// the order they were made.
class CTriggerQueue {
public:
    struct Entry {
        u64 key;  // the due time's order bits, then the serial
        CTrigger* trigger;
    };

    // The due time as an unsigned number in the order of the floats.
    static u32 DueOrder(float due) {
        u32 bits;
        std::memcpy(&bits, &due, sizeof(bits));
        return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    }

    u32 Count() const { return (u32)m_heap.size(); }
    CTrigger* Top() const { return m_heap.empty() ? nullptr : m_heap[0].trigger; }
    // Whether the first trigger is due at the clock (in order bits).
    bool TopDue(u32 nowOrder) const { return !m_heap.empty() && (u32)(m_heap[0].key >> 32) <= nowOrder; }

    void Insert(CTrigger* trigger) {
        const Entry entry = {(u64)DueOrder(trigger->m_due) << 32 | m_nextSerial++, trigger};
        trigger->m_queue = this;
        m_heap.push_back(entry);
        SiftUp((u32)m_heap.size() - 1, entry);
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
        if (index && last.key < m_heap[(index - 1) / ARITY].key)
            SiftUp(index, last);
        else
            SiftDown(index, last);
    }

    void Release() {
        std::vector<Entry>().swap(m_heap);
        m_nextSerial = 0;
    }

private:
    static constexpr u32 ARITY = 8;

    void Place(u32 index, const Entry& entry) {
        m_heap[index] = entry;
        entry.trigger->m_heapIndex = index;
    }
    void SiftUp(u32 index, const Entry& moving) {
        while (index) {
            const u32 parent = (index - 1) / ARITY;
            if (m_heap[parent].key < moving.key)
                break;
            Place(index, m_heap[parent]);
            index = parent;
        }
        Place(index, moving);
    }
    // The hole goes down to a leaf along the earliest children, and the
    // moving entry rises from there: it mostly belongs near the bottom.
    void SiftDown(u32 index, const Entry& moving) {
        const u32 count = (u32)m_heap.size();
        for (;;) {
            const u32 first = index * ARITY + 1;
            if (first >= count)
                break;
            const u32 end = first + ARITY < count ? first + ARITY : count;
            u32 best = first;
            for (u32 child = first + 1; child < end; ++child) {
                if (m_heap[child].key < m_heap[best].key)
                    best = child;
            }
            // The next level's children, while this level's trigger takes its index.
            const u32 next = best * ARITY + 1;
            if (next < count) {
                __builtin_prefetch(&m_heap[next]);
                __builtin_prefetch(&m_heap[next] + ARITY - 1);
            }
            Place(index, m_heap[best]);
            index = best;
        }
        SiftUp(index, moving);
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

struct TriggerState {
    double triggerClock{};
    CTriggerQueue triggerQueue{};
    CPool triggerPool{};
    std::vector<void*> triggerSpare{};
    CPool actionPool{};
    CPool effectPool{};
};

TriggerState& TriggerPart()
{
    return AvStateGet<TriggerState>(AV_PART_TRIGGER);
}
constexpr size_t TRIGGER_FETCH_AHEAD = 8;

// Freed triggers wait in an array rather than on the pool's own list: the
// pool's list runs through the blocks in the order triggers fired, scattered
// over memory, while the array lets a burst of creations fetch its blocks
// ahead.
void* TriggerBlock()
{
    TriggerState& triggers = TriggerPart();
    const size_t spare = triggers.triggerSpare.size();
    if (!spare)
        return triggers.triggerPool.Alloc(sizeof(CTrigger), TRIGGER_TAG);
    if (spare > TRIGGER_FETCH_AHEAD)
        __builtin_prefetch(triggers.triggerSpare[spare - 1 - TRIGGER_FETCH_AHEAD], 1);
    void* block = triggers.triggerSpare.back();
    triggers.triggerSpare.pop_back();
    return block;
}

CTrigger* TriggerNew(u32 type, float delay, std::uintptr_t data, void* param)
{
    // A delay that is not a number would sit in front of the queue and hold
    // every later trigger back; it counts as none.
    if (delay != delay)
        delay = 0;
    void* block = TriggerBlock();
    CTrigger* trigger = new (block) CTrigger;
    trigger->m_due = (float)TriggerPart().triggerClock + delay;
    trigger->m_type = type;
    trigger->m_data = data;
    trigger->m_param = param;
    TriggerPart().triggerQueue.Insert(trigger);
    return trigger;
}

void TriggerFree(CTrigger* trigger)
{
    trigger->~CTrigger();
    TriggerPart().triggerSpare.push_back(trigger);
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
    return TriggerPart().triggerClock;
}

void AvTriggerReset()
{
    TriggerPart().triggerClock = 0;
}

void AvTriggerAdvance(float seconds)
{
    TriggerState& triggers = TriggerPart();
    // A step that is no number would stop the clock for good.
    if (seconds != seconds)
        return;
    triggers.triggerClock += seconds;
    // Due times are single precision: a trigger made now with no delay is
    // due at exactly the clock as it compares here.
    const u32 now = CTriggerQueue::DueOrder((float)triggers.triggerClock);
    while (triggers.triggerQueue.TopDue(now)) {
        CTrigger* trigger = triggers.triggerQueue.Top();
        triggers.triggerQueue.Remove(0);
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
        TriggerPart().triggerQueue.Remove(trigger->m_heapIndex);
    TriggerDeliver(trigger);
    TriggerFinish(trigger);
}

void AvTriggerCancel(CTrigger* trigger)
{
    if (trigger->m_queue)
        TriggerPart().triggerQueue.Remove(trigger->m_heapIndex);
    trigger->m_link.Unlink();
    if (!trigger->m_firing)
        TriggerFree(trigger);
}

void AvTriggerShutdown()
{
    TriggerState& triggers = TriggerPart();
    while (CTrigger* trigger = triggers.triggerQueue.Top()) {
        triggers.triggerQueue.Remove(0);
        trigger->m_link.Unlink();
        TriggerFree(trigger);
    }
    triggers.triggerQueue.Release();
    std::vector<void*>().swap(triggers.triggerSpare);
    triggers.triggerPool.FreeAll(TRIGGER_TAG);
    triggers.triggerClock = 0;
}

u32 AvTriggerQueuedCount()
{
    return TriggerPart().triggerQueue.Count();
}

ActionChar* AvActionCharAlloc()
{
    return new (TriggerPart().actionPool.Alloc(sizeof(ActionChar), ACTION_CHAR_TAG)) ActionChar;
}

void AvActionCharFree(ActionChar* action)
{
    while (EffectChar* effect = action->effects.Head()) {
        effect->action = nullptr;
        action->effects.Unlink(effect);
    }
    action->~ActionChar();  // the links leave their lists
    TriggerPart().actionPool.Free(action);
}

EffectChar* AvEffectCharAlloc()
{
    return new (TriggerPart().effectPool.Alloc(sizeof(EffectChar), EFFECT_CHAR_TAG)) EffectChar;
}

void AvEffectCharFree(EffectChar* effect)
{
    effect->~EffectChar();
    TriggerPart().effectPool.Free(effect);
}

void AvCharRecordPoolsShutdown()
{
    TriggerPart().actionPool.FreeAll(ACTION_CHAR_TAG);
    TriggerPart().effectPool.FreeAll(EFFECT_CHAR_TAG);
}
