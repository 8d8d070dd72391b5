// Streaks: each frame a streak samples two points of its model, lays new
// segments along a smooth curve from the last sample to the new one, and
// fades every segment it has; one dynaset per streak holds them all.
#include "Ov/AgentView/Private/AvStreak.h"

#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/GrScene.h"
#include "Ov/AgentView/Private/AvState.h"
#include "Ov/AgentView/Private/AvUtil.h"

namespace {

constexpr u32 STREAK_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1);
constexpr u32 STREAK_SEGMENT_VERTICES = 6;
constexpr u32 STREAK_PLAIN_COLOR = 0xFFC04040;
// The texture is modified by the colour shift; the layer blends by the
// vertices' alpha; the material waits for its texture and draws both sides.
constexpr u32 STREAK_TEXTURE_FLAGS = GR_TEXTURE_ENABLE_MODIFICATION;
constexpr u32 STREAK_LAYER_OP = GR_TEXOP_BLEND;
constexpr u32 STREAK_LAYER_FLAGS = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_ALPHA;
constexpr u32 STREAK_MATERIAL_FLAGS = 0xC2;
constexpr u32 STREAK_LAYER = 2;
constexpr float STREAK_SEGMENT_U = 0.1f;
// Half the height of the ribbon a model without trail points gets.
constexpr float STREAK_FALLBACK_HALF_HEIGHT = 5.0f;

struct StreakVertex {
    float x, y, z;
    u32 color;
    float u, v;
};
static_assert(sizeof(StreakVertex) == 24);

u8 StreakAlphaOf(const StreakVertex& vertex) {
    return (u8)(vertex.color >> 24);
}
void StreakSetAlpha(StreakVertex* vertex, u32 alpha) {
    vertex->color = (vertex->color & 0x00FFFFFF) | alpha << 24;
}

class CStreak final : public CHandleObject {
public:
    ~CStreak() override {
        HandleCloseSafe(m_grModel);
        HandleCloseSafe(m_dynaset);
        HandleCloseSafe(m_model);
    }

    float m_age = 0;
    AvStreakClass m_class{};
    float m_createRate = 0;
    HGrDynaset m_dynaset = nullptr;
    float m_fadeRate = 0;
    float m_fadeTime = 0;
    HGrModel m_grModel = nullptr;
    Vec3 m_a0{}, m_b0{}, m_a1{}, m_b1{};
    i32 m_lastSegment = -1;
    Vec3 m_max{-INFINITY, -INFINITY, -INFINITY};
    Vec3 m_min{INFINITY, INFINITY, INFINITY};
    u32 m_allocated = 0;
    HModel m_model = nullptr;
    u32 m_emitted = 0;
    // The list's own reference.
    HStreak m_listHandle = nullptr;
};

struct StreakState {
    // Streaks in creation order; the render pass walks it once a frame.
    std::vector<CStreak*> streaks{};
    // Dead segments of the streak being updated.
    TGrowArray<u32> freeIndices{};
};

StreakState& StreakPart() {
    return AvStateGet<StreakState>(AV_PART_STREAK);
}

bool StreakFinite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The two trail points of the model, or with fallback a short vertical
// ribbon on its link point 0. False when the model has neither.
bool StreakSample(HModel model, bool fallback, Vec3* a, Vec3* b) {
    float points[2][3];
    if (AvUtilGetLinkPoints(model, STREAK_LINK_KEY, 2, points)) {
        *a = {points[0][0], points[0][1], points[0][2]};
        *b = {points[1][0], points[1][1], points[1][2]};
        return true;
    }
    float p[3];
    if (!fallback || !AvUtilGetLinkPoint(model, 0, p))
        return false;
    *a = {p[0], p[1], p[2] - STREAK_FALLBACK_HALF_HEIGHT};
    *b = {p[0], p[1], p[2] + STREAK_FALLBACK_HALF_HEIGHT};
    return true;
}

