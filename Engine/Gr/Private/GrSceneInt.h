// What the front end needs of the scene graphics' objects: draw items filed by
// the model layer, the light chooser, and geometry sets and models built from
// objects rather than handles. The scene code supplies them (the program's
// stand-in until it exists; tests link Tests/Fakes/FakeGrSceneFrame).
#pragma once

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrInt.h"

class CIGrMaterial;

// One visible model part, as the model layer files it into a sort group.
struct GrDrawItem {
    u32 modelId;    // DDI id, type 5
    u32 part;
    u32 dynasetId;  // DDI id, type 2, or DDI_INVALID_ID
    u32 geosetId;   // DDI id, type 4; drawn when there is no dynaset
    u32 sortGroup;  // < GR_SORTS
    float distance;
    u32 shaderId;  // DDI id, type 7
    u32 shaderFlags;
    u32 textureSetId;  // DDI id, type 0
    u32 drawFlags;
    u32 viewId;  // DDI id, type 3
    u32 color;   // ARGB
    u32 lightInput[2];
    GrBound bound;
    u32 lightMask;  // written by the device
    const float* constants;
    u32 constantCount;
};

// Files the model's visible parts into lists[sortGroup] (GR_SORTS lists),
// counts them in stats (GR_MODEL_STATS floats) and marks the model prepared
// for the device. renderFlags bits 0x2, 0x4 and 0x8 select groups.
void GrModelAddVisibleParts(u32 deviceId, HGrModel model, float stats[], u32 categoryMask, u32 renderFlags,
                            TGrowArray<GrDrawItem*> lists[]);
// The ambient colour (ARGB) of the current light set-up.
u32 GrLightGetAmbient();
// 0 when the item's lights do not fit the batch's light budget (batchUsage,
// 0 at a batch's start); else nonzero with the item's lightMask.
u32 GrLightChoose(u32 deviceId, u32 lightInput1, u32 lightInput2, const GrBound* bound, u32 one, u32* lightMask,
                  u32* batchUsage, u32* scratch);

// Scene objects behind HGrGeoset and HGrModel; created with one reference.
class CIGrGeoset;
class CIGrModel;
CIGrGeoset* IGrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                            u32 flags);
// The model takes its own references on the sets and materials; perPart1 and
// perPart2 may be null.
CIGrModel* IGrModelCreate(u32 count, CIGrGeoset* const geosets[], CIGrMaterial* const materials[],
                          const void* perPart1, const void* perPart2);
void IGrGeosetRelease(CIGrGeoset* geoset);
void IGrModelRelease(CIGrModel* model);
// A handle holding its own reference ("HGrModel", key 'grmd').
HGrModel IGrModelMakeHandle(CIGrModel* model);
void IGrModelSetLayer(CIGrModel* model, u32 layer);  // 0..31
// World transform number index becomes the identity.
void IGrModelResetTransform(CIGrModel* model, u32 index);
// The transform data of a view state (DDI id type 3), as dynamic geometry
// output takes it.
const void* GrTransViewStateGetData(CIGrIdObject* viewState);
