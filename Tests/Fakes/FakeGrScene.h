// Recording fake of the models, materials, textures and transforms of the
// graphics front end and the scene module (Engine/Gr/GrScene.h). Handles are
// real; each object keeps what was set on it, and the draws and viewports are
// logged in order; the ground-grid culling sees every cell. Links with
// OvFakeGrDevice.
#pragma once

#include <string>
#include <vector>

#include "Engine/Gr/GrEffect.h"
#include "Engine/Gr/GrScene.h"

// A transform matrix for row vectors (p' = p * m), row-major.
struct FakeGrMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
FakeGrMatrix FakeGrMultiply(const FakeGrMatrix& a, const FakeGrMatrix& b);
// The point (x, y, z, 1) through the matrix, divided by w.
void FakeGrTransformPoint(const FakeGrMatrix& matrix, float x, float y, float z, float out[3]);

struct FakeGrObject : CHandleObject {
    FakeGrObject();
    ~FakeGrObject() override;
    u32 serial;  // 1, 2, ... in creation order since the last reset
};

struct FakeGrTexture : FakeGrObject {
    std::string file;  // for textures from files; '?' for characters past ASCII
    std::u16string wideFile;  // the file name as given (archive ids' names are not ASCII)
    u32 flags = 0;
    u32 color = 0;
    std::vector<u32> pixels;  // ARGB 8888 textures made from bits
    GR_FORMAT format = GR_FORMAT_ARGB8888;
    u32 dims[2] = {};      // textures made from bits or empty
    u32 duplicateOf = 0;   // the serial a GrTextureDuplicate copied
};

// Fixed glyph metrics, so that line breaking can be checked exactly. In font
// pixels a character advances:
//   0 below U+0020 (controls, newline);
//   the cell height for CJK and full-width characters: U+1100..U+115F,
//     U+2E80..U+A4CF, U+AC00..U+D7A3, U+F900..U+FAFF, U+FE30..U+FE4F,
//     U+FF00..U+FF60, U+FFE0..U+FFE6;
//   half the cell height (rounded down) for every other character.
// GrFontMeasureText converts maxWidth into font pixels as
// (cellHeight x maxWidth + height / 2) / height, truncated (at most
// 0xFFFFFFFF, negative as 0), fits characters while their advances stay within
// it, and reports width = pixels x height / cellHeight. GrFontCreateDefault
// makes a font of metrics {18, 21}.
u32 FakeGrGlyphAdvance(wchar ch, u32 cellHeight);

struct FakeGrFont : FakeGrObject {
    u32 metrics[2] = {};
    bool isDefault = false;
    struct Range {
        u16 first, term;
        std::string file;
    };
    std::vector<Range> ranges;
};

struct FakeGrMaterial : FakeGrObject {
    ~FakeGrMaterial() override;
    std::vector<HGrTexture> textures;  // own references
    std::vector<u32> texOps, layerFlags;
    u32 renderFlags = 0;
    u32 sortOrder = 0;
    u32 dataBytes = 0;  // of GrMaterialCreateFromData; its flags go to renderFlags
};

struct FakeGrGeoset : FakeGrObject {
    u32 fvf = 0;
    // 5 floats a vertex for GR_FVF_XYZ_TEX1: 3, then 3 for a normal, the bits of
    // a diffuse word, 2 a texture set.
    std::vector<float> vertices;
    std::vector<u16> indices;
};

// A dynaset keeps the vertices and indices of its last locks.
struct FakeGrDynaset : FakeGrObject {
    u32 fvf = 0;
    std::vector<u8> vertices;
    std::vector<u16> indices;
};

