// The post-processing manager: the effect settings, the faders that mix
// gameplay effects in and out, the per-frame choice of passes and their
// order, and the direct drawing with a glow quad when no pass can run.
#include <cmath>

#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Services/PostProc/Private/PostProcManager.h"
#include "Engine/Services/PostProc/Private/PostProcPass.h"

namespace {

// The smallest strength that still counts. A master fader at or below 1/512 with no target above 0
// is taken as faded out, and a bloom, zoom or tint amount at or below it selects no pass.
constexpr float POST_EPSILON = 1.0f / 512.0f;
constexpr float POST_BYTE_TO_UNIT = 0.003921569f;
// Saturation 1 leaves the picture as it is. Values from 0.98 up are close enough that they don't
// call for the tint pass by themselves.
constexpr float POST_SATURATION_NEUTRAL = 0.98f;
constexpr u32 POST_GLOW_SORT = 15;
constexpr u32 POST_GLOW_TEX_FLAGS = 26;

// Bits of State::effectFlags. The first setter call of an effect sets its bit, and PostProcUpdate
// clears them all once the master fader is at rest. While a bit is clear, the effect's spring is
// ignored and the base look stands.
enum : u32 {
    POST_STARTED_BLOOM = 1,
    POST_STARTED_DISTORTION = 2,
    POST_STARTED_ZOOM = 4,
    POST_STARTED_TINT = 8,
};

// The setters write base values and spring targets, PostProcUpdate blends them by the master fader
// into frame, and PostProcRender draws from frame. A new bloom, zoom or tint strength therefore
// shows only after the next update. The distortion has no place in frame: RenderCombine reads its
// spring and phase directly.
struct State {
    PostProcSpring master{1.0f, 1};
    PostProcSpring bloom{1.0f, 1};
    PostProcSpring distortion{1.0f, 3};  // amplitude, frequency, speed
    PostProcSpring zoom{1.0f, 2};        // amount, scale
    PostProcSpring tint{1.0f, 2};        // amount, saturation
    PostProcSpring tintColor{1.0f, 3};
    u32 effectFlags = 0;
    float bloomBase = 0;
    int bloomAddSmooth = 0;
    float baseTint[2] = {0, 1};
    float baseColor[3] = {1, 1, 1};
    // Amount 0 and scale 1 mean no zoom. The gameplay zoom is blended from here, since the base
    // look has no zoom of its own.
    float zoomNeutral[2] = {0, 1};
    float phase = 0;
    u32 caps = 0;
    // The requested effects that the device supports. PostProcRender masks each frame's choice
    // with it, so 0 leads to the direct drawing every time.
    u32 enabled = 0;
    int initialized = 0;
    // Made when the fallback first needs it, then reused; PostProcShutdown closes it.
    HGrModel glowQuad = nullptr;
    PostProcFrame frame;
};

State s_state;

// Alpha is dropped and a null pointer gives black. 0xFFFF8000 becomes about 1, 0.5, 0.
void ColorOf(const u32* argb, float rgb[3]) {
    const u32 c = argb ? *argb : 0;
    rgb[0] = (float)(c >> 16 & 0xFF) * POST_BYTE_TO_UNIT;
    rgb[1] = (float)(c >> 8 & 0xFF) * POST_BYTE_TO_UNIT;
    rgb[2] = (float)(c & 0xFF) * POST_BYTE_TO_UNIT;
}

// The springs other than the master keep their old values. That does no harm to the next effect,
// because with effectFlags at 0 its setter gives the spring a new starting value.
void ResetSettings() {
    s_state.master.value[0] = s_state.master.target[0] = 0;
    s_state.bloomBase = 0;
    s_state.bloomAddSmooth = 0;
    s_state.effectFlags = 0;
    s_state.zoomNeutral[0] = 0;
    s_state.zoomNeutral[1] = 1;
    s_state.baseTint[0] = 0;
    s_state.baseTint[1] = 1;
    for (float& c : s_state.baseColor)
        c = 1;
}

// The model is made once with its own transforms; the caller's stacks are
// left as they were.
HGrModel CreateGlowQuad() {
    const u32 white = 0xFFFFFFFF;
    HGrTexture texture = GrTextureCreateColor(&white);
    const u32 op = GR_TEXOP_MODULATE_2X;
    const u32 flags = POST_GLOW_TEX_FLAGS;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, 0x3E0, POST_GLOW_SORT);
    static const float rect[4] = {0, 0, 1, 1};
    HGrModel model = GrBuildQuad(rect, 0, 1, material);
    // Only the model handle is kept; the texture and material handles were needed just to build
    // it.
    HandleClose(texture);
    HandleClose(material);
    // The view state and transform are attached between push and pop, so that the quad takes the
    // identity and 0 to 1 orthographic transforms and not the caller's camera.
    PostProcPushIdentityTransforms();
    GrTransOrtho(GR_TRANSFORM_PROJECTION, rect, 1);
    GrModelAttachViewState(model);
    GrModelSetTransform(model, 0);
    PostProcPopTransforms();
    return model;
}

