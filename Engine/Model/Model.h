// Models and animation as the other modules use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Keeps unused models in the model cache when their last user goes.
void ModelSetKeepCache(u32 keep);
// Nesting counters.
void ModelSuppressImpostors(u32 suppress);
void ModelSetFullLod(u32 full);
void ModelShutdown();
