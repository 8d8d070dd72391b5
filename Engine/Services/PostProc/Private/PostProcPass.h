// The pass layer of the post-processing: its render-target surfaces, one
// cached full-screen model per pass, and one operation per pass that sets the
// pass's constants, binds its target and draws. The manager calls them in the
// order of a frame, between PostProcBeginPasses and PostProcEndPasses.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Engine/Services/PostProc/Private/PostProcFx.h"

// Surfaces by number; 0 and 1 are the back buffer and its depth and have no handle.
enum : int {
    POST_SURFACE_BACK_BUFFER = 0,
    POST_SURFACE_BACK_BUFFER_DEPTH = 1,
    POST_SURFACE_HALF_0 = 2,
    POST_SURFACE_HALF_1 = 3,
    POST_SURFACE_QUARTER_0 = 4,
    POST_SURFACE_QUARTER_1 = 5,
    POST_SURFACE_SCENE = 6,
    POST_SURFACE_FULL = 7,
    POST_SURFACE_DEPTH = 8,
    POST_SURFACES = 9,
};
// The surface-mask bit that creates a surface.
constexpr u32 PostSurfaceBit(int surface) {
    return 1u << surface;
}

// Pass-model slots.
enum : int {
    POST_SLOT_COMBINE = 0,
    POST_SLOT_DISTORT = 1,
    POST_SLOT_BLUR_H = 2,
    POST_SLOT_BLUR_V = 3,
    POST_SLOT_COPY = 6,
    POST_SLOT_DOWNSAMPLE = 8,
    POST_SLOT_UPSAMPLE = 9,
    POST_SLOT_FXAA = 10,
    POST_SLOT_ZOOM = 12,
    POST_SLOT_TRANSFER = 14,
    POST_SLOT_SSAO = 15,
    POST_SLOTS = 16,
};

// --- resources ---
// Makes the surfaces of the mask (added to those asked for before) for the
// back-buffer size and clears the failed state.
void PostProcInitPasses(u32 surfaceMask);
void PostProcReleasePasses();
// Closes the pass models and geosets; the next use of a slot makes it again.
void PostProcReleasePassModels();
HGrTexture PostProcGetPassSurface(int surface);
// Width and height of a surface for the current back-buffer size.
void PostProcGetSurfaceDims(int surface, u32 dims[2]);
// The slot's model for this effect and these textures (texCount 1 or 2);
// null when the effect has no record to draw with.
HGrModel PostProcGetPassModel(int slot, u32 effectBytes, const void* effectData, int texCount,
                              const HGrTexture* textures, int useGrid);
// Nonzero when the surfaces are usable this frame.
int PostProcBeginPasses();
void PostProcEndPasses();
// Binds a surface (and depth texture) for drawing unless that pair is bound;
// useDepth: the back buffer's depth.
void PostProcBindTarget(int target, HGrTexture depth, int useDepth);

// --- passes (surfaces by number) ---
void PostProcBeginScene(int target, int depth, u32 clearFlags, u32 argb);
void PostProcRenderModels(int target, int depth, u32 count, const HGrModel* models, u32 modelFlags);
void PostProcCopy(int source, int dest);
void PostProcTransfer(int source, int dest, float amount);
void PostProcBlurH(int source, int dest, float scale);
void PostProcBlurV(int source, int dest, float scale);
void PostProcDownsample(int source, int dest);
void PostProcDownsampleHd(int source, int dest, const u32 valid[2], int luminance);
void PostProcUpsampleHd(int source, int dest, const u32 valid[2], int luminance);
void PostProcCombineAdd(int scene, int bloom, int dest, float intensity);
void PostProcCombineScreen(int scene, int bloom, int dest, float intensity);
void PostProcCombineSaturation(int scene, int bloom, int dest, float intensity, float saturation);
void PostProcCombineTint(int scene, int bloom, int dest, float intensity, float tintAmount, float saturation,
                         const float rgb[3]);
void PostProcCombineDistort(int scene, int bloom, int dest, float intensity, float tintAmount, float saturation,
                            const float rgb[3], float amplitude, float frequency, float phase);
void PostProcFxaa(int source, int dest);
void PostProcZoomBlur(int source, int dest, float amount, float scale);
void PostProcSsao(int depth, int dest);

// The distortion's lattice over the unit square: vertex (column / 39, row / 39, 0)
// at row x 40 + column, two triangles a cell; vertices of three floats.
constexpr u32 POST_GRID_SIDE = 40;
constexpr u32 POST_GRID_VERTICES = POST_GRID_SIDE * POST_GRID_SIDE;
constexpr u32 POST_GRID_INDICES = (POST_GRID_SIDE - 1) * (POST_GRID_SIDE - 1) * 6;
void PostProcBuildGrid(float* vertices, u16* indices);

// Full-screen models are set up on identity world, view and projection
// transforms; the caller's stacks are pushed first and popped after.
void PostProcPushIdentityTransforms();
void PostProcPopTransforms();

// The 4 x 4 inverse by cofactors; all zeros when |det| <= 1e-8.
void PostProcInvertMatrix4(const float m[16], float out[16]);

// Where the passes take their effect records (PostProcFxGet unless a test
// hands its own); null restores it.
using PostProcFxSource = PostProcFxRecord (*)(PostProcFx fx);
void PostProcSetFxSource(PostProcFxSource source);
// Nonzero when every effect has a record to draw with.
int PostProcHaveEffects();

// The 19 constant ids in their registration order; valid after PostProcInitPasses.
enum : u32 {
    POST_CONST_BLOOM_AMOUNT,
    POST_CONST_BLOOM_DIMS_INV,
    POST_CONST_BLUR_PARAMS,
    POST_CONST_DISTORT_AFT,
    POST_CONST_MOTION_BLUR,
    POST_CONST_LEVELS,
    POST_CONST_SATURATION,
    POST_CONST_SCREEN_DIMS_INV,
    POST_CONST_SCREEN_VIEWPORT,
    POST_CONST_TINT_COLOR,
    POST_CONST_TINT_COLOR_COMP,
    POST_CONST_TRANSFER_AMOUNT,
    POST_CONST_PROJ_INV_0,
    POST_CONST_PROJ_INV_1,
    POST_CONST_PROJ_INV_2,
    POST_CONST_PROJ_INV_3,
    POST_CONST_PROJ_SCALE,
    POST_CONST_CAMERA_POSITION,
    POST_CONST_SSAO_PARAMS,
    POST_CONSTS,
};
extern const char* const g_postProcConstNames[POST_CONSTS];
u32 PostProcConstId(u32 constant);
