// The OpenGL ES 3 entry and dispatcher: one switch that hands each record to
// its handler and creates and destroys the device contexts.
#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace {

DdiBackEnd s_backEnd;

u32 IGlNotImplemented(u32 type) {
    LogMsgA(LOG_ERROR, "GlES DDI command not implemented: %d", (int)type);
    return DDI_RESULT_UNKNOWN_COMMAND;
}

// A device command for a device index that has no context: as a device
// without a display would answer.
bool NoContext(u32 type, u32* result) {
    switch (type) {
        case DDI_CMD_GET_WINDOW:
        case DDI_CMD_APPLY_SETTINGS:
            *result = DDI_RESULT_NO_API;
            return true;
        case DDI_CMD_CLEAR:
        case DDI_CMD_SET_CLIP_PLANES:
        case DDI_CMD_CLOSE_WINDOW:
        case DDI_CMD_SET_CURSOR:
        case DDI_CMD_SET_FOG:
        case DDI_CMD_SET_FOG_HEIGHT:
        case DDI_CMD_RESET:
        case DDI_CMD_PRESENT:
        case DDI_CMD_READ_BACK_BUFFER:
        case DDI_CMD_SET_RENDER_TARGET:
        case DDI_CMD_SET_VIEWPORT:
        case DDI_CMD_WINDOW_COMMAND:
            *result = DDI_RESULT_NO_DEVICE;
            return true;
        default:
            return false;
    }
}

u32 DestroyId(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdDestroyId destroy = DdiCommandRead<DdiCmdDestroyId>(cmd);
    if (!context)
        return DdiBackEndDestroyUnrealisedId(cmd);
    switch (destroy.idType) {
        case DDI_ID_GEOSET: IGlBufferDestroyGeoset(context, destroy.id); break;
        case DDI_ID_PERF_GRAPH: break;
        case DDI_ID_SHADER: IGlShaderDestroy(context, destroy.id); break;
        case DDI_ID_TEXTURE: IGlTextureDestroy(context, destroy.id); break;
        default: return DdiBackEndDestroyUnrealisedId(cmd);
    }
    return DDI_RESULT_OK;
}

u32 GlDdiDispatch(DdiBackEnd* backEnd, u32 deviceIndex, void* rawContext, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    auto* context = static_cast<IGlDeviceContext*>(rawContext);
    // Devices share the thread: each runs its commands in its own context.
    if (context && context->devSurface != EGL_NO_SURFACE && eglGetCurrentContext() != context->devContext)
        eglMakeCurrent(IGlDisplayGet(), context->devSurface, context->devSurface, context->devContext);
    switch (cmd->type) {
        case DDI_CMD_CREATE_DEVICE:
            return IGlDeviceCreate(DdiBackEndCreateContext<IGlDeviceContext>(backEnd, deviceIndex, cmd), cmd);
        case DDI_CMD_DESTROY_DEVICE: {
            if (!context)
                return DDI_RESULT_NO_API;
            const u32 result = IGlDeviceDestroy(context);
            IGlProgramFree(context);
            DdiBackEndDestroyContext<IGlDeviceContext>(backEnd, deviceIndex);
            return result;
        }
        case DDI_CMD_GET_CAPS:
            if (u32* caps = DdiCommandRead<DdiCmdGetCaps>(cmd).caps)
                *caps = GL_DEVICE_CAPS;
            DdiBackEndTrim(backEnd);
            return DDI_RESULT_OK;
        case DDI_CMD_GET_DISPLAY_MODE:
            return DDI_RESULT_NO_MORE;
        case DDI_CMD_SHOW_PERF_HUD:
        case DDI_CMD_PERF_GRAPH:
            return DDI_RESULT_OK;
        case DDI_CMD_PRELOAD_TEXTURES:
            // Textures are made only with a GL context to make them in.
            if (context && context->devContext != EGL_NO_CONTEXT)
                IGlTexturePreload(context, cmd);
            return DDI_RESULT_OK;
        case DDI_CMD_UPDATE_TEXTURE:
            if (context)
                IGlTextureUpdate(context, cmd);
            return DDI_RESULT_OK;
        case DDI_CMD_DESTROY_ID:
            return DestroyId(context, cmd);
        case DDI_CMD_DRAW_BATCH:
            if (!context) {
                *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
                return DDI_RESULT_NO_DEVICE;
            }
            return IGlDrawBatch(context, cmd, size);
        case DDI_CMD_BATCH_TEXTURES:
        case DDI_CMD_BATCH_DRAW:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            ErrFatal("Encountered draw command outside of draw batch", __FILE__, __LINE__);
        case DDI_CMD_SET_LIGHT:
            return context ? IGlSetLight(context, cmd) : DDI_RESULT_NO_DEVICE;
        case DDI_CMD_VALIDATE_MATERIAL:
            return context ? IGlShaderValidate(context, cmd) : DDI_RESULT_NO_DEVICE;
        default: {
            u32 result = DDI_RESULT_OK;
            if (context ? IGlDeviceCommand(context, cmd, &result) : NoContext(cmd->type, &result))
                return result;
            return IGlNotImplemented(cmd->type);
        }
    }
}

}  // namespace

const GrDdiCallbacks& IGlCallbacks() {
    return s_backEnd.callbacks;
}

IGlDeviceContext* IGlDeviceGetContext(u32 deviceId) {
    if (deviceId >= s_backEnd.devices.Count())
        return nullptr;
    return static_cast<IGlDeviceContext*>(s_backEnd.devices[deviceId]);
}

u32 GlDdi(u32 deviceIndex, u32 bytes, const void* buffer) {
    return DdiBackEndRun(&s_backEnd, deviceIndex, bytes, buffer, GlDdiDispatch);
}
