// Stand-in for the model module until it is built: there are no models to
// load, cache, detail or free, and no impostors to unpack.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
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
