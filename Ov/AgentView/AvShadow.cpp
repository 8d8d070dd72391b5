// Agents' shadows: blob overlays, silhouettes drawn along the sun into a
// few render targets, and the swaps of those targets among the agents
// nearest the followed one. The silhouette's footprint is measured from the
// model's bound box, which the model keeps for us.
#include "AvShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AvManager.h"
#include "AvSound.h"
#include "AvState.h"
#include "AvView.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"

namespace {

constexpr u32 SHADOW_KEY = HANDLE_KEY('s', 'h', 'd', 'w');
constexpr u32 CAPS_RENDER_TARGETS = 0x100000;
// The sun stays between 40 and 85 degrees up, so that silhouettes neither
// stretch across the map nor shrink to a dot.
constexpr float SUN_LOW = 0.69813174f;
constexpr float SUN_HIGH = 1.4835298f;
// Used twice: InitRecord gives models of this size or more a blob for good, and the measured sizes
// are capped here.
constexpr float MODEL_RADIUS_MAX = 150.0f;
constexpr float MODEL_HEIGHT_MAX = 200.0f;
constexpr float BLOB_SCALE = 0.75f;
// Slack added on growth, so that small changes of pose do not cut the overlay again.
constexpr float EXTENT_MARGIN = 10.0f;
constexpr u32 SHRINK_FRAMES = 500;
constexpr float DARKNESS_MAX = 0.75f;
constexpr u32 SHARED_TARGET_DIM = 256;
constexpr float QUAD_HALF = 1.0f / 1024;
constexpr float FOG_START = 1.0f / 1024;
constexpr float FOG_END = 1.0f + 1.0f / 1024;
// Twice SUN_DISTANCE, so the point looked at lies at half this depth from the eye.
constexpr float ORTHO_DEPTH = 25000.0f;
constexpr float SUN_DISTANCE = 12500.0f;
// A border of a pixel and a half of the 128-pixel textures stays empty, so
// that the clamped edges of the overlay show no silhouette.
constexpr float VIEWPORT_LOW = 0.0101562f;
constexpr float VIEWPORT_HIGH = 0.9898437f;
constexpr float FULL_VIEWPORT[4] = {0, 0, 1, 1};
constexpr u32 UPDATE_FLAGS_SHADOW = 6;
// Blend layer with the overlay colour as a constant, subtracted from the ground.
constexpr u32 OVERLAY_LAYER_FLAGS = MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_MODULATE_INVERSE;
constexpr float PRIORITY_DISTANCE = 0.0f;
// Keeps an ordinary shadow that stands exactly on the point behind the priority ones, whose
// distance is 0.
constexpr float DISTANCE_BIAS = 0.0001f;

struct ShadowGroup {
    u32 count, width, height;
};
constexpr ShadowGroup GROUP_LOW = {1, 128, 128};
constexpr ShadowGroup GROUP_MEDIUM = {9, 128, 128};
constexpr ShadowGroup GROUP_HIGH = {32, 256, 256};
// Groups are listed nearest first: GroupOfRank fills the first before it goes on to the next.
struct ShadowConfig {
    const ShadowGroup* groups;
    u32 count;
};
// Indexed by quality level. Levels 0 and 1 have no groups, so all shadows are blobs there.
constexpr ShadowConfig CONFIGS[AV_SHADOW_QUALITY_MAX + 1] = {
    {nullptr, 0}, {nullptr, 0}, {&GROUP_LOW, 1}, {&GROUP_MEDIUM, 1}, {&GROUP_HIGH, 1}};

// A shadow without a group is a blob; one with a group holds a texture index of its own until
// ReturnTexture gives it back. The swaps change group and texture together, and the overlay must
// then be pointed at the new texture with ShowTexture.
class CShadow : public CHandleObject {
public:
    ~CShadow() override;

