// The Direct3D 9 entry, its table of operations and its dispatcher: one
// switch that hands each record to its handler. On this system the layer
// reports Direct3D absent, so queries answer DDI_RESULT_NO_API and a device
// cannot be created.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

namespace {

DdiBackEnd s_backEnd;

DxContext* DdiContextOf(u32 deviceIndex) {
    return static_cast<DxContext*>(DdiBackEndGetContext(&s_backEnd, deviceIndex));
}

u32 DdiDestroyId(DxContext* context, const DdiCommand* cmd) {
    const DdiCmdDestroyId destroy = DdiCommandRead<DdiCmdDestroyId>(cmd);
    if (!context)
        return DdiBackEndDestroyUnrealisedId(cmd);
    switch (destroy.idType) {
        case DDI_ID_GEOSET: IDxBufferReleaseGeoset(context, destroy.id); break;
        case DDI_ID_PERF_GRAPH: IDxPerfHudDestroyGraph(context, destroy.id); break;
        // Shader objects are not kept per id on this back end.
        case DDI_ID_SHADER: break;
        case DDI_ID_TEXTURE: IDxTextureDestroyId(context, destroy.id); break;
        default: return DdiBackEndDestroyUnrealisedId(cmd);
    }
    return DDI_RESULT_OK;
}

u32 Dx9Create(u32 deviceIndex, const DdiCommand* cmd) {
    return IDxDeviceCreate(DdiBackEndCreateContext<DxContext>(&s_backEnd, deviceIndex, cmd), cmd);
}

u32 Dx9Destroy(u32 deviceIndex, const DdiCommand*) {
    DxContext* context = DdiContextOf(deviceIndex);
    if (!context)
        return DDI_RESULT_NO_DEVICE;
    const u32 result = IDxDeviceDestroy(context);
    DdiBackEndDestroyContext<DxContext>(&s_backEnd, deviceIndex);
    return result;
}

u32 Dx9DdiDispatch(DdiBackEnd* backEnd, u32, void* rawContext, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    auto* context = static_cast<DxContext*>(rawContext);
    switch (cmd->type) {
        case DDI_CMD_GET_CAPS: {
            const u32 result = IDxEnumQueryCaps(cmd);
            DdiBackEndTrim(backEnd);
            return result;
        }
        case DDI_CMD_GET_DISPLAY_MODE:
            return IDxEnumQueryMode(cmd);
        case DDI_CMD_DESTROY_ID:
            return DdiDestroyId(context, cmd);
        case DDI_CMD_PRELOAD_TEXTURES:
            if (context && context->device && !context->devLost)
                IDxTexturePreload(context, cmd);
            return DDI_RESULT_OK;
        case DDI_CMD_UPDATE_TEXTURE:
            // A lost device cannot take the pixels: the texture is made anew when next used.
            if (context && context->devLost)
                IDxTextureDestroyId(context, DdiCommandRead<DdiCmdUpdateTexture>(cmd).texture);
            else if (context && context->device)
                IDxTextureUpdate(context, cmd);
            return DDI_RESULT_OK;
        case DDI_CMD_DRAW_BATCH:
            *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
            if (!context)
                return DDI_RESULT_NO_DEVICE;
            if (context->inScene && (context->devLost || context->broken))
                return DDI_RESULT_OK;
            return IDxDrawBatch(context, cmd, size);
        case DDI_CMD_BATCH_TEXTURES:
        case DDI_CMD_BATCH_DRAW:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            ErrFatal("Encountered draw command outside of draw batch", __FILE__, __LINE__);
        case DDI_CMD_PERF_GRAPH:
            return context ? IDxPerfHudGraphSample(context, cmd) : DDI_RESULT_NO_DEVICE;
        case DDI_CMD_VALIDATE_MATERIAL:
            if (!context || !context->device)
                return DDI_RESULT_NO_DEVICE;
            // Materials need nothing made ahead on this back end.
            return context->devLost ? DDI_RESULT_DEVICE_LOST : DDI_RESULT_OK;
        default: {
            u32 result = DDI_RESULT_OK;
            if (context && IDxDeviceCommand(context, cmd, &result))
                return result;
            // Device commands for an index without a context find no device.
            if (!context && ((cmd->type < DDI_CMD_DRAW_BATCH && cmd->type != 19) || cmd->type == DDI_CMD_SET_LIGHT))
                return DDI_RESULT_NO_DEVICE;
            return DDI_RESULT_UNKNOWN_COMMAND;
        }
    }
}

}  // namespace

DxContext* IDxDeviceGetContext(u32 deviceIndex) {
    return DdiContextOf(deviceIndex);
}

u32 Dx9Ddi(u32 deviceIndex, u32 bytes, const void* buffer) {
    return DdiBackEndRun(&s_backEnd, g_dx9DdiOps, deviceIndex, bytes, buffer, Dx9DdiDispatch);
}

const DdiBackEndOps g_dx9DdiOps = {DDI_VERSION, "Direct3D 9", DdiProbeEntry<Dx9Ddi>, Dx9Create, Dx9Destroy, Dx9Ddi};

const GrDdiCallbacks& IDxCallbacks() {
    return s_backEnd.callbacks;
}

void IDxSetCallbacks(const GrDdiCallbacks& callbacks) {
    s_backEnd.callbacks = callbacks;
}