void StreakGrowBounds(CStreak* streak, const Vec3& p) {
    streak->m_max = {std::fmax(streak->m_max.x, p.x), std::fmax(streak->m_max.y, p.y),
                     std::fmax(streak->m_max.z, p.z)};
    streak->m_min = {std::fmin(streak->m_min.x, p.x), std::fmin(streak->m_min.y, p.y),
                     std::fmin(streak->m_min.z, p.z)};
}

u32 StreakLerpAlpha(float x, u32 target, u32 from) {
    return MathRoundToUnsigned(x * ((float)target - (float)from) + (float)from);
}

// Segment `index` from the last segment's new edge (or the last sample) to
// the point at fraction x of the curve toward a and b.
void StreakBuildSegment(CStreak* streak, StreakVertex* vertices, u32 index, float x, const Vec3& a, const Vec3& b) {
    const u32 alpha = streak->m_class.alpha;
    Vec3 oldA = streak->m_a1, oldB = streak->m_b1;
    u32 oldAlphaA = alpha, oldAlphaB = alpha;
    if (streak->m_lastSegment >= 0) {
        const StreakVertex* last = vertices + (u32)streak->m_lastSegment * STREAK_SEGMENT_VERTICES;
        oldA = {last[4].x, last[4].y, last[4].z};
        oldAlphaA = StreakAlphaOf(last[4]);
        oldB = {last[5].x, last[5].y, last[5].z};
        oldAlphaB = StreakAlphaOf(last[5]);
    }
    Vec3 newA = a, newB = b;
    u32 newAlphaA = alpha, newAlphaB = alpha;
    if (x != 1.0f) {
        newA = AvStreakCurvePoint(x, streak->m_a0, streak->m_a1, a);
        newB = AvStreakCurvePoint(x, streak->m_b0, streak->m_b1, b);
        newAlphaA = StreakLerpAlpha(x, alpha, oldAlphaA);
        newAlphaB = StreakLerpAlpha(x, alpha, oldAlphaB);
    }
    const float u0 = (float)streak->m_emitted * STREAK_SEGMENT_U;
    const float u1 = u0 + STREAK_SEGMENT_U;
    StreakVertex* v = vertices + index * STREAK_SEGMENT_VERTICES;
    v[0] = {oldB.x, oldB.y, oldB.z, oldAlphaB << 24, u0, 0};
    v[1] = {oldA.x, oldA.y, oldA.z, oldAlphaA << 24, u0, 1};
    v[2] = {newA.x, newA.y, newA.z, newAlphaA << 24, u1, 1};
    v[3] = v[0];
    v[4] = v[2];
    v[5] = {newB.x, newB.y, newB.z, newAlphaB << 24, u1, 0};
    StreakGrowBounds(streak, newA);
    StreakGrowBounds(streak, newB);
}

void StreakUnlock(CStreak* streak) {
    const float lo[3] = {streak->m_min.x, streak->m_min.y, streak->m_min.z};
    const float hi[3] = {streak->m_max.x, streak->m_max.y, streak->m_max.z};
    GrDynasetUnlockVertices(streak->m_dynaset, lo, hi);
}

// Room for every allocated segment; a lock held for fewer is given up first.
StreakVertex* StreakLock(CStreak* streak, StreakVertex* held) {
    if (held)
        StreakUnlock(streak);
    return (StreakVertex*)GrDynasetLockVertices(streak->m_dynaset, streak->m_allocated * STREAK_SEGMENT_VERTICES);
}

