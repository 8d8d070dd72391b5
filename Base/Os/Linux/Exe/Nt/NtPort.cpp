// The completion queue that stands in for an I/O completion port: packets in
// FIFO order, waiters woken last-in first-out and one per packet, so the most
// recently active worker (warm caches) takes the next completion and no herd
// of workers wakes for a single packet.
#include <chrono>

#include "Base/Os/OsSys.h"
#include "NtPrivate.h"

namespace {

// What is left of a wait of ms that began at the counter value start.
std::chrono::nanoseconds Remaining(u64 start, u32 ms) {
    const u64 limit = (u64)ms * 1000000ull;
    const u64 elapsed = OsTimeGetTicks() - start;
    return std::chrono::nanoseconds(elapsed < limit ? limit - elapsed : 0);
}

}  // namespace

bool NtEvent::Wait(u32 ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (ms == EXE_INFINITE)
        m_cond.wait(lock, [this] { return m_set; });
    else if (!m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_set; }))
        return false;
    if (!m_manual)
        m_set = false;
    return true;
}

void NtPort::Post(u32 bytes, void* key, NtOp* op) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets.push_back({bytes, key, op});
    if (!m_waiters.empty()) {
        Waiter* waiter = m_waiters.back();
        m_waiters.pop_back();
        waiter->woken = true;
        // Under the lock: the waiter's condition lives on its stack.
        waiter->cond.notify_one();
    }
}

bool NtPort::Get(NtPacket* packet, u32 ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waits again after a stolen packet count against the same limit, measured
    // on the counter of the clocks' seam.
    const u64 start = OsTimeGetTicks();
    for (;;) {
        if (!m_packets.empty()) {
            *packet = m_packets.front();
            m_packets.pop_front();
            return true;
        }
        if (!ms)
            return false;
        Waiter waiter;
        m_waiters.push_back(&waiter);
        if (ms == EXE_INFINITE) {
            waiter.cond.wait(lock, [&] { return waiter.woken; });
        } else if (!waiter.cond.wait_for(lock, Remaining(start, ms), [&] { return waiter.woken; })) {
            for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
                if (*it == &waiter) {
                    m_waiters.erase(it);
                    break;
                }
            }
            if (m_packets.empty())
                return false;
        }
        // Woken (or timed out with a packet waiting): take it, unless a
        // polling worker took it first, in which case wait again.
    }
}
