// Stand-in for the model module until it is built: there are no models to
// load, cache, detail or free, and no impostors to unpack.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"

void ModelSetKeepCache(u32) {}

void ModelSuppressImpostors(u32) {}

void ModelImpostorsStart() {}

void ModelImpostorsStop() {}

void ModelEffectsLoad(const wchar*) {}

void ModelSetFullLod(u32) {}

void ModelShutdown() {}

// No models: the file is taken as it is.
u32 ModelExpandFile(u32, u32, const void*, void** state) {
    if (state)
        *state = nullptr;
    return 1;
}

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
void ModelUpdate(HModel model, float, TGrowArray<HGrModel>*, u32) {
    ASSERT(model);
}

void ModelPlaySequence(HModel model, u32, u32) {
    ASSERT(model);
}

u32 IMdlDecompUnpackUiImpostor(u32) {
    return 0;
}

// A magenta and black checker of 2 x 2 squares; the smaller levels of a DXT
// image still take one whole block, so all three share it.
HGrTexture MdlTexCreatePlaceholder(u32 flags) {
    static const u8 kBlock[8] = {0x1F, 0xF8, 0x00, 0x00, 0x05, 0x05, 0x50, 0x50};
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

void ModelGetSequenceInfo(HModel model, u32, u32* sequenceId, float* seconds) {
    ASSERT(model);
    if (sequenceId)
        *sequenceId = 0;
    if (seconds)
        *seconds = 0;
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

void ModelLink(HModel parent, HModel child, u32) {
    ASSERT(parent && child);
}

void ModelUnlink(HModel child) {
    ASSERT(child);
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

void ModelGetCamera(HModel model, Vec3* position, float* fov) {
    ASSERT(model && position && fov);
    *position = {0, 0, 0};
    *fov = 1;
}
