// One chain's strip inside a map cell: the inner edge on the chain's points
// carries its opacity, the outer edge lies out on the water, transparent; u
// runs along the chain with the distance, v across the band.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Shore/Private/ShrLocal.h"

namespace {

constexpr float CELL_UNITS = 96;    // a terrain cell, world units
constexpr float TEXEL_UNITS = 112;  // texels of surf over a terrain cell
constexpr u32 CLEAR_COLOR = 0x00FFFFFF;
constexpr u32 WHITE = 0xFFFFFF;
// Two vertices a point; 16-bit indices reach this far.
constexpr u32 MAX_VERTICES = 0x10000;

bool Inside(const ShoreRect& r, const Vec2& p) {
    return r.x0 <= p.x && p.x < r.x1 && r.y0 <= p.y && p.y < r.y1;
}

u32 AlphaByte(float alpha) {
    const float a = alpha * 255;
    return a >= 255 ? 255 : a > 0 ? (u32)a : 0;
}

// Quads whose outer edge crossed over on the inside of a sharp bend turn
// their second triangle's outer pair round.
void Untangle(TGrowArray<ShoreVertex>* vertices, const TGrowArray<u16>& indices) {
    for (u32 k = 0; k + 6 <= indices.Count(); k += 6) {
        ShoreVertex& p3 = (*vertices)[indices[k + 3]];
        ShoreVertex& p4 = (*vertices)[indices[k + 4]];
        const ShoreVertex& p5 = (*vertices)[indices[k + 5]];
        const float ax = p5.x - p4.x, ay = p5.y - p4.y, az = p5.z - p4.z;
        const float bx = p3.x - p4.x, by = p3.y - p4.y, bz = p3.z - p4.z;
        const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        if (nz * MathFastRecipSqrt(nx * nx + ny * ny + nz * nz) >= 0) {
            const ShoreVertex t = p3;
            p3 = p4;
            p4 = t;
        }
    }
}

}  // namespace

void ShrBuildNormal(Vec2* out, u32 pointCount, const Vec2* points, int loop, u32 index) {
    ASSERT(out && points && pointCount);
    ASSERTMSG(loop || index < pointCount, "loop || index < pointCount");
    const i64 n = pointCount;
    const i64 b = loop ? index % pointCount : index;
    // Small loops would otherwise reach round to the far side.
    const i64 c = loop && pointCount < 8 ? 1 : 2;
    float sx = 0, sy = 0;
    for (i64 d = b - c; d <= b + c - 1; ++d) {
        i64 from = d, to = d + 1;
        if (loop) {
            from = (d % n + n) % n;
            to = (from + 1) % n;
        } else if (d < 0 || d + 1 >= n) {
            continue;
        }
        // Unnormalised, so that longer segments weigh more.
        sx -= points[to].y - points[from].y;
        sy += points[to].x - points[from].x;
    }
    const float length = std::sqrt(sx * sx + sy * sy);
    *out = length > 0 ? Vec2{sx / length, sy / length} : Vec2{0, 0};
}

bool ShrBuildStripData(const ShoreRect* cell, u32 pointCount, const Vec2* points, float height, int loop,
                       const u32 texDims[2], float alpha, TGrowArray<ShoreVertex>* vertices,
                       TGrowArray<u16>* indices) {
    ASSERTMSG(points, "points");
    ASSERTMSG(pointCount >= 2, "pointCount >= 2");
    ASSERT(cell && texDims && vertices && indices);
    vertices->SetCount(0);
    indices->SetCount(0);
    const float width = (float)texDims[1] * CELL_UNITS / TEXEL_UNITS;
    const float innerZ = height - 1;
    const float outerZ = innerZ + ((innerZ * 0.5f - innerZ) / width) * width;
    const u32 edgeColor = AlphaByte(alpha) << 24 | WHITE;
    const u32 segments = loop ? pointCount : pointCount - 1;
    const auto add = [&](const Vec2& p, const Vec2& normal, u32 innerColor, float u) {
        vertices->Add({p.x + width * normal.x, p.y + width * normal.y, outerZ, CLEAR_COLOR, u, 1});
        vertices->Add({p.x, p.y, innerZ, innerColor, u, 0});
    };
    float u = 0;
    for (u32 i = 0; i < segments; ++i) {
        const Vec2& p = points[i];
        if (!Inside(*cell, p))
            continue;
        const u32 nextIndex = loop ? (i + 1) % pointCount : i + 1;
        ASSERTMSG(i + 1 < pointCount || loop, "(i + 1 < pointCount) || loop");
        const Vec2& next = points[nextIndex];
        const u32 base = vertices->Count();
        if (base + 4 > MAX_VERTICES) {
            LogMsgA(LOG_ERROR, "Shore: a chain has too many points in one cell; its strip is left out\n");
            vertices->SetCount(0);
            indices->SetCount(0);
            return false;
        }
        Vec2 normal;
        ShrBuildNormal(&normal, pointCount, points, loop, i);
        add(p, normal, !loop && i == 0 ? CLEAR_COLOR : edgeColor, u);
        const float dx = next.x - p.x, dy = next.y - p.y;
        u += (MathFastSqrt(dx * dx + dy * dy) / CELL_UNITS * TEXEL_UNITS) / (float)texDims[0];
        const u16 quad[6] = {(u16)base, (u16)(base + 3), (u16)(base + 1), (u16)base, (u16)(base + 2),
                             (u16)(base + 3)};
        indices->Append(quad, 6);
        const bool last = i + 1 == segments;
        if (last || !Inside(*cell, next)) {
            const u32 at = loop ? nextIndex : i + 1;
            Vec2 nextNormal = normal;
            if (at != i)
                ShrBuildNormal(&nextNormal, pointCount, points, loop, at);
            add(next, nextNormal, !loop && last ? CLEAR_COLOR : edgeColor, u);
        }
    }
    if (!vertices->Count())
        return false;
    Untangle(vertices, *indices);
    return true;
}

HGrGeoset ShrBuildStrip(const ShoreRect* cell, u32 pointCount, const Vec2* points, float height, int loop,
                        const u32 texDims[2], float alpha) {
    TGrowArray<ShoreVertex> vertices(256);
    TGrowArray<u16> indices(256);
    if (!ShrBuildStripData(cell, pointCount, points, height, loop, texDims, alpha, &vertices, &indices))
        return nullptr;
    // Copied: the arrays stay ours and go with this call.
    return GrGeosetCreate(vertices.Count(), SHORE_FVF, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
}
