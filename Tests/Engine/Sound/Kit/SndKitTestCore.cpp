/*
 * Answers what the devices ask of the sound system from one shared script that tests fill before a
 * start; a variable left unset reads as 0.
 */
#include "SndKitTestCore.h"

#include "Engine/Sound/Device/SndDevice.h"
#include "Engine/Sound/Sound.h"

SndKitTestCore& SndKitTestCoreGet() {
    static SndKitTestCore s_core;
    return s_core;
}

void* SndGetWindow() {
    return SndKitTestCoreGet().window;
}

i32 SndGetHardwareMode() {
    return SndKitTestCoreGet().hardwareMode;
}

i32 SndGetQuality() {
    return SndKitTestCoreGet().quality;
}

i32 SndGetVar(u32 key) {
    const auto& vars = SndKitTestCoreGet().vars;
    const auto it = vars.find(key);
    return it == vars.end() ? 0 : it->second;
}