// Stands in for the bloom by brightening the whole picture evenly. The quad is added on each call,
// so the caller has to refill the scene array every frame or the quads pile up.
void AddGlowQuad(TGrowArray<HGrModel>* scene) {
    if (!s_state.glowQuad)
        s_state.glowQuad = CreateGlowQuad();
    const float scale = s_state.bloomAddSmooth ? 0.125f : 0.25f;
    // 128 is the neutral grey, as the material's modulate-2x doubles it to about 1. Intensity 1
    // with added bloom gives 63.75 + 128, floored to 191; from intensity 2 on the result is held
    // at 255. With the smooth blend the same brightening takes twice the intensity.
    const float grey = std::floor(s_state.frame.intensity * scale * 255.0f + 128.0f);
    const u32 g = grey >= 255.0f ? 255u : (u32)grey;
    // Copies the grey into all four bytes, alpha included: 191 (0xBF) becomes 0xBFBFBFBF.
    const u32 argb = g * 0x01010101u;
    GrModelSetColor(s_state.glowQuad, &argb);
    scene->Add(s_state.glowQuad);
}

bool HasModels(const TGrowArray<HGrModel>* models) {
    return models && models->Count();
}

void RenderFallback(TGrowArray<HGrModel>* scene, const TGrowArray<HGrModel>* overlay, u32 clearFlags,
                    const u32* clearArgb) {
    // The quad must join the array before the models are drawn below. Testing for an intensity
    // above 0 also keeps the grey from falling under 128.
    const u32 debug = GrDeviceGetDebugMode(nullptr);
    if (s_state.frame.intensity > 0 && debug <= 1 && scene)
        AddGlowQuad(scene);
    // The clear comes first and doesn't depend on the models, so an empty or null scene still
    // gives a cleared picture.
    GrDeviceClear(nullptr, clearFlags, clearArgb);
    if (HasModels(scene))
        GrDeviceRenderModels(nullptr, scene->Count(), scene->Ptr(), 0);
    // The overlay reads no surface here, but it is part of the picture all the same.
    if (HasModels(overlay))
        GrDeviceRenderModels(nullptr, overlay->Count(), overlay->Ptr(), GR_RENDER_GROUP_16_ONLY);
    GrDeviceFlush(nullptr);
}

