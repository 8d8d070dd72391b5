// Stand-ins for the handlers of the back end's other parts (programs, draw
// batches) until each lands and takes its functions out of
// here: the least that keeps a device running, drawing nothing.
#include "Engine/Gr/Gles3/Private/GlInt.h"

void IGlProgramResetState(IGlDeviceContext*) {}
void IGlProgramDestroyAll(IGlDeviceContext*) {}
void IGlProgramCreateAll(IGlDeviceContext*) {}
u32 IGlShaderDestroy(IGlDeviceContext*, u32) {
    return DDI_RESULT_OK;
}
u32 IGlShaderValidate(IGlDeviceContext*, const DdiCommand*) {
    return DDI_RESULT_OK;
}
u32 IGlSetLight(IGlDeviceContext*, const DdiCommand*) {
    return DDI_RESULT_OK;
}

void IGlDrawResetState(IGlDeviceContext*) {}
u32 IGlDrawBatch(IGlDeviceContext*, const DdiCommand* cmd, u32* size) {
    *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
    return DDI_RESULT_OK;
}
