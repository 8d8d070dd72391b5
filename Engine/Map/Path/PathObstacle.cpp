// Round obstacles: zone placements with a collision radius, kept as circles
// in 1024-unit cells over the map rect; built at expansion, stored in the
// path chunk, and asked for point and ray tests.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Services/Services.h"

namespace {

// A circle is listed in every cell within this margin of it.
constexpr float OBSTACLE_MARGIN = 100.0f;
// The stored form counts circles in 16 bits and a cell's circles in 8.
constexpr u32 OBSTACLE_MAX_CELL_CIRCLES = 255;
// The circle count and each cell's first index are stored in 16 bits. A circle listed in several
// cells counts once for each.
constexpr u32 OBSTACLE_MAX_CIRCLES = 65535;
constexpr u32 OBSTACLE_MAX_CELLS_PER_SIDE = 65535;
// One byte for the count and two for the first index; a circle is three 4-byte floats.
constexpr u32 OBSTACLE_CELL_BYTES = 3;
constexpr u32 OBSTACLE_CIRCLE_BYTES = 12;

// Cells needed to cover extent; false when it cannot be stored.
bool ObstacleCellsFor(float extent, u32* out) {
    // The negated tests refuse a NaN extent too. An extent of 2500 needs 3 cells, and 0 needs
    // none.
    if (!(extent >= 0.0f) || !(extent <= (float)OBSTACLE_MAX_CELLS_PER_SIDE * PATH_OBSTACLE_CELL))
        return false;
    *out = MathCeilToUnsigned(extent / PATH_OBSTACLE_CELL);
    return true;
}

// One listing of a placement in a cell, kept so that the flattening pass repeats the decisions of
// the first pass exactly.
struct ObstacleEntry {
    u32 cell;
    u32 placement;
};

}  // namespace

