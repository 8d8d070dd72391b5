// A tool's headless picture: the OpenGL ES 3 device on surfaceless EGL
// (llvmpipe in the tests and on machines without a display), on an
// interactive property context of its own with the clock standing at the
// start, as a still picture wants.
#pragma once

#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/Gles3.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDdi.h"

class ToolPicture {
public:
    ToolPicture(u32 width, u32 height) : m_width(width), m_height(height) {
        IGlSetSurfaceless(width, height);
        m_prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_prop);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        m_device = GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr);
        if (m_device) {
            GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
            GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
            GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
            m_ok = GrDeviceValidate(m_device) != 0;
        }
    }
    ~ToolPicture() {
        HandleCloseSafe(m_device);
        PropContextSet(nullptr);
        PropContextDestroy(m_prop);
    }
    ToolPicture(const ToolPicture&) = delete;
    ToolPicture& operator=(const ToolPicture&) = delete;

    // False when no headless device could be made.
    bool Ok() const { return m_ok; }
    HGrDevice Device() const { return m_device; }
    // The frame drawn so far, as ARGB words, top row first.
    std::vector<u32> Capture() {
        GrDeviceFlush(m_device);
        std::vector<u32> pixels((size_t)m_width * m_height);
        const u32 dims[2] = {m_width, m_height};
        void* levels[1] = {pixels.data()};
        GrDeviceCaptureScreen(m_device, GR_FORMAT_ARGB8888, dims, levels);
        return pixels;
    }

private:
    u32 m_width, m_height;
    PropContext* m_prop = nullptr;
    HGrDevice m_device = nullptr;
    bool m_ok = false;
};
