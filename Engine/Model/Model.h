// Models and animation as the other modules use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Keeps unused models in the model cache when their last user goes.
void ModelSetKeepCache(u32 keep);
// Nesting counters.
void ModelSuppressImpostors(u32 suppress);
void ModelSetFullLod(u32 full);
void ModelShutdown();
// Expands a fetched model file; 0 when the file is refused. state is the
// incremental expansion's state or null; it stays non-null
// while the expansion is unfinished.
u32 ModelExpandFile(u32 fileId, u32 bytes, const void* data, void** state);
