// Models and animation as the other modules use them.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

// Keeps unused models in the model cache when their last user goes.
void ModelSetKeepCache(u32 keep);
// Nesting counters.
void ModelSuppressImpostors(u32 suppress);
void ModelSetFullLod(u32 full);
void ModelShutdown();
// The impostor service (pictures of far models), started by the UI and
// stopped at its end.
void ModelImpostorsStart();
void ModelImpostorsStop();
// The model effects of an archive file.
void ModelEffectsLoad(const wchar* fileName);
// Expands a fetched model file; 0 when the file is refused. state is the
// incremental expansion's state or null; it stays non-null
// while the expansion is unfinished.
u32 ModelExpandFile(u32 fileId, u32 bytes, const void* data, void** state);

// --- model instances: what the zones and the model view control use ---
// A loaded model file placed in the world; closed with HandleClose.
using HModel = HandleRec*;

struct ModelCreateParams {
    const wchar* fileName;
    const Vec3* position;
    u32 flags;  // MODEL_CREATE_FLAG_*
    // Textures in place of the file's own, or 0 and null.
    u32 textureCount;
    const HGrTexture* textures;
};

enum : u32 {
    MODEL_CREATE_FLAG_FULL_SHADOW = 0x40,  // a spot in full terrain shadow
};

enum : u32 {
    MODEL_UPDATE_FLAG_REFLECTION = 0x2,  // the water reflection's pass
};

// Null, with a log line, when the file cannot be loaded.
HModel ModelCreate(const ModelCreateParams* params);
// Advances the model by seconds and appends its graphics models, which stay
// the model's and live as long as it does.
void ModelUpdate(HModel model, float seconds, TGrowArray<HGrModel>* models, u32 flags);
void ModelPlaySequence(HModel model, u32 sequenceId, u32 flags);

// --- what the graphics front end uses ---
// Non-zero when the UI impostor of a model file was unpacked into the
// default archive: stream 1 of the file exists from then on.
u32 IMdlDecompUnpackUiImpostor(u32 fileId);
// A 4 x 4 DXT1 texture of 3 levels that stands for a picture that cannot be shown.
HGrTexture MdlTexCreatePlaceholder(u32 flags);
