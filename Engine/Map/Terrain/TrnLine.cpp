// A segment laid on the ground as drawn, and the grid coordinate queries.
#include <algorithm>
#include <cmath>

#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnQuery.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Services/Services.h"

namespace {

// The raw points of a line, before near duplicates are dropped.
TGrowArray<Vec3> s_line{64};

constexpr u32 LINE_MAX_STEPS = 1000;
// How far past a triangle's exit the next triangle is looked for: short of
// any triangle the drawn mesh has, well inside the filter's 0.1.
constexpr float LINE_NUDGE = 0.02f;
constexpr float LINE_KEEP = 0.1f;

// A drawn triangle of a chunk: its corners in samples of the chunk (x east,
// y down) and their heights.
struct LineTri {
    float x[3], y[3], z[3];
};

struct LineChunk {
    const Terrain* terrain;
    const TrnChunk* chunk;
    const TrnChunkBox* map;
    u32 baseX, baseY;

    LineTri Make(u32 box, u32 node) const {
        LineTri t;
        for (u32 k = 0; k < 3; ++k) {
            u32 x, y;
            TrnTriPoint(box, node, k, &x, &y);
            t.x[k] = (float)x;
            t.y[k] = (float)y;
            t.z[k] = terrain->mapMgr.heights.At(baseX + x, baseY + y);
        }
        return t;
    }
    // How deep inside the triangle the point lies: the smallest of its
    // signed distances to the edges (negative outside), in samples.
    static float Depth(const LineTri& t, float px, float py) {
        const float area = TrnCross2(t.x[1] - t.x[0], t.y[1] - t.y[0], t.x[2] - t.x[0], t.y[2] - t.y[0]);
        const float sign = area < 0 ? -1.0f : 1.0f;
        float depth = INFINITY;
        for (u32 k = 0; k < 3; ++k) {
            const u32 n = (k + 1) % 3;
            const float ex = t.x[n] - t.x[k], ey = t.y[n] - t.y[k];
            const float d = sign * TrnCross2(ex, ey, px - t.x[k], py - t.y[k]) / std::sqrt(ex * ex + ey * ey);
            depth = std::min(depth, d);
        }
        return depth;
    }
    // The leaf triangle under a point of the chunk (in samples).
    LineTri Find(float px, float py) const {
        u32 box = 0;
        while (map->IsSplit(box)) {
            const TrnBoxInfo& info = LodBox(box);
            const float half = (float)info.size / 2;
            const u32 q = (px >= info.x + half ? 1 : 0) + (py >= info.y + half ? 2 : 0);
            box = 4 * box + 1 + q;
        }
        const u32 splittable = LodTriSplittable(LodBox(box).size);
        LineTri a = Make(box, 0), b = Make(box, 1);
        u32 node = Depth(a, px, py) >= Depth(b, px, py) ? 0 : 1;
        LineTri t = node ? b : a;
        while (node < splittable && map->TriIsSplit(box, node)) {
            a = Make(box, 2 * node + 2);
            b = Make(box, 2 * node + 3);
            const bool first = Depth(a, px, py) >= Depth(b, px, py);
            node = first ? 2 * node + 2 : 2 * node + 3;
            t = first ? a : b;
        }
        return t;
    }
};

// The plane's z at a point of the triangle.
float LineTriZ(const LineTri& t, float px, float py) {
    const float area = TrnCross2(t.x[1] - t.x[0], t.y[1] - t.y[0], t.x[2] - t.x[0], t.y[2] - t.y[0]);
    const float w1 = TrnCross2(px - t.x[0], py - t.y[0], t.x[2] - t.x[0], t.y[2] - t.y[0]) / area;
    const float w2 = TrnCross2(t.x[1] - t.x[0], t.y[1] - t.y[0], px - t.x[0], py - t.y[0]) / area;
    return t.z[0] + w1 * (t.z[1] - t.z[0]) + w2 * (t.z[2] - t.z[0]);
}

// The largest t in [0, 1] for which p + t d stays in the triangle (p is in
// it); a convex clip against its three edges.
float LineTriExit(const LineTri& t, float px, float py, float dx, float dy) {
    const float area = TrnCross2(t.x[1] - t.x[0], t.y[1] - t.y[0], t.x[2] - t.x[0], t.y[2] - t.y[0]);
    const float sign = area < 0 ? -1.0f : 1.0f;
    float exit = 1;
    for (u32 k = 0; k < 3; ++k) {
        const u32 n = (k + 1) % 3;
        const float ex = t.x[n] - t.x[k], ey = t.y[n] - t.y[k];
        // Inside is sign * cross >= 0; the side value falls along d.
        const float at = sign * TrnCross2(ex, ey, px - t.x[k], py - t.y[k]);
        const float rate = sign * TrnCross2(ex, ey, dx, dy);
        if (rate < 0)
            exit = std::min(exit, std::max(0.0f, at / -rate));
    }
    return exit;
}

// Lays the part of the segment over one drawn chunk, from where the segment
// enters the chunk to where it leaves it, so that the points follow the
// segment in order.
void LineChunkWalk(const LineChunk& lc, const Vec2& from, const Vec2& to) {
    const float ox = lc.chunk->origin[0], oy = lc.chunk->origin[1];
    float t0, t1;
    if (!TrnClipSegment(from, to, ox, oy - CHUNK_WORLD_SIZE, ox + CHUNK_WORLD_SIZE, oy, &t0, &t1))
        return;
    // In samples of the chunk, rows downward.
    const float dxAll = (to.x - from.x) / XY_DIST, dyAll = -(to.y - from.y) / XY_DIST;
    const float sx = (from.x - ox) / XY_DIST, sy = (oy - from.y) / XY_DIST;
    const float limit = (float)CHUNK_SIZE;
    float px = std::clamp(sx + t0 * dxAll, 0.0f, limit), py = std::clamp(sy + t0 * dyAll, 0.0f, limit);
    const float ex = std::clamp(sx + t1 * dxAll, 0.0f, limit), ey = std::clamp(sy + t1 * dyAll, 0.0f, limit);
    const float length = std::sqrt((ex - px) * (ex - px) + (ey - py) * (ey - py));
    const float nudge = LINE_NUDGE / XY_DIST;
    auto add = [&](const LineTri& t, float x, float y) {
        s_line.Add({ox + XY_DIST * x, oy - XY_DIST * y, LineTriZ(t, x, y)});
    };
    if (!(length > nudge)) {
        add(lc.Find(px, py), px, py);
        return;
    }
    const float ux = (ex - px) / length, uy = (ey - py) / length;
    for (u32 step = 0; step < LINE_MAX_STEPS; ++step) {
        // The triangle just ahead of the point: the one the walk goes into.
        const LineTri t = lc.Find(std::clamp(px + nudge * ux, 0.0f, limit), std::clamp(py + nudge * uy, 0.0f, limit));
        add(t, px, py);
        const float exit = LineTriExit(t, px, py, ex - px, ey - py);
        if (exit >= 1) {
            add(t, ex, ey);
            return;
        }
        const float nx = px + exit * (ex - px), ny = py + exit * (ey - py);
        // A triangle barely grazed still moves the walk on.
        const float moved = std::sqrt((nx - px) * (nx - px) + (ny - py) * (ny - py));
        const float advance = moved > nudge ? 0.0f : nudge;
        px = nx + advance * ux;
        py = ny + advance * uy;
        if ((ex - px) * ux + (ey - py) * uy <= 0) {
            add(t, ex, ey);
            return;
        }
    }
}

bool LineFar(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) > LINE_KEEP || std::fabs(a.y - b.y) > LINE_KEEP || std::fabs(a.z - b.z) > LINE_KEEP;
}