    // The size the overlay was last cut to, which can be larger than the model is now.
    float extent = 0, heightExtent = 0;
    // The largest sizes seen since the last cut, and with them the size to shrink to.
    float maxExtent = 0, maxHeight = 0;
    u32 frames = 0;
    // The rate is subtracted per second: above 0 fades out, below 0 fades in, and 0 leaves the
    // fade where it is.
    float fade = 1, fadeRate = 0;
    HMapOverlay overlay = nullptr;
    float x = 0, y = 0, z = 0;
    float distance = 0;
    // Asks for a fresh size; AvShadowUpdate answers it for blobs and ApplyExtents for silhouettes.
    bool dirty = false;
    // The texture index counts through all groups together, while group and targetGroup index the
    // configuration's groups.
    u32 group = AV_SHADOW_NONE, texture = AV_SHADOW_NONE, targetGroup = AV_SHADOW_NONE;
    bool inTransition = false;
    bool priority = false;
    // False for models too large for a silhouette. They are missing from the list of shadows, so
    // the proximity passes never give them a texture.
    bool listed = false;
};

// The render targets by group, their free lists (stacks) and how many of
// each group's textures the last proximity pass handed out.
struct TextureManager {
    ShadowConfig config = {nullptr, 0};
    std::vector<std::vector<u32>> freeIndices;
    std::vector<u32> reserved;
    std::vector<HGrTexture> textures;
};

struct Light {
    float cosSun = 0, sinSun = 1, cotSun = 0;
};

struct ShadowState {
    bool initialised = false;
    u32 quality = 0;
    Light light{};
    HGrTexture blobTexture = nullptr;
    HGrTexture sharedTarget = nullptr;
    HGrModel copyQuad = nullptr;
    TextureManager manager{};
    // Plain pointers that own nothing; the destructor of CShadow takes itself out of both arrays.
    std::vector<CShadow*> shadows{};
    // Not empty from the start of a swap until AvShadowFinishTransitions, and no new swap starts
    // meanwhile.
    std::vector<CShadow*> transitionArray{};
    // Shared by all shadows, so its contents count only until the next SubmitAndMeasure.
    TGrowArray<HGrModel> renderList{};
};

ShadowState& ShadowPart() {
    return AvStateGet<ShadowState>(AV_PART_SHADOW);
}

CShadow* ShadowOf(HShadow shadow) {
    return static_cast<CShadow*>(HandleGetObject(shadow, SHADOW_KEY));
}

bool DeviceHasTargets() {
    return (GrDeviceGetMetric(GR_METRIC_CAPS) & CAPS_RENDER_TARGETS) != 0;
}

// Gives the blob texture unless the shadow has both a group and a texture.
HGrTexture FallbackTexture(u32 group, u32 texture) {
    ShadowState& state = ShadowPart();
    if (group == AV_SHADOW_NONE || texture == AV_SHADOW_NONE)
        return state.blobTexture;
    ASSERTMSG(texture < state.manager.textures.size(), "index < m_texture.Count()");
    return state.manager.textures[texture];
}

void ShowTexture(CShadow* shadow) {
    if (shadow->overlay)
        MapOverlaySetTexture(shadow->overlay, 0, FallbackTexture(shadow->group, shadow->texture));
}

// The group must have a free texture, so callers return textures before they take any. No group
// needs no texture and gives none.
u32 TakeTexture(u32 group) {
    if (group == AV_SHADOW_NONE)
        return AV_SHADOW_NONE;
    ASSERTMSG(group < ShadowPart().manager.freeIndices.size(), "group < m_freeIndices.Count()");
    std::vector<u32>& free = ShadowPart().manager.freeIndices[group];
    ASSERTMSG(!free.empty(), "m_freeIndices[group].Count()");
    const u32 index = free.back();
    free.pop_back();
    return index;
}

// Leaves the group for the caller to change. Clearing the index makes a second call do nothing, so
// a texture cannot enter the free list twice.
void ReturnTexture(CShadow* shadow) {
    if (shadow->group == AV_SHADOW_NONE || shadow->texture == AV_SHADOW_NONE)
        return;
    ASSERTMSG(shadow->group < ShadowPart().manager.freeIndices.size(), "group < m_freeIndices.Count()");
    ShadowPart().manager.freeIndices[shadow->group].push_back(shadow->texture);
    shadow->texture = AV_SHADOW_NONE;
}

// Groups and textures change only when a swap finishes, so dropping one halfway only has to
// restore the fade.
void CancelTransitions() {
    for (CShadow* shadow : ShadowPart().transitionArray) {
        shadow->targetGroup = AV_SHADOW_NONE;
        shadow->inTransition = false;
        shadow->fade = 1;
        shadow->fadeRate = 0;
    }
    ShadowPart().transitionArray.clear();
}

// Shadows must have given up their textures first, since their indices mean nothing once the
// arrays are cleared.
void CloseTextures() {
    ShadowState& state = ShadowPart();
    for (HGrTexture texture : state.manager.textures)
        HandleClose(texture);
    state.manager.textures.clear();
    state.manager.freeIndices.clear();
    state.manager.reserved.clear();
}

void BuildTextures() {
    ShadowState& state = ShadowPart();
    if (!DeviceHasTargets()) {
        state.manager.config = {nullptr, 0};
        return;
    }
    const ShadowConfig& config = state.manager.config;
    u32 total = 0;
    for (u32 g = 0; g < config.count; ++g)
        total += config.groups[g].count;
    state.manager.textures.assign(total, nullptr);
    state.manager.freeIndices.assign(config.count, {});
    state.manager.reserved.assign(config.count, 0);
    u32 index = 0;
    for (u32 g = 0; g < config.count; ++g) {
        const ShadowGroup& group = config.groups[g];
        const u32 dims[2] = {group.width, group.height};
        for (u32 i = 0; i < group.count; ++i, ++index) {
            state.manager.freeIndices[g].push_back(index);
            state.manager.textures[index] = GrTextureCreateRenderTarget(dims, 0);
        }
        // All textures count as reserved until the first proximity pass, so new shadows start as
        // blobs: with 9 free and 9 reserved, the test in InitRecord fails.
        state.manager.reserved[g] = group.count;
    }
    if (total)
        GrDevicePreloadTextures(nullptr, total, state.manager.textures.data());
}

void Configure(const ShadowConfig& config) {
    ShadowState& state = ShadowPart();
    if (!DeviceHasTargets())
        return;
    // Each set of groups has its own table, so comparing the pointers is enough. Levels 0 and 1
    // compare equal, and moving between them rebuilds nothing.
    if (config.groups == state.manager.config.groups && config.count == state.manager.config.count)
        return;
    // Kept even before AvShadowInit, which then builds the textures from it.
    state.manager.config = config;
    if (!state.initialised)
        return;
    // Every silhouette falls back to a blob before the targets close, so no overlay is left
    // showing one of them. The next proximity pass hands out the new textures.
    for (CShadow* shadow : state.shadows) {
        if (shadow->group == AV_SHADOW_NONE)
            continue;
        ReturnTexture(shadow);
        shadow->group = AV_SHADOW_NONE;
        shadow->dirty = true;
        ShowTexture(shadow);
    }
    CancelTransitions();
    CloseTextures();
    BuildTextures();
}

void CreateTarget() {
    ShadowState& state = ShadowPart();
    // The target does not depend on the level, so changes among levels 2 to 4 keep it.
    if (state.sharedTarget)
        return;
    const u32 dims[2] = {SHARED_TARGET_DIM, SHARED_TARGET_DIM};
    state.sharedTarget = GrTextureCreateRenderTarget(dims, 0);
    GrDevicePreloadTextures(nullptr, 1, &state.sharedTarget);
    const u32 op = GR_TEXOP_LOAD;
    const u32 flags = GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V;
    HGrMaterial material =
        GrMaterialCreate(1, &state.sharedTarget, &op, &flags, nullptr, nullptr, 0, GR_SORT_DEFAULT);
    // The quad fills the target under identity transforms: its corners
    // divide by their own depth to the edges.
    const float rect[4] = {-QUAD_HALF, -QUAD_HALF, QUAD_HALF, QUAD_HALF};
    state.copyQuad = GrBuildQuad(rect, QUAD_HALF, 1, material);
    HandleClose(material);
    // The transforms have to be set before the view state is attached to the quad below.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrModelSetTransform(state.copyQuad, 0);
    GrModelAttachViewState(state.copyQuad);
}

void ReleaseTarget() {
    ShadowState& state = ShadowPart();
    HandleCloseSafe(state.copyQuad);
    // Cleared handles let CreateTarget build both again and make Render skip its drawing.
    state.copyQuad = nullptr;
    HandleCloseSafe(state.sharedTarget);
    state.sharedTarget = nullptr;
}

void ReadLight() {
    ShadowState& state = ShadowPart();
    float light[5] = {};
    MapGetEnvLight(1, light);
    float angle = light[4];
    // Written as a negation so that an angle that is not a number ends up at the lower limit too.
    if (!(angle >= SUN_LOW))  // also a map without a sun
        angle = SUN_LOW;
    if (angle > SUN_HIGH)
        angle = SUN_HIGH;
    state.light.cosSun = std::cos(angle);
    state.light.sinSun = std::sin(angle);
    // The length of shadow per unit of height. At 40 degrees it is about 1.19, so a model 100 high
    // casts 119 along the ground. The limits keep the sine well above 0.
    state.light.cotSun = state.light.cosSun / state.light.sinSun;
}

// --- one shadow ---

void UpdateBlob(CShadow* shadow, HModel model) {
    float x1 = 0, y1 = 0, z1 = 0;
    ModelGetBoundPoint(model, 1, &x1, &y1, &z1);
    // With scale 1 and a bound point at 40 the radius is 30.
    const float size = std::min(ModelGetScale(model) * x1 * BLOB_SCALE, MODEL_RADIUS_MAX);
    if (shadow->overlay) {
        MapOverlaySetRadius(shadow->overlay, size);
        return;
    }
    shadow->overlay = MapOverlayCreateCircle(size, 1, &ShadowPart().blobTexture, &OVERLAY_LAYER_FLAGS);
}

void MeasureModel(CShadow* shadow, HModel model, float* radius, float* height) {
    GrBound bound;
    ModelGetBound(model, &bound);
    // The reach is taken from the shadow's own position, as the box may lie off centre: a box
    // centred 30 to one side with a half width of 20 reaches 50.
    const float dx = std::max(std::fabs(bound.m_center.x - bound.m_boxExtent.x - shadow->x),
                              std::fabs(bound.m_center.x + bound.m_boxExtent.x - shadow->x));
    const float dy = std::max(std::fabs(bound.m_center.y - bound.m_boxExtent.y - shadow->y),
                              std::fabs(bound.m_center.y + bound.m_boxExtent.y - shadow->y));
    *radius = std::min(std::sqrt(dx * dx + dy * dy), MODEL_RADIUS_MAX);
    // z grows downward: the highest point has the smallest z.
    *height = std::min(shadow->z - (bound.m_center.z - bound.m_boxExtent.z), MODEL_HEIGHT_MAX);
}

// The footprint grows at once with the model and shrinks only once it has
// stayed smaller for a while, so that the overlay is seldom cut again.
void ApplyExtents(CShadow* shadow, float r, float h) {
    // With sizes of 0, any positive measure counts as growth, so the overlay is cut in this very
    // call.
    if (shadow->dirty) {
        shadow->extent = 0;
        shadow->heightExtent = 0;
        shadow->dirty = false;
    }
    bool grew = false;
    // A reach of 40 sets the extent to 50, and nothing is cut again until the reach passes 50.
    if (r > shadow->extent) {
        shadow->extent = r + EXTENT_MARGIN;
        grew = true;
    }
    if (h > shadow->heightExtent) {
        shadow->heightExtent = h + EXTENT_MARGIN;
        grew = true;
    }
    // Any growth, in reach or in height, restarts the count, so shrinking takes 500 calls in a row
    // without it. The size then drops to the largest one seen in them, not to the current one, so
    // that a repeating movement still fits.
    if (!grew) {
        shadow->maxExtent = std::max(shadow->maxExtent, r);
        shadow->maxHeight = std::max(shadow->maxHeight, h);
        if (++shadow->frames < SHRINK_FRAMES)
            return;
        shadow->extent = shadow->maxExtent;
        shadow->heightExtent = shadow->maxHeight;
    }
    shadow->maxExtent = 0;
    shadow->maxHeight = 0;
    shadow->frames = 0;
    const float e = shadow->extent;
    // The sun stands towards -x, so only the +x side is lengthened. With an extent of 50, a height
    // of 110 and the sun at 40 degrees the rectangle runs from -50 to about 181 in x and from -50
    // to 50 in y.
    const MapRect rect = {-e, -e, e + shadow->heightExtent * ShadowPart().light.cotSun, e};
    if (shadow->overlay) {
        MapOverlaySetRect(shadow->overlay, &rect);
    } else if (rect.x1 > rect.x0 && rect.y1 > rect.y0) {
        // Reached only with a rectangle that has an area; otherwise the shadow goes without an
        // overlay until a later cut.
        HGrTexture texture = FallbackTexture(shadow->group, shadow->texture);
        shadow->overlay = MapOverlayCreate(&rect, 1, &texture, &OVERLAY_LAYER_FLAGS);
    }
}

void SubmitAndMeasure(CShadow* shadow, HModel model, float seconds) {
    ShadowPart().renderList.SetCount(0);
    ModelUpdate(model, seconds, &ShadowPart().renderList, UPDATE_FLAGS_SHADOW);
    float r = 0, h = 0;
    MeasureModel(shadow, model, &r, &h);
    ApplyExtents(shadow, r, h);
}

void Place(CShadow* shadow, u32 plane) {
    if (!shadow->overlay)
        return;
    const MapPoint point = {shadow->x, shadow->y, plane, 0};
    // The overlay is never turned with the agent, since its long side has to point away from the
    // sun.
    const float unturned[2] = {0, 1};
    MapOverlaySetPosition(shadow->overlay, &point, unturned);
}

// The shadow's visibility this frame; its overlay takes the map's light.
float Fade(CShadow* shadow, float seconds, float distance) {
    float v = 1;
    if (distance > AV_SHADOW_FADE_NEAR) {
        const float far = AvShadowRange();
        // Falls evenly from 1 at the near distance to 0 at the range and goes below 0 beyond it,
        // which AvShadowUpdate takes as nothing to draw.
        v = (far - distance) / (far - AV_SHADOW_FADE_NEAR);
    }
    if (shadow->fadeRate != 0) {
        // With a rate of 2 and a step of 0.1 seconds the fade goes from 1 to 0.8. The clamp makes
        // the exact comparisons with 0 and 1 below work.
        shadow->fade = std::clamp(shadow->fade - seconds * shadow->fadeRate, 0.0f, 1.0f);
        if (shadow->fade == 0 || shadow->fade == 1)
            shadow->fadeRate = 0;
    }
    // A finished fade-out holds (a dead body's shadow stays gone); every
    // other state leaves the fade at 1.
    v = std::min(v, shadow->fade);
    // The fade-out half of a swap is over; AvShadowFinishTransitions waits for this flag to clear.
    if (shadow->inTransition && shadow->fadeRate == 0)
        shadow->inTransition = false;
    if (shadow->overlay) {
        float light[5] = {};
        MapGetEnvLight(0, light);
        const u32 a = (u32)light[0], b = (u32)light[2];
        // The weights add up to 1, so the luminance stays between 0 and 255 like the colour
        // channels.
        const float lum = 0.212671f * (float)(b >> 16 & 0xFF) + 0.71516f * (float)(b >> 8 & 0xFF) +
                          0.072169f * (float)(b & 0xFF);
        // The brighter the light, the smaller the factor and the stronger the shadow; the cap
        // keeps some shadow in dim light.
        const float t = std::min(light[1] + 1 - lum * light[3] / 255, DARKNESS_MAX);
        // Past the far end the visibility goes below 0: the shadow is gone,
        // not turned into a glow.
        const float shown = std::max(v, 0.0f);
        u32 argb = 0xFF000000;
        for (u32 shift : {16u, 8u, 0u}) {
            // A channel of 200 with a factor of 0.75 and a visibility of 0.4 gives (255 - 150) *
            // 0.4 = 42. At visibility 0 the colour is black, which takes nothing from the ground,
            // so a shadow that is no longer updated does not linger.
            const float c = std::clamp((255 - (float)(a >> shift & 0xFF) * t) * shown, 0.0f, 255.0f);
            argb |= MathRoundToUnsigned(c) << shift;
        }
        MapOverlaySetColor(shadow->overlay, &argb);
    }
    return v;
}

// Draws the silhouette into the shared target, then copies it to the shadow's own texture. The
// shadow must have a group: the copy goes to whatever texture the overlay shows, and for a blob
// that is the one all blobs share.
void Render(CShadow* shadow, HModel model, u32 plane, float seconds, float timeScale) {
    ShadowState& state = ShadowPart();
    Place(shadow, plane);
    GrDevicePushFog(nullptr);
    // Everything draws in the fog's colour: a white silhouette on black.
    const u32 white = 0xFFFFFFFF;
    GrDeviceSetFog(nullptr, &white, FOG_START, FOG_END);
    // Comes before the camera is set up, because the projection needs the extents measured here,
    // and it fills the list that is drawn below.
    SubmitAndMeasure(shadow, model, seconds * timeScale);
    if (shadow->overlay && state.sharedTarget && state.copyQuad) {
        const float e = shadow->extent, h = shadow->heightExtent;
        // Half the overlay's length as seen from the sun. At 45 degrees, with an extent of 50 and
        // a height of 100, the overlay is 200 long; seen at that slant it is 141.4, and this gives
        // half of it, 70.7.
        const float m = e * state.light.sinSun + h / 2 * state.light.cosSun;
        const float rect[4] = {-m, -e, m, e};
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransOrtho(GR_TRANSFORM_PROJECTION, rect, ORTHO_DEPTH);
        // Half the height above the ground, as z grows downward. The line from the sun through
        // this point meets the ground in the middle of the overlay's rectangle.
        const Vec3 target = {shadow->x, shadow->y, shadow->z - h / 2};
        const Vec3 eye = {target.x - SUN_DISTANCE * state.light.cosSun, target.y,
                          target.z - SUN_DISTANCE * state.light.sinSun};
        // Up along -y: the target's rows run so that the silhouette lands on
        // the overlay away from the sun, as its rectangle reaches.
        const Vec3 up = {0, -1, 0};
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &up);
        // Must follow the projection and view set above, which the models are to be drawn with.
        if (state.renderList.Count())
            GrModelAttachViewStateArray(state.renderList.Count(), state.renderList.Ptr());
        GrDeviceSetRenderTarget(nullptr, state.sharedTarget, 0, nullptr);
        const u32 clear = 0;
        GrDeviceClear(nullptr, GR_CLEAR_COLOR, &clear);
        const float viewport[4] = {VIEWPORT_LOW, VIEWPORT_LOW, VIEWPORT_HIGH, VIEWPORT_HIGH};
        GrDeviceSetViewport(nullptr, viewport);
        // Held until the flush has drawn them.
        GrModelCache(state.renderList.Count(), state.renderList.Ptr());
        GrDeviceRenderModels(nullptr, state.renderList.Count(), state.renderList.Ptr(), 0);
        GrDeviceFlush(nullptr);
        GrModelUncache(state.renderList.Count(), state.renderList.Ptr());
        // This handle is closed again after the copy.
        HGrTexture texture = MapOverlayGetTexture(shadow->overlay, 0);
        GrDeviceSetRenderTarget(nullptr, texture, 0, nullptr);
        // The copy fills the whole texture, and the frame's pass after it
        // draws to its whole target.
        GrDeviceSetViewport(nullptr, FULL_VIEWPORT);
        GrModelCache(1, &state.copyQuad);
        GrDeviceRenderModels(nullptr, 1, &state.copyQuad, 0);
        GrDeviceFlush(nullptr);
        GrModelUncache(1, &state.copyQuad);
        HandleCloseSafe(texture);
    }
    GrDevicePopFog(nullptr);
}

