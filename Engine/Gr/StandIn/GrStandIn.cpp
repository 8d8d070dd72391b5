// Stand-in for the graphics device front end until it is built: no picture,
// every call succeeds, image memory is real so that callers can fill it.
#include "Engine/Gr/Gr.h"

namespace {

u32 s_metrics[GR_MODES][GR_METRICS];

}  // namespace

void GrDeviceClear(HGrDevice, u32, const u32*) {}

void GrDeviceEndFrame(HGrDevice) {}

void GrDeviceSetCursor(HGrDevice, HGrTexture, const u32*) {}

// No hardware cursor: the frame system draws its own.
int GrDeviceQueryCaps(u32, u32, u32, const void*, u32* caps, u32* videoMemory) {
    *caps = 0;
    if (videoMemory)
        *videoMemory = 0;
    return 1;
}

int GrDeviceValidate(HGrDevice) {
    return 1;
}

// No device: nothing is reported.
u32 GrDeviceGetMetric(u32) {
    return 0;
}

// No frames are drawn, so none are counted.
u32 GrPerfGetCounter(u32, u32) {
    return 0;
}

u32 GrDeviceGetModeMetric(HGrDevice, u32 mode, u32 metric) {
    return mode < GR_MODES && metric < GR_METRICS ? s_metrics[mode][metric] : 0;
}

void GrDeviceSetModeMetric(HGrDevice, u32 mode, u32 metric, u32 value) {
    ASSERT(mode < GR_MODES && metric < GR_METRICS);
    s_metrics[mode][metric] = value;
}

void GrDeviceSetMode(HGrDevice, u32 mode) {
    ASSERT(mode < GR_MODES);
}

u32 GrDeviceGetMode(HGrDevice) {
    return 0;
}

void GrDeviceReadPixels(HGrDevice, GR_FORMAT, const u32*, void*) {}

void* GrImageAlloc(GR_FORMAT format, const u32 dims[2], u32, void** palette) {
    if (palette)
        *palette = nullptr;
    const u32 bytesPerPixel = format == GR_FORMAT_RGB888 ? 3 : 4;
    return MEMALLOC((std::size_t)dims[0] * dims[1] * bytesPerPixel, 2);
}

void GrImageFree(void* bits) {
    MemFree(bits);
}

void GrImageBlt(void*, void*, GR_FORMAT, const void*, const void*, GR_FORMAT, const u32*, u32, u32) {}

bool GrImageSave(const wchar*, const void*, const void*, GR_FORMAT, const u32*, u32) {
    return false;
}

// No device to expand for: the file is taken as it is.
u32 ImageExpandQtex(u32, const void*, TGrowArray<u8>*, void** state) {
    if (state)
        *state = nullptr;
    return 1;
}
