// Locks shared by threads.
#pragma once

#include <mutex>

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