void InitRecord(CShadow* shadow, HModel model, const float position[3]) {
    ShadowState& state = ShadowPart();
    shadow->x = position[0];
    shadow->y = position[1];
    shadow->z = position[2];
    float x0 = 0, y0 = 0, z0 = 0;
    ModelGetBoundPoint(model, 0, &x0, &y0, &z0);
    const float s = ModelGetScale(model);
    // With scale 2 and a bound radius of 80 the model measures 160 and stays a blob.
    if (s * x0 >= MODEL_RADIUS_MAX || s * (y0 - z0) >= MODEL_HEIGHT_MAX) {
        shadow->group = AV_SHADOW_NONE;
    } else {
        for (u32 g = 0; g < state.manager.freeIndices.size(); ++g) {
            // Takes a texture only if one is left over beyond those promised to shadows in the
            // running swap; otherwise AvShadowFinishTransitions could find the free list empty.
            if (state.manager.reserved[g] < state.manager.freeIndices[g].size()) {
                shadow->group = g;
                shadow->texture = TakeTexture(g);
                break;
            }
        }
        // Listed even without a texture, so that a later proximity pass can give it one.
        shadow->listed = true;
        state.shadows.push_back(shadow);
    }
    if (shadow->group == AV_SHADOW_NONE) {
        UpdateBlob(shadow, model);
        return;
    }
    // Zero seconds: the model is measured without moving its animation on.
    SubmitAndMeasure(shadow, model, 0);
}