struct FakeGrModel : FakeGrObject {
    ~FakeGrModel() override;
    std::u16string text;  // models of GrFontBuildModel
    HGrGeoset geoset = nullptr;  // own references, of the first submodel
    HGrMaterial material = nullptr;
    u32 submodels = 1;
    u8 alpha = 255;
    bool visible = true;
    u32 cachedCount = 0;
    u32 layer = 0;
    u32 debugId = 0;
    u32 viewStates = 0;  // view states attached
    u32 transforms = 0;  // transforms stored
    // The projection and view at the last view state attached, the world
    // matrix at the last transform stored.
    FakeGrMatrix projection, view, world;
    u32 color = 0xffffffff;  // of GrModelSetColor, or submodel 0's (GrModelSetSubmodelColor)
    // GrModelSetTexTransform: {index, the texture matrix (transform 3)} in call order.
    std::vector<std::pair<u32, FakeGrMatrix>> texTransforms;
    // GrModelIntersectRay hits this far along the ray when that is nearer
    // than the distance it is given; < 0 never.
    float pickDistance = -1;
    // GrModelCreateWithTransforms: how many sets were merged, their
    // texture-set modes, and each set's world translation.
    u32 mergedSets = 0;
    u32 texCoordModes = 0;
    std::vector<Vec3> placements;
};

// A light keeps what was set on it; its calls are logged in order.
struct FakeGrLight : FakeGrObject {
    u32 type = 0;
    u8 rgb[3] = {};
    float intensity = 0;
    u8 ambient[3] = {};
    float ambientIntensity = 0;
    Vec3 direction = {};
    u32 zone = 0;  // the serial of its zone, 0 for the default zone
    Vec3 position = {};
    float nearDist = UNATTENUATING_NEAR_DIST, farDist = UNATTENUATING_NEAR_DIST;
    bool enabled = true;
};

