// The OpenGL ES 3 entry, its table of operations and its dispatcher: one
// switch that hands each record to its handler.
#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace {

// Holds the contexts of every device index. Creation, lookup, dispatch and destruction all go
// through this one object, so a context registered by GlCreate is the one IGlDeviceGetContext
// finds.
DdiBackEnd s_backEnd;

u32 IGlNotImplemented(u32 type) {
    LogMsgA(LOG_ERROR, "GlES DDI command not implemented: %d", (int)type);
    return DDI_RESULT_UNKNOWN_COMMAND;
}

// A device command for a device index that has no context: as a device
// without a display would answer.
bool NoContext(u32 type, u32* result) {
    // Runs only from the dispatcher's default branch, when the context is null. False leaves the
    // result unwritten and sends the command on to be logged as not implemented.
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
        case DDI_CMD_COPY_BACK_BUFFER:
        case DDI_CMD_WINDOW_COMMAND:
            *result = DDI_RESULT_NO_DEVICE;
            return true;
        default:
            return false;
    }
}

u32 DestroyId(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdDestroyId destroy = DdiCommandRead<DdiCmdDestroyId>(cmd);
    // Without a context this device holds no GL object under the id, so the shared back end
    // answers. Id types the switch does not know take the same way.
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

// Devices share the thread: each runs its commands in its own context.
void MakeCurrent(IGlDeviceContext* context) {
    // The switch is skipped when the context is current already. A device without a surface is
    // left alone: IGlDeviceBuildSurface binds its context itself once there is one.
    if (context && context->devSurface != EGL_NO_SURFACE && eglGetCurrentContext() != context->devContext)
        eglMakeCurrent(IGlDisplayGet(), context->devSurface, context->devSurface, context->devContext);
}

u32 GlCreate(u32 deviceIndex, const DdiCommand* cmd) {
    // Nothing is undone here when IGlDeviceCreate fails. The half-made device is cleared up by
    // GlDestroy.
    return IGlDeviceCreate(DdiBackEndCreateContext<IGlDeviceContext>(&s_backEnd, deviceIndex, cmd), cmd);
}

u32 GlDestroy(u32 deviceIndex, const DdiCommand*) {
    IGlDeviceContext* context = IGlDeviceGetContext(deviceIndex);
    if (!context)
        return DDI_RESULT_NO_API;
    // The order matters: the GL objects go while their context is current, then the programs' own
    // storage, and the device context last, because both earlier steps still read it.
    MakeCurrent(context);
    const u32 result = IGlDeviceDestroy(context);
    IGlProgramFree(context);
    DdiBackEndDestroyContext<IGlDeviceContext>(&s_backEnd, deviceIndex);
    return result;
}

u32 GlDdiDispatch(DdiBackEnd* backEnd, u32, void* rawContext, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    auto* context = static_cast<IGlDeviceContext*>(rawContext);
    MakeCurrent(context);
    switch (cmd->type) {
        case DDI_CMD_GET_CAPS:
            // The caller may pass no pointer for the caps. The trim below runs either way.
            if (u32* caps = DdiCommandRead<DdiCmdGetCaps>(cmd).caps)
                *caps = GL_DEVICE_CAPS;
            DdiBackEndTrim(backEnd);
            return DDI_RESULT_OK;
        case DDI_CMD_GET_DISPLAY_MODE:
            // No display modes are listed, so the first query already ends the enumeration.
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
            // The whole batch has to be stepped over. With the header's length alone, the texture
            // and draw records inside it would be dispatched next and end in the fatal error
            // below.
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
            // Both functions return whether they knew the command and put its outcome in the
            // result, so a known command that failed is returned and not logged as missing.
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
    return static_cast<IGlDeviceContext*>(DdiBackEndGetContext(&s_backEnd, deviceId));
}

u32 GlDdi(u32 deviceIndex, u32 bytes, const void* buffer) {
    return DdiBackEndRun(&s_backEnd, g_glDdiOps, deviceIndex, bytes, buffer, GlDdiDispatch);
}

// GlDdi and this table refer to each other: GlDdi passes the table to the runner, and the table
// names GlDdi as its entry.
const DdiBackEndOps g_glDdiOps = {DDI_VERSION, "OpenGL ES 3", DdiProbeEntry<GlDdi>, GlCreate, GlDestroy, GlDdi};
