// Models and animation as the other modules use them.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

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

// --- what the graphics front end uses ---
// Non-zero when the UI impostor of a model file was unpacked into the
// default archive: stream 1 of the file exists from then on.
u32 IMdlDecompUnpackUiImpostor(u32 fileId);
// A 4 x 4 DXT1 texture of 3 levels that stands for a picture that cannot be shown.
HGrTexture MdlTexCreatePlaceholder(u32 flags);