// Works in two passes: the first decides which cells list which circles, the second copies the
// circles into one array grouped by cell. A rect that cannot hold a grid leaves out empty.
void PathObstacleBuild(const PathRect* rect, u32 count, const PathObstaclePlacement* placements,
                       PathObstacleGrid* out) {
    ASSERT(rect && out && (placements || !count));
    out->columns = out->rows = 0;
    out->cells.Clear();
    out->circles.Clear();
    u32 columns, rows;
    if (!ObstacleCellsFor(rect->x1 - rect->x0, &columns) || !ObstacleCellsFor(rect->y1 - rect->y0, &rows)) {
        LogMsg(LOG_ERROR, u"Path obstacles: map rect (%g, %g)-(%g, %g) cannot hold a grid", (double)rect->x0,
               (double)rect->y0, (double)rect->x1, (double)rect->y1);
        return;
    }
    out->columns = columns;
    out->rows = rows;
    // At most 65535 * 65535 = 4,294,836,225, which still fits in 32 bits.
    const u32 cellCount = columns * rows;
    out->cells.SetCount(cellCount);
    for (PathObstacleCell& cell : out->cells)
        cell = {0, 0};

    // Decide every (cell, circle) entry in placement order, so that the caps
    // keep the first circles of a crowded cell.
    TGrowArray<ObstacleEntry> entries;
    u32 dropped = 0;
    u32 badRadius = 0;
    for (u32 i = 0; i < count; ++i) {
        const PathObstaclePlacement& p = placements[i];
        // A zero radius is skipped silently; a negative or non-finite one is counted and logged.
        if (p.radius == 0.0f)
            continue;
        if (!(p.radius > 0.0f) || !std::isfinite(p.radius) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
            ++badRadius;
            continue;
        }
        const float reach = p.radius + OBSTACLE_MARGIN;
        // Clamping to the rect keeps the offsets below from going negative before they become
        // unsigned cell numbers.
        const float left = std::fmax(p.x - reach, rect->x0);
        const float right = std::fmin(p.x + reach, rect->x1);
        const float bottom = std::fmax(p.y - reach, rect->y0);
        const float top = std::fmin(p.y + reach, rect->y1);
        // Outside the map, or touching it only along a line.
        if (!(left < right) || !(bottom < top))
            continue;
        // The circle's bounding box picks the cells. A radius of 60 reaches 160; centred 1000
        // units right of x0 it spans 840 to 1160, so c0 = 0 and c1 = 2, which lists it in columns
        // 0 and 1.
        const u32 c0 = MathFloorToUnsigned((left - rect->x0) / PATH_OBSTACLE_CELL);
        const u32 c1 = MathCeilToUnsigned((right - rect->x0) / PATH_OBSTACLE_CELL);
        // Rows count downwards from y1, so the box's top gives the first row and its bottom the
        // end of the range.
        const u32 r0 = MathFloorToUnsigned((rect->y1 - top) / PATH_OBSTACLE_CELL);
        const u32 r1 = MathCeilToUnsigned((rect->y1 - bottom) / PATH_OBSTACLE_CELL);
        for (u32 r = r0; r < r1 && r < rows; ++r) {
            for (u32 c = c0; c < c1 && c < columns; ++c) {
                PathObstacleCell& cell = out->cells[r * columns + c];
                // Goes on instead of stopping, since another cell under the same circle may still
                // have room.
                if (cell.count >= OBSTACLE_MAX_CELL_CIRCLES || entries.Count() >= OBSTACLE_MAX_CIRCLES) {
                    ++dropped;
                    continue;
                }
                ++cell.count;
                entries.Add({r * columns + c, i});
            }
        }
    }
    if (badRadius)
        LogMsg(LOG_ERROR, u"Path obstacles: %u placements with a bad position or radius skipped", badRadius);
    if (dropped)
        LogMsg(LOG_ERROR, u"Path obstacles: %u circle entries dropped (at most %u a cell, %u in all)", dropped,
               OBSTACLE_MAX_CELL_CIRCLES, OBSTACLE_MAX_CIRCLES);

    // Flatten: each cell's circles together, cells in index order, a cell's
    // circles in placement order.
    u32 next = 0;
    // Counts of 2, 0 and 3 give first indexes 0, 2 and 2. The count is zeroed to serve as the fill
    // position in the next loop, which brings it back to its old value.
    for (PathObstacleCell& cell : out->cells) {
        cell.first = next;
        next += cell.count;
        cell.count = 0;
    }
    out->circles.SetCount(entries.Count());
    for (const ObstacleEntry& e : entries) {
        PathObstacleCell& cell = out->cells[e.cell];
        const PathObstaclePlacement& p = placements[e.placement];
        out->circles[cell.first + cell.count++] = {p.x, p.y, p.radius};
    }
}

// PathObstacleRead expects this same layout, so change both together: three 16-bit counts, 3 bytes
// a cell, 12 bytes a circle. A 2 by 2 grid with 5 circles takes 6 + 12 + 60 = 78 bytes.
void PathObstacleWrite(const PathObstacleGrid* grid, TGrowArray<u8>* out) {
    ASSERT(grid->columns <= OBSTACLE_MAX_CELLS_PER_SIDE && grid->rows <= OBSTACLE_MAX_CELLS_PER_SIDE);
    ASSERT(grid->circles.Count() <= OBSTACLE_MAX_CIRCLES);
    MsChunkWriteU16(out, (u16)grid->columns);
    MsChunkWriteU16(out, (u16)grid->rows);
    MsChunkWriteU16(out, (u16)grid->circles.Count());
    for (const PathObstacleCell& cell : grid->cells) {
        ASSERT(cell.count <= OBSTACLE_MAX_CELL_CIRCLES);
        MsWriteU8(out, (u8)cell.count);
        MsChunkWriteU16(out, (u16)cell.first);
    }
    for (const PathCircle& c : grid->circles) {
        MsWriteF32(out, c.x);
        MsWriteF32(out, c.y);
        MsWriteF32(out, c.radius);
    }
}