// --- proximity ---

void SortByDistance(const float point[3]) {
    ShadowState& state = ShadowPart();
    for (CShadow* shadow : state.shadows) {
        const float dx = shadow->x - point[0], dy = shadow->y - point[1], dz = shadow->z - point[2];
        shadow->distance = shadow->priority ? PRIORITY_DISTANCE : dx * dx + dy * dy + dz * dz + DISTANCE_BIAS;
    }
    // A stable sort keeps shadows at equal distance in their earlier order, so that several
    // priority shadows do not trade places from pass to pass.
    std::stable_sort(state.shadows.begin(), state.shadows.end(),
                     [](const CShadow* a, const CShadow* b) { return a->distance < b->distance; });
}

// The group that the i-th nearest shadow belongs to, or none past them all.
u32 GroupOfRank(u32 rank) {
    const ShadowConfig& config = ShadowPart().manager.config;
    for (u32 g = 0; g < ShadowPart().manager.freeIndices.size() && g < config.count; ++g) {
        // With a single group of 9, ranks 0 to 8 belong to group 0 and rank 9 to none.
        if (rank < config.groups[g].count)
            return g;
        rank -= config.groups[g].count;
    }
    return AV_SHADOW_NONE;
}

// Only notes the target and starts the fade-out. The shadow keeps its group and texture, and goes
// on drawing with them, until the swap finishes.
void JoinTransition(CShadow* shadow, u32 target) {
    ASSERTMSG(!shadow->inTransition, "m_inProximityTransition == false");
    shadow->targetGroup = target;
    shadow->fade = 1;
    shadow->fadeRate = AV_SHADOW_SWAP_RATE;
    shadow->inTransition = true;
    ShadowPart().transitionArray.push_back(shadow);
}

