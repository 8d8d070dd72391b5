// How the map object reaches the parts that live in their own files and
// modules (mission, props, water, visibility, overlays): one place that
// knows each part's calls.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct Map;
struct EnvWaterCalls;

// The record's parts held by value: built with the record, freed with it.
void MapPartsInit(Map* map);
void MapPartsFree(Map* map);

// Visibility (program-wide): the map hands it its rectangle, its
// visibility data and its ground heights, or null when it goes.
void MapPartsSetVisSource(Map* map);

// Props, and what they ask of the map.
struct PropsMapLink;
extern const PropsMapLink g_mapPropsLink;
void MapPropsSetDetail(Map* map, u32 detail);
void MapPropsSetOcclusionFade(Map* map, bool on);
u32 MapPropQueryAltitude(Map* map, i32 prop, i32 layer, float x, float y, float* outAltitude);
bool MapPropsIntersectRay(Map* map, const Vec3* origin, const Vec3* dir, float* inOutDistance, u32* outPropIndex,
                          u32* outPart);
u32 MapPropGetFileFlags(Map* map, i32 prop);
i32 MapPropsFindById(Map* map, u32 propId);
void MapPartsUpdateProps(Map* map, const Vec3* eye, const Vec3* target, float viewDistance);
void MapPartsAnimateProps(Map* map, u32 pass, float time, TGrowArray<HGrModel>* models,
                          TGrowArray<HGrModel>* extraModels);

// Water.
float MapPartsWaterZ(Map* map);
void MapPartsUpdateWater(Map* map, float time, const Vec3* focus, const Vec3* sunDirection);
// The calls by which the environment drives the map's water.
const EnvWaterCalls* MapPartsWaterCalls();
void MapPartsAddWater(Map* map, TGrowArray<HGrModel>* models);
void MapPartsRenderWaterReflection(Map* map, u32 count, const HGrModel* models);

// Overlays.
void MapPartsInvalidateOverlays(Map* map);
void MapPartsUpdateOverlays(Map* map, float elapsed, TGrowArray<HGrModel>* models);
