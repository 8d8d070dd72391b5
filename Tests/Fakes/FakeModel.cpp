#include "Fakes/FakeModel.h"

#include <string>

FakeModel& FakeModelGet() {
    static FakeModel s_model;
    return s_model;
}

void ModelSetKeepCache(u32) {}

void ModelSuppressImpostors(u32) {}

void ModelSetFullLod(u32) {}

void ModelShutdown() {}

u32 ModelExpandFile(u32 fileId, u32 bytes, const void*, void** state) {
    FakeCalls().push_back("ModelExpandFile " + std::to_string(fileId) + " " + std::to_string(bytes) +
                          (state ? " state" : ""));
    if (state)
        *state = nullptr;  // done in one step
    return FakeModelGet().expandResult;
}

u32 IMdlDecompUnpackUiImpostor(u32 fileId) {
    FakeCalls().push_back("IMdlDecompUnpackUiImpostor " + std::to_string(fileId));
    const FakeModel& model = FakeModelGet();
    return model.unpackUiImpostor ? model.unpackUiImpostor(fileId) : 0;
}

HGrTexture MdlTexCreatePlaceholder(u32 flags) {
    FakeCalls().push_back("MdlTexCreatePlaceholder " + std::to_string(flags));
    HGrTexture texture = FakeModelGet().placeholder;
    FakeModelGet().placeholder = nullptr;
    return texture;
}
