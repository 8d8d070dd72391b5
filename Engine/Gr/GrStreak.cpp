// Streak ribbons: every drop period the emitter's two points are recorded as
// a segment that drifts with its velocity and fades over the lifetime.
#include "Engine/Gr/Private/GrStreak.h"

#include <cmath>
#include <limits>

namespace {


// On a box held in locals: the segment loop keeps it out of memory.
[[gnu::always_inline]] inline void Grow(Vec3& boxMin, Vec3& boxMax, const Vec3& p) {
    // Callers start from an inverted infinite box, so the first point sets both corners.
    boxMax = {GrMax(boxMax.x, p.x), GrMax(boxMax.y, p.y), GrMax(boxMax.z, p.z)};
    boxMin = {GrMin(boxMin.x, p.x), GrMin(boxMin.y, p.y), GrMin(boxMin.z, p.z)};
}

// Through p1 at s = 0 and p2 at s = 1, with the tangent set by p0.
Vec3 Curve(const Vec3& p0, const Vec3& p1, const Vec3& p2, float s) {
    // The three weights add up to 1, so moving all points moves the curve with them. At s = 0.5, f
    // is 0.15625 and the weights are -0.09375, 0.6875 and 0.40625; at s = 1, f is 0.5 and only p2
    // is left.
    const float f = -0.25f * s * s * s + 0.75f * s * s;
    return GrVecAdd(GrVecAdd(GrVecScale(p0, f - 0.5f * s), GrVecScale(p1, 1.0f - 2.0f * f)), GrVecScale(p2, f + 0.5f * s));
}

// A full ring gives up its oldest segment rather than overwrite live ones.
StreakSegment& Append(StreakEmitter& e) {
    // The slot handed back still holds whatever was there before, so the caller has to fill in
    // every field.
    if (e.count == e.capacity) {
        e.start = e.Slot(1);
        --e.count;
    }
    return e.At(e.count++);
}

CIGrStreak* StreakOf(HGrStreak streak) {
    return static_cast<CIGrStreak*>(IGrIdResolve(streak, GR_KEY_DYNASET, DDI_ID_GEOMETRY));
}

}  // namespace

u32 CIGrStreak::GetVertexFvf() {
    return GR_EFFECT_VERTEX_FVF;
}

// A ribbon of n segments has n - 1 quads of 6 indices, so 4 segments give 18. Empty emitters are
// skipped because 6 * 0 - 6 would wrap in unsigned arithmetic. The sum must match what
// OutputVertices writes.
u32 CIGrStreak::GetIndexCount() {
    u32 count = 0;
    for (const StreakEmitter& e : m_emitters)
        if (e.count)
            count += 6 * e.count - 6;
    return count;
}

// Every check runs before the emitter is added, so a refusal changes nothing. The index returned
// is what the later calls take.
u32 CIGrStreak::AddEmitter(float lifeTime, float period, float textureScale, u32 flags) {
    // Written as negated comparisons so that a NaN is refused too.
    if (!(period > 0.0f) || !(lifeTime > 0.0f)) {
        LogMsgA(LOG_ERROR, "Streak emitter refused: lifetime %g and period %g must be above 0.\n", (double)lifeTime,
                (double)period);
        return GR_EFFECT_INVALID_INDEX;
    }
    // Lifetime 1 over period 0.3 gives ceil(3.33) + 3 = 7 slots. The extra slots make room for the
    // moving head and the faded tail segment that UpdateEmitter keeps.
    const float ring = std::ceil(lifeTime / period) + 3.0f;
    // Tested as a float, since converting a huge ratio to u32 first would be undefined.
    if (!(ring <= (float)GR_STREAK_MAX_RING)) {
        LogMsgA(LOG_ERROR, "Streak emitter refused: lifetime %g over period %g needs a ring past %u.\n",
                (double)lifeTime, (double)period, GR_STREAK_MAX_RING);
        return GR_EFFECT_INVALID_INDEX;
    }
    // Rings are counted at full capacity, two vertices a segment, so emitters that fill up later
    // still stay within the limit.
    u32 vertices = 2 * (u32)ring;
    for (const StreakEmitter& other : m_emitters)
        vertices += 2 * other.capacity;
    if (vertices > GR_EFFECT_MAX_VERTICES) {
        LogMsgA(LOG_ERROR, "Streak emitter refused: the rings would pass %u vertices.\n", GR_EFFECT_MAX_VERTICES);
        return GR_EFFECT_INVALID_INDEX;
    }
    StreakEmitter& e = m_emitters.emplace_back();
    e.dropPeriod = period;
    e.flags = flags;
    e.lifeTime = lifeTime;
    e.textureScale = textureScale;
    e.capacity = (u32)ring;
    e.firstSegment = (u32)m_segments.size();
    m_segments.resize(m_segments.size() + e.capacity);
    // The resize may have moved the storage, so every emitter's pointer is rebuilt from its
    // firstSegment index, which stays valid.
    for (StreakEmitter& each : m_emitters)
        each.segments = m_segments.data() + each.firstSegment;
    return (u32)m_emitters.size() - 1;
}

