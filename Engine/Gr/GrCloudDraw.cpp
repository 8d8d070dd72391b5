// Particle clouds as the back end pulls them: one quad (camera-facing or
// lying flat, turned by the particle's variant) or one camera-facing
// triangle a particle, already through the palette matrix.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Gr/Private/GrCloud.h"

namespace {

// The z of 0 keeps the corner in the plane facing the viewer; only a direction is turned back, so
// the caller adds the particle's centre itself.
Vec3 ViewCorner(const GrMatrix& view, float x, float y) {
    Vec3 out;
    view.InverseTransformVector(&out, x, y, 0.0f);
    return out;
}

// round(value), held to 0..last; 0 for a value that is not a number.
u32 ClampedIndex(float value, u32 last) {
    const float r = std::round(value);
    // Written as a negated comparison because a value that is not a number fails every comparison
    // and so lands here together with zero and the negatives.
    if (!(r > 0.0f))
        return 0;
    // The limit is tested in float before the cast, since converting a float too large for u32 is
    // undefined. With last = 7, 2.6 gives 3 and 9.4 gives 7.
    return r >= (float)last ? last : (u32)r;
}

// Corners of the flat quads: (0.5 cos(22.5 j), -0.5 sin(22.5 j)).
struct FlatCorners {
    // Four entries make a quarter turn, so j, j + 4, j + 8 and j + 12 are the corners of one
    // square whose corners lie 0.5 from its centre.
    Vec3 corner[16];
    FlatCorners() {
        for (u32 j = 0; j < 16; ++j) {
            const double angle = (double)j * 22.5 * 3.14159265358979323846 / 180.0;
            corner[j] = {(float)(0.5 * std::cos(angle)), (float)(-0.5 * std::sin(angle)), 0.0f};
        }
    }
};

constexpr Vec2 kQuadTexCoords[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
// These follow u = 0.5 + x / t and v = 0.5 - y / t for the triangle's corners below, so the
// texture's unit square covers a t by t area around the centre, and the triangle just encloses it.
constexpr Vec2 kTriangleTexCoords[3] = {{0.5f, -1.0f}, {1.5f, 1.0f}, {-0.5f, 1.0f}};

}  // namespace

// Sorts m_particles in place when asked to, then writes vertices and indices front to back through
// two moving pointers. The buffers must have exactly the sizes asserted here; triangles take no
// indices at all.
void CIGrCloud::OutputVertices(u32 vertexCount, void* vertices, u32 vertexFvf, u32 indexCount, u16* indices,
                               const GrMatrix* transforms, const void* viewData, u32* outFlag, u32 extra) {
    const u32 count = ParticleCount();
    ASSERT(vertexFvf == GR_EFFECT_VERTEX_FVF);
    ASSERT(vertexCount == (IsQuads() ? 4 : 3) * count);
    ASSERT(indexCount == (IsQuads() ? 6 * count : 0));
    *outFlag = 1;

    GrMatrix identity;
    identity.SetIdentity();
    const GrMatrix& palette = transforms ? transforms[0] : identity;
    const GrMatrix& view = viewData ? *static_cast<const GrMatrix*>(viewData) : identity;

    if ((extra & DDI_DRAW_SORT_MASK) && count >= 2) {
        // The view's depth axis in the particles' own space.
        const float* z = view.m[2];
        // Depth is z . (P x), which equals (P^T z) . x, so turning the axis once replaces
        // transforming each position. The translation is left out because it shifts all depths
        // alike.
        const Vec3 axis = {palette.m[0][0] * z[0] + palette.m[1][0] * z[1] + palette.m[2][0] * z[2],
                           palette.m[0][1] * z[0] + palette.m[1][1] * z[1] + palette.m[2][1] * z[2],
                           palette.m[0][2] * z[0] + palette.m[1][2] * z[1] + palette.m[2][2] * z[2]};
        // A position that is not a number sorts first instead of breaking the order.
        const auto depth = [&](const CloudParticle& p) {
            const float d = GrVecDot(p.position, axis);
            // A NaN would compare false both ways and break the strict ordering that std::sort
            // requires.
            return d == d ? d : -std::numeric_limits<float>::infinity();
        };
        std::sort(m_particles.begin(), m_particles.end(),
                  [&](const CloudParticle& a, const CloudParticle& b) { return depth(a) > depth(b); });
    }

    const Vec3 row0 = {palette.m[0][0], palette.m[0][1], palette.m[0][2]};
    // The length of one row stands for the scale of the whole palette, which supposes that the
    // scale is uniform.
    const float s = MathFastSqrt(GrVecDot(row0, row0));
    const bool scaled = !m_scaleRamp.empty();
    // The colour ramp must hold at least one entry, or the subtraction wraps round.
    const u32 rampLast = (u32)m_colorRamp.size() - 1;
    const u32 scaleLast = scaled ? (u32)m_scaleRamp.size() - 1 : 0;
    const bool flat = (m_params.flags & GR_CLOUD_FLAT_ROTATED) != 0;
    static const FlatCorners kFlat;

    // Camera-facing corners are the same for every particle.
    Vec3 facing[4];
    if (IsQuads()) {
        // Quad corners are made for a size of 1; each particle's size is multiplied in when its
        // vertices are written.
        const float h = 0.5f * s;
        facing[0] = ViewCorner(view, -h, h);
        facing[1] = ViewCorner(view, h, h);
        facing[2] = ViewCorner(view, h, -h);
        facing[3] = ViewCorner(view, -h, -h);
    } else {
        // Without a scale ramp the common size goes in here once; with one, it is applied per
        // particle as cornerScale. For size 2 and s = 1 the corners are (0, 3), (2, -1) and (-2,
        // -1).
        const float t = scaled ? s : m_params.size * s;
        facing[0] = ViewCorner(view, 0.0f, 1.5f * t);
        facing[1] = ViewCorner(view, t, -0.5f * t);
        facing[2] = ViewCorner(view, -t, -0.5f * t);
    }

    GrEffectVertex* pv = static_cast<GrEffectVertex*>(vertices);
    u16* pi = indices;
    for (u32 k = 0; k < count; ++k) {
        const CloudParticle& p = m_particles[k];
        // A rate of 10 and an age of 0.26 give 2.6, hence entry 3; ages past the ramp hold its
        // last entry.
        const u32 i = ClampedIndex(p.age * m_rampRate, rampLast);
        u32 color = m_colorRamp[i];
        if (extra & DDI_DRAW_HALF_COLOR)
            color = GrEffectHalfColor(color);
        // The scale ramp may be shorter than the colour ramp, so the shared index is held to its
        // own last entry.
        const float size = scaled ? m_scaleRamp[std::min(i, scaleLast)] : m_params.size;
        const Vec3 centre = {GrVecDot(row0, p.position) + palette.m[0][3],
                             palette.m[1][0] * p.position.x + palette.m[1][1] * p.position.y +
                                 palette.m[1][2] * p.position.z + palette.m[1][3],
                             palette.m[2][0] * p.position.x + palette.m[2][1] * p.position.y +
                                 palette.m[2][2] * p.position.z + palette.m[2][3]};
        if (!IsQuads()) {
            const float cornerScale = scaled ? size : 1.0f;
            for (u32 c = 0; c < 3; ++c) {
                const Vec3 v = GrVecAdd(centre, GrVecScale(facing[c], cornerScale));
                *pv++ = {v.x, v.y, v.z, color, kTriangleTexCoords[c].x, kTriangleTexCoords[c].y};
            }
            continue;
        }
        const Vec2* uv = kQuadTexCoords;
        // At 10 frames per second, age 0.5, start 3 and 8 frames, round(5) + 3 = 8 wraps to frame
        // 0.
        if (m_flipbook) {
            const CloudFlipbook& book = *m_flipbook;
            // In double and wrapped: any rate and age name a frame.
            double frame = std::fmod(std::round((double)book.framesPerSecond * p.age) + book.start, book.count);
            // fmod keeps the sign of its first argument: with 8 frames, -3 becomes 5.
            if (frame < 0.0)
                frame += book.count;
            const u32 f = frame >= 0.0 && frame < book.count ? (u32)frame : 0;
            uv = &book.frames[(std::size_t)f * 4];
        }
        for (u32 c = 0; c < 4; ++c) {
            // Flat corners take the palette's scale but not its rotation. Variant 14 picks entries
            // 14, 2, 6 and 10, the mask wrapping the index.
            const Vec3 corner = flat ? GrVecScale(kFlat.corner[(p.variant + 4 * c) & 15], s) : facing[c];
            const Vec3 v = GrVecAdd(centre, GrVecScale(corner, size));
            *pv++ = {v.x, v.y, v.z, color, uv[c].x, uv[c].y};
        }
        // Both triangles share the edge from corner 1 to corner 3 and wind the same way.
        // Sixteen-bit indices reach 16384 quads.
        const u32 b = 4 * k;
        for (u32 index : {b, b + 1, b + 3, b + 3, b + 1, b + 2})
            *pi++ = (u16)index;
    }
    ASSERT(pv == static_cast<GrEffectVertex*>(vertices) + vertexCount);
    ASSERT(pi == indices + indexCount);
}
