// Stand-ins for the handlers of the back end's other parts until each lands
// and takes its functions out of here: the least that keeps a device running.
#include "Engine/Gr/Gles3/Private/GlInt.h"

// No generated vertex shader yet: nothing is mapped, so no constant is uploaded.
void IGlShaderSelectVertexShader(IGlDeviceContext* context, u32, const DdiCmdBatchDraw&, u32, u32) {
    for (i32& entry : context->batch.registerMap)
        entry = -1;
}
