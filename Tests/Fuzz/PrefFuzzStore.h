// The preference store on a property context of the fuzzer's thread, started
// once; each input then goes through the reader under test.
#pragma once

#include <cstdlib>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Ov/Pref/Pref.h"

inline void PrefFuzzStart() {
    static bool s_started;
    if (s_started)
        return;
    s_started = true;
    static PropContext* s_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_prop);
    // Its event context must be gone before the exit checks of the worker pool.
    std::atexit([] {
        PropContextSet(nullptr);
        PropContextDestroy(s_prop);
    });
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    PrefInitialize();
}