// On failure the cursor stays where it was and the grid is left empty, because columns, rows and
// cursor are set only after the last check.
bool PathObstacleRead(const u8** cursor, const u8* end, PathObstacleGrid* out) {
    out->columns = out->rows = 0;
    out->cells.Clear();
    out->circles.Clear();
    MsReader in(*cursor, (u32)(end - *cursor));
    const u32 columns = in.U16();
    const u32 rows = in.U16();
    const u32 circleCount = in.U16();
    const u64 cellCount = (u64)columns * rows;
    // Checked before SetCount, so a damaged header cannot ask for more cells than the data could
    // fill.
    if (!in.ok || !in.Fits(cellCount, OBSTACLE_CELL_BYTES)) {
        LogMsg(LOG_ERROR, u"Path obstacles: data end before the cells");
        return false;
    }
    out->cells.SetCount((u32)cellCount);
    for (PathObstacleCell& cell : out->cells) {
        cell.count = in.U8();
        cell.first = in.U16();
        // Every cell's run must lie inside the circle list.
        if (cell.first + cell.count > circleCount) {
            LogMsg(LOG_ERROR, u"Path obstacles: cell circles %u+%u outside the %u circles", cell.first, cell.count,
                   circleCount);
            out->cells.Clear();
            return false;
        }
    }
    if (!in.Fits(circleCount, OBSTACLE_CIRCLE_BYTES)) {
        LogMsg(LOG_ERROR, u"Path obstacles: data end before the circles");
        out->cells.Clear();
        return false;
    }
    out->circles.SetCount(circleCount);
    for (PathCircle& c : out->circles) {
        c.x = in.F32();
        c.y = in.F32();
        c.radius = in.F32();
    }
    out->columns = columns;
    out->rows = rows;
    *cursor = in.at;
    return true;
}

// Looking in one cell is enough, because the build lists a circle in each cell its widened box
// overlaps, short of the caps. Points on the map border or exactly on a circle's rim give false.
bool PathObstacleTestPoint(const PathObstacleGrid* grid, const PathRect* rect, float x, float y) {
    if (!(x > rect->x0 && x < rect->x1 && y > rect->y0 && y < rect->y1))
        return false;
    // With x0 = 0, y1 = 2048 and two columns, the point (1500, 500) falls in column 1, row 1,
    // which is cell 3.
    const float column = std::floor((x - rect->x0) / PATH_OBSTACLE_CELL);
    const float row = std::floor((rect->y1 - y) / PATH_OBSTACLE_CELL);
    if (!(column < (float)grid->columns) || !(row < (float)grid->rows))
        return false;
    const PathObstacleCell& cell = grid->cells[(u32)row * grid->columns + (u32)column];
    for (u32 i = 0; i < cell.count; ++i) {
        const PathCircle& c = grid->circles[cell.first + i];
        if (c.radius * c.radius > (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y))
            return true;
    }
    return false;
}

