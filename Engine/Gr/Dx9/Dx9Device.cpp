// The Direct3D 9 device: its life, settings, loss and presentation.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

#include <cstdio>

// Not built yet beyond what the other parts call.
void IDxAssertResult(D3dResult result, const char* file, int line) {
    if (!D3dFailed(result))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "!FAILED(result), result = 0x%x", result);
    ErrFatal(text, file, line);
}

void IDxDeviceMarkDriverError(DxContext* context) {
    context->driverError = 1;
}

u32 IDxDeviceGetRenderTarget(const DxContext* context) {
    return context->devRenderTarget;
}

u32 IDxDeviceGetDisplayFormat(const DxContext* context) {
    return context->displayMode.format;
}

// No scene can begin before the device part is built.
u32 IDxDeviceBeginScene(DxContext* context) {
    return context->device ? DDI_RESULT_DEVICE_LOST : DDI_RESULT_NO_DEVICE;
}

u32 IDxDeviceGetClipFrustum(const DxContext* context) {
    return context->clipFrustum;
}

void IDxDeviceTransformClipPlanes(DxContext* context, const float* matrix, u32 frustumId) {
    context->clipFrustum = frustumId;
}
