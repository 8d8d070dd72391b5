// Stand-ins for the handlers of the back end's other parts (draw batches)
// until each lands and takes its functions out of here: the least that keeps a device running, drawing nothing.
#include "Engine/Gr/Gles3/Private/GlInt.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

void IGlDrawResetState(IGlDeviceContext*) {}
u32 IGlDrawBatch(IGlDeviceContext*, const DdiCommand* cmd, u32* size) {
    *size = DdiCommandRead<DdiCmdDrawBatch>(cmd).batchBytes;
    return DDI_RESULT_OK;
}
