/*
 * Keeps timers in an array heap, where the entry at i has its children at 2i+1 and 2i+2 and the
 * next timer due is at index 0. Set appends and sifts up, Remove fills the hole with the last
 * entry, and RunDue pops from the top until nothing is due. Each timer also stores its own heap
 * index, which Place rewrites on every swap, because Set relies on it to find a timer that is
 * already queued.
 */
#include "Engine/Agent/AgentSim.h"

#include "Base/Os/OsErr.h"

bool AgentSimpleQueue::Earlier(u32 a, u32 b) const {
    const Node& na = m_nodes[a];
    const Node& nb = m_nodes[b];
    // Across the wrap, target 5 minus target 0xFFFFFFFE is 7, so the second is earlier. This holds
    // while targets lie less than 2^31 ms apart.
    const int diff = (int)(na.timer->GetTargetMs() - nb.timer->GetTargetMs());
    if (diff)
        return diff < 0;
    if (na.timer->GetTieWord() != nb.timer->GetTieWord())
        return na.timer->GetTieWord() < nb.timer->GetTieWord();
    return (int)(na.order - nb.order) < 0;
}

void AgentSimpleQueue::Place(u32 index, const Node& node) {
    m_nodes[index] = node;
    Link(node.timer, this, index);
}

void AgentSimpleQueue::SiftUp(u32 index) {
    while (index) {
        const u32 parent = (index - 1) / 2;
        if (!Earlier(index, parent))
            break;
        const Node node = m_nodes[index];
        Place(index, m_nodes[parent]);
        Place(parent, node);
        index = parent;
    }
}

void AgentSimpleQueue::SiftDown(u32 index) {
    for (;;) {
        u32 best = index;
        const u32 left = index * 2 + 1;
        if (left < m_nodes.Count() && Earlier(left, best))
            best = left;
        if (left + 1 < m_nodes.Count() && Earlier(left + 1, best))
            best = left + 1;
        if (best == index)
            return;
        const Node node = m_nodes[index];
        Place(index, m_nodes[best]);
        Place(best, node);
        index = best;
    }
}

void AgentSimpleQueue::Set(AgentTimer* timer, u32 targetMs) {
    ASSERTMSG(timer, "timer");
    ASSERTMSG(!timer->GetQueue() || timer->GetQueue() == this, "!timer->m_queue || timer->m_queue == this");
    // A timer that is moved gives up its old order number and so runs after its equals.
    if (timer->GetQueue())
        Remove(timer->GetHeapIndex());
    SetTarget(timer, targetMs, m_nextOrder);
    Node* node = m_nodes.New();
    *node = {timer, m_nextOrder++};
    Link(timer, this, m_nodes.Count() - 1);
    SiftUp(timer->GetHeapIndex());
}

void AgentSimpleQueue::Remove(u32 index) {
    ASSERTMSG(index < m_nodes.Count(), "index < m_nodes.Count()");
    Link(m_nodes[index].timer, nullptr, 0);
    const u32 last = m_nodes.Count() - 1;
    if (index != last) {
        Place(index, m_nodes[last]);
        m_nodes.SetCount(last);
        // The last entry may come from another branch, so it can belong below or above the hole.
        // At most one of the two calls moves anything.
        SiftDown(index);
        SiftUp(index);
    } else {
        m_nodes.SetCount(last);
    }
}

AgentTimer* AgentSimpleQueue::At(u32 index) const {
    ASSERTMSG(index < m_nodes.Count(), "index < m_nodes.Count()");
    return m_nodes[index].timer;
}

AgentTimer* AgentSimpleQueue::PopDue(u32 now) {
    if (!m_nodes.Count() || (int)(m_nodes[0].timer->GetTargetMs() - now) > 0)
        return nullptr;
    AgentTimer* timer = m_nodes[0].timer;
    Remove(0);
    return timer;
}

void AgentSimpleQueue::RunDue(u32 now) {
    // The timer is already unlinked when its handler runs, so the handler may queue it again.
    while (AgentTimer* timer = PopDue(now))
        timer->OnTimer(now);
}