// Returns the hit as a multiple of dir, not a distance: with dir (2, 0), a result of 3 means 6
// units. Infinity means no hit. Circles are listed up to 100 units beyond their rim, so a larger
// inflate can reach into cells that do not list them. The limit picks the cells walked; the result
// is not cut to it.
float PathQueryObstacle(PathState* path, const PathRect* mapRect, const float origin[2], const float dir[2],
                        float inflate, const PathRect* limit, float outCenter[2], float* outRadius) {
    ASSERTMSG(outCenter, "obstacleCenter");
    ASSERTMSG(outRadius, "obstacleRadius");
    const float INF = __builtin_inff();
    // Set before the early returns, so each of them reports a miss the same way.
    outCenter[0] = outCenter[1] = INF;
    *outRadius = 0.0f;
    if (dir[0] == 0.0f && dir[1] == 0.0f)
        return INF;
    const PathObstacleGrid& grid = path->staticData->obstacles;
    if (!grid.columns || !grid.rows)
        return INF;
    // The walker's cells are the grid's own 1024-unit cells, which may reach
    // past the rect's right and bottom edges.
    const PartitionRect bounds = {mapRect->x0, mapRect->y1 - PATH_OBSTACLE_CELL * (float)grid.rows,
                                  mapRect->x0 + PATH_OBSTACLE_CELL * (float)grid.columns, mapRect->y1};
    PartitionRect clip = {mapRect->x0, mapRect->y0, mapRect->x1, mapRect->y1};
    if (limit) {
        clip.x0 = std::fmax(clip.x0, limit->x0);
        clip.y0 = std::fmax(clip.y0, limit->y0);
        clip.x1 = std::fmin(clip.x1, limit->x1);
        clip.y1 = std::fmin(clip.y1, limit->y1);
    }
    if (!(clip.x0 < clip.x1) || !(clip.y0 < clip.y1))
        return INF;
    CGridWalker walker;
    const u32 dims[2] = {grid.columns, grid.rows};
    walker.Init(&bounds, dims);
    const Vec2 from = {origin[0], origin[1]};
    const Vec2 direction = {dir[0], dir[1]};
    if (!walker.BeginClipped(&from, &direction, &clip))
        return INF;
    const float a = dir[0] * dir[0] + dir[1] * dir[1];
    const float dirLength = std::sqrt(a);
    float best = INF;
    const PathCircle* hit = nullptr;
    do {
        // A hit found in an earlier cell may lie past that cell; a later cell
        // can still hold a nearer circle until the walk passes the hit.
        if (hit) {
            // Multiplying best by the length of dir makes it a distance. With dir (2, 0) and best
            // 600, the hit is 1200 units out: a cell entered at 1024 is still searched, one
            // entered at 2048 ends the walk.
            const Vec2& entry = walker.Point();
            const float dx = entry.x - origin[0];
            const float dy = entry.y - origin[1];
            if (std::sqrt(dx * dx + dy * dy) >= best * dirLength)
                break;
        }
        const PathObstacleCell& cell = grid.cells[walker.Row() * grid.columns + walker.Column()];
        for (u32 i = 0; i < cell.count; ++i) {
            const PathCircle& c = grid.circles[cell.first + i];
            const float dx = origin[0] - c.x;
            const float dy = origin[1] - c.y;
            const float f = dx * dir[0] + dy * dir[1];
            // This comes before the inside test, so a ray that starts within a circle and leads
            // away from its centre is not blocked by it.
            if (f >= 0.0f)
                continue;  // the ray does not approach its centre
            const float r = c.radius + inflate;
            const float k = dx * dx + dy * dy;
            // The origin is inside the inflated circle and heading inwards; nothing can be nearer
            // than 0, so the walk ends here.
            if (k < r * r) {
                outCenter[0] = c.x;
                outCenter[1] = c.y;
                *outRadius = c.radius;
                return 0.0f;
            }
            // Solves a*t*t + 2*f*t + (k - r*r) = 0. From (0, 0) with dir (2, 0) and a circle at
            // (10, 0) with r = 4: a = 4, f = -20, k = 100, disc = 400 - 336 = 64, and t = (20 - 8)
            // / 4 = 3, the near rim at x = 6.
            const float disc = f * f - a * (k - r * r);
            // A ray that only touches the rim counts as a miss.
            if (disc <= 0.0f)
                continue;
            const float t = (-f - std::sqrt(disc)) / a;
            // A circle met again in a later cell gives the same t and changes nothing.
            if (t < 0.0f || !(t < best))
                continue;
            best = t;
            hit = &c;
        }
    } while (walker.Step());
    // The radius is reported without inflate, as in the case that returns 0.
    if (hit) {
        outCenter[0] = hit->x;
        outCenter[1] = hit->y;
        *outRadius = hit->radius;
    }
    return best;
}
