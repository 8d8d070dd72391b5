// The rest of the front end's calls, inert: code linked beside the fake
// device (the models, the post-processing, the cube maps) names them, but no
// test that takes the fake reaches them.
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrScene.h"

// The creation calls here make no object and log nothing; their null result is the whole effect.
HGrModel GrBuildCylinderModel(const Vec2*, float, const float[2], u32, HGrMaterial) {
    return nullptr;
}
int GrDeviceCopyBackBuffer(HGrDevice, HGrTexture) {
    return 0;
}
// A test that needs a device handle takes FakeGrDeviceHandle instead.
HGrDevice GrDeviceCreate(u32, u32, HGrDevice) {
    return nullptr;
}
int GrDeviceDisableCaps(HGrDevice, u32) {
    return 0;
}
u32 GrDeviceGetDebugMode(HGrDevice) {
    return 0;
}
u32 GrDeviceGetFrameCount(HGrDevice) {
    return 0;
}
// A constant count means that code comparing it with a remembered value never sees a reset.
u32 GrDeviceGetResetCount(HGrDevice) {
    return 0;
}
void GrDeviceSetDebugMode(HGrDevice, u32) {}
void GrDeviceSetTitle(HGrDevice, const wchar*) {}
void GrDeviceShowPerf(HGrDevice, bool) {}
// With a size of 0, vertex strides computed from it are 0 as well.
u32 GrFvfGetVertexSize(u32) {
    return 0;
}
HGrGeoset GrGeosetCreateWithIndices(HGrGeoset, u32, const u16*, u32) {
    return nullptr;
}
void GrGeosetGatherTriangles(HGrGeoset, const Vec3*, const Vec3*, float, TGrowArray<u8>*) {}
// Reports a miss and leaves the distance output as the caller set it.
int GrGeosetIntersectCylinder(HGrGeoset, const Vec3*, const Vec3*, float, float*) {
    return 0;
}
u32 GrImageDecodeCube(u32, const void*, void**, GR_FORMAT*, u32[2], u32*) {
    return 0;
}
HGrMaterial GrMaterialCreateFromFile(const wchar*, u32, const HGrTexture[], u32, const int[], u32) {
    return nullptr;
}
// No material ever becomes ready, so a loop waiting for one would not end.
int GrMaterialIsReady(HGrMaterial) {
    return 0;
}
void GrModelLoadTransform(HGrModel, u32) {}
void GrModelSetMaterialAll(HGrModel, HGrMaterial) {}
void GrModelSetSubmodelVisible(HGrModel, u32, u32) {}
HGrTexture GrTextureCreateRenderTargetEx(const u32[2], GR_FORMAT, u32) {
    return nullptr;
}
HGrTextureCube GrTextureCubeCreate(const void*, GR_FORMAT, const u32[2], u32, u32) {
    return nullptr;
}
HGrTextureCube GrTextureCubeCreateFromFile(const wchar*, u32) {
    return nullptr;
}
void GrTextureResizeRenderTarget(HGrTexture, const u32[2], GR_FORMAT) {}
// The rectangle output is not written, so it means nothing beside the null result.
HGrTexture GrTextureSheetAlloc(HGrTextureSheet, const u32[2], u32[4]) {
    return nullptr;
}
int GrTextureSheetCanFit(HGrTextureSheet, const u32[2]) {
    return 0;
}
HGrTextureSheet GrTextureSheetCreate(const u32[2]) {
    return nullptr;
}
HGrTexture GrTextureSheetGetTexture(HGrTextureSheet) {
    return nullptr;
}
// A sheet is reported as not full even though GrTextureSheetCanFit refuses every size.
int GrTextureSheetIsFull(HGrTextureSheet) {
    return 0;
}
// Callers must not read through this result.
const GrMatrix* GrTransGetMatrix(u32) {
    return nullptr;
}
// Both output matrices keep the caller's contents.
void GrTransGetViewProjection(float[16], float[16]) {}
void GrTransPopRelative(u32) {}
void GrBound::SetPoints(u32, const Vec3*, u32) {}
HGrGeoset GrBuildBox(const Vec3*, const Vec3*) {
    return nullptr;
}
void GrModelSetGeosets(HGrModel, u32, const HGrGeoset[]) {}
// The vectors stay as they are, as under an identity transform.
void GrTransTransformVectors(u32, bool, u32, Vec3*) {}