// Leaves the finished scene in POST_SURFACE_SCENE, where the bloom and combine passes read it. It
// gets there by drawing straight into that surface, or by drawing into the back buffer and
// copying. A null scene counts as no models.
void RenderScene(const TGrowArray<HGrModel>* scene, u32 bits, u32 ms, int d, u32 clearFlags, u32 argb) {
    const u32 count = scene ? scene->Count() : 0;
    const HGrModel* models = scene ? scene->Ptr() : nullptr;
    const bool ssao = (bits & POST_PROC_SSAO) != 0;
    // The direct way is open only without antialiasing and zoom blur. The zoom needs last frame's
    // picture, which drawing into the scene surface would destroy.
    if (!ms && !(bits & POST_PROC_ZOOM_BLUR)) {
        PostProcBeginScene(POST_SURFACE_SCENE, d, clearFlags, argb);
        if (!ssao) {
            PostProcRenderModels(POST_SURFACE_SCENE, d, count, models, 0);
            return;
        }
        // Occlusion is worked out from the depth of groups 1 to 3 and laid on before the other
        // groups are drawn, so those are not darkened by it. The half-size surfaces are scratch
        // here and free again when the bloom starts.
        PostProcRenderModels(POST_SURFACE_SCENE, d, count, models, GR_RENDER_ONLY_GROUPS_1_TO_3);
        PostProcSsao(POST_SURFACE_DEPTH, POST_SURFACE_FULL);
        PostProcBlurH(POST_SURFACE_FULL, POST_SURFACE_HALF_0, 1.0f);
        PostProcBlurV(POST_SURFACE_HALF_0, POST_SURFACE_HALF_1, 1.0f);
        PostProcTransfer(POST_SURFACE_HALF_1, POST_SURFACE_SCENE, 1.0f);
        PostProcRenderModels(POST_SURFACE_SCENE, d, count, models, GR_RENDER_SKIP_GROUPS_1_TO_3);
        return;
    }
    if (ssao) {
        // Groups 1 to 3 are drawn here for their depth, which the occlusion pass reads from
        // POST_SURFACE_DEPTH. The colour left in POST_SURFACE_FULL is of no use, and that pass
        // then takes the surface as its target. The blurred result waits in POST_SURFACE_HALF_0
        // until the back buffer has the same groups.
        PostProcBeginScene(POST_SURFACE_FULL, d, GR_CLEAR_DEPTH, argb);
        PostProcRenderModels(POST_SURFACE_FULL, d, count, models, GR_RENDER_ONLY_GROUPS_1_TO_3);
        PostProcSsao(POST_SURFACE_DEPTH, POST_SURFACE_FULL);
        PostProcBlurH(POST_SURFACE_FULL, POST_SURFACE_HALF_1, 1.0f);
        PostProcBlurV(POST_SURFACE_HALF_1, POST_SURFACE_HALF_0, 1.0f);
    }
    PostProcBeginScene(POST_SURFACE_BACK_BUFFER, POST_SURFACE_BACK_BUFFER_DEPTH, clearFlags, argb);
    if (ssao) {
        PostProcRenderModels(POST_SURFACE_BACK_BUFFER, POST_SURFACE_BACK_BUFFER_DEPTH, count, models,
                             GR_RENDER_ONLY_GROUPS_1_TO_3);
        PostProcTransfer(POST_SURFACE_HALF_0, POST_SURFACE_BACK_BUFFER, 1.0f);
        PostProcRenderModels(POST_SURFACE_BACK_BUFFER, POST_SURFACE_BACK_BUFFER_DEPTH, count, models,
                             GR_RENDER_SKIP_GROUPS_1_TO_3);
    } else {
        PostProcRenderModels(POST_SURFACE_BACK_BUFFER, POST_SURFACE_BACK_BUFFER_DEPTH, count, models, 0);
    }
    // The previous frame's picture, still in the scene surface, zoomed over this one.
    if (bits & POST_PROC_ZOOM_BLUR)
        PostProcZoomBlur(POST_SURFACE_SCENE, POST_SURFACE_BACK_BUFFER, s_state.frame.zoomAmount,
                         s_state.frame.zoomScale);
    // Must follow the zoom blur, which still needs the old picture. The copy includes the zoomed
    // result, so trails carry on into the next frame.
    PostProcCopy(POST_SURFACE_BACK_BUFFER, POST_SURFACE_SCENE);
}

