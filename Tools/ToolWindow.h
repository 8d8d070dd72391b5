// The window of a tool that shows something: a GLES device in a window of
// its own size, made on the event context's worker (SDL's video belongs to
// that thread, and the context's input pumps the window).
#pragma once

#include <string>

#include "Base/Os/OsProcess.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"

// Null, after telling the user and asking the context to quit, when no window opens.
inline HGrDevice ToolWindowOpen(const wchar* program, const wchar* title, u32 width, u32 height) {
    HGrDevice device = GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr);
    if (!device) {
        OsReportExitError((std::u16string(program) + u": no window could be opened (is there a display?)").c_str());
        EventQuit();
        return nullptr;
    }
    GrDeviceSetTitle(device, title);
    GrDeviceSetMode(device, GR_MODE_WINDOWED);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
    GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
    return device;
}
