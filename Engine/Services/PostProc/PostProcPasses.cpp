// The post-process passes: each sets its constants, binds its target and
// draws its cached full-screen model, then flushes.
#include <cmath>

#include "Engine/Gr/GrScene.h"
#include "Engine/Services/PostProc/Private/PostProcPass.h"

namespace {

constexpr float POST_PI = 3.1415927f;
constexpr float POST_SSAO_RADIUS = 40.0f;
// Kept in degrees and converted in PostProcSsao, where 15 becomes about 0.262 radians.
constexpr float POST_SSAO_ANGLE_BIAS_DEGREES = 15.0f;
constexpr float POST_SSAO_EXPONENT = 0.9f;

// Draw and PostProcHaveEffects both take their programs from here, so the check covers the
// programs that are really drawn with.
PostProcFxSource s_fxSource = PostProcFxGet;

void SetConst(u32 constant, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDeviceSetConstant(nullptr, PostProcConstId(constant), value);
}

// Passes the size of one texel: a 1920 by 1080 surface gives about 0.00052 and 0.00093. The
// surface must exist with nonzero dimensions.
void SetDimsInv(u32 constant, int surface) {
    u32 dims[2];
    PostProcGetSurfaceDims(surface, dims);
    SetConst(constant, 1.0f / (float)dims[0], 1.0f / (float)dims[1], 0, 0);
}

// Draws the slot's model for the effect over the sources into dest.
void Draw(int slot, PostProcFx fx, int sourceCount, const int sources[2], int dest, int useGrid = 0) {
    // The second source is looked up only when sourceCount is 2.
    const HGrTexture textures[2] = {PostProcGetPassSurface(sources[0]),
                                    sourceCount == 2 ? PostProcGetPassSurface(sources[1]) : nullptr};
    const PostProcFxRecord record = s_fxSource(fx);
    HGrModel model = PostProcGetPassModel(slot, record.bytes, record.data, sourceCount, textures, useGrid);
    // Without a model the target is still bound and the queue flushed, but nothing is drawn and
    // dest keeps what it held.
    PostProcBindTarget(dest, nullptr, dest == POST_SURFACE_BACK_BUFFER);
    if (model)
        GrDeviceRenderModels(nullptr, 1, &model, GR_RENDER_KEEP_NEAREST);
    // The passes share constants such as POST_CONST_SCREEN_DIMS_INV. Callers set them before the
    // draw, and the flush finishes it before the next pass sets them anew.
    GrDeviceFlush(nullptr);
}

void DrawOne(int slot, PostProcFx fx, int source, int dest) {
    // The 0 only fills the pair and is not read as a surface, since the count passed is 1.
    const int sources[2] = {source, 0};
    Draw(slot, fx, 1, sources, dest);
}

void SetCombineConstants(int scene, int bloom, float intensity) {
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, scene);
    SetDimsInv(POST_CONST_BLOOM_DIMS_INV, bloom);
    // Maps 0 to 0.008 and 1 to 0.988, so a strength from 0 to 1 stays just inside both ends. The
    // saturation below is mapped the same way.
    const float amount = intensity * 0.98f + 0.008f;
    SetConst(POST_CONST_BLOOM_AMOUNT, amount, amount, amount, amount);
}

void SetSaturation(float saturation) {
    const float value = saturation * 0.98f + 0.008f;
    SetConst(POST_CONST_SATURATION, value, value, value, value);
}

// The colour and its complement both carry the amount in w. For 1, 0.5, 0 the complement is 0,
// 0.5, 1.
void SetTint(float tintAmount, const float rgb[3]) {
    SetConst(POST_CONST_TINT_COLOR, rgb[0], rgb[1], rgb[2], tintAmount);
    SetConst(POST_CONST_TINT_COLOR_COMP, 1 - rgb[0], 1 - rgb[1], 1 - rgb[2], tintAmount);
}

void Combine(PostProcFx fx, int scene, int bloom, int dest) {
    const int sources[2] = {scene, bloom};
    Draw(POST_SLOT_COMBINE, fx, 2, sources, dest);
}