// The bloom surface: the classic quarter-size blur or the HD pyramid.
int RenderBloom(u32 w, u32 h) {
    // Two rounds of horizontal and vertical blur pass between the quarter-size surfaces and end in
    // the first one.
    if (!(s_state.frame.active & POST_PROC_BLOOM_HD)) {
        PostProcDownsample(POST_SURFACE_SCENE, POST_SURFACE_QUARTER_0);
        for (u32 i = 0; i < 2; ++i) {
            PostProcBlurH(POST_SURFACE_QUARTER_0, POST_SURFACE_QUARTER_1, 1.0f);
            PostProcBlurV(POST_SURFACE_QUARTER_1, POST_SURFACE_QUARTER_0, 1.0f);
        }
        return POST_SURFACE_QUARTER_0;
    }
    // Each level uses a smaller corner of the two half-size surfaces, which swap roles after every
    // step. At 1920 by 1080 there are 4 levels: the width goes 960, 480, 240, 120 on the way down.
    const int levels = PostProcHdLevels(w, h);
    const u32 full[2] = {w, h};
    PostProcDownsampleHd(POST_SURFACE_SCENE, POST_SURFACE_HALF_0, full, 1);
    int src = POST_SURFACE_HALF_0, dst = POST_SURFACE_HALF_1;
    for (int i = 1; i < levels; ++i) {
        const u32 valid[2] = {w >> i, h >> i};
        PostProcDownsampleHd(src, dst, valid, 0);
        std::swap(src, dst);
    }
    // Climbs back by doubling: valid widths 120, 240 and 480 are drawn as 240, 480 and 960. With
    // one level the loop doesn't run and the first downsample is the result.
    for (int k = levels; k >= 2; --k) {
        const u32 valid[2] = {w >> k, h >> k};
        PostProcUpsampleHd(src, dst, valid, 0);
        std::swap(src, dst);
    }
    // Both loops swap levels - 1 times, so the result is back in POST_SURFACE_HALF_0.
    return src;
}

// Draws one combine pass, chosen by priority: distortion, then tint or saturation, then plain
// bloom.
void RenderCombine(int bloom, int o, u32 bits) {
    const PostProcFrame& f = s_state.frame;
    const int scene = POST_SURFACE_SCENE;
    // Tested first because the distortion combine carries the bloom, tint and saturation as well.
    // Its amplitude is scaled by the master fader and so dies away with it, while frequency and
    // phase are passed unscaled.
    if (s_state.effectFlags & POST_STARTED_DISTORTION) {
        PostProcCombineDistort(scene, bloom, o, f.intensity, f.tintAmount, f.saturation, f.tintColor,
                               s_state.distortion.value[0] * s_state.master.value[0], s_state.distortion.value[1],
                               s_state.phase);
    } else if (bits & POST_PROC_TINT) {
        // The tint and saturation combines add the bloom, whatever blend the base look asks for.
        if (f.tintAmount > 0)
            PostProcCombineTint(scene, bloom, o, f.intensity, f.tintAmount, f.saturation, f.tintColor);
        else
            PostProcCombineSaturation(scene, bloom, o, f.intensity, f.saturation);
    } else if (!s_state.bloomAddSmooth) {
        PostProcCombineAdd(scene, bloom, o, f.intensity);
    } else {
        PostProcCombineScreen(scene, bloom, o, f.intensity);
    }
}

}  // namespace

// Moves every channel toward its target with one shared smooth time; value and velocity carry over
// to the next step.
void PostProcSpring::Step(float dt) {
    MathDampSprings(smoothTime, dt, channels, value, target, velocity);
}

// The level count follows the screen diagonal, so the glow keeps about the same share of the
// picture at any resolution. 1920 by 1080 has a diagonal of 2203, which gives log2(16.06), rounded
// to 4; 1280 by 720 gives log2(10.7), rounded to 3. Small pictures get at least 1.
int PostProcHdLevels(u32 w, u32 h) {
    const double diagonal = std::sqrt((double)w * w + (double)h * h);
    const int levels = (int)std::lround(std::log2(diagonal * 0.021875 / 3.0));
    return levels < 1 ? 1 : levels;
}

// Has to stay in step with the surfaces the passes use: HD bloom works in the half-size pair, FXAA
// in the full-size one, and SSAO in those three and the depth surface. HD bloom with FXAA gives
// 0x7C | 0x80 = 0xFC.
u32 PostProcSurfaceMask(u32 effects) {
    u32 mask = effects & POST_PROC_BLOOM_HD ? 0x7Cu : 0x70u;
    if (effects & POST_PROC_FXAA)
        mask |= 0x80;
    if (effects & POST_PROC_SSAO)
        mask |= 0x18C;
    return mask;
}

