// Stand-ins for the handlers of the back end's other parts (programs, draw
// batches) until each lands and takes its functions out of
// here: the least that keeps a device running.
#include "Engine/Gr/Gles3/Private/GlInt.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

void IGlProgramResetState(IGlDeviceContext*) {}
// The shader objects go with the programs; the next use makes them again.
void IGlProgramDestroyAll(IGlDeviceContext* context) {
    IGles3::ShaderDestroyAll(context);
}
void IGlProgramCreateAll(IGlDeviceContext*) {}
u32 IGlSetLight(IGlDeviceContext*, const DdiCommand*) {
    return DDI_RESULT_OK;
}

// No generated vertex shader yet: nothing is mapped, so no constant is uploaded.
void IGlShaderSelectVertexShader(IGlDeviceContext* context, u32, const DdiCmdBatchDraw&, u32, u32) {
    for (i32& entry : context->batch.registerMap)
        entry = -1;
}
