// Each world's clock and timer queue: a binary heap by target time (signed
// difference, so the wrap of the clock keeps the order), then the owner's
// tie word, then the order of queueing.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Private/AgentInternal.h"
#include "Engine/Agent/Private/AgentTrack.h"

bool AgentWorldQueue::Before(u32 a, u32 b) const {
    const AgentTimer* ta = m_heap[a];
    const AgentTimer* tb = m_heap[b];
    const int diff = (int)(ta->GetTargetMs() - tb->GetTargetMs());
    if (diff)
        return diff < 0;
    if (ta->GetTieWord() != tb->GetTieWord())
        return ta->GetTieWord() < tb->GetTieWord();
    return (int)(OrderOf(ta) - OrderOf(tb)) < 0;
}

void AgentWorldQueue::Place(u32 index, AgentTimer* timer) {
    m_heap[index] = timer;
    Link(timer, this, index);
}

void AgentWorldQueue::SiftUp(u32 index) {
    while (index) {
        const u32 parent = (index - 1) / 2;
        if (!Before(index, parent))
            break;
        AgentTimer* timer = m_heap[index];
        Place(index, m_heap[parent]);
        Place(parent, timer);
        index = parent;
    }
}

void AgentWorldQueue::SiftDown(u32 index) {
    for (;;) {
        u32 best = index;
        const u32 left = index * 2 + 1;
        if (left < m_heap.Count() && Before(left, best))
            best = left;
        if (left + 1 < m_heap.Count() && Before(left + 1, best))
            best = left + 1;
        if (best == index)
            return;
        AgentTimer* timer = m_heap[index];
        Place(index, m_heap[best]);
        Place(best, timer);
        index = best;
    }
}

void AgentWorldQueue::Remove(u32 index) {
    ASSERTMSG(index < m_heap.Count(), "index < m_count");
    Link(m_heap[index], nullptr, 0);
    const u32 last = m_heap.Count() - 1;
    if (index != last) {
        Place(index, m_heap[last]);
        m_heap.SetCount(last);
        SiftDown(index);
        SiftUp(index);
    } else {
        m_heap.SetCount(last);
    }
}

void AgentWorldQueue::Cancel(AgentTimer* timer) {
    ASSERT(timer);
    if (!timer->IsLinked())
        return;
    ASSERTMSG(timer->GetQueue() == this, "timer->m_queue == this");
    Remove(timer->GetHeapIndex());
}

u32 AgentWorldQueue::Schedule(AgentTimer* timer, u32 targetMs) {
    ASSERT(timer);
    ASSERTMSG(!timer->GetQueue() || timer->GetQueue() == this, "timer->m_queue == this");
    // Past the warning count an instant takes no further timers: they go to
    // the next millisecond, which the limit below also uses.
    if (m_errorRepsAtTime && targetMs == m_time)
        ++targetMs;
    const u32 delay = targetMs - m_time;
    ASSERTMSG((int)delay >= 0, "(int)(timer->GetTargetMs() - m_time) >= 0");
    if (timer->IsLinked())
        Remove(timer->GetHeapIndex());
    SetTarget(timer, targetMs, m_nextOrder++);
    m_heap.Add(timer);
    Link(timer, this, m_heap.Count() - 1);
    SiftUp(m_heap.Count() - 1);
    return delay;
}

// Moves every timer due at the clock to the next millisecond.
void AgentWorldQueue::DeferDue() {
    TGrowArray<AgentTimer*> due;
    while (m_heap.Count() && m_heap[0]->GetTargetMs() == m_time) {
        due.Add(m_heap[0]);
        Remove(0);
    }
    for (AgentTimer* timer : due) {
        SetTarget(timer, m_time + 1, m_nextOrder++);
        m_heap.Add(timer);
        Link(timer, this, m_heap.Count() - 1);
        SiftUp(m_heap.Count() - 1);
    }
}