// Takes off the old head, ages and moves the recorded segments, adds the drops that fell due
// within the step, then appends a new head at the current points.
void CIGrStreak::UpdateEmitter(u32 emitter, float dt, const Vec3& pointA, const Vec3& velocityA, const Vec3& pointB,
                               const Vec3& velocityB) {
    StreakEmitter& e = m_emitters[emitter];
    // In this mode the distance moved by point A stands in for time, so lifeTime and dropPeriod
    // act as lengths. Point B has no say in it.
    if ((e.flags & GR_STREAK_DISTANCE_TIME) && !e.first) {
        const Vec3 d = {pointA.x - e.lastA.x, pointA.y - e.lastA.y, pointA.z - e.lastA.z};
        dt = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    } else if (e.flags & GR_STREAK_DISTANCE_TIME) {
        dt = 0.0f;  // the first update has not moved yet
    }
    // A step that is not a number, infinite or backwards would leave the
    // timer and the fades broken for good.
    if (!(dt >= 0.0f && dt <= std::numeric_limits<float>::max())) {
        LogMsgA(LOG_ERROR, "Streak update for emitter %u ignored: time step %g.\n", emitter, (double)dt);
        return;
    }
    // Taken before any segment goes, so the total can be corrected at the end.
    const u32 countBefore = e.count;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    e.boxMax = {-kInf, -kInf, -kInf};
    e.boxMin = {kInf, kInf, kInf};
    // With all history equal to the current point, Curve has no stale position to bend towards.
    if (e.first) {
        e.prevA = e.lastA = pointA;
        e.prevB = e.lastB = pointB;
        e.first = 0;
    }
    // The head of the last update is replaced by this one's.
    if (e.count > 1)
        --e.count;

    const float k = dt / e.lifeTime;
    // The front segment goes only when the one behind it will have faded out as well, so the
    // ribbon still ends at zero alpha. With fades 0.05, 0.1, 0.4 and k = 0.2 the first is removed,
    // and the second becomes the tail at 0.
    while (e.count > 1 && e.At(1).fade <= k) {
        e.start = e.Slot(1);
        --e.count;
    }
    Vec3 boxMin = e.boxMin, boxMax = e.boxMax;
    for (u32 i = 0; i < e.count; ++i) {
        StreakSegment& s = e.At(i);
        // The kept tail can have less fade left than k; a negative value would break the
        // conversion to alpha in OutputVertices.
        s.fade = GrMax(s.fade - k, 0.0f);
        s.pointA = GrVecAdd(s.pointA, GrVecScale(s.velocityA, dt));
        s.pointB = GrVecAdd(s.pointB, GrVecScale(s.velocityB, dt));
        Grow(boxMin, boxMax, s.pointA);
        Grow(boxMin, boxMax, s.pointB);
    }

    e.timer += dt;
    // A long frame drops only what can still be seen.
    if (e.timer > e.lifeTime) {
        // Whole periods are taken off, which keeps the drop rhythm. With lifetime 1, period 0.25
        // and timer 3.1, eight periods go and 1.1 remains, enough for four drops.
        e.timer -= MathRoundF((e.timer - e.lifeTime) / e.dropPeriod) * e.dropPeriod;
        // A huge step loses the fraction to rounding; without this the drops
        // below would run for billions of periods.
        if (!(e.timer <= e.lifeTime + e.dropPeriod))
            e.timer = e.lifeTime;
    }
    // Each update leaves the timer below one period, so a zero step makes no drop and never
    // reaches the division by dt.
    while (e.timer >= e.dropPeriod) {
        e.trailLength += e.dropPeriod;
        e.timer -= e.dropPeriod;
        // What remains in the timer is the age of this drop at the end of the step. With dt = 0.1
        // and 0.04 left, it was dropped at s = 0.6 of the way.
        const float s = (dt - e.timer) / dt;
        StreakSegment& seg = Append(e);
        seg.pointA = Curve(e.prevA, e.lastA, pointA, s);
        seg.pointB = Curve(e.prevB, e.lastB, pointB, s);
        seg.velocityA = velocityA;
        seg.velocityB = velocityB;
        seg.fade = 1.0f - e.timer / e.lifeTime;
        seg.u = e.trailLength;
        // The drop is carried on by its velocity for its age, just as if it had been recorded on
        // time.
        seg.pointA = GrVecAdd(seg.pointA, GrVecScale(velocityA, e.timer));
        seg.pointB = GrVecAdd(seg.pointB, GrVecScale(velocityB, e.timer));
    }
    e.prevA = e.lastA;
    e.prevB = e.lastB;
    e.lastA = pointA;
    e.lastB = pointB;

    StreakSegment& head = Append(e);
    // The head's u runs ahead of the last drop by the timer, so the texture does not jump when the
    // next drop lands.
    head = {pointA, pointB, velocityA, velocityB, 1.0f, e.trailLength + e.timer};
    Grow(boxMin, boxMax, pointA);
    Grow(boxMin, boxMax, pointB);
    e.boxMin = boxMin;
    e.boxMax = boxMax;
    // Keeps the total equal to the sum of all counts; OutputVertices asserts two vertices for
    // each.
    m_totalSegments = m_totalSegments - countBefore + e.count;
}