// Fades the segments that exist, recycling the dead ones; true when one still shows.
bool StreakFade(CStreak* streak, StreakVertex* vertices, float seconds) {
    bool live = false;
    // No segment holds more than a byte of alpha, however long the step.
    const u32 fade = MathRoundToUnsigned(std::fmin(seconds * streak->m_fadeRate, 255.0f));
    for (u32 i = 0; i < streak->m_allocated; ++i) {
        StreakVertex* v = vertices + i * STREAK_SEGMENT_VERTICES;
        for (u32 k : {0u, 1u, 2u, 5u}) {
            const u32 alpha = StreakAlphaOf(v[k]);
            StreakSetAlpha(&v[k], alpha > fade ? alpha - fade : 0);
        }
        StreakSetAlpha(&v[3], StreakAlphaOf(v[0]));
        StreakSetAlpha(&v[4], StreakAlphaOf(v[2]));
        if (!StreakAlphaOf(v[2]) && !StreakAlphaOf(v[5])) {
            StreakPart().freeIndices.Add(i);
            if (streak->m_lastSegment == (i32)i)
                streak->m_lastSegment = -1;
        } else {
            live = true;
        }
    }
    return live;
}

// One frame of a streak; true when it is finished.
bool StreakUpdate(CStreak* streak, float seconds) {
    StreakState& state = StreakPart();
    bool finished = true;
    state.freeIndices.SetCount(0);
    StreakVertex* vertices = nullptr;
    if (streak->m_allocated) {
        vertices = StreakLock(streak, nullptr);
        if (StreakFade(streak, vertices, seconds))
            finished = false;
    }
    if (!streak->m_emitted)
        finished = false;

    streak->m_age += seconds;
    ASSERTMSG(streak->m_age >= 0.0f, "m_age >= 0.0f");
    ASSERTMSG(streak->m_createRate >= 0.0f, "m_createRate >= 0.0f");
    const u32 target = MathFloorToUnsigned(
        std::fmin(streak->m_createRate * streak->m_age, (float)streak->m_class.segmentCount));
    if (streak->m_emitted < target) {
        Vec3 a, b;
        // A model that lost its points (or was never placed) is gone.
        if (!StreakSample(streak->m_model, true, &a, &b) || !StreakFinite(a) || !StreakFinite(b)) {
            finished = true;
        } else {
            finished = false;
            if (!streak->m_emitted) {
                StreakGrowBounds(streak, a);
                StreakGrowBounds(streak, b);
            }
            const u32 count = target - streak->m_emitted;
            const float step = 1.0f / (float)count;
            for (u32 n = 1; n <= count; ++n) {
                u32 index;
                if (state.freeIndices.Count()) {
                    index = state.freeIndices[state.freeIndices.Count() - 1];
                    state.freeIndices.SetCount(state.freeIndices.Count() - 1);
                } else {
                    index = streak->m_allocated++;
                    vertices = StreakLock(streak, vertices);
                }
                StreakBuildSegment(streak, vertices, index, n == count ? 1.0f : step * (float)n, a, b);
                streak->m_lastSegment = (i32)index;
                ++streak->m_emitted;
            }
            streak->m_a0 = streak->m_a1;
            streak->m_b0 = streak->m_b1;
            streak->m_a1 = a;
            streak->m_b1 = b;
        }
    }
    if (vertices)
        StreakUnlock(streak);
    return finished;
}

void StreakMakeGraphics(CStreak* streak) {
    streak->m_dynaset = GrDynasetCreate(STREAK_FVF, 0);
    HGrTexture texture;
    if (streak->m_class.textureFile) {
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(streak->m_class.textureFile, name);
        texture = GrTextureCreateFromFile(name, STREAK_TEXTURE_FLAGS);
    } else {
        texture = GrTextureCreateColorEx(&STREAK_PLAIN_COLOR, STREAK_TEXTURE_FLAGS);
    }
    float hsv[3];
    ConstColorHueScale(streak->m_class.hue, streak->m_class.saturation, streak->m_class.value, hsv);
    GrTextureAdjustColor(texture, 0, 1, hsv[0], hsv[1], hsv[2]);
    const u32 op = STREAK_LAYER_OP, layerFlags = STREAK_LAYER_FLAGS;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr, STREAK_MATERIAL_FLAGS, 0);
    HGrGeoset geometry = streak->m_dynaset;
    streak->m_grModel = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
    // Segments are written in world space; the caller's world matrix is left as it was.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(streak->m_grModel, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetLayer(streak->m_grModel, STREAK_LAYER);
    HandleClose(texture);
    HandleClose(material);
}

