// The OpenGL ES 3 entry and dispatcher. The EGL binding is not there yet, so
// the display never initialises: the capability query answers as always,
// device creation fails with DDI_RESULT_NO_API and every device command
// finds no display or no GL context.
#include "Engine/Gr/BackEnd/BackEnd.h"

namespace {

// The capability word this back end reports: the same on every machine.
constexpr u32 GL_DEVICE_CAPS = 0x07B3C1F1;

struct IGlDeviceContext {
    u32 clipPlanes;
    u32 deviceId;
};

DdiBackEnd s_backEnd;

u32 IGlNotImplemented(u32 type) {
    LogMsgA(LOG_ERROR, "GlES DDI command not implemented: %d", (int)type);
    return DDI_RESULT_UNKNOWN_COMMAND;
}

// Without the libraries the display's initialisation fails as it does when
// they are missing.
u32 IGlDeviceCreate(IGlDeviceContext*) {
    LogMsgA(LOG_ERROR, "ANGLE initialization exception caught");
    return DDI_RESULT_NO_API;
}

u32 GlDdiDispatch(DdiBackEnd* backEnd, u32 deviceIndex, void* context, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    switch (cmd->type) {
        case DDI_CMD_CREATE_DEVICE:
            return IGlDeviceCreate(DdiBackEndCreateContext<IGlDeviceContext>(backEnd, deviceIndex, cmd));
        case DDI_CMD_DESTROY_DEVICE:
            // The destruction handler needs the display, which never came.
            if (context)
                DdiBackEndDestroyContext<IGlDeviceContext>(backEnd, deviceIndex);
            return DDI_RESULT_NO_API;
        case DDI_CMD_GET_CAPS:
            if (u32* caps = DdiCommandRead<DdiCmdGetCaps>(cmd).caps)
                *caps = GL_DEVICE_CAPS;
            DdiBackEndTrim(backEnd);
            return DDI_RESULT_OK;
        case DDI_CMD_GET_DISPLAY_MODE:
            return DDI_RESULT_NO_MORE;
        case DDI_CMD_SHOW_PERF_HUD:
        case DDI_CMD_PERF_GRAPH:
        case DDI_CMD_PRELOAD_TEXTURES:
        case DDI_CMD_UPDATE_TEXTURE:
            return DDI_RESULT_OK;
        case DDI_CMD_DESTROY_ID:
            return DdiBackEndDestroyUnrealisedId(cmd);
        case DDI_CMD_DRAW_BATCH:
            *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
            return DDI_RESULT_NO_DEVICE;
        case DDI_CMD_BATCH_TEXTURES:
        case DDI_CMD_BATCH_DRAW:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            ErrFatal("Encountered draw command outside of draw batch", __FILE__, __LINE__);
        case DDI_CMD_GET_WINDOW:
        case DDI_CMD_APPLY_SETTINGS:
            return DDI_RESULT_NO_API;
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
        case DDI_CMD_SET_LIGHT:
        case DDI_CMD_VALIDATE_MATERIAL:
            return DDI_RESULT_NO_DEVICE;
        default:
            return IGlNotImplemented(cmd->type);
    }
}

}  // namespace

u32 GlDdi(u32 deviceIndex, u32 bytes, const void* buffer) {
    return DdiBackEndRun(&s_backEnd, deviceIndex, bytes, buffer, GlDdiDispatch);
}
