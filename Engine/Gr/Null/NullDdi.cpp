// The null back end: draws nothing and answers every buffer "unsupported"
// without reading it, so the default-interface probe never picks it.
#include "Engine/Gr/GrDdi.h"

u32 NullDdi(u32, u32, const void*) {
    return DDI_RESULT_UNSUPPORTED;
}
