// The model fake's state and the unpacking of UI impostors (a later part of the
// module), in a file of its own so that a test of the model module itself can
// link it beside the real module.
#include <string>

#include "Engine/Gr/GrScene.h"
#include "Fakes/FakeModel.h"

FakeModel& FakeModelGet() {
    static FakeModel s_model;
    return s_model;
}

u32 IMdlDecompUnpackUiImpostor(u32 fileId) {
    FakeCalls().push_back("IMdlDecompUnpackUiImpostor " + std::to_string(fileId));
    const FakeModel& model = FakeModelGet();
    return model.unpackUiImpostor ? model.unpackUiImpostor(fileId) : 0;
}