// The HD levels draw into the corner of dest at the viewport's origin, which
// the next level reads; the rest of dest keeps what it held.
void DrawHdLevel(int slot, PostProcFx fx, int source, int dest, const u32 valid[2], bool down) {
    u32 sourceDims[2], destDims[2];
    PostProcGetSurfaceDims(source, sourceDims);
    PostProcGetSurfaceDims(dest, destDims);
    // Gives the used part of the source as shares of its size: x from 0 to the width, y from 1
    // minus the height to 1. A valid area of 480 by 270 in a 960 by 540 source gives 0, 0.5, 0.5,
    // 1.
    SetConst(POST_CONST_SCREEN_VIEWPORT, 0, 1 - (float)valid[1] / (float)sourceDims[1],
             (float)valid[0] / (float)sourceDims[0], 1);
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, source);
    PostProcBindTarget(dest, nullptr, dest == POST_SURFACE_BACK_BUFFER);
    // The drawn area is half the valid one going down and twice it going up, as a share of dest.
    // With 480 valid columns and a dest 960 wide, down gives 240 / 960 = 0.25 and up gives 960 /
    // 960 = 1.
    float viewport[4] = {0, 0, 0, 0};
    for (u32 i = 0; i < 2; ++i)
        viewport[2 + i] = down ? (float)(valid[i] >> 1) / (float)destDims[i] : 2.0f * (float)valid[i] / (float)destDims[i];
    GrDeviceSetViewport(nullptr, viewport);
    DrawOne(slot, fx, source, dest);
    // The other passes fill their whole target, so the viewport is set back before returning.
    static const float whole[4] = {0, 0, 1, 1};
    GrDeviceSetViewport(nullptr, whole);
}

}  // namespace

// Null brings back the built-in records.
void PostProcSetFxSource(PostProcFxSource source) {
    s_fxSource = source ? source : PostProcFxGet;
}

// One missing program fails the whole check, even if its effect was not requested; PostProcInit
// then runs without passes.
int PostProcHaveEffects() {
    for (u32 fx = 0; fx < POST_FX_COUNT; ++fx) {
        const PostProcFxRecord record = s_fxSource((PostProcFx)fx);
        if (!record.bytes || !record.data)
            return 0;
    }
    return 1;
}

// The target is bound before the clear, so that the clear reaches it. Depth is bound only when it
// is to be cleared.
void PostProcBeginScene(int target, int depth, u32 clearFlags, u32 argb) {
    const bool withDepth = (clearFlags & GR_CLEAR_DEPTH) != 0;
    PostProcBindTarget(target, withDepth ? PostProcGetPassSurface(depth) : nullptr,
                       withDepth || target == POST_SURFACE_BACK_BUFFER);
    GrDeviceClear(nullptr, clearFlags, &argb);
}

// Binds anew on each call, because passes run between two model groups leave their own target
// bound. It doesn't flush; a later pass, a back buffer copy or the caller does that.
void PostProcRenderModels(int target, int depth, u32 count, const HGrModel* models, u32 modelFlags) {
    PostProcBindTarget(target, PostProcGetPassSurface(depth), 1);
    GrDeviceRenderModels(nullptr, count, models, modelFlags);
}

void PostProcCopy(int source, int dest) {
    ASSERTMSG(source != POST_SURFACE_BACK_BUFFER_DEPTH, "source != POST_SURFACE_BACK_BUFFER_DEPTH");
    // The back buffer is copied by the device and not drawn as a texture. That copy doesn't scale,
    // so the sizes must match, and the flush comes first so that models still queued are in the
    // picture.
    if (source == POST_SURFACE_BACK_BUFFER) {
        u32 sourceDims[2], destDims[2];
        PostProcGetSurfaceDims(source, sourceDims);
        PostProcGetSurfaceDims(dest, destDims);
        ASSERTMSG(sourceDims[0] == destDims[0] && sourceDims[1] == destDims[1],
                  "s_renderTargets.GetDims(source) == s_renderTargets.GetDims(dest)");
        GrDeviceFlush(nullptr);
        GrDeviceCopyBackBuffer(nullptr, PostProcGetPassSurface(dest));
        return;
    }
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, source);
    DrawOne(POST_SLOT_COPY, POST_FX_COPY, source, dest);
}

// Unlike PostProcCopy it has a strength, and RenderScene uses it to lay the blurred occlusion over
// the scene.
void PostProcTransfer(int source, int dest, float amount) {
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, source);
    SetConst(POST_CONST_TRANSFER_AMOUNT, amount, amount, amount, amount);
    DrawOne(POST_SLOT_TRANSFER, POST_FX_TRANSFER, source, dest);
}

