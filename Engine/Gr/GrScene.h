// Scene graphics as the engine modules use them: geosets, models and the
// transform stack. Handles are closed with HandleClose.
#pragma once

#include <cmath>

#include "Engine/Gr/Gr.h"

enum : u32 {
    GR_FVF_XYZ_TEX1 = GR_FVF_POSITION | GR_FVF_TEXCOORDS(1),  // 20 bytes a vertex
};

// An affine transform: three rows of four floats (a point p maps to
// row . (p, 1) per row), then how general it is.
struct GrMatrix {
    float m[12];
    u32 flags;  // 0 translation only, 2 scale and translation, else general
};
enum : u32 {
    GR_MATRIX_NON_UNIFORM_SCALE = 0x10,
    GR_MATRIX_SHEAR = 0x100,
};

// A bounding volume: centre, box half-extents and sphere radius.
struct GrBound {
    float center[3];
    float extents[3];
    float radius;

    void Clear() { *this = {}; }
    // The bound of the box between two corners.
    void SetBox(const float a[3], const float b[3]) {
        float squares = 0;
        for (int i = 0; i < 3; ++i) {
            center[i] = (a[i] + b[i]) * 0.5f;
            extents[i] = (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]) * 0.5f;
            squares += extents[i] * extents[i];
        }
        radius = std::sqrt(squares);
    }
};

enum : u32 {
    GR_TRANS_PROJECTION = 0,
    GR_TRANS_VIEW = 1,
    GR_TRANS_WORLD = 2,
};

// Triangles; interactive context only.
HGrGeoset GrGeosetCreate(u32 vertexCount, u32 fvf, const void* vertices, u32 indexCount, const u16* indices,
                         u32 flags);
// One submodel per geoset/material pair, each holding its own references; null on failure.
HGrModel GrModelCreate(u32 count, const HGrGeoset geosets[], const HGrMaterial materials[], const void* reserved1,
                       const void* reserved2);
// How many cached draw lists refer to each model.
void GrModelAddCachedRefs(u32 count, const HGrModel models[]);
void GrModelReleaseCachedRefs(u32 count, const HGrModel models[]);
// Binds the current view state (projection and view) to the model.
void GrModelAttachViewState(HGrModel model);
void GrModelAttachViewStateArray(u32 count, const HGrModel models[]);
void GrModelSetAlpha(HGrModel model, u8 alpha);
void GrModelSetDebugId(HGrModel model, u32 id);
void GrModelSetLayer(HGrModel model, u32 layer);
void GrModelSetMaterial(HGrModel model, u32 submodel, HGrMaterial material);
// Stores the current world matrix as the model's transform number index.
void GrModelSetTransform(HGrModel model, u32 index);
void GrModelSetVisible(HGrModel model, bool visible);

// Perspective types of GrTransPerspective and GrTransConvertFov.
enum : int {
    GR_PERSPECTIVE_TYPES = 3,
};

void GrTransIdentity(u32 transform);
void GrTransScaleTranslate(u32 transform, const float scale[3], const float offset[3]);
void GrTransTranslate(u32 transform, const float offset[3]);
// The field of view converted between perspective types.
float GrTransConvertFov(float fov, float aspect, int fromType, int toType);
// A perspective projection whose near plane lies at nearDist; its half extents
// follow from nearDist and tan(fov / 2).
void GrTransPerspective(u32 transform, float fov, float nearDist, float aspect, int type);
// The world point on the ray through the normalised device point (x, y).
float* GrTransUnproject(float out[3], float x, float y, bool farPlane);

// --- models drawn by the device ---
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
// counts them in stats (the device's nine model statistics) and marks the model prepared
// for the device. renderFlags bits GR_RENDER_GROUP_16_ONLY,
// GR_RENDER_ONLY_GROUPS_1_TO_3 and GR_RENDER_SKIP_GROUPS_1_TO_3 select groups.
void GrModelAddVisibleParts(u32 deviceId, HGrModel model, float stats[], u32 categoryMask, u32 renderFlags,
                            TGrowArray<GrDrawItem*> lists[]);
// The ambient colour (ARGB) of the current light set-up.
u32 GrLightGetAmbient();
// 0 when the item's lights do not fit the batch's light budget (batchUsage,
// 0 at a batch's start); else nonzero with the item's lightMask.
u32 GrLightChoose(u32 deviceId, u32 lightInput1, u32 lightInput2, const GrBound* bound, u32 one, u32* lightMask,
                  u32* batchUsage, u32* scratch);

// --- the device's sub-frames and frames ---
// Forgets the models prepared for the device (DDI id) since its last sub-frame.
void GrModelReleasePrepared(u32 deviceId);
// Clears the lights' per-sub-frame marks.
void GrLightEndSubFrame();
// Adds the frame's light count to the lights' performance counter.
void GrLightEndFrame();
// Releases the spare view states when the last device goes.
void GrTransReleaseShared();

// --- colours ---
// One DXT block of the colour: DXT1 (8 bytes; alpha 0 is all bits set, the
// transparent block) when alpha is 0 or 255, else DXT5 (16 bytes).
void GrColorEncodeDxtBlock(u32 argb, GR_FORMAT* format, void* block);