u32 LineNearest(float value) {
    return (u32)MathRound(value);
}

}  // namespace

void TrnLineReleaseScratch() {
    s_line.Clear();
}

int TrnQueryLine(Terrain* terrain, const Vec2* from, const Vec2* to, TGrowArray<Vec3>* outVertices) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERTMSG(outVertices, "lineVertices");
    ASSERT(from && to);
    const float* rect = terrain->rect;
    const PartitionRect bounds = {rect[0], rect[1], rect[2], rect[3]};
    CGridWalker walker;
    walker.Init(&bounds, terrain->chunks);
    int ran = 0;
    if (walker.Begin(from, to)) {
        ran = 1;
        s_line.SetCount(0);
        const MathCircle start = {from->x, from->y, 0};
        float z;
        TrnQueryAltitudeLod(terrain, &start, &z);
        s_line.Add({from->x, from->y, z});
        do {
            const u32 coord[2] = {walker.Column(), walker.Row()};
            if (coord[0] >= terrain->chunks[0] || coord[1] >= terrain->chunks[1])
                break;
            const TrnChunk* chunk = TrnQueryChunk(terrain, coord[0], coord[1]);
            if (!chunk)
                continue;
            const LineChunk lc = {terrain, chunk, TrnDrawnMap(chunk), coord[0] * CHUNK_SIZE, coord[1] * CHUNK_SIZE};
            LineChunkWalk(lc, *from, *to);
        } while (walker.Step());
        const u32 count = s_line.Count();
        if (count <= 2) {
            outVertices->Append(s_line.Ptr(), count);
        } else {
            for (u32 i = 0; i + 1 < count; ++i) {
                if (LineFar(s_line[i], s_line[i + 1]))
                    outVertices->Add(s_line[i]);
            }
            outVertices->Add(s_line[count - 1]);
        }
    }
    if (outVertices->Count() < 2) {
        outVertices->SetCount(0);
        outVertices->Add({from->x, from->y, 0});
        outVertices->Add({to->x, to->y, 0});
    }
    return ran;
}

