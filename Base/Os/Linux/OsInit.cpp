#include "Base/Os/OsInit.h"

#include <atomic>
#include <cstdlib>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSound.h"
#include "Base/Rtl/RtlProp.h"

#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTime.h"
#include "NtPrivate.h"

void BaseStaticInit() {
    static std::atomic<bool> s_done{false};
    if (s_done.exchange(true))
        return;
    // Order matters; each step may rely on the ones above it.
    // 0. The sound library's settings: the environment changes only before any thread could read it.
    OsSoundStaticInit();
    // 1. Exe layer: can-wait flag, operation table, locks, listener registry, clock offset.
    ExeStaticInit();
    // 2. Property slots: random context of the default context first, then the other slots.
    RandomStaticInit();
    TimeStaticInit();
    // 3. Exit-time work: property shutdown, leak report; the crash reporter's signal handlers.
    //    atexit runs in reverse: the leak report is registered first so that it runs last.
    std::atexit(MemLeakReport);
    PropStaticInit();
    ErrStaticInit();
}