void StartTransitions(const float point[3]) {
    ShadowState& state = ShadowPart();
    // One swap at a time: a second pass would try to join shadows that are still fading.
    if (state.shadows.empty() || !state.transitionArray.empty())
        return;
    SortByDistance(point);
    for (u32& reserved : state.manager.reserved)
        reserved = 0;
    for (u32 rank = 0; rank < state.shadows.size(); ++rank) {
        CShadow* shadow = state.shadows[rank];
        const u32 group = GroupOfRank(rank);
        if (group != AV_SHADOW_NONE) {
            if (shadow->group != group) {
                JoinTransition(shadow, group);
                // Counts only shadows on their way into the group, since those that stay already
                // hold their textures.
                ++state.manager.reserved[group];
            }
        } else if (shadow->group != AV_SHADOW_NONE) {
            JoinTransition(shadow, AV_SHADOW_NONE);
        }
    }
}

// Does at once what StartTransitions and AvShadowFinishTransitions do over several frames, without
// a fade.
void Regroup(const float point[3]) {
    ShadowState& state = ShadowPart();
    CancelTransitions();
    if (state.shadows.empty())
        return;
    SortByDistance(point);
    std::vector<CShadow*> moved;
    std::vector<u32> targets;
    for (u32 rank = 0; rank < state.shadows.size(); ++rank) {
        CShadow* shadow = state.shadows[rank];
        const u32 group = GroupOfRank(rank);
        if (shadow->group == group)
            continue;
        // A blob turning into a silhouette, or back, sizes itself afresh.
        if (shadow->group == AV_SHADOW_NONE || group == AV_SHADOW_NONE)
            shadow->dirty = true;
        ReturnTexture(shadow);
        moved.push_back(shadow);
        targets.push_back(group);
    }
    // Textures are taken only after all movers have returned theirs. With a group of one texture,
    // the new nearest shadow can have it only once the old one has let go.
    for (u32 i = 0; i < moved.size(); ++i) {
        moved[i]->group = targets[i];
        moved[i]->texture = TakeTexture(targets[i]);
        ShowTexture(moved[i]);
    }
}