u32 AgentWorldQueue::Advance(u32 elapsedMs) {
    ASSERTMSG((int)elapsedMs >= 0, "(int)elapsedMs >= 0");
    ASSERTMSG(!m_advancing, "!m_advancing");
    m_advancing = 1;
    m_unadvanced = 0;
    u32 reps = 0;
    u32 fired = 0;
    u32 remaining = elapsedMs;
    for (;;) {
        AgentNotifyDispatch();
        if (!m_heap.Count())
            break;
        if (fired == AGENT_FIRINGS_PER_ADVANCE) {
            m_unadvanced = remaining;
            remaining = 0;
            break;
        }
        ++fired;
        AgentTimer* top = m_heap[0];
        if (top->GetTargetMs() == m_time) {
            if (reps >= AGENT_REPS_AT_TIME_WARN)
                m_errorRepsAtTime = 1;
            if (reps + 1 >= AGENT_REPS_AT_TIME_LIMIT) {
                // Data can queue this many at once: say so once, and let the
                // rest fire a millisecond later.
                if (!m_repsLogged) {
                    m_repsLogged = 1;
                    LogMsgA(2, "Agent timers: %u due at %u, the rest fire 1 ms later", reps + 1, m_time);
                }
                DeferDue();
                reps = 0;
                --fired;
                continue;
            }
            ++reps;
            top->OnTimer(m_time);
            continue;
        }
        const u32 delay = top->GetTargetMs() - m_time;
        ASSERTMSG((int)delay >= 0, "(int)delay >= 0");
        if (remaining < delay) {
            --fired;
            break;
        }
        m_time += delay;
        m_errorRepsAtTime = 0;
        reps = 0;
        remaining -= delay;
        top->OnTimer(m_time);
    }
    if (remaining) {
        m_time += remaining;
        m_errorRepsAtTime = 0;
    }
    m_advancing = 0;
    if (!m_heap.Count())
        return AGENT_TIMER_NONE;
    const u32 delay = m_heap[0]->GetTargetMs() - m_time;
    ASSERTMSG(delay, "delay");
    return delay;
}

void AgentWorldQueue::SetTime(u32 time) {
    const u32 shift = time - m_time;
    for (AgentTimer* timer : m_heap)
        SetTarget(timer, timer->GetTargetMs() + shift, OrderOf(timer));
    m_time = time;
    m_timeSet = 1;
}

u32 TimerQueueAdvance(u32 world, u32 elapsedMs) {
    AgentWorldQueue& queue = AgentContextGet()->world[world].timerQueue;
    const u32 next = queue.Advance(elapsedMs);
    const u32 skipped = queue.m_unadvanced;
    if (!skipped)
        return next;
    // The world stands still for the rest of the span, as when its clock is
    // set: what was due after the limit keeps its distance from the clock.
    if (!queue.m_firingsLogged) {
        queue.m_firingsLogged = 1;
        LogMsgA(2, "Agent timers: %u fired in one advance of %u ms, world %u skips its last %u ms", AGENT_FIRINGS_PER_ADVANCE,
                elapsedMs, world, skipped);
    }
    const u32 time = queue.GetTime() + skipped;
    AgentWorldSetClock(world, time);
    // The history's times are of the clock before the skip.
    if (AgentTracker* tracker = AgentTrackGet()) {
        for (AgentTrackState& state : tracker->states)
            state.history = nullptr;
    }
    const AgentTimer* top = queue.Top();
    return top ? top->GetTargetMs() - time : AGENT_TIMER_NONE;
}

void AgentWorldSetClock(u32 world, u32 time) {
    AgentWorld& w = AgentContextGet()->world[world];
    const u32 delta = time - w.timerQueue.GetTime();
    for (CAgent* agent : w.agentArray) {
        if (!agent)
            continue;
        for (u32* at : {&agent->m_timeCellEvent, &agent->m_timeObstacleEvent, &agent->m_timeRadiusEvent,
                        &agent->m_timeStopMovement, &agent->m_timeStopRotation}) {
            if (*at)
                *at = *at + delta ? *at + delta : 1;
        }
        agent->m_pointTime += delta;
    }
    w.timerQueue.SetTime(time);
    // A timer moved onto time 0, which is no time, is queued again from its
    // agent's events.
    for (CAgent* agent : w.agentArray) {
        if (agent && agent->IsLinked() && !agent->GetTargetMs())
            AgentNextEvent(agent, time);
    }
}

void TimerQueueSetTime(u32 world, u32 time) {
    AgentContextGet()->world[world].timerQueue.SetTime(time);
}

u32 TimerQueueGetTime(u32 world) {
    return AgentContextGet()->world[world].timerQueue.GetTime();
}

u32 AgentGetTime() {
    return TimerQueueGetTime(WORLD_SYNC);
}

// The game-time timer service of the client modules, on the server world's
// queue. Their due times come from server data, so a time already past
// fires at the clock instead of breaking the queue.
void AgentTimerSchedule(AgentTimer* timer, u32 targetMs) {
    ASSERT(timer);
    AgentWorldQueue& sync = AgentContextGet()->world[WORLD_SYNC].timerQueue;
    if ((int)(targetMs - sync.GetTime()) < 0)
        targetMs = sync.GetTime();
    sync.Schedule(timer, targetMs);
}

void AgentTimerCancel(AgentTimer* timer) {
    ASSERT(timer);
    if (timer->IsLinked())
        timer->GetQueue()->Remove(timer->GetHeapIndex());
}

u32 AgentTimerCount() {
    return AgentContextGet()->world[WORLD_SYNC].timerQueue.Count();
}
