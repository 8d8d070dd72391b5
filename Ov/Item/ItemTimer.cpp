// Item timers on the game-time queue, and the assignments of items lying in
// the world that end by themselves when their time is up.
#include "ItemParts.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

namespace {

// Game time wraps: a due time is later when the signed difference says so.
bool NotBefore(u32 a, u32 b) {
    return (int)(a - b) >= 0;
}

}  // namespace

CItemTimer::CItemTimer(CItemTimers* table, u32 key) : AgentTimer(key), m_table(table), m_key(key) {
    ASSERTMSG(!m_table->Find(key), "!table->Find(key)");
    m_table->m_timers.emplace(key, this);
}

CItemTimer::~CItemTimer() {
    ASSERTMSG(m_list.empty(), "!m_list.Head()");
    m_table->m_timers.erase(m_key);
    if (IsLinked())
        AgentTimerCancel(this);
}

void CItemTimer::OnCancel(u32, u32) {}

void CItemTimer::Add(u32 value, u32 delayMs, u32 argument) {
    if (!delayMs) {
        OnExpire(value, argument);
        return;
    }
    const Entry entry = {AgentGetTime() + delayMs, value, argument};
    // Before the first entry due at the same time or later: among equal due
    // times the newest runs first.
    const auto at = std::find_if(m_list.begin(), m_list.end(),
                                 [&](const Entry& e) { return NotBefore(e.due, entry.due); });
    const auto placed = m_list.insert(at, entry);
    if (placed == m_list.begin())
        AgentTimerSchedule(this, entry.due);
}

void CItemTimer::OnTimer(u32) {
    ASSERTMSG(!m_list.empty(), "node");
    const Entry entry = m_list.front();
    m_list.pop_front();
    if (m_list.empty()) {
        if (IsLinked())
            AgentTimerCancel(this);
    } else {
        AgentTimerSchedule(this, m_list.front().due);
    }
    // It may destroy the timer: nothing of it is touched afterwards.
    OnExpire(entry.value, entry.argument);
}

void CItemTimer::Cancel(u32 value) {
    const auto it = std::find_if(m_list.begin(), m_list.end(), [&](const Entry& e) { return e.value == value; });
    if (it == m_list.end())
        return;
    const Entry entry = *it;
    if (it == m_list.begin()) {
        if (std::next(it) == m_list.end()) {
            if (IsLinked())
                AgentTimerCancel(this);
        } else {
            AgentTimerSchedule(this, std::next(it)->due);
        }
    }
    m_list.erase(it);
    OnCancel(entry.value, entry.argument);
}

void CItemTimer::Destroy() {
    while (!m_list.empty()) {
        const Entry entry = m_list.front();
        m_list.pop_front();
        OnCancel(entry.value, entry.argument);
    }
    delete this;
}

CItemTimers::~CItemTimers() {
    DestroyAll();
}

CItemTimer* CItemTimers::Find(u32 key) const {
    const auto it = m_timers.find(key);
    return it == m_timers.end() ? nullptr : it->second;
}

void CItemTimers::DestroyAll() {
    while (!m_timers.empty())
        m_timers.begin()->second->Destroy();
}

// --- assignments ---

class ItemAssignments::CAssignTimer final : public CItemTimer {
public:
    CAssignTimer(ItemAssignments* owner, u32 item) : CItemTimer(&owner->m_timers, item), m_owner(owner) {}
    u32 assignee = 0;

private:
    void OnExpire(u32 value, u32) override {
        if (!m_owner->m_end(GetKey()))
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "ItemCli: the assignment of item %u ended without an assigned item", GetKey());
        Cancel(value);
        Destroy();
    }

    ItemAssignments* m_owner;
};

void ItemAssignments::Assign(u32 delayMs, u32 assignee, u32 item) {
    CItemTimer* found = m_timers.Find(item);
    CAssignTimer* timer = found ? static_cast<CAssignTimer*>(found) : new CAssignTimer(this, item);
    timer->assignee = assignee;
    // A delay of 0 ends the assignment here and destroys the timer.
    timer->Add(0, delayMs, 0);
}

void ItemAssignments::DropTimer(u32 item) {
    if (CItemTimer* timer = m_timers.Find(item))
        timer->Destroy();
}

u32 ItemAssignments::GetAssignee(u32 item) const {
    const CItemTimer* timer = m_timers.Find(item);
    return timer ? static_cast<const CAssignTimer*>(timer)->assignee : 0;
}

bool ItemAssignDurationMs(u32 floatBits, u32* ms) {
    constexpr double MS_PER_SECOND = 1000.0;
    constexpr double LIMIT_MS = 2147483648.0;
    const double exact = (double)std::bit_cast<float>(floatBits) * MS_PER_SECOND;
    // Also false for NaN.
    if (!(exact >= 0.0))
        return false;
    const double rounded = std::floor(exact + 0.5);
    if (rounded >= LIMIT_MS)
        return false;
    *ms = (u32)rounded;
    return true;
}
