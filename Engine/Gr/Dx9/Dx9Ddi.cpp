// The Direct3D 9 entry, its table of operations and its dispatcher. There is no Direct3D on this platform:
// the binding is absent, so queries answer DDI_RESULT_NO_API, creation fails
// the same way and device commands find no device.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

namespace {

struct DxAbsentContext {
    u32 flags;
    u32 deviceId;
};

DdiBackEnd s_backEnd;

u32 Dx9Create(u32 deviceIndex, const DdiCommand* cmd) {
    DdiBackEndCreateContext<DxAbsentContext>(&s_backEnd, deviceIndex, cmd);
    return DDI_RESULT_NO_API;
}

u32 Dx9Destroy(u32 deviceIndex, const DdiCommand*) {
    if (DdiBackEndGetContext(&s_backEnd, deviceIndex))
        DdiBackEndDestroyContext<DxAbsentContext>(&s_backEnd, deviceIndex);
    return DDI_RESULT_OK;
}

u32 Dx9DdiDispatch(DdiBackEnd* backEnd, u32, void*, const DdiCommand* cmd, u32* size) {
    *size = cmd->bytes;
    switch (cmd->type) {
        case DDI_CMD_GET_CAPS:
            DdiBackEndTrim(backEnd);
            return DDI_RESULT_NO_API;
        case DDI_CMD_GET_DISPLAY_MODE:
            return DDI_RESULT_NO_API;
        case DDI_CMD_DESTROY_ID:
            return DdiBackEndDestroyUnrealisedId(cmd);
        case DDI_CMD_PRELOAD_TEXTURES:
        case DDI_CMD_UPDATE_TEXTURE:
            return DDI_RESULT_OK;
        case DDI_CMD_DRAW_BATCH:
            *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
            return DDI_RESULT_NO_DEVICE;
        case DDI_CMD_BATCH_TEXTURES:
        case DDI_CMD_BATCH_DRAW:
        case DDI_CMD_BATCH_DRAW_GEOSET:
            ErrFatal("Encountered draw command outside of draw batch", __FILE__, __LINE__);
        case DDI_CMD_CLEAR:
        case DDI_CMD_SET_CLIP_PLANES:
        case DDI_CMD_CLOSE_WINDOW:
        case DDI_CMD_COPY_BACK_BUFFER:
        case DDI_CMD_SET_CURSOR:
        case DDI_CMD_DISABLE_CAPS:
        case DDI_CMD_GET_DESCRIPTION:
        case DDI_CMD_GET_WINDOW:
        case DDI_CMD_SET_FOG:
        case DDI_CMD_SET_FOG_HEIGHT:
        case DDI_CMD_WINDOW_COMMAND:
        case DDI_CMD_RESET:
        case DDI_CMD_SHOW_PERF_HUD:
        case DDI_CMD_PRESENT:
        case DDI_CMD_READ_BACK_BUFFER:
        case DDI_CMD_APPLY_SETTINGS:
        case DDI_CMD_SET_RENDER_TARGET:
        case DDI_CMD_SET_VIEWPORT:
        case DDI_CMD_SET_LIGHT:
        case DDI_CMD_PERF_GRAPH:
        case DDI_CMD_VALIDATE_MATERIAL:
            return DDI_RESULT_NO_DEVICE;
        default:
            return DDI_RESULT_UNKNOWN_COMMAND;
    }
}

}  // namespace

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
