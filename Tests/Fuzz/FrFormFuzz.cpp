// Form files from any bytes: loading logs what it cannot use and keeps going,
// and a form registered from code afterwards fits or is dropped with a log
// line. The form tables start empty for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"
#include "Fuzz/FuzzInit.h"

namespace {

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The frame system with a root and two children that forms can bind: one by
// name (as in the seed files), one by child code (as the form from code).
PropContext* s_context;

void Stop() {
    FrameSystemShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(s_context);
}

void StartOnce() {
    if (s_context)
        return;
    s_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(s_context);
    // Drawing never runs here; the event module only keeps a reference.
    struct Device : CHandleObject {};
    FrameSystemInit(HandleCreate(new Device, "HGrDevice", 0, nullptr, nullptr));
    FrameCreate(0, 0, 1, FrameDefProc, nullptr, u"Ok");
    FrameCreate(0, 0, 7, FrameDefProc, nullptr, nullptr);
    // Before the exit-time checks of the worker pool, which the context's idle work would fail.
    std::atexit(Stop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartOnce();
    static const std::string input = "/tmp/OvFrFormFuzz." + std::to_string(getpid()) + ".ini";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    FrameUnloadForms();
    FrameLoadFormFile(Wide(input).c_str());
    std::remove(input.c_str());

    // A form from code whose controls come from the input's first bytes.
    FrameFormControl controls[4] = {};
    std::memcpy(controls, data, size < sizeof(controls) ? size : sizeof(controls));
    controls[0].childCode = 7;
    const u32 defSize[2] = {controls[1].childCode, controls[1].flags};
    FrameRegisterForm(0, u"Code", defSize, 1 + (size ? data[0] % 4 : 0), controls);
    FrameApplyForm(0, u"Dlg");
    FrameApplyForm(0, u"Other");
    return 0;
}