static void Blur(int slot, PostProcFx fx, int source, int dest, float scale) {
    u32 dims[2];
    PostProcGetSurfaceDims(source, dims);
    // The step is one texel of the source, not of dest. From a full-size to a half-size surface
    // the blur therefore moves in full-size texels.
    SetConst(POST_CONST_BLUR_PARAMS, 1.0f / (float)dims[0], 1.0f / (float)dims[1], 0, scale);
    DrawOne(slot, fx, source, dest);
}

void PostProcBlurH(int source, int dest, float scale) {
    Blur(POST_SLOT_BLUR_H, POST_FX_BLUR_H, source, dest, scale);
}

void PostProcBlurV(int source, int dest, float scale) {
    Blur(POST_SLOT_BLUR_V, POST_FX_BLUR_V, source, dest, scale);
}

void PostProcDownsample(int source, int dest) {
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, source);
    DrawOne(POST_SLOT_DOWNSAMPLE, POST_FX_DOWNSAMPLE, source, dest);
}

// valid is the used size of the source in pixels; half of it is drawn. The luminance program
// serves the first level, which reads the scene itself.
void PostProcDownsampleHd(int source, int dest, const u32 valid[2], int luminance) {
    DrawHdLevel(POST_SLOT_DOWNSAMPLE, luminance ? POST_FX_DOWNSAMPLE_HD_LUMINANCE : POST_FX_DOWNSAMPLE_HD, source,
                dest, valid, true);
}

// valid is again the used size of the source, but twice that size is drawn.
void PostProcUpsampleHd(int source, int dest, const u32 valid[2], int luminance) {
    DrawHdLevel(POST_SLOT_UPSAMPLE, luminance ? POST_FX_UPSAMPLE_HD_LUMINANCE : POST_FX_UPSAMPLE_HD, source, dest,
                valid, false);
}

void PostProcCombineAdd(int scene, int bloom, int dest, float intensity) {
    SetCombineConstants(scene, bloom, intensity);
    Combine(POST_FX_COMBINE_ADD, scene, bloom, dest);
}

void PostProcCombineScreen(int scene, int bloom, int dest, float intensity) {
    SetCombineConstants(scene, bloom, intensity);
    Combine(POST_FX_COMBINE_SCREEN, scene, bloom, dest);
}

void PostProcCombineSaturation(int scene, int bloom, int dest, float intensity, float saturation) {
    SetCombineConstants(scene, bloom, intensity);
    SetSaturation(saturation);
    Combine(POST_FX_COMBINE_SATURATION, scene, bloom, dest);
}

void PostProcCombineTint(int scene, int bloom, int dest, float intensity, float tintAmount, float saturation,
                         const float rgb[3]) {
    SetCombineConstants(scene, bloom, intensity);
    SetSaturation(saturation);
    SetTint(tintAmount, rgb);
    Combine(POST_FX_COMBINE_TINT, scene, bloom, dest);
}

void PostProcCombineDistort(int scene, int bloom, int dest, float intensity, float tintAmount, float saturation,
                            const float rgb[3], float amplitude, float frequency, float phase) {
    SetCombineConstants(scene, bloom, intensity);
    SetSaturation(saturation);
    SetTint(tintAmount, rgb);
    // The frequency counts half turns: 2 becomes 6.28, one full turn. The phase goes in as
    // PostProcUpdate has summed it.
    SetConst(POST_CONST_DISTORT_AFT, amplitude, frequency * POST_PI, phase, 0);
    const int sources[2] = {scene, bloom};
    // The only pass that asks for the grid model instead of the plain one.
    Draw(POST_SLOT_DISTORT, POST_FX_COMBINE_DISTORT, 2, sources, dest, 1);
}

void PostProcFxaa(int source, int dest) {
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, source);
    DrawOne(POST_SLOT_FXAA, POST_FX_FXAA, source, dest);
}

void PostProcZoomBlur(int source, int dest, float amount, float scale) {
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, source);
    // Offset and factor of a scaling about the picture's centre. Scale 1.1 gives 0.05 and 0.9,
    // which keep 0.5 in place: 0.05 + 0.9 * 0.5 = 0.5. Scale 1 gives 0 and 1, no change.
    SetConst(POST_CONST_MOTION_BLUR, (scale - 1) * 0.5f, 1 - (scale - 1), 0, amount);
    DrawOne(POST_SLOT_ZOOM, POST_FX_ZOOM_BLUR, source, dest);
}