CShadow::~CShadow() {
    HandleCloseSafe(overlay);
    // Gives the texture back for other shadows; after AvShadowShutdown the shadow has none, and
    // this does nothing.
    ReturnTexture(this);
    ShadowState& state = ShadowPart();
    if (listed)
        state.shadows.erase(std::remove(state.shadows.begin(), state.shadows.end(), this), state.shadows.end());
    state.transitionArray.erase(std::remove(state.transitionArray.begin(), state.transitionArray.end(), this),
                                  state.transitionArray.end());
}

}  // namespace

void AvShadowInit() {
    ShadowState& state = ShadowPart();
    ReadLight();
    const AvSoundFileRef name = AvSoundFileRefOf(AV_SHADOW_BLOB_FILE);
    state.blobTexture = GrTextureCreateFromFile(name.chars, GR_TEXTURE_SINGLE_LEVEL);
    // The quality may have been set before this call, when AvShadowSetQuality could not yet create
    // the target.
    if (state.quality >= 2)
        CreateTarget();
    BuildTextures();
    state.initialised = true;
}

// Quality and configuration are kept, so a later AvShadowInit builds the same textures again.
void AvShadowShutdown() {
    ShadowState& state = ShadowPart();
    CancelTransitions();
    // A shadow still held past here keeps its overlay as a blob.
    for (CShadow* shadow : state.shadows) {
        // Without this, the destructor of a shadow still held would return its texture to a free
        // list that no longer exists.
        shadow->group = AV_SHADOW_NONE;
        shadow->texture = AV_SHADOW_NONE;
    }
    CloseTextures();
    HandleCloseSafe(state.blobTexture);
    state.blobTexture = nullptr;
    ReleaseTarget();
    state.renderList.Clear();
    state.initialised = false;
}

