// Scene graphics as the engine modules use them: geosets, models and the
// transform stack. Handles are closed with HandleClose.
#pragma once

#include "Engine/Gr/Gr.h"

enum : u32 {
    GR_FVF_XYZ_TEX1 = 0x101,  // position x, y, z and one texture coordinate pair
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
