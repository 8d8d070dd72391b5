// Idle procedures: run by the workers that are idle runners, concurrently.
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlProp.h"
#include "NtPrivate.h"

namespace {

CCritSect s_idleLock;
ExeIdleProc* s_idleProcs;
u32 s_idleCount;
u32 s_idleAlloc;

}  // namespace

u32 ExeIdleProcCount() {
    std::lock_guard<CCritSect> lock(s_idleLock);
    return s_idleCount;
}

void ExeAddIdleProc(ExeIdleProc proc) {
    ExeInitialize();
    std::lock_guard<CCritSect> lock(s_idleLock);
    if (s_idleCount == s_idleAlloc) {
        s_idleAlloc += 8;
        s_idleProcs = (ExeIdleProc*)MEMREALLOC(s_idleProcs, s_idleAlloc * sizeof(ExeIdleProc), 0);
    }
    s_idleProcs[s_idleCount++] = proc;
}

void ExeRemoveIdleProc(ExeIdleProc proc) {
    std::lock_guard<CCritSect> lock(s_idleLock);
    for (u32 i = 0; i < s_idleCount; ++i) {
        if (s_idleProcs[i] == proc) {
            s_idleProcs[i] = s_idleProcs[--s_idleCount];
            return;
        }
    }
}

u32 ExeRunIdleProcs(u32 nowMs, u32 worker) {
    // Idle procedures start in the default property context.
    PropContextSet(nullptr);
    // Workers poll this constantly: keep the copy's storage per thread.
    thread_local std::vector<ExeIdleProc> procs;
    {
        std::lock_guard<CCritSect> lock(s_idleLock);
        procs.assign(s_idleProcs, s_idleProcs + s_idleCount);
    }
    // Idle procedures may block; the caller's flag (1 on a worker) comes back after them.
    const u32 failWait = s_tlsFailWaitCall;
    s_tlsFailWaitCall = 0;
    u32 wait = EXE_INFINITE;
    for (ExeIdleProc proc : procs) {
        const u32 result = proc(nowMs, worker);
        if (result < wait)
            wait = result;
    }
    s_tlsFailWaitCall = failWait;
    PropContextSet(nullptr);
    return wait;
}
