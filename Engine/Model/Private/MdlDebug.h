// The debug displays: effect models that show a model's hidden structure
// beside it, and the complexity colouring of material mode 2.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

class CModelGeometry;
struct CModel;

enum : u32 {
    MDL_DEBUG_KIND_NONE = 0,
    MDL_DEBUG_KIND_COLLISION_MESHES = 1,
    MDL_DEBUG_KIND_COLLISION_LAYERS = 2,  // and the path walls
    MDL_DEBUG_KIND_COLLISION_ALL = 3,     // kinds 2 and 1 in one model
    MDL_DEBUG_KIND_PATH_FLAT = 4,
    MDL_DEBUG_KIND_NORMALS = 5,
    MDL_DEBUG_KIND_SKIN = 6,
    MDL_DEBUG_KIND_CYLINDER_0 = 7,
    MDL_DEBUG_KIND_CYLINDER_1 = 8,
    MDL_DEBUG_KIND_LIGHTS = 9,
    MDL_DEBUG_KIND_SOUNDS = 10,
};
// The effect model's debug id: the skeleton file's archive id with these bits.
constexpr u32 MDL_DEBUG_ID_BITS = 0xD0000000;
// Complexity counts the parts up to this many.
constexpr u32 MDL_DEBUG_MAX_PARTS = 15;
// Hulls with more planes than this are left out of the collision meshes.
constexpr u32 MDL_DEBUG_MAX_HULL_PLANES = 64;

// What an effect model is made of. Kinds 5 and 6 mirror the instance's model:
// replace holds one entry per geoset (null: the submodel keeps its geometry),
// material the one that replacing geosets take (null: their own).
struct MdlDebugParts {
    TGrowArray<HGrGeoset> geosets;
    TGrowArray<HGrMaterial> materials;
    TGrowArray<u32> colors;
    bool mirror = false;
    TGrowArray<HGrGeoset> replace;
    HGrMaterial replaceMaterial = nullptr;
    TGrowArray<HGrGeoset> owned;  // made for this effect model alone
};
// The parts of a kind for a loaded instance; nothing for kind 0, a kind
// outside 1 to 10 or a model without them.
void MdlDebugCollect(CModel* model, u32 kind, MdlDebugParts* parts);
// Closes the owned geosets.
void MdlDebugPartsFree(MdlDebugParts* parts);
// Builds m_grEffectModel for the instance's kind (it must have none).
void MdlDebugBuildEffectModel(CModel* model);
// Frees what the debug displays keep with a geometry.
void MdlDebugFreeGeometry(CModelGeometry* geom);

// The ARGB complexity colour of a part count: white at 0 over green (5) and
// yellow (10) to red from 15 on.
u32 MdlDebugComplexityColor(u32 parts);
// Material mode 2: every geoset and cloth submodel in the model's complexity
// colour; returns the colour.
u32 MdlDebugApplyComplexity(CModel* model);

// The geometry's cached geosets of a kind, for the tests: per geoset its
// normal lines or skin colours (null where none), the path walls (2) and
// flat paths (3), the collision meshes.
HGrGeoset MdlDebugNormalGeoset(const CModelGeometry* geom, u32 geoset);
HGrGeoset MdlDebugSkinGeoset(const CModelGeometry* geom, u32 geoset);
