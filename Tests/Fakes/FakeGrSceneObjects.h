// Recording fake of the scene's geometry sets and models built from objects
// (Engine/Gr/Private/GrSceneInt.h): each keeps what it was made with, so that
// tests can read back what the front end built. Part of OvFakeGrSceneFrame.
#pragma once

#include <vector>

#include "Engine/Gr/Gr.h"

class CIGrMaterial;
class CIGrModel;

struct FakeGrGeosetData {
    u32 fvf;
    u32 flags;
    u32 vertexCount;
    std::vector<float> vertices;  // vertexCount x the format's floats
    std::vector<u16> indices;
};

struct FakeGrModelData {
    std::vector<const FakeGrGeosetData*> geosets;
    std::vector<CIGrMaterial*> materials;  // one reference each, held by the model
    u32 layer;
    std::vector<u32> resetTransforms;  // the indices reset, in call order
};

// What the model behind the handle (or the object) was built from.
const FakeGrModelData* FakeGrModelOf(HGrModel model);
const FakeGrModelData* FakeGrModelOf(const CIGrModel* model);
// Geometry sets and models alive, for leak checks.
u32 FakeGrSceneObjectCount();
