// The null back end: draws nothing and answers every buffer "unsupported"
// without reading it, so the default-interface probe never picks it.
#include "Engine/Gr/GrDdi.h"

namespace {

u32 NullDevice(u32, const DdiCommand*) {
    return DDI_RESULT_UNSUPPORTED;
}

}  // namespace

u32 NullDdi(u32, u32, const void*) {
    return DDI_RESULT_UNSUPPORTED;
}

const DdiBackEndOps g_nullDdiOps = {DDI_VERSION, "Null", DdiProbeEntry<NullDdi>, NullDevice, NullDevice, NullDdi};
