// The model materials: the textures of a geometry, its shared material sets,
// the instance operations that change materials, and the layered recipes.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Model/Private/MdlTexEffects.h"

class CModelGeometry;
struct CModel;
struct MtlSet;

// Material-set keys besides the effect keys.
enum : u32 {
    MTL_KEY_NONE = 0,
    MTL_KEY_TRANSLUCENT = 1,
    MTL_KEY_EFFECT_2 = 2,
    MTL_KEY_MIP_VIEW = 0xFFFFFFFF,
    MTL_KEY_FLAT = 0xFFFFFFFE,
};
// Flags a set carries into the instance's flag word A.
constexpr u32 MTL_SET_FLAG_TRANSLUCENT = 0x20000000;
// Set clock units a released set stays cached (ten seconds).
constexpr i32 MTL_SET_CACHE_UNITS = 1000000;

// --- textures and sets of a geometry ---
void MdlTexLoadTextures(CModelGeometry* geom, u32 instFlags, HGrTexture blitTexs[6]);
void MtlSetGet(CModelGeometry* geom, u32 key, HGrTexture blitTexs[6], u32 effectTransformIndex, MtlSet** set,
               u32* instFlags);
void MtlSetRelease(CModelGeometry* geom, MtlSet* set);
HGrMaterial MtlSetMaterial(const MtlSet* set, u32 index);
u32 MtlSetCount(const MtlSet* set);
void MdlTexApplyConstants(CModel* model, MtlSet* set);
// The fixed constants that the binary effect entries of a set give the
// instance's submodels, in submodel order; lightning paths and streak types
// take theirs from the opaque set.
struct MdlTexConstant {
    u32 submodel;
    u32 id;
    float value[4];
};
void MdlTexSubmodelConstants(const CModel* model, const MtlSet* set, TGrowArray<MdlTexConstant>* out);
// Per-frame purge of the unused sets; elapsedUnits in set clock units.
void MdlTexUpdate(i32 elapsedUnits);
void MdlTexShutdown();
u32 MdlInstanceMaterialsLoaded(CModel* model);
u32 MdlInstanceEffectKey(const CModel* model);
// Frees the geometry's textures and destroys its remaining sets.
void MdlTexFreeGeometry(CModelGeometry* geom);
// The geometry's slot texture of a blit id, or the original after it; null when not loaded.
HGrTexture MdlTexGeometrySlot(const CModelGeometry* geom, u32 blitTexId, bool original);

// --- the instance operations behind the public forwarders ---
void MdlTexEffectAdd(CModel* model, u32 id);
void MdlTexEffectRemove(CModel* model, u32 id);
void MdlTexSetTexture(CModel* model, u32 blitTexId, HGrTexture texture);
u32 MdlTexSetMaterialMode(CModel* model, u32 mode);
void MdlTexSetEffectModel(CModel* model, u32 kind);
void MdlTexSetVector(CModel* model, u32 slot, const float value[4]);

// The mip view of a texture entry: white when it cannot be shown.
HGrTexture MdlTexLoadMipView(const wchar* modelFile, const wchar* name);

// The texture level behind ModelSetTextureQuality and ModelGetTextureQuality.
void MdlTexSetTextureLevel(u32 level);
u32 MdlTexGetTextureLevel();

// --- pieces shared with the tests ---
u32 MtlSetRefCount(const MtlSet* set);
u32 MtlSetKey(const MtlSet* set);
u32 MdlTexUnusedSetCount();
// The descending effect list with id inserted or removed; false when unchanged.
bool MdlTexEffectListAdd(u8 effects[4], u32 id);
bool MdlTexEffectListRemove(u8 effects[4], u32 id);
// Recolours the mip levels after the first of a DXT1/3/5 image in place
// (level 1 red, 2 green, 3 and up blue); levels are the level pointers of
// image memory, levelCount how many of them there are.
void MdlTexRecolorMips(u8* const* levels, u32 levelCount, GR_FORMAT format, const u32 dims[2]);
// The built-in resources (null before the first set is built).
enum : u32 {
    MDL_TEX_BUILTIN_T0,
    MDL_TEX_BUILTIN_T1,
    MDL_TEX_BUILTIN_T2,
    MDL_TEX_BUILTIN_MISSING,
    MDL_TEX_BUILTIN_T4,
    MDL_TEX_BUILTIN_T5,
    MDL_TEX_BUILTIN_T6,
    MDL_TEX_BUILTIN_WHITE,
    MDL_TEX_BUILTIN_T8,
    MDL_TEX_BUILTIN_T9,
    MDL_TEX_BUILTIN_T10,
    MDL_TEX_BUILTIN_T11,
    MDL_TEX_BUILTIN_TEXTURES
};
HGrTexture MdlTexBuiltinTexture(u32 which);
HGrMaterial MdlTexErrorMaterial();
HGrMaterial MdlTexFlatMaterial();
// The built-in materials of the debug displays: red, green, white, white
// lines, translucent red, green and blue (null before the first set is built).
enum : u32 {
    MDL_TEX_DEBUG_M0,
    MDL_TEX_DEBUG_M1,
    MDL_TEX_DEBUG_M2,
    MDL_TEX_DEBUG_M3,
    MDL_TEX_DEBUG_M5,
    MDL_TEX_DEBUG_M6,
    MDL_TEX_DEBUG_M7,
};
HGrMaterial MdlTexDebugMaterial(u32 which);
// Gives every geoset and cloth submodel of the instance's graphics model one colour.
void MdlTexColorSurfaces(CModel* model, u32 argb);
// The creation flags of an instance's flag word A.
u32 MdlTexCreationFlags(u32 instFlags);