void AvShadowSetQuality(u32 level) {
    ShadowState& state = ShadowPart();
    if (level == state.quality)
        return;
    switch (level) {
    case 0:
    case 1:
        ReleaseTarget();
        break;
    case 2:
    case 3:
    case 4:
        // Before AvShadowInit only the level is noted, and the target is created there.
        if (state.initialised)
            CreateTarget();
        break;
    default:
        ErrFatalf("No valid case for switch variable 'value'");
    }
    state.quality = level;
    Configure(CONFIGS[level]);
}

u32 AvShadowGetQuality() {
    return ShadowPart().quality;
}

float AvShadowRange() {
    return ShadowPart().quality == AV_SHADOW_QUALITY_MAX ? AV_SHADOW_FAR_HIGH : AV_SHADOW_FAR;
}

HShadow AvShadowCreate(HModel model, const float position[3], u32 priority) {
    auto* shadow = new CShadow;
    shadow->priority = priority != 0;
    InitRecord(shadow, model, position);
    HShadow handle = HandleCreate(shadow, "HShadow", SHADOW_KEY, nullptr, nullptr);
    // A priority shadow gets its silhouette at once instead of waiting for a proximity pass. The
    // others are ranked by their distance from it.
    if (priority)
        Regroup(position);
    return handle;
}

