// A scripted model module (Engine/Model/Model.h): the expander, the impostor
// unpacker and the placeholder answer what is scripted and go to FakeCalls;
// the cache switches do nothing.
#pragma once

#include <functional>

#include "Fakes/FakeCalls.h"

#include "Engine/Model/Model.h"

struct FakeModel {
    u32 expandResult = 1;
    // The unpacker's work and answer (0 when unset), e.g. putting stream 1.
    std::function<u32(u32 fileId)> unpackUiImpostor;
    // What the next MdlTexCreatePlaceholder returns, once; the caller takes it over.
    HGrTexture placeholder = nullptr;
};
// The script every call reads; reset it with FakeModelGet() = {}.
FakeModel& FakeModelGet();
