// The completion queue that stands in for an I/O completion port: packets in
// FIFO order, waiters woken last-in first-out and one per packet, so the most
// recently active worker (warm caches) takes the next completion and no herd
// of workers wakes for a single packet.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <emmintrin.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "Base/Os/OsSys.h"
#include "NtPrivate.h"

namespace {

// At most this many waiters spin at once; the others go to sleep at once.
constexpr u32 PORT_MAX_SPINNERS = 1;
// A spin lasts about as long as a sleeper takes to run again once woken, so
// that it never costs more than twice what sleeping at once would; that time
// is measured on each wake-up, within these bounds (real nanoseconds).
constexpr u32 PORT_SPIN_MIN_NS = 1000;
constexpr u32 PORT_SPIN_MAX_NS = 50000;
constexpr u32 PORT_SPIN_START_NS = 10000;
// Looks at the count between pauses before yielding between looks instead.
constexpr u32 PORT_SPIN_PAUSES = 64;

static_assert(sizeof(std::atomic<u32>) == sizeof(u32) && std::atomic<u32>::is_always_lock_free);

// Sleeps while *word is 0, at most ts (null: no limit). -1 with ETIMEDOUT on
// time-out; spurious returns are possible.
long PortFutexWait(std::atomic<u32>* word, const timespec* ts) {
    return syscall(SYS_futex, reinterpret_cast<u32*>(word), FUTEX_WAIT_PRIVATE, 0u, ts, nullptr, 0);
}

void PortFutexWake(std::atomic<u32>* word) {
    syscall(SYS_futex, reinterpret_cast<u32*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

u64 PortSpinClockNs() {
    // The real clock, not the clocks' seam: a test's frozen counter must not
    // freeze a spin.
    return (u64)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

NtPort::NtPort() : m_spinNs(PORT_SPIN_START_NS) {}

void NtPort::Post(u32 bytes, void* key, NtOp* op) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets.push_back({bytes, key, op});
    m_queued.store((u32)m_packets.size(), std::memory_order_relaxed);
    // Each spinner takes a packet by itself; a sleeper is woken only for the
    // packets beyond them. The wake-up is made under the lock: a waiter woken
    // while the poster still holds it lets the poster run on, rather than
    // taking its core for one packet at a time, and it cannot leave before
    // the wake-up call is done with its word.
    if (!m_waiters.empty() && m_packets.size() > m_spinners) {
        Waiter* waiter = m_waiters.back();
        m_waiters.pop_back();
        waiter->wakeNs = PortSpinClockNs();
        waiter->woken.store(1, std::memory_order_release);
        PortFutexWake(&waiter->woken);
    }
}

// Watches the packet count for a while, until a packet comes. After the
// first moments it yields between looks: the thread that is to post may be
// waiting for this very core.
void NtPort::Spin() {
    const u32 limit = m_spinNs.load(std::memory_order_relaxed);
    const u64 start = PortSpinClockNs();
    for (u32 i = 1;; ++i) {
        if (m_queued.load(std::memory_order_relaxed))
            return;
        if (i < PORT_SPIN_PAUSES) {
            _mm_pause();
            if (i & 7)
                continue;
        } else {
            sched_yield();
        }
        if (PortSpinClockNs() - start >= limit)
            return;
    }
}

// Folds the time a woken sleeper took to run into the spin length.
void NtPort::LearnWakeUp(u64 wakeNs) {
    const i64 taken = (i64)std::min<u64>(PortSpinClockNs() - wakeNs, PORT_SPIN_MAX_NS);
    const i64 spin = m_spinNs.load(std::memory_order_relaxed);
    const i64 next = std::max<i64>(spin + (taken - spin) / 8, PORT_SPIN_MIN_NS);
    m_spinNs.store((u32)next, std::memory_order_relaxed);
}

bool NtPort::Get(NtPacket* packet, u32 ms) {
    // Waits again after a stolen packet count against the same limit, measured
    // on the counter of the clocks' seam.
    const bool timed = ms && ms != EXE_INFINITE;
    const u64 start = timed ? OsTimeGetTicks() : 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool spun = false;
    Waiter waiter;
    for (;;) {
        if (!m_packets.empty()) {
            *packet = m_packets.front();
            m_packets.pop_front();
            m_queued.store((u32)m_packets.size(), std::memory_order_relaxed);
            return true;
        }
        if (!ms)
            return false;
        if (!spun && m_spinners < PORT_MAX_SPINNERS) {
            spun = true;
            ++m_spinners;
            lock.unlock();
            Spin();
            lock.lock();
            --m_spinners;
            continue;
        }
        waiter.woken.store(0, std::memory_order_relaxed);
        m_waiters.push_back(&waiter);
        lock.unlock();
        bool timedOut = false;
        while (!waiter.woken.load(std::memory_order_acquire)) {
            if (!timed) {
                PortFutexWait(&waiter.woken, nullptr);
                continue;
            }
            const auto left = Remaining(start, ms).count();
            const timespec ts{(time_t)(left / 1000000000), (long)(left % 1000000000)};
            if (!left || (PortFutexWait(&waiter.woken, &ts) == -1 && errno == ETIMEDOUT)) {
                timedOut = true;
                break;
            }
        }
        if (!timedOut)
            LearnWakeUp(waiter.wakeNs);
        lock.lock();
        if (timedOut) {
            auto it = std::find(m_waiters.begin(), m_waiters.end(), &waiter);
            if (it != m_waiters.end()) {
                m_waiters.erase(it);
                if (m_packets.empty())
                    return false;
                continue;
            }
        }
        // Woken (or timed out with a packet waiting): take it, unless another
        // waiter took it first, in which case wait again.
    }
}

u32 NtPort::SleepingWaiters() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return (u32)m_waiters.size();
}