void StreakRelease(CStreak* streak) {
    HandleClose(streak->m_listHandle);
}

}  // namespace

AvStreakClass AvStreakGetClass(u32 streakClass) {
    const ConstStreakClass* row = ConstStreakGetClass(streakClass);
    AvStreakClass out;
    out.segmentCount = row->flags;
    out.fadeTime = row->value;
    out.textureFile = row->values[0];
    out.hue = (u8)row->values[1];
    out.saturation = (u8)(row->values[1] >> 8);
    out.value = (u8)(row->values[1] >> 16);
    out.alpha = (u8)(row->values[1] >> 24);
    return out;
}

Vec3 AvStreakCurvePoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const float h = 0.75f * t * t - 0.25f * t * t * t;
    const float g = 0.5f * t;
    const float k1 = 1 - 2 * h, k0 = h - g, k2 = h + g;
    return {k1 * p1.x + k0 * p0.x + k2 * p2.x, k1 * p1.y + k0 * p0.y + k2 * p2.y,
            k1 * p1.z + k0 * p0.z + k2 * p2.z};
}

HStreak AvStreakCreate(u32 streakClass, HModel model, float duration, u32 flags, bool allowFallback) {
    ASSERTMSG(streakClass < STREAK_CLASSES, "streakClass < STREAK_CLASSES");
    if (!model || !(duration > 0))
        return nullptr;
    // The duration can come from a server's flight time.
    if (!(duration < STREAK_MAX_DURATION)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Streak: duration %g s refused", (double)duration);
        return nullptr;
    }
    // A class without segments would never draw, and so never end.
    const AvStreakClass look = AvStreakGetClass(streakClass);
    if (!look.segmentCount)
        return nullptr;
    Vec3 a, b;
    if (!StreakSample(model, allowFallback, &a, &b) || !StreakFinite(a) || !StreakFinite(b))
        return nullptr;

    auto* streak = new CStreak;
    streak->m_class = look;
    streak->m_createRate = (float)streak->m_class.segmentCount / duration;
    streak->m_fadeTime = streak->m_class.fadeTime;
    streak->m_fadeRate = streak->m_fadeTime > 0 ? (float)streak->m_class.alpha / streak->m_fadeTime : 0;
    streak->m_model = HandleDuplicate(model);
    streak->m_a0 = streak->m_a1 = a;
    streak->m_b0 = streak->m_b1 = b;
    StreakMakeGraphics(streak);
    streak->m_listHandle = HandleCreate(streak, "HStreak", 0, nullptr, nullptr);
    StreakPart().streaks.push_back(streak);
    if (flags & STREAK_FLAG_NO_HANDLE)
        return nullptr;
    return HandleDuplicate(streak->m_listHandle);
}

u32 AvStreakUpdateAll(float seconds, TGrowArray<HGrModel>* renderList) {
    StreakState& state = StreakPart();
    ASSERT(renderList);
    const u32 first = renderList->Count();
    // A finished streak leaves the list; the others keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < state.streaks.size(); ++i) {
        CStreak* streak = state.streaks[i];
        if (StreakUpdate(streak, seconds)) {
            StreakRelease(streak);
            continue;
        }
        renderList->Add(streak->m_grModel);
        state.streaks[kept++] = streak;
    }
    state.streaks.resize(kept);
    const u32 added = renderList->Count() - first;
    if (added)
        GrModelAttachViewStateArray(added, renderList->Ptr() + first);
    return added ? 1 : 0;
}

void AvStreakShutdown() {
    std::vector<CStreak*> streaks;
    streaks.swap(StreakPart().streaks);
    for (CStreak* streak : streaks)
        StreakRelease(streak);
    StreakPart().freeIndices.Clear();
}

u32 AvStreakCount() {
    return (u32)StreakPart().streaks.size();
}