void CIGrStreak::UpdateBound() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
    for (const StreakEmitter& e : m_emitters) {
        lo[0] = GrMin(lo[0], e.boxMin.x);
        lo[1] = GrMin(lo[1], e.boxMin.y);
        lo[2] = GrMin(lo[2], e.boxMin.z);
        hi[0] = GrMax(hi[0], e.boxMax.x);
        hi[1] = GrMax(hi[1], e.boxMax.y);
        hi[2] = GrMax(hi[2], e.boxMax.z);
    }
    // Bounds change only here, so this has to follow the emitter updates to cover the new
    // positions.
    SetBounds(lo, hi);
}

void CIGrStreak::OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                                const GrMatrix*, const void*, u32* outFlag, u32 extra) {
    ASSERT(vertexCount == m_totalSegments * 2);
    ASSERT(vertexFvf == GR_EFFECT_VERTEX_FVF);
    *outFlag = 0;
    GrEffectVertex* pv = (GrEffectVertex*)vertices;
    GrEffectVertex* const pvTerm = pv + vertexCount;
    for (const StreakEmitter& e : m_emitters) {
        for (u32 i = 0; i < e.count; ++i) {
            const StreakSegment& s = e.At(i);
            // Fade scales the emitter's own alpha: 0.5 of 0x80 gives 64.
            const u32 alpha = (e.flags & GR_STREAK_FULL_ALPHA) ? 0xFFu : (u32)(s.fade * (float)(e.color >> 24));
            u32 color = alpha << 24 | (e.color & 0x00FFFFFF);
            if (extra & DDI_DRAW_HALF_COLOR)
                color = GrEffectHalfColor(color);
            // From the start, a segment keeps its u for life. Otherwise u is measured back from
            // the head, which sits at 1: with lifetime 4 and scale 1, a segment 2 units behind
            // gets 0.5.
            const float u = (e.flags & GR_STREAK_TEX_FROM_START)
                                ? s.u / e.lifeTime * e.textureScale
                                : (s.u - (e.trailLength + e.timer)) / e.lifeTime * e.textureScale + 1.0f;
            *pv++ = {s.pointA.x, s.pointA.y, s.pointA.z, color, u, 0.0f};
            *pv++ = {s.pointB.x, s.pointB.y, s.pointB.z, color, u, 1.0f};
        }
    }
    ASSERT(pv == pvTerm);

    u16* pi = indices;
    u16* const piTerm = indices + indexCount;
    // All emitters share one vertex array, so each ribbon's indices start after the vertices of
    // those before it.
    u32 first = 0;
    for (const StreakEmitter& e : m_emitters) {
        for (u32 q = 0, i = first; q + 1 < e.count; ++q, i += 2) {
            // Even vertices are point A and odd ones point B. The quad from i splits into
            // triangles i, i+2, i+3 and i, i+3, i+1.
            const u16 quad[6] = {(u16)i, (u16)(i + 2), (u16)(i + 3), (u16)i, (u16)(i + 3), (u16)(i + 1)};
            for (u16 index : quad)
                *pi++ = index;
        }
        first += 2 * e.count;
    }
    ASSERT(pi == piTerm);
}

HGrStreak GrStreakCreate(u32 matrixIndex) {
    ASSERT(PropIsInteractive());
    return HandleCreate(new CIGrStreak(matrixIndex), "HGrStreak", GR_KEY_DYNASET, nullptr, nullptr);
}

u32 GrStreakAddEmitter(HGrStreak streak, float lifeTime, float period, float textureScale, u32 flags) {
    return StreakOf(streak)->AddEmitter(lifeTime, period, textureScale, flags);
}

void GrStreakSetColor(HGrStreak streak, u32 emitter, const u32* color) {
    CIGrStreak* object = StreakOf(streak);
    if (!object->HasEmitter(emitter)) {
        LogMsgA(LOG_ERROR, "Streak colour for emitter %u ignored: no such emitter.\n", emitter);
        return;
    }
    // The colour is read when vertices are written, so segments already recorded change with it.
    object->Emitter(emitter).color = *color;
}

void GrStreakUpdateEmitter(HGrStreak streak, u32 emitter, float dt, const Vec3* pointA, const Vec3* velocityA,
                           const Vec3* pointB, const Vec3* velocityB) {
    CIGrStreak* object = StreakOf(streak);
    // UpdateEmitter indexes the emitters without a check of its own.
    if (!object->HasEmitter(emitter)) {
        LogMsgA(LOG_ERROR, "Streak update for emitter %u ignored: no such emitter.\n", emitter);
        return;
    }
    object->UpdateEmitter(emitter, dt, *pointA, *velocityA, *pointB, *velocityB);
}

void GrStreakUpdateBound(HGrStreak streak) {
    StreakOf(streak)->UpdateBound();
}
