// What the sound system tells the devices, scripted by the device tests: the
// window, the hardware mode, the quality and the global sound variables.
#pragma once

#include <map>

#include "Base/Rtl/RtlTypes.h"

struct SndKitTestCore {
    void* window = reinterpret_cast<void*>(0x1234);
    i32 hardwareMode = 0;
    i32 quality = 4;
    std::map<u32, i32> vars;
};
// Reset with SndKitTestCoreGet() = {}.
SndKitTestCore& SndKitTestCoreGet();
