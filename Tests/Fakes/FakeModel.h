// A scripted model module (Engine/Model/Model.h): the expander, the impostor
// unpacker and the placeholder answer what is scripted and go to FakeCalls;
// the cache switches do nothing.
//
// Model instances: ModelCreate hands out a model whose one graphics model is
// a lit test shape, a cube of side 2 around the model's origin with a normal
// per face, in the scripted colour times the light (Gr's vertex and material
// forms of lit models, so that the real front end draws it lit). Creating,
// playing and advancing go to FakeCalls as "ModelCreate <file> <flags>",
// "ModelPlaySequence #<model> <sequence> <flags>" and
// "ModelUpdate #<model> <seconds %.3f> <flags>", models numbered from 1 in
// creation order since the last reset.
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
    // ModelCreate answers null.
    bool failCreate = false;
    // The cube's colour (ARGB) for the models created from now on.
    u32 color = 0xFFC0C0C0;
    u32 nextSerial = 1;
};
// The script every call reads; reset it with FakeModelGet() = {}.
FakeModel& FakeModelGet();
// Model instances not yet closed.
u32 FakeModelLiveCount();
// The graphics model of a model instance.
HGrModel FakeModelGraphics(HModel model);
