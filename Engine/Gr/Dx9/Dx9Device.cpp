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