u32 PostProcSupportedMask(u32 caps, u32 videoMemory) {
    u32 supported = 0;
    // Two caps bits must be set and 0x200 must be clear. 0x1D is bloom, overlay, zoom blur and
    // tint; 0x62 adds HD bloom, FXAA and SSAO.
    if ((caps & 0x104200) == 0x104000 && videoMemory >= 0x2000000) {
        supported = 0x1D;
        if (caps & 0x40000)
            supported |= 0x62;
    }
    // SSAO needs a caps bit of its own. Caps 0x144000 with enough memory reach 0x7F above and drop
    // to 0x3F here.
    if (!(caps & 0x400000))
        supported &= ~(u32)POST_PROC_SSAO;
    return supported;
}

// Refers to the live frame, whose contents change with the next PostProcUpdate.
const PostProcFrame& PostProcGetFrame() {
    return s_state.frame;
}

u32 PostProcGetEffectFlags() {
    return s_state.effectFlags;
}

float PostProcGetMaster() {
    return s_state.master.value[0];
}

u32 PostProcGetEnabled() {
    return s_state.enabled;
}

void PostProcInit(u32 requestedEffects) {
    // Without a device nothing can be asked of it, and nothing runs.
    const u32 caps = GrDeviceIsCreated() ? GrDeviceGetMetric(GR_METRIC_CAPS) : 0;
    const u32 memory = GrDeviceIsCreated() ? GrDeviceGetMetric(GR_METRIC_VIDEO_MEMORY) : 0;
    u32 supported = PostProcSupportedMask(caps, memory);
    // Passes without their programs would leave the picture in a surface.
    if (supported && !PostProcHaveEffects()) {
        LogMsgA(LOG_ERROR, "Post-processing: effect programs are missing; drawing without passes.\n");
        supported = 0;
    }
    // With no effect left no passes are set up, yet the module still counts as initialized and
    // PostProcRender draws directly.
    s_state.caps = s_state.enabled = requestedEffects & supported;
    if (s_state.caps)
        PostProcInitPasses(PostProcSurfaceMask(s_state.caps));
    s_state.initialized = 1;
}

void PostProcShutdown() {
    PostProcReleasePasses();
    ResetSettings();
    s_state.effectFlags = 0;
    s_state.enabled = s_state.caps = 0;
    s_state.initialized = 0;
    if (s_state.glowQuad)
        HandleClose(s_state.glowQuad);
    s_state.glowQuad = nullptr;
}

// PostProcShutdown keeps the spring values and the last frame; this clears them too. It has to run
// first, since overwriting the state would lose the glow quad's handle before it is closed.
void PostProcRestart() {
    PostProcShutdown();
    s_state = State{};
}

bool PostProcIsInitialized() {
    return s_state.initialized != 0;
}

void PostProcReset() {
    ResetSettings();
}

void PostProcSetBloom(float intensity, int addSmooth) {
    s_state.bloomBase = intensity;
    s_state.bloomAddSmooth = addSmooth;
}

// A null colour means black, as in ColorOf.
void PostProcSetBaseTint(float amount, const u32* argb, float saturation) {
    s_state.baseTint[0] = amount;
    s_state.baseTint[1] = saturation;
    ColorOf(argb, s_state.baseColor);
}

// The fader goes on from its present value, so fading in during a fade-out doesn't jump. Set the
// effects in the same frame or later: an update that finds the fader at rest clears their started
// bits.
void PostProcFadeIn(float smoothTime) {
    s_state.master.smoothTime = smoothTime;
    s_state.master.target[0] = 1;
}

void PostProcFadeOut(float smoothTime) {
    // Value and target both go to 0, so the next update finds the fader at rest and returns to the
    // base look.
    if (smoothTime == 0) {
        s_state.master.value[0] = s_state.master.target[0] = 0;
        return;
    }
    s_state.master.smoothTime = smoothTime;
    s_state.master.target[0] = 0;
}

void PostProcSetBloomFade(float intensity) {
    s_state.bloom.target[0] = intensity;
    // The first call starts from the base intensity, so the glow grows out of the scene's own
    // look. Later calls move only the target.
    if (!(s_state.effectFlags & POST_STARTED_BLOOM)) {
        s_state.bloom.value[0] = s_state.bloomBase;
        s_state.effectFlags |= POST_STARTED_BLOOM;
    }
}