// Fade runs first in either case, so the overlay's colour is right even when nothing more is done.
// Only the silhouette path runs ModelUpdate and draws, and it reports that by setting rendered to
// 1.
void AvShadowUpdate(HShadow handle, HModel model, const float position[3], u32 plane, float seconds,
                    float timeScale, float distance, u32* rendered) {
    CShadow* shadow = ShadowOf(handle);
    *rendered = 0;
    shadow->x = position[0];
    shadow->y = position[1];
    shadow->z = position[2];
    if (!(Fade(shadow, seconds, distance) > 0))
        return;
    if (shadow->group == AV_SHADOW_NONE) {
        if (shadow->dirty) {
            UpdateBlob(shadow, model);
            shadow->dirty = false;
        }
        Place(shadow, plane);
        return;
    }
    Render(shadow, model, plane, seconds, timeScale);
    *rendered = 1;
}

void AvShadowFadeOut(HShadow handle, float seconds) {
    CShadow* shadow = ShadowOf(handle);
    shadow->fade = 1;
    // Two seconds give a rate of 0.5, taking the fade from 1 to 0 in that time.
    shadow->fadeRate = seconds != 0 ? 1 / seconds : 0;
}

void AvShadowUpdateProximity(float, u32 followedAgent) {
    float point[3] = {0, 0, 0};
    // If the agent is not found, distances are measured from the origin.
    if (CAvAgent* view = ManagerFindAgent(followedAgent)) {
        point[0] = view->m_position.x;
        point[1] = view->m_position.y;
        point[2] = view->m_position.z;
    }
    StartTransitions(point);
}

void AvShadowFinishTransitions() {
    ShadowState& state = ShadowPart();
    // The entries joined in one pass and fade at the same rate, so the first one speaks for all.
    if (state.transitionArray.empty() || state.transitionArray.front()->inTransition)
        return;
    // As in Regroup, all textures go back before any is taken, so that two shadows can trade
    // places between groups.
    for (CShadow* shadow : state.transitionArray) {
        ReturnTexture(shadow);
        shadow->dirty = true;
    }
    for (CShadow* shadow : state.transitionArray) {
        shadow->texture = TakeTexture(shadow->targetGroup);
        shadow->group = shadow->targetGroup;
        shadow->targetGroup = AV_SHADOW_NONE;
        // Starts unseen with a negative rate, so the shadow fades in with its new texture.
        shadow->fade = 0;
        shadow->fadeRate = -AV_SHADOW_SWAP_RATE;
        shadow->inTransition = false;
        ShowTexture(shadow);
    }
    // Emptying the array is what lets StartTransitions begin the next swap.
    state.transitionArray.clear();
}

void AvShadowGetInfo(HShadow handle, AvShadowInfo* out) {
    const CShadow* shadow = ShadowOf(handle);
    *out = {shadow->group,  shadow->texture,  shadow->targetGroup,  shadow->inTransition, shadow->fade,
            shadow->fadeRate, shadow->extent, shadow->heightExtent, shadow->overlay};
}

u32 AvShadowTextureCount() {
    return (u32)ShadowPart().manager.textures.size();
}

u32 AvShadowGroupCount() {
    return (u32)ShadowPart().manager.freeIndices.size();
}

// Leaves out shadows of models too large for a silhouette.
u32 AvShadowListedCount() {
    return (u32)ShadowPart().shadows.size();
}
