// Lightning: sources fire at their own period toward the targets they may
// hit; bolt paths are regenerated only at the flicker rate.
#include "Engine/Gr/Private/GrLightning.h"

#include <bit>
#include <cmath>
#include <limits>

#include "Engine/Gr/GrRand.h"

namespace {

// Simulates lightning bolts between source and target endpoints and turns them into textured
// ribbons. The handle functions at the end check incoming values and pass them to the object.
// Update ages the bolts, redraws their paths at the flicker rate and runs the source timers, which
// call Strike to pick a target and add a bolt. OutputVertices then writes m_bolts as triangles and
// asserts that its buffers fit the bolt count, so the bolts must not change between sizing and
// filling them.
constexpr float kMinPeriod = 0.01f;
constexpr u32 kLightningMaxRampSamples = 16;

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Takes the shape values as one run from 0 to GR_LIGHTNING_BALL, so a shape added after it is
// refused until this bound moves.
bool KnownShape(u32 shape) {
    return shape <= GR_LIGHTNING_BALL;
}

// Picks a random point in the endpoint's shape, so repeated strikes between one pair do not
// coincide. The normal is used for the hemisphere alone; a ring lies in the XY plane whichever way
// the bolt runs.
Vec3 EndpointPoint(const LightningEndpoint& ep, const Vec3& normal) {
    switch (ep.shape) {
        case GR_LIGHTNING_RING: {
            const float angle = (float)GrRand() / (float)GR_RAND_MAX * 3.1415927f * 2.0f;
            const float r = GrRangeValue(ep.size);
            return GrVecAdd(ep.position, {std::cos(angle) * r, std::sin(angle) * r, 0.0f});
        }
        case GR_LIGHTNING_HEMISPHERE:
            return GrVecAdd(ep.position, GrRangeHemisphere(ep.size, normal));
        default:  // shapes are checked where endpoints are set
            return GrVecAdd(ep.position, GrRangeVector(ep.size));
    }
}

// The bits below count; all of them from 32 on.
u32 MaskBelow(u32 mask, u32 count) {
    // Shifting a u32 by 32 is undefined, so counts from 32 on bypass the shift. With count 3 the
    // kept bits are 0b111, and 0b11010 becomes 0b010.
    return count >= 32 ? mask : mask & ((1u << count) - 1);
}

CIGrLightning* LightningOf(HGrLightning lightning) {
    return static_cast<CIGrLightning*>(IGrIdResolve(lightning, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
}

}  // namespace

// A flicker rate of 0 gives an infinite timer, which no step runs down, so the bolts keep the
// paths they were struck with.
CIGrLightning::CIGrLightning(u32 matrixIndex, const LightningParams& params)
    : CIGrDynGeometry(matrixIndex), m_flickerTimer(1.0f / params.flickerRate), m_params(params) {}

u32 CIGrLightning::GetVertexFvf() {
    return GR_EFFECT_VERTEX_FVF;
}

// Starts the timer at a random fraction of the period, so sources added together do not fire in
// step. With period 2 and a draw of a quarter of GR_RAND_MAX the timer starts at 0.5, and the
// first strike is due after about 1.5.
u32 CIGrLightning::AddSource(u32 shape, float period, const GrRange& size, const Vec3& position, u32 targetMask) {
    // The floor bounds the strikes per update: with a step of at most 1 and a period of at least
    // 0.01, the loop in Update runs about 100 times per source at worst.
    if (period < kMinPeriod)
        period = kMinPeriod;
    LightningEndpoint ep = {position, shape, size, 0.0f, period, targetMask};
    const float draw = (float)GrRand();
    ep.timer = period * draw / (float)GR_RAND_MAX;
    // Past about 1e34 the product overflows, and an infinite timer never runs down.
    if (!(ep.timer <= period))
        ep.timer = period * (draw / (float)GR_RAND_MAX);
    m_sources.push_back(ep);
    return (u32)m_sources.size() - 1;
}

u32 CIGrLightning::AddTarget(u32 shape, const GrRange& size, const Vec3& position) {
    const u32 index = (u32)m_targets.size();
    m_targets.push_back({position, shape, size, 0.0f, 0.0f, 0});
    // The index doubles as a bit number in the target masks, so the caller must have checked the
    // target count before this shift.
    m_targetBits |= 1u << index;
    return index;
}

// Live bolts from this source move with it: their start points shift by the same offset and keep
// their random place relative to it. The new shape and size affect later strikes. The index must
// be valid and the period already clamped.
void CIGrLightning::SetSource(u32 index, u32 shape, float period, const GrRange& size, const Vec3& position,
                              u32 targetMask) {
    LightningEndpoint& ep = m_sources[index];
    const Vec3 offset = GrVecSub(position, ep.position);
    ep.shape = shape;
    ep.period = period;
    // Time saved up under a longer (or infinite) period would fire without
    // end under a short one; at most one strike is due at once.
    ep.timer = std::fmin(ep.timer, period);
    ep.size = size;
    ep.targetMask = targetMask;
    ep.position = position;
    for (LightningBolt& bolt : m_bolts)
        if (bolt.source == index)
            bolt.start = GrVecAdd(bolt.start, offset);
}

void CIGrLightning::SetTarget(u32 index, u32 shape, const GrRange& size, const Vec3& position) {
    LightningEndpoint& ep = m_targets[index];
    const Vec3 offset = GrVecSub(position, ep.position);
    ep.shape = shape;
    ep.size = size;
    ep.position = position;
    for (LightningBolt& bolt : m_bolts)
        if (bolt.target == index)
            bolt.end = GrVecAdd(bolt.end, offset);
}

// Bakes the keys into evenly spaced samples, so drawing needs a single lookup by age. One key
// gives one colour and rate 0, which maps every age to entry 0.
void CIGrLightning::SetColorRamp(u32 keyCount, const float* times, const u32* colors) {
    if (keyCount < 2) {
        m_colorRamp.assign(1, colors[0]);
        m_rampRate = 0.0f;
        return;
    }
    // The longest lifetime sets the spacing. A lifetime of 0.25 gives 15 + 1 = 16 samples at rate
    // 60; a lifetime of 1 would give 61, is cut to 16 and gets rate 15. Below 1/60 one sample and
    // rate 0 remain.
    const float lifeMax = m_params.lifetime.min + m_params.lifetime.range;
    // The cap is applied before the cast because converting a float too large for u32 is
    // undefined.
    const float samples = std::fmin(std::floor(lifeMax * 60.0f) + 1.0f, (float)kLightningMaxRampSamples);
    const u32 n = (u32)samples;
    m_rampRate = (float)(n - 1) / lifeMax;
    m_colorRamp.resize(n);
    GrRampSampleColors(keyCount, times, colors, n, m_rampRate, m_colorRamp.data());
}

// Midpoint displacement: the point halfway between a and b becomes their average plus a random
// offset, then both halves are treated alike. Points a and b must be set on entry. The left half
// recurses and the right half continues in the loop.
void CIGrLightning::Subdivide(std::vector<Vec2>& path, u32 a, u32 b) {
    while (b - a > 1) {
        const u32 n = b - a;
        const u32 m = a + n / 2;
        const float r1 = (float)GrRand();
        const float r2 = (float)GrRand();
        // The offset shrinks with the span, so broad bends come first and fine ones later. With 4
        // segments the path runs from 0 to 5: point 2 gets up to 5/4 of the jitter, then point 1
        // gets 2/4, point 3 gets 3/4 and point 4 gets 2/4.
        const float amount = (float)n / (float)m_params.numSegments * m_params.jitter;
        path[m] = {(path[a].x + path[b].x) / 2.0f + (r2 * GR_TWO_OVER_RAND_MAX - 1.0f) * amount,
                   (path[a].y + path[b].y) / 2.0f + (r1 * GR_TWO_OVER_RAND_MAX - 1.0f) * amount};
        Subdivide(path, a, m);
        a = m;
    }
}

// Expects numSegments + 2 points and rewrites them all, so a recycled path needs no clearing. The
// ends stay at zero to keep the bolt attached; the points between are sideways offsets as
// fractions of the bolt length.
void CIGrLightning::NewPath(LightningBolt& bolt) {
    bolt.path[0] = {0.0f, 0.0f};
    bolt.path[m_params.numSegments + 1] = {0.0f, 0.0f};
    Subdivide(bolt.path, 0, m_params.numSegments + 1);
    bolt.random = (float)GrRand() / (float)GR_RAND_MAX;
}

// The target bits must already be limited to existing targets, as Update does, because the chosen
// bit indexes m_targets.
void CIGrLightning::Strike(u32 sourceIndex, u32 enabledTargets) {
    const LightningEndpoint& source = m_sources[sourceIndex];
    u32 allowed = source.targetMask & enabledTargets;
    // Masks that share no bit leave nothing to strike.
    if (!allowed)
        return;
    // A bolt takes 2 * numSegments + 2 vertices and OutputVertices narrows indices to u16, so a
    // bolt that would pass the limit is not added. Expiring bolts make room again.
    if (((u32)m_bolts.size() + 1) * (2 * m_params.numSegments + 2) > GR_EFFECT_MAX_VERTICES) {
        if (!m_loggedFull)
            LogMsgA(LOG_ERROR, "Lightning: %u bolts fill the 16-bit indices; further strikes wait.\n",
                    (u32)m_bolts.size());
        m_loggedFull = true;
        return;
    }
    // The early return keeps popcount above zero for the modulo. Clearing the lowest set bit skip
    // times leaves the chosen one lowest: allowed 0b1011 with skip 2 leaves 0b1000, so target 3 is
    // struck.
    const u32 skip = GrRand() % (u32)std::popcount(allowed);
    for (u32 k = 0; k < skip; ++k)
        allowed &= allowed - 1;
    const u32 targetIndex = (u32)std::countr_zero(allowed);
    const LightningEndpoint& target = m_targets[targetIndex];

    LightningBolt bolt;
    // The target gets this direction reversed, so that a hemisphere at either end is given the way
    // toward the other endpoint.
    const Vec3 d = GrVecSub(target.position, source.position);
    bolt.end = EndpointPoint(target, GrVecScale(d, -1.0f));
    bolt.lifetime = GrRangeValue(m_params.lifetime);
    bolt.start = EndpointPoint(source, d);
    bolt.age = 0.0f;
    bolt.source = sourceIndex;
    bolt.target = targetIndex;
    // Reusing the path of an expired bolt saves an allocation. It already has the right size,
    // since the bolts of one object share numSegments.
    if (!m_freePaths.empty()) {
        bolt.path = std::move(m_freePaths.back());
        m_freePaths.pop_back();
    } else {
        bolt.path.resize(m_params.numSegments + 2);
    }
    NewPath(bolt);
    m_bolts.push_back(std::move(bolt));
}

// Old bolts age before sources fire, so a new bolt is still at age 0 when first drawn. Returns 1
// while there are bolts, else 0.
u32 CIGrLightning::Update(float dt, u32 sourceMask, u32 targetMask) {
    // Limits the catch-up after a long pause, and with it the strikes fired below.
    const float t = std::fmin(dt, 1.0f);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
    // An expired bolt is overwritten by the last one and i stays put, so the bolt moved in is aged
    // in its turn. The order of m_bolts is therefore not stable.
    for (std::size_t i = 0; i < m_bolts.size();) {
        LightningBolt& bolt = m_bolts[i];
        bolt.age += t;
        if (bolt.age > bolt.lifetime) {
            m_freePaths.push_back(std::move(bolt.path));
            if (i + 1 != m_bolts.size())
                bolt = std::move(m_bolts.back());
            m_bolts.pop_back();
            continue;
        }
        for (const Vec3* p : {&bolt.start, &bolt.end}) {
            lo[0] = std::fmin(lo[0], p->x);
            lo[1] = std::fmin(lo[1], p->y);
            lo[2] = std::fmin(lo[2], p->z);
            hi[0] = std::fmax(hi[0], p->x);
            hi[1] = std::fmax(hi[1], p->y);
            hi[2] = std::fmax(hi[2], p->z);
        }
        ++i;
    }
    // With no bolt left lo and hi are still infinite, so the former bounds stay.
    if (!m_bolts.empty())
        SetBounds(lo, hi);

    // The timer restarts at a full period instead of carrying the overshoot, so paths change at
    // most once per update.
    m_flickerTimer -= t;
    if (m_flickerTimer <= 0.0f && m_params.flickerRate > 0.0f) {
        m_flickerRandom = (float)GrRand() * GR_TWO_OVER_RAND_MAX - 1.0f;
        m_flickerTimer = 1.0f / m_params.flickerRate;
        for (LightningBolt& bolt : m_bolts)
            NewPath(bolt);
    }

    // Dropping bits beyond the existing endpoints lets a caller pass all ones and keeps the
    // indices below in range.
    const u32 enabledSources = MaskBelow(sourceMask, SourceCount());
    const u32 enabledTargets = MaskBelow(targetMask, TargetCount());
    // Visits set bits from the highest down: 0b101 gives source 2, then source 0. The timer of a
    // source outside the mask stands still.
    for (u32 bits = enabledSources; bits;) {
        const u32 index = 31 - (u32)std::countl_zero(bits);
        bits &= ~(1u << index);
        LightningEndpoint& source = m_sources[index];
        source.timer += t;
        // A period of 0.25, a timer at 0.1 and a step of 1 give 1.1: four strikes, with 0.1 left
        // over. Time is used up even when no target is enabled, so strikes do not pile up for
        // later.
        while (source.timer > source.period) {
            source.timer -= source.period;
            if (enabledTargets)
                Strike(index, enabledTargets);
        }
    }
    return m_bolts.empty() ? 0 : 1;
}

void CIGrLightning::OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                                   const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) {
    const u32 segments = m_params.numSegments;
    ASSERT(vertexFvf == GR_EFFECT_VERTEX_FVF);
    ASSERT(vertexCount == m_bolts.size() * (segments * 2 + 2));
    ASSERT(indexCount == m_bolts.size() * ((segments - 1) * 6 + 6));
    *outFlag = 0;

    // Takes the eye back through the view and then the first transform, into the space of the bolt
    // points.
    Vec3 eye = {0.0f, 0.0f, 0.0f};
    if (viewData)
        static_cast<const GrMatrix*>(viewData)->InverseTransformPoint(&eye, 0.0f, 0.0f, 0.0f);
    if (transforms)
        transforms[0].InverseTransformPoint(&eye, eye.x, eye.y, eye.z);

    GrEffectVertex* pv = (GrEffectVertex*)vertices;
    u16* pi = indices;
    u32 b = 0;
    for (const LightningBolt& bolt : m_bolts) {
        const Vec3 d = GrVecSub(bolt.end, bolt.start);
        const float length = std::sqrt(GrVecDot(d, d));
        const Vec3 dir = GrVecScale(d, 1.0f / length);
        // At right angles to both the bolt and the line to the eye, so the ribbon turns its flat
        // side to the viewer.
        Vec3 side = Cross(GrVecSub(eye, bolt.start), dir);
        side = GrVecScale(side, MathFastRecipSqrt(GrVecDot(side, side)) * m_params.halfWidth);
        const Vec3 w = {dir.y, -dir.x, 0.0f};
        const Vec3 v = Cross(dir, w);

        // The remainder keeps the scroll below 1 in size however old the bolt is: age 2.75 at rate
        // 2 gives fmod(-2.75, 0.5) = -0.25, times 2 = -0.5. The test avoids dividing by a rate of
        // 0.
        float u0 = m_params.scrollRate != 0.0f
                       ? std::fmod(-bolt.age, 1.0f / m_params.scrollRate) * m_params.scrollRate
                       : 0.0f;
        u0 += m_flickerRandom;
        if (m_params.flags & GR_LIGHTNING_BOLT_TEX_OFFSET)
            u0 += bolt.random;
        // One texture repeat per textureLength: length 10, 4 segments and textureLength 2 give 10
        // / 5 / 2 = 1 per step.
        const float du = length / (float)(segments + 1) / m_params.textureLength;

        // The ramp must hold an entry, or this wraps; SetColorRamp leaves at least one. The clamp
        // below catches an index rounded past the end.
        const std::size_t rampLast = m_colorRamp.size() - 1;
        std::size_t rampIndex = (std::size_t)MathRoundToUnsigned(m_rampRate * bolt.age);
        u32 color = m_colorRamp[rampIndex < rampLast ? rampIndex : rampLast];
        if (extra & DDI_DRAW_HALF_COLOR)
            color = GrEffectHalfColor(color);

        *pv++ = {bolt.start.x, bolt.start.y, bolt.start.z, color, u0, 0.5f};
        for (u32 k = 1; k <= segments; ++k) {
            const Vec3 along = GrVecScale(dir, (float)k / (float)(segments + 1) * length);
            const Vec3 across = GrVecScale(GrVecAdd(GrVecScale(w, bolt.path[k].y), GrVecScale(v, bolt.path[k].x)), length);
            const Vec3 p = GrVecAdd(GrVecAdd(bolt.start, along), across);
            const float u = u0 + (float)k * du;
            const Vec3 p0 = GrVecAdd(p, side), p1 = GrVecSub(p, side);
            *pv++ = {p0.x, p0.y, p0.z, color, u, 0.0f};
            *pv++ = {p1.x, p1.y, p1.z, color, u, 1.0f};
        }
        *pv++ = {bolt.end.x, bolt.end.y, bolt.end.z, color, u0 + (float)(segments + 1) * du, 0.5f};

        *pi++ = (u16)b;
        *pi++ = (u16)(b + 2);
        *pi++ = (u16)(b + 1);
        // Quads join neighbouring vertex pairs, so a single segment has none and consists of the
        // two tip triangles. With b = 0 and 3 segments the pairs are 1-2, 3-4 and 5-6, and the
        // quads start at 1 and 3.
        for (u32 s = 0; s + 1 < segments; ++s) {
            const u32 c = b + 1 + 2 * s;
            const u16 quad[6] = {(u16)c, (u16)(c + 1), (u16)(c + 2), (u16)(c + 1), (u16)(c + 3), (u16)(c + 2)};
            for (u16 index : quad)
                *pi++ = index;
        }
        const u32 e = b + 2 * segments;
        *pi++ = (u16)(e - 1);
        *pi++ = (u16)e;
        *pi++ = (u16)(e + 1);
        b += 2 * segments + 2;
    }
    ASSERT(pv == (GrEffectVertex*)vertices + vertexCount);
    ASSERT(pi == indices + indexCount);
}

// ---------------------------------------------------------------------------
// Handles. Values come from model files: bad ones are logged and refused.

namespace {

bool CheckEndpoint(const char* what, u32 shape, const float size[2], GrRange* range) {
    if (!KnownShape(shape)) {
        LogMsgA(LOG_ERROR, "Lightning %s refused: unknown shape %u.\n", what, shape);
        return false;
    }
    if (!GrRangeMake(range, size)) {
        LogMsgA(LOG_ERROR, "Lightning %s refused: size %g to %g.\n", what, (double)size[0], (double)size[1]);
        return false;
    }
    return true;
}

}  // namespace

HGrLightning GrLightningCreate(u32 matrixIndex, const float lifetime[2], float flickerRate, u32 numSegments,
                               float scrollRate, float textureLength, float halfWidth, float jitter, u32 flags) {
    ASSERT(PropIsInteractive());
    LightningParams params = {};
    // The negated comparison refuses NaN as well. A minimum above 0 also keeps SetColorRamp from
    // dividing by zero.
    if (!(lifetime[0] > 0.0f) || !GrRangeMake(&params.lifetime, lifetime)) {
        LogMsgA(LOG_ERROR, "Lightning refused: lifetime %g to %g.\n", (double)lifetime[0], (double)lifetime[1]);
        return nullptr;
    }
    // Without a segment there would be no vertex pair for the tip triangles to join.
    if (numSegments == 0 || numSegments > GR_LIGHTNING_MAX_SEGMENTS) {
        LogMsgA(LOG_ERROR, "Lightning refused: %u segments (1 to %u).\n", numSegments, GR_LIGHTNING_MAX_SEGMENTS);
        return nullptr;
    }
    params.flags = flags;
    params.flickerRate = flickerRate;
    params.numSegments = numSegments;
    params.scrollRate = scrollRate;
    params.textureLength = textureLength;
    params.halfWidth = halfWidth;
    params.jitter = jitter;
    return HandleCreate(new CIGrLightning(matrixIndex, params), "HGrLightning", GR_KEY_DYNASET, nullptr, nullptr);
}

u32 GrLightningAddSource(HGrLightning lightning, u32 shape, float period, const float size[2], const Vec3* position,
                         u32 targetMask) {
    CIGrLightning* object = LightningOf(lightning);
    GrRange range;
    if (!CheckEndpoint("source", shape, size, &range))
        return GR_EFFECT_INVALID_INDEX;
    // Refuses zero, negative and NaN; a tiny positive period passes and is raised by AddSource.
    if (!(period > 0.0f)) {
        LogMsgA(LOG_ERROR, "Lightning source refused: period %g.\n", (double)period);
        return GR_EFFECT_INVALID_INDEX;
    }
    return object->AddSource(shape, period, range, *position, targetMask);
}

u32 GrLightningAddTarget(HGrLightning lightning, u32 shape, const float size[2], const Vec3* position) {
    CIGrLightning* object = LightningOf(lightning);
    GrRange range;
    if (!CheckEndpoint("target", shape, size, &range))
        return GR_EFFECT_INVALID_INDEX;
    if (object->TargetCount() >= GR_LIGHTNING_MAX_TARGETS) {
        LogMsgA(LOG_ERROR, "Lightning target refused: at most %u targets.\n", GR_LIGHTNING_MAX_TARGETS);
        return GR_EFFECT_INVALID_INDEX;
    }
    return object->AddTarget(shape, range, *position);
}

// Every check comes before the object is touched, so a refused call leaves the source as it was.
void GrLightningSetSource(HGrLightning lightning, u32 index, u32 shape, float period, const float size[2],
                          const Vec3* position, u32 targetMask) {
    CIGrLightning* object = LightningOf(lightning);
    GrRange range;
    if (index >= object->SourceCount()) {
        LogMsgA(LOG_ERROR, "Lightning source %u ignored: no such source.\n", index);
        return;
    }
    if (!CheckEndpoint("source", shape, size, &range))
        return;
    if (!(period > 0.0f)) {
        LogMsgA(LOG_ERROR, "Lightning source %u ignored: period %g.\n", index, (double)period);
        return;
    }
    // A period near 0 would fire without end in one update.
    if (period < kMinPeriod)
        period = kMinPeriod;
    object->SetSource(index, shape, period, range, *position, targetMask);
}

void GrLightningSetTarget(HGrLightning lightning, u32 index, u32 shape, const float size[2], const Vec3* position) {
    CIGrLightning* object = LightningOf(lightning);
    GrRange range;
    if (index >= object->TargetCount()) {
        LogMsgA(LOG_ERROR, "Lightning target %u ignored: no such target.\n", index);
        return;
    }
    if (!CheckEndpoint("target", shape, size, &range))
        return;
    object->SetTarget(index, shape, range, *position);
}

void GrLightningSetColorRamp(HGrLightning lightning, u32 keyCount, const float* times, const u32* colors) {
    CIGrLightning* object = LightningOf(lightning);
    // SetColorRamp reads colors[0] untested, so an empty ramp has to stop here; the ramp in use
    // stays.
    if (!keyCount || !times || !colors) {
        LogMsgA(LOG_ERROR, "Lightning colour ramp of %u keys ignored.\n", keyCount);
        return;
    }
    object->SetColorRamp(keyCount, times, colors);
}

u32 GrLightningUpdate(HGrLightning lightning, float dt, u32 sourceMask, u32 targetMask) {
    CIGrLightning* object = LightningOf(lightning);
    // Bolts would grow younger than 0 and index before their colour ramp.
    if (dt < 0.0f) {
        LogMsgA(LOG_ERROR, "Lightning update ignored: time step %g.\n", (double)dt);
        return object->Bolts().empty() ? 0 : 1;
    }
    return object->Update(dt, sourceMask, targetMask);
}