void PostProcSetDistortion(float amplitude, float frequency, float speed) {
    PostProcSpring& s = s_state.distortion;
    s.target[0] = amplitude;
    s.target[1] = frequency;
    s.target[2] = speed;
    // Only the amplitude grows from 0. Frequency and speed start at their targets, so the wave
    // doesn't change its shape while it appears.
    if (!(s_state.effectFlags & POST_STARTED_DISTORTION)) {
        s.value[0] = 0;
        s.value[1] = frequency;
        s.value[2] = speed;
        s_state.phase = 0;
        s_state.effectFlags |= POST_STARTED_DISTORTION;
    }
}

void PostProcSetZoomBlur(float amount, float scale) {
    PostProcSpring& s = s_state.zoom;
    s.target[0] = amount;
    s.target[1] = scale;
    // Starts at the full values; the master fader alone brings the zoom in.
    if (!(s_state.effectFlags & POST_STARTED_ZOOM)) {
        s.value[0] = amount;
        s.value[1] = scale;
        s_state.effectFlags |= POST_STARTED_ZOOM;
    }
}

void PostProcSetTint(float amount, const u32* argb, float saturation) {
    float rgb[3];
    ColorOf(argb, rgb);
    s_state.tint.target[0] = amount;
    s_state.tint.target[1] = saturation;
    for (u32 i = 0; i < 3; ++i)
        s_state.tintColor.target[i] = rgb[i];
    // The first colour is taken at once, since a spring still holding an earlier tint would drift
    // through that colour.
    if (!(s_state.effectFlags & POST_STARTED_TINT)) {
        s_state.tint.value[0] = amount;
        s_state.tint.value[1] = saturation;
        for (u32 i = 0; i < 3; ++i)
            s_state.tintColor.value[i] = rgb[i];
        s_state.effectFlags |= POST_STARTED_TINT;
    }
}

void PostProcUpdate(float seconds) {
    State& s = s_state;
    PostProcFrame& f = s.frame;
    f.active = 0;
    s.master.Step(seconds);
    // At rest the frame is exactly the base look. Clearing the started bits makes the next
    // gameplay effect begin from fresh values.
    if (s.master.value[0] <= POST_EPSILON && s.master.target[0] <= 0) {
        f.intensity = s.bloomBase;
        f.zoomAmount = s.zoomNeutral[0];
        f.zoomScale = s.zoomNeutral[1];
        f.tintAmount = s.baseTint[0];
        f.saturation = s.baseTint[1];
        for (u32 i = 0; i < 3; ++i)
            f.tintColor[i] = s.baseColor[i];
        s.effectFlags = 0;
    } else {
        s.master.Step(seconds);
        const float m = s.master.value[0];
        if (s.effectFlags & POST_STARTED_DISTORTION) {
            s.distortion.Step(seconds);
            // Summing speed times elapsed time lets the speed change without a jump in the wave,
            // which multiplying the total time by the current speed would cause.
            s.phase += seconds * s.distortion.value[2];
        }
        f.intensity = s.bloomBase;
        if (s.effectFlags & POST_STARTED_BLOOM) {
            s.bloom.Step(seconds);
            // Blends from base to gameplay value by the master fader: base 0.2, bloom 1.0 and a
            // fader at 0.5 give 0.6. Zoom, tint amount and saturation are mixed in the same way.
            f.intensity = s.bloomBase + (s.bloom.value[0] - s.bloomBase) * m;
        }
        f.zoomAmount = s.zoomNeutral[0];
        f.zoomScale = s.zoomNeutral[1];
        if (s.effectFlags & POST_STARTED_ZOOM) {
            s.zoom.Step(seconds);
            f.zoomAmount = s.zoomNeutral[0] + (s.zoom.value[0] - s.zoomNeutral[0]) * m;
            f.zoomScale = s.zoomNeutral[1] + (s.zoom.value[1] - s.zoomNeutral[1]) * m;
        }
        if (s.effectFlags & POST_STARTED_TINT) {
            s.tint.Step(seconds);
            s.tintColor.Step(seconds);
            f.tintAmount = s.baseTint[0] + (s.tint.value[0] - s.baseTint[0]) * m;
            f.saturation = s.baseTint[1] + (s.tint.value[1] - s.baseTint[1]) * m;
            for (u32 i = 0; i < 3; ++i)
                f.tintColor[i] += (s.tintColor.value[i] - f.tintColor[i]) * m;
        } else {
            f.tintAmount = s.baseTint[0];
            f.saturation = s.baseTint[1];
            for (u32 i = 0; i < 3; ++i)
                f.tintColor[i] = s.baseColor[i];
        }
    }
    // HD is set next to the plain bloom bit and not in its place, because PostProcRender tests the
    // plain bit to decide whether to combine.
    if (f.intensity > POST_EPSILON)
        f.active |= s.enabled & POST_PROC_BLOOM_HD ? POST_PROC_BLOOM | POST_PROC_BLOOM_HD : POST_PROC_BLOOM;
    if (f.zoomAmount > POST_EPSILON)
        f.active |= POST_PROC_ZOOM_BLUR;
    if (f.tintAmount > POST_EPSILON || f.saturation < POST_SATURATION_NEUTRAL)
        f.active |= POST_PROC_TINT;
    // FXAA and SSAO have no strength to test and run whenever they are enabled.
    f.active |= s.enabled & (POST_PROC_FXAA | POST_PROC_SSAO);
}

