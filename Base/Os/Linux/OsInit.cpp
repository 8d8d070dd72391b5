#include "Base/Os/OsInit.h"

#include <atomic>

void BaseStaticInit() {
    static std::atomic<bool> s_done{false};
    if (s_done.exchange(true))
        return;
    // Order matters; each step may rely on the ones above it.
    // 1. Exe layer: can-wait flag, operation table, locks, listener registry, clock offset.
    // 2. Property slots: random context of the default context first, then the other slots.
    // 3. Exit-time work: property shutdown, leak report; the crash reporter's signal handlers.
}
