// Recording fake of the models, materials, textures and transforms of the
// graphics front end and the scene module (Engine/Gr/GrScene.h). Handles are
// real; each object keeps what was set on it, and the draws and viewports are
// logged in order. Links with OvFakeGrDevice.
#pragma once

#include <string>
#include <vector>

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
    std::string file;  // for textures from files
    u32 flags = 0;
    u32 color = 0;
    std::vector<u32> pixels;  // ARGB 8888 textures made from bits
};

struct FakeGrMaterial : FakeGrObject {
    ~FakeGrMaterial() override;
    std::vector<HGrTexture> textures;  // own references
    std::vector<u32> texOps, layerFlags;
    u32 renderFlags = 0;
    u32 sortOrder = 0;
};

struct FakeGrGeoset : FakeGrObject {
    u32 fvf = 0;
    std::vector<float> vertices;  // 5 floats a vertex for GR_FVF_XYZ_TEX1
    std::vector<u16> indices;
};

struct FakeGrModel : FakeGrObject {
    ~FakeGrModel() override;
    HGrGeoset geoset = nullptr;  // own references
    HGrMaterial material = nullptr;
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
    bool failModels = false;
    u32 nextSerial = 1;
    // Transform calls in order: "Identity t", "ScaleTranslate t sx sy sz ox oy oz",
    // "Translate t x y z", "Perspective t fov near aspect type",
    // "ConvertFov fov aspect from to" (numbers %.4f, integers %d).
    std::vector<std::string> transforms;
    // The current matrices of transforms 0-4. Perspective is only logged.
    FakeGrMatrix matrices[5];
    float unprojectZ = 1;  // the z GrTransUnproject reports
    // GrTransConvertFov returns fov * 2, so a test sees where the converted value went.
};

FakeGrSceneState& FakeGrScene();
// Keeps liveObjects (objects may outlive a test's reset).
void FakeGrSceneReset();
// The fake objects behind handles; fatal for a handle of another kind.
FakeGrModel* FakeGrModelOf(HGrModel model);
FakeGrMaterial* FakeGrMaterialOf(HGrMaterial material);
FakeGrTexture* FakeGrTextureOf(HGrTexture texture);
FakeGrGeoset* FakeGrGeosetOf(HGrGeoset geoset);