// Takes the projection from the current transforms, so it must run while those the scene was drawn
// with are still set.
void PostProcSsao(int depth, int dest) {
    SetConst(POST_CONST_SSAO_PARAMS, POST_SSAO_RADIUS, POST_SSAO_ANGLE_BIAS_DEGREES * POST_PI / 180.0f,
             POST_SSAO_EXPONENT, 0);
    SetDimsInv(POST_CONST_SCREEN_DIMS_INV, depth);
    float view[16], proj[16], inverse[16];
    GrTransGetViewProjection(view, proj);
    PostProcInvertMatrix4(proj, inverse);
    // Needs the four POST_CONST_PROJ_INV constants to have consecutive numbers, one for each row.
    for (u32 row = 0; row < 4; ++row)
        SetConst(POST_CONST_PROJ_INV_0 + row, inverse[row * 4], inverse[row * 4 + 1], inverse[row * 4 + 2],
                 inverse[row * 4 + 3]);
    SetConst(POST_CONST_PROJ_SCALE, proj[0], proj[5], proj[6], proj[10]);
    DrawOne(POST_SLOT_SSAO, POST_FX_SSAO, depth, dest);
}

// Inverts by 2 by 2 minors: the s values come from the first two rows, the c values from the last
// two, and together they give the determinant and every cofactor. For a diagonal of 2, 2, 2, 1, s0
// is 4, c5 is 2 and the determinant 8, so the first element is 2 * 2 / 8 = 0.5.
void PostProcInvertMatrix4(const float m[16], float out[16]) {
    const float s0 = m[0] * m[5] - m[4] * m[1];
    const float s1 = m[0] * m[6] - m[4] * m[2];
    const float s2 = m[0] * m[7] - m[4] * m[3];
    const float s3 = m[1] * m[6] - m[5] * m[2];
    const float s4 = m[1] * m[7] - m[5] * m[3];
    const float s5 = m[2] * m[7] - m[6] * m[3];
    const float c5 = m[10] * m[15] - m[14] * m[11];
    const float c4 = m[9] * m[15] - m[13] * m[11];
    const float c3 = m[9] * m[14] - m[13] * m[10];
    const float c2 = m[8] * m[15] - m[12] * m[11];
    const float c1 = m[8] * m[14] - m[12] * m[10];
    const float c0 = m[8] * m[13] - m[12] * m[9];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // A matrix with no usable inverse gives all zeros, which keeps the division below from
    // yielding infinities. The caller gets no other sign of it.
    if (std::fabs(det) <= 1e-8f) {
        for (u32 i = 0; i < 16; ++i)
            out[i] = 0;
        return;
    }
    const float inv = 1.0f / det;
    // The result is complete before any of it is written, so out may be the same array as m.
    const float b[16] = {
        (m[5] * c5 - m[6] * c4 + m[7] * c3) * inv,    (-m[1] * c5 + m[2] * c4 - m[3] * c3) * inv,
        (m[13] * s5 - m[14] * s4 + m[15] * s3) * inv, (-m[9] * s5 + m[10] * s4 - m[11] * s3) * inv,
        (-m[4] * c5 + m[6] * c2 - m[7] * c1) * inv,   (m[0] * c5 - m[2] * c2 + m[3] * c1) * inv,
        (-m[12] * s5 + m[14] * s2 - m[15] * s1) * inv, (m[8] * s5 - m[10] * s2 + m[11] * s1) * inv,
        (m[4] * c4 - m[5] * c2 + m[7] * c0) * inv,    (-m[0] * c4 + m[1] * c2 - m[3] * c0) * inv,
        (m[12] * s4 - m[13] * s2 + m[15] * s0) * inv, (-m[8] * s4 + m[9] * s2 - m[11] * s0) * inv,
        (-m[4] * c3 + m[5] * c1 - m[6] * c0) * inv,   (m[0] * c3 - m[1] * c1 + m[2] * c0) * inv,
        (-m[12] * s3 + m[13] * s1 - m[14] * s0) * inv, (m[8] * s3 - m[9] * s1 + m[10] * s0) * inv,
    };
    for (u32 i = 0; i < 16; ++i)
        out[i] = b[i];
}