Vec2* TrnGetElementSize(Vec2* out, u32 element) {
    ASSERT(out);
    ASSERTMSG(element < TRN_ELEMENTS, "No valid case for switch variable 'element'");
    const float size = element == TRN_ELEMENT_CHUNK ? CHUNK_WORLD_SIZE : XY_DIST;
    *out = {size, size};
    return out;
}

int TrnPointToVertex(Terrain* terrain, const Vec2* point, u32 outCoord[2]) {
    ASSERT(terrain && point);
    ASSERTMSG(outCoord, "coord");
    const float dx = point->x - terrain->rect[0], dy = terrain->rect[3] - point->y;
    const float half = XY_DIST / 2;
    // Up to half a cell off the rect still maps to an edge vertex; written so
    // that NaN is refused too.
    if (!(dx > -half && dy > -half && dx < CHUNK_WORLD_SIZE * terrain->chunks[0] + half &&
          dy < CHUNK_WORLD_SIZE * terrain->chunks[1] + half))
        return 0;
    outCoord[0] = LineNearest(std::fmax(0.0f, dx / XY_DIST));
    outCoord[1] = LineNearest(std::fmax(0.0f, dy / XY_DIST));
    return 1;
}

void TrnGetVertexRect(u32 outRect[4], Terrain* terrain) {
    ASSERT(outRect && terrain);
    outRect[0] = outRect[1] = 0;
    outRect[2] = terrain->dims[0] + 1;
    outRect[3] = terrain->dims[1] + 1;
}

int TrnWorldRectToVertexRect(Terrain* terrain, const MathRect* worldRect, u32 alignment, u32 outVertexRect[4],
                             u32 outCentre[2], u32 outSize[2]) {
    ASSERTMSG(terrain, "terrain");
    ASSERTMSG(outVertexRect, "vertexRect");
    ASSERT(worldRect);
    ASSERTMSG(worldRect->x1 >= worldRect->x0, "worldRect.x1 >= worldRect.x0");
    ASSERTMSG(worldRect->y1 >= worldRect->y0, "worldRect.y1 >= worldRect.y0");
    ASSERTMSG(alignment && !(alignment & (alignment - 1)), "MathBitCount(alignment) == 1");
    const float* r = terrain->rect;
    const float hx = (worldRect->x1 - worldRect->x0) / 2, hy = (worldRect->y1 - worldRect->y0) / 2;
    const float cx = XY_DIST * MathRoundF((worldRect->x0 + hx) / XY_DIST);
    const float cy = XY_DIST * MathRoundF((worldRect->y0 + hy) / XY_DIST);
    if (outSize) {
        outSize[0] = (u32)(MathRound((cx + hx) / XY_DIST) - MathRound((cx - hx) / XY_DIST) + 1);
        outSize[1] = (u32)(MathRound((cy + hy) / XY_DIST) - MathRound((cy - hy) / XY_DIST) + 1);
    }
    if (outCentre) {
        outCentre[0] = (u32)MathRound((cx - r[0]) / XY_DIST);
        outCentre[1] = (u32)MathRound((r[3] - cy) / XY_DIST);
    }
    const float left = std::fmax(cx - hx, r[0]), right = std::fmin(cx + hx, r[2]);
    const float bottom = std::fmax(cy - hy, r[1]), top = std::fmin(cy + hy, r[3]);
    if (!(left <= right && bottom <= top)) {
        outVertexRect[0] = outVertexRect[1] = outVertexRect[2] = outVertexRect[3] = 0;
        return 0;
    }
    u32 x0 = LineNearest((left - r[0]) / XY_DIST), x1 = LineNearest((right - r[0]) / XY_DIST) + 1;
    u32 y0 = LineNearest((r[3] - top) / XY_DIST), y1 = LineNearest((r[3] - bottom) / XY_DIST) + 1;
    if (alignment > 1) {
        x0 &= ~(alignment - 1);
        y0 &= ~(alignment - 1);
        x1 = std::min((x1 + alignment - 1) & ~(alignment - 1), terrain->dims[0]);
        y1 = std::min((y1 + alignment - 1) & ~(alignment - 1), terrain->dims[1]);
    }
    outVertexRect[0] = x0;
    outVertexRect[1] = y0;
    outVertexRect[2] = x1;
    outVertexRect[3] = y1;
    return x0 < x1 && y0 < y1;
}

bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out) {
    ASSERT(terrain && out);
    // Vertices run to dims inclusive; a rect past them is off the terrain.
    if (x0 > x1 || y0 > y1 || x1 > terrain->dims[0] + 1 || y1 > terrain->dims[1] + 1)
        return false;
    const TrnGrid<float>& h = terrain->mapMgr.heights;
    for (u32 y = y0; y < y1; ++y)
        for (u32 x = x0; x < x1; ++x)
            *out++ = h.At(x, y);
    return true;
}
