// Locks shared by threads.
#pragma once

#include <atomic>
#include <mutex>
#include <semaphore>

#include "Base/Rtl/RtlTypes.h"

// Recursive entry by the owning thread is allowed.
class CCritSect {
public:
    CCritSect() = default;
    CCritSect(const CCritSect&) = delete;
    CCritSect& operator=(const CCritSect&) = delete;
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    // BasicLockable, so std::lock_guard and std::condition_variable_any work on it.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};

// Reader side of a reader/writer lock, lock-free while no writer waits or runs.
// m_status bits: 0-9 active readers, 10-19 waiting readers, 20-29 waiting
// writers, 31 writer active.
class CLock {
public:
    enum : u32 {
        READER_ACTIVE_ONE = 1,
        READER_ACTIVE_MASK = 0x3ff,
        READER_WAITING_ONE = 1u << 10,
        READER_WAITING_MASK = 0x3ffu << 10,
        WRITER_WAITING_MASK = 0x3ffu << 20,
        WRITER_ACTIVE = 1u << 31,
        MAX_READERS = 1024,
    };

    CLock() = default;
    ~CLock();
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    void EnterRead();
    void LeaveRead();

    // For tests and diagnostics only.
    u32 Status() const { return m_status.load(std::memory_order_acquire); }

private:
    std::atomic<u32> m_status{0};
    std::counting_semaphore<MAX_READERS> m_readerSem{0};
    std::binary_semaphore m_writerEvent{0};
};
