// Segment and swept-sphere queries: a descent of the k-d tree over the
// placements' x/y bounds, and the clip of the query, moved into each
// placement's model space, against the model's convex solids.
#include <algorithm>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Sight/Private/SightData.h"
#include "Engine/Map/Sight/Sight.h"

namespace {

constexpr float CLIP_EPSILON = 1e-8f;

// The entering and leaving fractions of a clip, and which ends lie outside
// some plane.
struct Clip {
    float tEnter = -1.0f, tExit = 1.0f;
    bool startOutside = false, endOutside = false;
};

// Clips a-b against the planes pushed outward by push; false when a plane
// has both ends outside.
bool ClipPlanes(const u32* planes, u32 count, const float a[3], const float b[3], float push, Clip* clip) {
    for (u32 k = 0; k < count; ++k, planes += 4) {
        const float nx = SightWordFloat(planes[0]), ny = SightWordFloat(planes[1]), nz = SightWordFloat(planes[2]);
        const float d = SightWordFloat(planes[3]) - push;
        const float sa = nx * a[0] + ny * a[1] + nz * a[2] + d;
        const float sb = nx * b[0] + ny * b[1] + nz * b[2] + d;
        if (sa > 0 && sb > 0)
            return false;
        if (sa > 0)
            clip->startOutside = true;
        if (!(sa < 0 && sb < 0)) {
            // Equal sides lie on the plane (both 0): no crossing, and no division.
            if (sa > sb)
                clip->tEnter = std::max(clip->tEnter, (sa - CLIP_EPSILON) / (sa - sb));
            else if (sa < sb)
                clip->tExit = std::min(clip->tExit, (sa + CLIP_EPSILON) / (sa - sb));
        }
        if (sb > 0)
            clip->endOutside = true;
    }
    return true;
}

bool Verdict(const Clip& clip, float* t) {
    if (!clip.startOutside || (clip.endOutside && !(clip.tEnter < clip.tExit)) || !(clip.tEnter > -1.0f))
        return false;
    *t = std::max(clip.tEnter, 0.0f);
    return true;
}

void ToModel(const float rows[3][4], const float p[3], float out[3]) {
    for (u32 i = 0; i < 3; ++i)
        out[i] = rows[i][0] * p[0] + rows[i][1] * p[1] + rows[i][2] * p[2] + rows[i][3];
}

struct Query {
    SightData* sight;
    const float* start;
    const float* end;
    u32 mask;
    float radius;
    float* fraction;
};

void TestNode(const Query& q, u32 node) {
    SightData* sight = q.sight;
    const u32 count = sight->tree[node + 3];
    const u32* indices = sight->tree.data() + node + 4;
    for (u32 k = 0; k < count; ++k) {
        const u32 i = indices[k];
        if (sight->stamps[i] == sight->queryStamp)
            continue;
        sight->stamps[i] = sight->queryStamp;
        SightTestPlacement(sight, i, q.start, q.end, q.mask, q.radius, q.fraction);
    }
}

// The part of a-b (da, db: its ends' distances past the split) on the side
// d <= limit (below) or d >= limit (above); the caller has made sure that
// one end lies on that side.
void Cut(const float a[3], const float b[3], float da, float db, float limit, bool below, float outA[3],
         float outB[3]) {
    const bool aIn = below ? da <= limit : da >= limit;
    const bool bIn = below ? db <= limit : db >= limit;
    std::copy(a, a + 3, outA);
    std::copy(b, b + 3, outB);
    if (aIn && bIn)
        return;
    // One end is out, so da != db.
    const float t = (da - limit) / (da - db);
    float* moved = aIn ? outB : outA;
    for (u32 i = 0; i < 3; ++i)
        moved[i] = a[i] + t * (b[i] - a[i]);
}

// The descent steers by the piece a-b; for a swept sphere it reaches every
// node whose half lies within r (the radius times the sight's reach) of its
// piece, so that a solid near the path is tested even where the centre line
// stays in the other half. The tree's depth is bounded at import.
void Descend(const Query& q, u32 node, const float a[3], const float b[3], u32 axis, float r) {
    const std::vector<u32>& tree = q.sight->tree;
    for (;;) {
        TestNode(q, node);
        const float split = SightWordFloat(tree[node + 2]);
        const float da = a[axis] - split, db = b[axis] - split;
        const u32 child0 = tree[node], child1 = tree[node + 1];
        if (da > r && db > r) {
            if (!child1)
                return;
            node = child1 / 4;
        } else if (da <= -r && db <= -r) {
            if (!child0)
                return;
            node = child0 / 4;
        } else {
            float pa[3], pb[3];
            if (child0) {
                Cut(a, b, da, db, r, true, pa, pb);
                Descend(q, child0 / 4, pa, pb, axis ^ 1, r);
            }
            if (child1) {
                Cut(a, b, da, db, -r, false, pa, pb);
                Descend(q, child1 / 4, pa, pb, axis ^ 1, r);
            }
            return;
        }
        axis ^= 1;
    }
}

}  // namespace

bool SightSegmentSolid(const u32* planes, u32 count, const float a[3], const float b[3], float* t) {
    Clip clip;
    return ClipPlanes(planes, count, a, b, 0, &clip) && Verdict(clip, t);
}

// The planes pushed outward by the radius. A start inside all of them is a
// hit at once for a real sphere; a negative radius shrinks the solid and
// acts as a segment.
bool SightSphereSolid(const u32* planes, u32 count, const float a[3], const float b[3], float radius, float* t) {
    Clip clip;
    if (!ClipPlanes(planes, count, a, b, radius, &clip))
        return false;
    if (clip.startOutside)
        return Verdict(clip, t);
    if (!(radius > 0))
        return false;
    *t = 0;
    return true;
}

void SightTestPlacement(const SightData* sight, u32 i, const float start[3], const float end[3], u32 mask,
                     float radius, float* fraction) {
    const SightPlacement& placement = sight->placements[i];
    float a[3], b[3];
    ToModel(placement.rows, start, a);
    ToModel(placement.rows, end, b);
    const u32 state = sight->states[i];
    const u32* models = sight->models.data();
    const u32 solids = models[placement.model];
    for (u32 s = 0; s < solids; ++s) {
        const u32* solid = models + models[placement.model + 1 + s] / 4;
        const u32 flags = solid[0];
        if (!(flags & mask & SIGHT_SOLID_CLASSES))
            continue;
        if ((flags & SIGHT_SOLID_STATE_1) && state != 1)
            continue;
        if ((flags & SIGHT_SOLID_STATE_2) && state != 2)
            continue;
        float t = 1;
        const bool hit = radius != 0 ? SightSphereSolid(solid + 2, solid[1], a, b, radius, &t)
                                     : SightSegmentSolid(solid + 2, solid[1], a, b, &t);
        if (hit && t < *fraction)
            *fraction = t;
    }
}

u32 SightQuery(SightData* sight, const float start[3], const float end[3], u32 mask, float* fraction, float radius) {
    ASSERTMSG(sight, "sight");
    ASSERT(start && end && fraction);
    if (sight->tree.empty())
        return 0;
    if (!mask)
        mask = SIGHT_SOLID_CLASS_8;
    *fraction = 1.0f;
    // A wrapped stamp would match placements stamped long ago.
    if (++sight->queryStamp == 0) {
        std::fill(sight->stamps.begin(), sight->stamps.end(), 0u);
        sight->queryStamp = 1;
    }
    const Query q = {sight, start, end, mask, radius, fraction};
    Descend(q, 0, start, end, 0, radius > 0 ? radius * sight->sphereReach : 0);
    return *fraction < 1.0f;
}
