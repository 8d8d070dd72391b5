// The effect records: written at build time from the GLSL sources in Fx/
// by OvMatWriteFx, held here as constant data.
#include "Engine/Services/PostProc/Private/PostProcFx.h"

#include "Base/Rtl/Rtl.h"

namespace {

#include "PostProcFxData.inc"

static_assert(sizeof(kFxRecords) / sizeof(kFxRecords[0]) == POST_FX_COUNT, "one record per effect");

}  // namespace

PostProcFxRecord PostProcFxGet(PostProcFx fx) {
    ASSERT(fx < POST_FX_COUNT);
    return kFxRecords[fx];
}
