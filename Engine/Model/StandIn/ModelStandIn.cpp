// Stand-in for the model module until it is built: there are no models to
// load, cache, detail or free, and no impostors to unpack.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"

void ModelSetRetainUnused(u32) {}

// With no impostors there is nothing to suppress; the answer is the step.
i32 ModelSuppressImpostors(bool on) {
    return on ? 1 : -1;
}

void ModelImpostorsStart() {}

void ModelImpostorsStop() {}

void ModelEffectsLoad(u32, const wchar*) {}

void ModelSetFullLod(bool) {}

void ModelShutdown() {}

// Packed model files are not expanded: the downloader takes a fetched file as
// it is, and no UI impostor is ever unpacked.
u32 MdlDecompBloat(u32, u32, const void*, void** state) {
    if (state)
        *state = nullptr;
    return 1;
}

u32 IMdlDecompUnpackUiImpostor(u32) {
    return 0;
}

// No models: the file is taken as it is.
HModel ModelCreate(const ModelCreateParams* params) {
    ASSERT(params);
    ASSERT(params->fileName);
    // Archive names are ids in two characters that read as nothing.
    if (const u32 fileId = ExtractArchiveFileId(params->fileName, nullptr))
        LogMsg(LOG_PERF, u"Model: file %u not loaded: there are no models yet", fileId);
    else
        LogMsg(LOG_PERF, u"Model: %s not loaded: there are no models yet", params->fileName);
    return nullptr;
}

// No model is ever handed out, so none can be advanced or played.
u32 ModelUpdate(HModel model, float, TGrowArray<HGrModel>*, u32) {
    ASSERT(model);
    return 0;
}

void ModelPlaySequence(HModel model, u32, u32) {
    ASSERT(model);
}

// Plain white: both end colours white and every texel on the blend of the
// two. The smaller levels of a DXT image still take one whole block, so all
// three share it.
HGrTexture MdlTexCreateWhiteTexture(u32 flags) {
    static const u8 kBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA};
    const u8* levels[3] = {kBlock, kBlock, kBlock};
    const u32 dims[2] = {4, 4};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, dims, 3, flags);
}

// The models handed out elsewhere (the composite stand-in's) have no file
// behind them: no sequences, links or bounds, scale 1, never loaded.
void ModelGetSequenceRange(HModel model, u32, u32* count, u32* firstIndex) {
    ASSERT(model);
    *count = 0;
    *firstIndex = 0;
}

i32 ModelGetSequenceInfo(HModel model, u32, ModelSequenceInfo* data) {
    ASSERT(model && data);
    *data = {};
    return 0;
}

void ModelPlaySequenceIndex(HModel model, u32, u32) {
    ASSERT(model);
}

void ModelSetPositionForward(HModel model, const Vec3*, const Vec3*) {
    ASSERT(model);
}

void ModelSetOpacity(HModel model, u32) {
    ASSERT(model);
}

float ModelGetScale(HModel model) {
    ASSERT(model);
    return 1;
}

void ModelSetScale(HModel model, float) {
    ASSERT(model);
}

void ModelEffectAdd(HModel model, u32) {
    ASSERT(model);
}

void ModelEffectRemove(HModel model, u32) {
    ASSERT(model);
}

u32 ModelIsLoaded(HModel model) {
    ASSERT(model);
    return 0;
}

u32 ModelGetLinkKey(HModel model) {
    ASSERT(model);
    return 0;
}

void ModelLink(HModel parent, u32, HModel child, u32) {
    ASSERT(parent && child);
}

void ModelUnlink(HModel parent, u32, HModel child) {
    ASSERT(parent && child);
}

void ModelGetLinkPoints(HModel model, u32, TGrowArray<Vec3>*, TGrowArray<Vec3>*) {
    ASSERT(model);
}

void ModelGetBound(HModel model, GrBound* bound) {
    ASSERT(model && bound);
    *bound = {};
}

void ModelFrameUpdate(float) {}

namespace {
u32 s_textureQuality;
}

u32 ModelGetTextureQuality() {
    return s_textureQuality;
}

void ModelSetTextureQuality(u32 quality) {
    s_textureQuality = quality;
}

void ModelViewSet(const Vec3* position, const Vec3* direction) {
    ASSERT(position && direction);
}

void ModelSetWind(const Vec3* wind) {
    ASSERT(wind);
}

void ModelSetTexture(HModel model, u32, HGrTexture) {
    ASSERT(model);
}

// No camera has the id: the outputs keep the defaults a missing camera gives.
void ModelGetAnimatedCamera(HModel model, u32, Vec3* position, float rotation[4], float* fov) {
    ASSERT(model && position && rotation && fov);
    *position = {0, 0, 0};
    rotation[0] = -0.70710677f;
    rotation[1] = rotation[2] = 0;
    rotation[3] = 0.70710677f;
    *fov = 1;
}
