// What the agent simulation supplies to the module's own code and shares
// with it, while the simulation is its stand-in or the tests' fake: the
// handlers of the received messages, and the synchronous timer queue both
// forms keep their timers in.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Engine/Agent/Agent.h"

// The handlers of the module's received messages, in id order.
extern const AgentMsgHandler g_agentMsgHandlers[AGENT_MSG_RECV_COUNT];

// The stand-in's and the fake's one timer queue: a binary heap by target
// time. Target times compare by signed difference, so the order survives the
// wrap of the millisecond clock; timers due at the same time run by their tie
// word, then in the order they were queued.
struct AgentSimpleQueue final : AgentTimerQueue {
    // Queues the timer at targetMs, or moves it there when it is queued here.
    void Set(AgentTimer* timer, u32 targetMs);
    // Takes out the timer at heap index.
    void Remove(u32 index) override;
    // Takes out and returns the earliest timer due at now, or null.
    AgentTimer* PopDue(u32 now);
    // Takes out and runs, earliest first, every timer due at now, including
    // those queued again for now or earlier by a handler.
    void RunDue(u32 now);
    u32 Count() const { return m_nodes.Count(); }
    AgentTimer* At(u32 index) const;

private:
    struct Node {
        AgentTimer* timer;
        u32 order;
    };
    bool Earlier(u32 a, u32 b) const;
    void Place(u32 index, const Node& node);
    void SiftUp(u32 index);
    void SiftDown(u32 index);

    TGrowArray<Node> m_nodes{16};
    u32 m_nextOrder = 0;
};
