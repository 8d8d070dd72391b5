/*
 * Turns recorded draw and fog commands into the float vectors and texture ids that shaders and
 * texture stages take. The functions keep no state between calls; results go to the caller's
 * arrays. On false the fog functions leave those arrays untouched, while the pixel constant lookup
 * has already zeroed its value.
 */
#include "Engine/Gr/BackEnd/BeDraw.h"

#include "Engine/Gr/BackEnd/BeShaderConst.h"

bool BePixelConstantValue(u32 id, const float accum[4], const float* dirColor, const float* dirVector,
                          const float fogColor[4], const DdiCmdBatchDraw& draw, const GrDdiCallbacks& callbacks,
                          u32 deviceId, float value[4]) {
    // Zeros stand for a missing directional light, an unset constant and the w of the light
    // direction, which copies only three floats.
    std::memset(value, 0, 4 * sizeof(float));
    switch (id) {
        case BE_CONST_LIGHT_AMBIENT:
            std::memcpy(value, accum, 4 * sizeof(float));
            return true;
        case BE_CONST_LIGHT_DIR_DIFFUSE0:
            if (dirColor)
                std::memcpy(value, dirColor, 4 * sizeof(float));
            return true;
        case BE_CONST_LIGHT_DIR_DIR0:
            if (dirVector)
                std::memcpy(value, dirVector, 3 * sizeof(float));
            return true;
        case BE_CONST_MODEL_COLOR:
            BeModelColor(draw.color, value);
            return true;
        case BE_CONST_HAZE_COLOR:
            std::memcpy(value, fogColor, 4 * sizeof(float));
            return true;
        default:
            break;
    }
    // Built-ins the switch did not handle stop here; id BE_CONST_BUILTINS + 3 is material constant
    // n = 3.
    if (id < BE_CONST_BUILTINS)
        return false;
    const u32 n = id - BE_CONST_BUILTINS;
    u32 globalCount = 0;
    const float* globals = callbacks.DeviceGetConstants(deviceId, &globalCount);
    // The draw's own constant wins over the device's; an unset one still returns true, with zeros.
    if (const DdiDrawConstant* own = ShaderDrawConstantFind(draw.constants, draw.constantCount, n))
        std::memcpy(value, own->value, 4 * sizeof(float));
    else if (globals && n < globalCount)
        std::memcpy(value, globals + 4 * (u64)n, 4 * sizeof(float));
    else
        DebugMsg("Shader constant %u (\"%s\") has not been set (model=0x%x.", n, callbacks.MatConstGetName(n),
                 callbacks.ModelGetDebugId(draw.model));
    return true;
}

void BeDrawLayerTextures(u32 count, const i32* layers, u32 layerCount, const u32* layerIds, u32* ids) {
    for (u32 i = 0; i < count; ++i) {
        const i32 layer = layers ? layers[i] : -1;
        ids[i] = DDI_INVALID_ID;
        // Tested while signed: cast first, -1 would be logged as an out-of-range layer.
        if (layer < 0)
            continue;
        if ((u32)layer >= layerCount) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                             "Draw batch: material layer %d is outside the texture set's %u layers", layer, layerCount);
            continue;
        }
        ids[i] = layerIds[layer];
    }
}

bool BeFogFromCommand(const DdiCmdSetFog& fog, float color[4], float range[4]) {
    // Written so that a NaN on either side switches fog off.
    if (!(fog.end != 0.0f && fog.start <= fog.end))
        return false;
    constexpr float BYTE_TO_FLOAT = 1.0f / 255.0f;
    color[0] = (float)(fog.color >> 16 & 0xFF) * BYTE_TO_FLOAT;
    color[1] = (float)(fog.color >> 8 & 0xFF) * BYTE_TO_FLOAT;
    color[2] = (float)(fog.color & 0xFF) * BYTE_TO_FLOAT;
    color[3] = 1.0f;
    const float span = fog.end - fog.start;
    range[0] = fog.start;
    range[1] = fog.end;
    // For start 10 and end 50 these are 0.025 and 1.25, so range[3] - d * range[2] falls from 1 at
    // d = 10 to 0 at d = 50.
    range[2] = 1.0f / span;
    range[3] = fog.end / span;
    return true;
}

bool BeHeightFogFromCommand(const DdiCmdSetFogHeight& fog, float vector[4]) {
    const float low = fog.height1;
    const float high = fog.height2;
    // Equal heights, which would divide by zero, and NaN both return here.
    if (!(low < high))
        return false;
    const float span = high - low;
    vector[0] = low;
    // Heights 10 and 30 give 0.025, 0.05 and 1.5.
    vector[1] = 1.0f / (2.0f * span);
    vector[2] = 1.0f / span;
    vector[3] = high / span;
    return true;
}