// --- layered recipes ---
// One layered material as the recipes take it.
struct MdlTexMaterialIn {
    MdlTexLayers layers;
    u32 flags = 0;  // material flags | creation flags
    u32 sort = 0;
    u32 pixelShaderId = 0;
};
enum : u32 {
    MDL_RECIPE_LAYERS = 1,  // GrMaterialCreate through the creation wrapper
    MDL_RECIPE_LAYERS_RAW,  // GrMaterialCreate as given
    MDL_RECIPE_PASSES,      // GrMaterialCreatePasses, checked by the device
    MDL_RECIPE_DATA,        // a built-in QMAT material
    MDL_RECIPE_PROGRAM,     // the glow program
};
constexpr u32 MDL_RECIPE_MAX_STAGES = MDLEXP_MAX_MTL_SHADERS;
// One call of a graphics material constructor.
struct MdlTexRecipe {
    u32 kind = 0;
    u32 flags = 0;
    u32 sort = 0;
    MdlTexLayers stages;  // layers, or stages of the passes (texOps: colour ops)
    // Passes only.
    u32 passCount = 0;
    int blend[3] = {};
    unsigned passStages[3] = {};
    unsigned stageWords[MDL_RECIPE_MAX_STAGES] = {};
    int alphaOps[MDL_RECIPE_MAX_STAGES] = {};
    u32 dataIndex = 0;  // built-in QMAT material
};
// The texture level's lighting op: 14 at level 1, else 13.
u32 MdlTexRecipeLop();
u32 MdlTexTranslucentSort(u32 sort, u32 firstTexOp);
// Applies the creation wrapper to a layers recipe (level 1 only).
void MdlTexRecipeWrap(MdlTexRecipe* recipe);
// Candidates in the order they are tried; the count. effectRecord may be null.
u32 MdlTexRecipesTranslucent(const MdlTexMaterialIn& in, MdlTexRecipe out[8]);
u32 MdlTexRecipesPixelShader(const MdlTexMaterialIn& in, u32 sort, const u8* effectRecord, bool translucent,
                             MdlTexRecipe out[2]);
bool MdlTexRecipeSinglePass(const MdlTexMaterialIn& in, MdlTexRecipe* out);
// The first candidate that gives a material (its index in *chosen); null when none does.
HGrMaterial MdlTexRecipeCreate(const MdlTexRecipe* recipes, u32 count, u32* chosen = nullptr);
// Builds layered material m of a set with this key; *setFlags gains the
// instance flags its effect gives, *effectRecord the effect layer record.
HGrMaterial MdlTexBuildLayered(CModelGeometry* geom, u32 m, u32 key, const HGrTexture blitTexs[6],
                               u32 creationFlags, u32 effectTransformIndex, u32* setFlags,
                               const u8** effectRecord);
// The recipes of layered material m under key, in the order they are tried;
// 0 when the key's effect is missing (the error material stands in).
u32 MdlTexLayeredRecipes(CModelGeometry* geom, u32 m, u32 key, const HGrTexture blitTexs[6], u32 creationFlags,
                         u32 effectTransformIndex, u32* setFlags, const u8** effectRecord, MdlTexRecipe recipes[8]);
// The texture of a layer by the texture rule.
HGrTexture MdlTexLayerTexture(const CModelGeometry* geom, u32 textureWord, u32 slotWord,
                              const HGrTexture blitTexs[6]);

// --- binary materials ---
// A binary material has at most as many texture references and bindings as
// the geometry chunk can count.
constexpr u32 MDL_TEX_MAX_BINARY_REFS = 255;
// One GrMaterialCreateFromFile call for a binary material.
struct MdlTexBinaryCall {
    wchar file[PATH_MAX_CHARS] = {};
    u32 textureCount = 0;
    HGrTexture textures[MDL_TEX_MAX_BINARY_REFS] = {};
    u32 transformCount = 0;
    int transforms[MDL_TEX_MAX_BINARY_REFS] = {};
    u32 flags = 0;
};
// The plain build of binary material b: its own material file, its texture
// references by the texture rule (the mip-view textures with mipView) and its
// transform slots. False, with a log line, when it names no material file.
bool MdlTexBinaryPlain(CModelGeometry* geom, u32 b, bool mipView, const HGrTexture blitTexs[6], u32 creationFlags,
                       MdlTexBinaryCall* call);
// The build of binary material b from an effect entry: the entry's material
// file and textures with the material's own transforms and flags.
void MdlTexBinaryEffect(CModelGeometry* geom, u32 b, const MdlEffectTable* table, const u8* entry,
                        const wchar* file, const HGrTexture blitTexs[6], u32 creationFlags, MdlTexBinaryCall* call);
HGrMaterial MdlTexLoadMaterial(const MdlTexBinaryCall& call);

// --- built-in materials of the pixel-shader recipes ---
// QMAT records by the recipes' data index: the opaque lit pair (high
// texture level first), the blended lit pair, the three-layer detail one.
enum : u32 {
    MDL_TEX_FX_LIT_BRIGHT,
    MDL_TEX_FX_LIT,
    MDL_TEX_FX_LIT_FADE_BRIGHT,
    MDL_TEX_FX_LIT_FADE,
    MDL_TEX_FX_LIT_DETAIL,
    MDL_TEX_FX_COUNT
};
struct MdlTexFxData {
    const void* data;
    u32 bytes;
};
MdlTexFxData MdlTexFx(u32 index);
// The impostor quad's material (Fx/Impostor.frag).
MdlTexFxData MdlTexFxImpostor();
// The glow program, made on first need and kept until MdlTexFxShutdown.
constexpr u32 MDL_TEX_GLOW_CONSTANTS = 12;
HGrMaterialProgram MdlTexGlowProgram();
const char* MdlTexGlowConstant(u32 index);
void MdlTexFxShutdown();
