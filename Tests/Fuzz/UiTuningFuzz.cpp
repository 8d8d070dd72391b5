// The UI's tuning profile from any bytes: every key keeps its default or a
// finite value within its limits, and nothing asserts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameTree.h"
#include "Fuzz/FuzzArchive.h"
#include "Fuzz/FuzzInit.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/UiTuning.h"

namespace {

PropContext* s_context;

void Stop() {
    FrameSystemShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(s_context);
}

// The frame system and the preferences that the tuning is handed to.
void StartOnce() {
    if (s_context)
        return;
    // The archive belongs to the default context: opened before the UI's.
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(UI_TUNING_FILE_ID, nullptr, 0, name);
    s_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_context);
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    struct Device : CHandleObject {};
    FrameSystemInit(HandleCreate(new Device, "HGrDevice", 0, nullptr, nullptr));
    PrefInitialize();
    std::atexit(Stop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    wchar name[FILE_ID_PATH_CHARS];
    FuzzArchivePut(UI_TUNING_FILE_ID, data, size, name);
    UiLoadTuning(name);
    const UiTuning* t = UiGetTuning();
    const float floats[] = {t->autorunCancelCos, t->cursorAccelerationTime, t->cursorMaxSnapArea, t->cursorSpeeds[0],
                            t->cursorSpeeds[1], t->cursorSpeeds[2], t->cursorDeadZone[0], t->cursorDeadZone[1],
                            t->flickThreshold, t->flickTimeout, t->touchMouseDeltaScale, t->tapHoldTime,
                            t->tapDragDistance, t->swipeZone[0], t->swipeZone[4]};
    for (float value : floats) {
        if (!std::isfinite(value))
            std::abort();
    }
    if (t->cursorDiameter > 256 || t->cursorOverlaySize > 256)
        std::abort();
    return 0;
}
