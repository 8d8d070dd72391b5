// The window of a tool that shows something: a GLES device in a window of
// its own size, made on the event context's worker (SDL's video belongs to
// that thread, and the context's input pumps the window).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "Base/Os/OsProcess.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Event/Event.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Text/Text.h"

// UTF-8 and UTF-16 forms of a path or a message.
inline std::string ToolNarrow(const wchar* text) {
    std::string out(StrUtf8Bytes(text), '\0');
    StrToUtf8(out.data(), text, (unsigned)out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

inline std::u16string ToolWide(const std::string& text) {
    std::u16string out(text.size() + 1, u'\0');
    StrFromUtf8(out.data(), text.c_str(), (unsigned)out.size());
    out.resize(StrLen(out.c_str()));
    return out;
}

// A tool keeps no log file: the engine's failures go to stderr, so that a
// window that does not open says why.
inline void ToolWindowLogErrors(int severity, const wchar* text) {
    if (severity < LOG_ERROR)
        return;
    std::fprintf(stderr, "%s\n", ToolNarrow(text).c_str());
}

// Null, after telling the user and asking the context to quit, when no window opens.
inline HGrDevice ToolWindowOpen(const wchar* program, const wchar* title, u32 width, u32 height) {
    LogAddHandler(&ToolWindowLogErrors);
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

// A tool's text runs on the context's clock, copies what the frames asked for
// after each pass, and Escape ends the tool.
inline void ToolWindowRegisterTextAndEscape() {
    EventRegisterHandler(
        EVENT_TICK,
        [](const EventInfo* info, const void* data) {
            if (info->bytes == sizeof(u32))
                TextUpdate(*(const u32*)data);
        },
        0);
    EventRegisterHandler(EVENT_FRAME, [](const EventInfo*, const void*) { TextReleaseBuffers(); }, -1);
    EventRegisterHandler(
        EVENT_KEY_DOWN,
        [](const EventInfo* info, const void* data) {
            if (info->bytes == sizeof(EventKeyRecord) && ((const EventKeyRecord*)data)->key == OS_KEY_ESCAPE)
                EventPostQuit();
        },
        0);
}