void PostProcRender(TGrowArray<HGrModel>* scene, const TGrowArray<HGrModel>* overlay, bool clearColour,
                    const u32* clearArgb) {
    const u32 clearFlags = clearColour ? GR_CLEAR_COLOR | GR_CLEAR_DEPTH : GR_CLEAR_DEPTH;
    const u32 argb = clearArgb ? *clearArgb : 0;
    u32 bits = s_state.frame.active;
    if (HasModels(overlay))
        bits |= POST_PROC_OVERLAY;
    bits &= s_state.enabled;
    const u32 debug = GrDeviceGetDebugMode(nullptr);
    // PostProcBeginPasses comes last so that it is called only when passes are really going to
    // run. Once it succeeds, the way out is through PostProcEndPasses; if it fails, the frame is
    // still drawn by the fallback.
    if (!GrDeviceGetMetric(GR_METRIC_SHADER_QUALITY) || debug > 1 || !bits || !PostProcBeginPasses()) {
        RenderFallback(scene, overlay, clearFlags, &argb);
        return;
    }
    const u32 w = GrDeviceGetMetric(GR_METRIC_WIDTH);
    const u32 h = GrDeviceGetMetric(GR_METRIC_HEIGHT);
    const u32 ms = GrDeviceGetMetric(GR_METRIC_ANTIALIAS);
    const int d = bits & POST_PROC_SSAO ? POST_SURFACE_DEPTH : POST_SURFACE_BACK_BUFFER_DEPTH;
    RenderScene(scene, bits, ms, d, clearFlags, argb);
    // FXAA reads a surface and writes the back buffer, so the picture before it goes to
    // POST_SURFACE_FULL. SSAO has finished with that surface by now.
    int o = bits & POST_PROC_FXAA ? POST_SURFACE_FULL : POST_SURFACE_BACK_BUFFER;
    // Tint alone also takes the combine way, and the bloom surface is then made as well, because
    // every combine reads it.
    if (!(bits & (POST_PROC_BLOOM | POST_PROC_TINT)))
        PostProcCopy(POST_SURFACE_SCENE, o);
    else
        RenderCombine(RenderBloom(w, h), o, bits);
    if (bits & POST_PROC_FXAA) {
        PostProcFxaa(POST_SURFACE_FULL, POST_SURFACE_BACK_BUFFER);
        o = POST_SURFACE_BACK_BUFFER;
    }
    // The overlay is drawn after all effects, so they don't alter it, and it can read the surfaces
    // they have left.
    if (HasModels(overlay)) {
        PostProcRenderModels(o, ms ? POST_SURFACE_BACK_BUFFER_DEPTH : d, overlay->Count(), overlay->Ptr(),
                             GR_RENDER_GROUP_16_ONLY);
        GrDeviceFlush(nullptr);
    }
    PostProcEndPasses();
}

HGrTexture PostProcGetSurface(int surface) {
    return PostProcGetPassSurface(surface);
}
