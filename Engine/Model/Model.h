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

// --- what the UI's character previews and pregame scenes use ---
struct GrBound;
// The sequences of a model file that carry an animation id: their count and
// the index of the first (count 0 when the model has none).
void ModelGetSequenceRange(HModel model, u32 sequenceId, u32* count, u32* firstIndex);
// The id and the length in seconds of the sequence at an index.
void ModelGetSequenceInfo(HModel model, u32 index, u32* sequenceId, float* seconds);
void ModelPlaySequenceIndex(HModel model, u32 index, u32 flags);
void ModelSetPositionForward(HModel model, const Vec3* position, const Vec3* forward);
// 0 to 255.
void ModelSetOpacity(HModel model, u32 opacity);
float ModelGetScale(HModel model);
void ModelSetScale(HModel model, float scale);
// Material effects laid over the whole model (4: the highlight of a chosen character).
enum : u32 { MODEL_EFFECT_HIGHLIGHT = 4 };
void ModelEffectAdd(HModel model, u32 effect);
void ModelEffectRemove(HModel model, u32 effect);
// Nonzero once the model's file is loaded.
u32 ModelIsLoaded(HModel model);
// Attaches child at the parent's link point of the child's own link key.
u32 ModelGetLinkKey(HModel model);
void ModelLink(HModel parent, HModel child, u32 linkKey);
void ModelUnlink(HModel child);
// Appends the positions and the second points (directions) of the link
// points with that id, in world space as of the last update.
void ModelGetLinkPoints(HModel model, u32 linkKey, TGrowArray<Vec3>* positions, TGrowArray<Vec3>* second);
// The box and sphere around the model's graphics models as of the last update.
void ModelGetBound(HModel model, GrBound* bound);
// The per-frame tick of the model system.
void ModelFrameUpdate(float seconds);
// The model texture level the model system loads (0 full, 1 reduced); a
// change rebuilds the model textures.
u32 ModelGetTextureQuality();
void ModelSetTextureQuality(u32 quality);
// The model view (the camera that level of detail, billboards and sounds
// follow): its position and viewing direction.
void ModelViewSet(const Vec3* position, const Vec3* direction);
// The wind that moves the models' cloth and leaves.
void ModelSetWind(const Vec3* wind);
// Replaces one of the model's textures (slot as the model file numbers them).
void ModelSetTexture(HModel model, u32 slot, HGrTexture texture);
// The camera a camera model carries in its current pose: position and field of view.
void ModelGetCamera(HModel model, Vec3* position, float* fov);
// ModelUpdate flags: a flock moves its members along their path.
enum : u32 { MODEL_UPDATE_FLAG_FLOCK = 0x8 };
