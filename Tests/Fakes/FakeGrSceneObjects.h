// Recording fake of the scene's models built from objects
// (Engine/Gr/Private/GrSceneInt.h): each keeps what it was made with, so that
// tests can read back what the front end built; the geometry sets are real.
// Part of OvFakeGrSceneFrame.
#pragma once

#include <vector>

#include "Engine/Gr/Gr.h"

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;

struct FakeGrModelData {
    std::vector<const CIGrGeoset*> geosets;  // the real sets, one reference each
    std::vector<CIGrMaterial*> materials;    // one reference each, held by the model
    u32 layer;
    std::vector<u32> resetTransforms;  // the indices reset, in call order
};

// What the model behind the handle (or the object) was built from.
const FakeGrModelData* FakeGrModelOf(HGrModel model);
const FakeGrModelData* FakeGrModelOf(const CIGrModel* model);
// Models alive and the geometry sets they were given that are still alive,
// for leak checks.
u32 FakeGrSceneObjectCount();
