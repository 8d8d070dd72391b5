// Recording fake of the graphics device front end (Engine/Gr/Gr.h): every call
// becomes one line of a log ("SetCursor #texture x y" names textures by
// their fake serial, 0 for none); mode metrics and the validate result are scripted.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Gr/Gr.h"

struct FakeGrDeviceState {
    std::vector<std::string> calls;
    u32 metrics[GR_MODES][GR_METRICS] = {};
    int validateResult = 1;
    bool saveResult = true;
    // GrDeviceQueryCaps: its result and capability bits (GR_CAPS_*).
    int queryCapsResult = 1;
    u32 caps = 0;
    u32 videoMemory = 0;  // bytes
    // GrDeviceGetMode answers it; GrDeviceGetMetric reads the metrics of this mode.
    u32 currentMode = 0;
    // GrPerfGetCounter answers it for every counter and period.
    u32 perfCounter = 0;
    // ImageExpandQtex answers expandResult and writes expandOutput as the expanded copy.
    u32 expandResult = 1;
    std::vector<u8> expandOutput;
    // Called with each input-method command after it is logged, as a back
    // end would pass it on to the window's input method.
    std::function<void(u32 command, u32 value1, u32 value2)> onWindowCommand;
    // GrDeviceGetInterface answers it; GrDeviceEnumDisplayMode lists the
    // modes {width, height, colour bits, refresh rate} of every interface.
    u32 interfaceId = 3;
    std::vector<std::array<u32, 4>> displayModes;
    // GrDeviceGetWindow answers it ("GetWindow" in the log).
    void* window = nullptr;
    // GrDeviceFlush answers it: 0 when the render target set cannot be bound.
    int flushResult = 1;
    // GrImageLoad answers these files as ARGB 8888 pictures of one level
    // (blank bits when asked for); any other file fails.
    std::vector<std::pair<std::u16string, std::array<u32, 2>>> imageDims;
};

// The fake's state; tests reset it with FakeGrDeviceReset.
FakeGrDeviceState& FakeGrDevice();
void FakeGrDeviceReset();
// A device handle for the calls that keep a reference (EventSetGrDevice);
// the same one for the whole process.
HGrDevice FakeGrDeviceHandle();
