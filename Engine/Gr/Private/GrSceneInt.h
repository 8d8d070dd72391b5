// What the front end needs of the scene graphics' objects: geometry sets and
// models built from objects rather than handles. The scene code supplies them
// (the program's stand-in until it exists; tests link
// Tests/Fakes/FakeGrSceneFrame). Draw items and the light chooser are in
// GrScene.h, where the shared fake can reach them.
#pragma once

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrInt.h"

class CIGrMaterial;

// Scene objects behind HGrModel; created with one reference. Geometry sets
// are in GrGeoset.h.
class CIGrModel;
// The model takes its own references on the sets and materials; perPart1 and
// perPart2 may be null.
CIGrModel* IGrModelCreate(u32 count, CIGrGeoset* const geosets[], CIGrMaterial* const materials[],
                          const void* perPart1, const void* perPart2);
void IGrModelRelease(CIGrModel* model);
// A handle holding its own reference ("HGrModel", key 'grmd').
HGrModel IGrModelMakeHandle(CIGrModel* model);
void IGrModelSetLayer(CIGrModel* model, u32 layer);  // 0..31
// World transform number index becomes the identity.
void IGrModelResetTransform(CIGrModel* model, u32 index);
// The transform data of a view state (DDI id type 3), as dynamic geometry
// output takes it.
const void* GrTransViewStateGetData(CIGrIdObject* viewState);