struct FakeGrSceneState {
    // "Render #a #b ..." (model serials) and "Viewport x0 y0 x1 y1" (%.3f), in order.
    std::vector<std::string> draws;
    u32 modelsCreated = 0;
    u32 geosetsCreated = 0;
    u32 materialsCreated = 0;
    u32 texturesCreated = 0;  // all kinds
    u32 filesLoaded = 0;
    u32 liveObjects = 0;
    bool failFileTextures = false;
    // Files whose UI image streams LoadUiTextureFiles finds: their streams 1
    // and 12 load as file textures.
    std::vector<std::u16string> uiImageFiles;
    bool failModels = false;
    u32 nextSerial = 1;
    // Transform calls in order: "Identity t", "ScaleTranslate t sx sy sz ox oy oz",
    // "Multiply t" and the 12 numbers of its three rows,
    // "Translate t x y z", "Perspective t fov near aspect type",
    // "ConvertFov fov aspect from to" (numbers %.4f, integers %d).
    std::vector<std::string> transforms;
    // The current matrices of transforms 0-4. Perspective is only logged.
    FakeGrMatrix matrices[5];
    // What GrTransPush saved, per transform; GrTransPop asserts a level is there.
    std::vector<FakeGrMatrix> pushed[5];
    float unprojectZ = 1;  // the z GrTransUnproject reports
    // With unprojectRay, GrTransUnproject answers these near (0) and far (1)
    // plane points for every screen point instead. GrTransTransformPoints
    // (not inverse) and GrTransProjectPoints4 use the current matrices.
    bool unprojectRay = false;
    float unprojectPlanes[2][3] = {};
    // GrTransConvertFov returns fov * 2, so a test sees where the converted value went.
    // Texture operations in order (textures by serial, '#0' for none):
    // "CreateEmpty #n format WxH levels flags", "Duplicate #src -> #new",
    // "Blt #dest x,y <- #src x0,y0,x1,y1 level flags", "Copy #dest x,y <- #src flags",
    // "MaterialColor #material argb materialFlags textureFlags" (%08x colour),
    // "Unpack #n variant", "RemoveLevel #n notify", "LimitModifications limited".
    std::vector<std::string> textures;
    // Font calls in order: "FontCreate #n WxH", "FontCreateDefault #n",
    // "AddRange #n first-term file" (hex, 4 digits), and
    // "TextModel #model #font 'text' h=%.2f at %.2f,%.2f,%.2f clip %.2f,%.2f,%.2f,%.2f %08x flags %x"
    // (text narrowed, '?' for non-ASCII). Measurements only count.
    std::vector<std::string> fonts;
    u32 measureCalls = 0;
    // Streak and lightning calls in order (objects by serial, numbers %.3f, masks %x):
    // "StreakCreate #n matrix", "StreakAddEmitter #n life period scale flags -> index",
    // "StreakSetColor #n emitter %08x", "StreakUpdateEmitter #n emitter dt A ax,ay,az B bx,by,bz",
    // "StreakUpdateBound #n", "LightningCreate #n matrix life0-life1 flicker segments flags",
    // "LightningAddSource #n shape period x,y,z mask -> index", "LightningAddTarget #n shape x,y,z -> index",
    // "LightningSetSource #n index x,y,z mask", "LightningSetTarget #n index x,y,z",
    // "LightningSetColorRamp #n keys", "LightningUpdate #n dt sources targets".
    // Cloth calls: "ClothCreate #n texSets vertices indices locked groups flags",
    // "ClothUpdate #n dt iterations #model submodel ax,ay,az weight" (null handles not logged),
    // "ClothSetConstraints #n level count", "ClothSetLodGeometry #n vertices indices",
    // "ClothSetLod #n level", "ClothSetSoftLock #n count",
    // "ClothAddCollider #n type bone x,y,z radius -> index", "ClothEnable on".
    // Cloud calls: "CloudCreate #n matrix size drag life0-life1 flags",
    // "CloudAddEmitter #n shape period size0-size1 -> index", "CloudSetEmitterTransform #n emitter",
    // "CloudSetEmitterModel #n emitter model|none submodels", "CloudSetColorRamp #n keys",
    // "CloudSetScaleRamp #n keys", "CloudSetFlipbook #n XxY start count fps", "CloudSetObstacles #n count",
    // "CloudUpdate #n dt flags" (one 0/1 a flag), "CloudStop #n", "CloudGetLife #n".
    std::vector<std::string> effects;
    u32 lightningLive = 0;  // what GrLightningUpdate returns
    u32 cloudLive = 0;       // what GrCloudUpdate returns
    float cloudLife = 0.0f;  // what GrCloudStop and GrCloudGetLife return
    // Light calls in order (lights by serial, colours r,g,b, numbers %.3f):
    // "LightCreate #n type r,g,b intensity", "LightSetDiffuse #n r,g,b intensity",
    // "LightSetPosition #n x,y,z world", "LightSetRange #n near far",
    // "LightEnable #n", "LightDisable #n", "LightSetAmbient #n r,g,b intensity",
    // "LightSetDirection #n x,y,z world", "LightZoneCreate #z mode",
    // "LightZonePartition #z|default x0,y0,x1,y1 tiles", "LightZoneSelect #z|default"
    // (zones by serial too).
    std::vector<std::string> lights;
    // The file names of GrTextureCreateFromFile, in call order.
    std::vector<std::u16string> fileTextures;
};

FakeGrSceneState& FakeGrScene();
// Keeps liveObjects (objects may outlive a test's reset).
void FakeGrSceneReset();
// Empties the call logs (draws, transforms, textures, fonts, effects, file
// textures) and keeps the objects, matrices, counters and scripted answers:
// for long runs that never read the logs, such as fuzz targets between inputs.
void FakeGrSceneClearLogs();
// The fake objects behind handles; fatal for a handle of another kind.
FakeGrModel* FakeGrModelOf(HGrModel model);
FakeGrMaterial* FakeGrMaterialOf(HGrMaterial material);
FakeGrTexture* FakeGrTextureOf(HGrTexture texture);
FakeGrGeoset* FakeGrGeosetOf(HGrGeoset geoset);
FakeGrDynaset* FakeGrDynasetOf(HandleRec* dynaset);
FakeGrFont* FakeGrFontOf(HGrFont font);
FakeGrLight* FakeGrLightOf(HGrLight light);
