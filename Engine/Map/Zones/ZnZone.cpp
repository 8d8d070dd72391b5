// The zone set: each zone's polygon as a 2D BSP tree answering point and
// circle tests, its coarse coverage raster, and the spatial grid that finds
// the zones near a cell.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"

namespace {

// Builds polygon zones and answers point, circle and cell queries on them. The zones share one
// ZoneSet's vertex, node and coverage arrays and hold offsets into them. Creation copies the
// vertices, then takes the bounds, the BSP tree and, unless the caller supplies one, the coverage
// raster; the raster comes last because it asks the tree about its cells. In the tree a missing
// front child means inside and a missing back child means outside. Cell queries read just the
// raster.
constexpr float CORNER_NUDGE = 0.5f;

struct Segment {
    Vec2 p, d;
    i32 node;
};

// The cross product of the point's offset and the node's direction, positive in front. A node at
// (0,0) with direction (0,10) gives 5 * 10 - 5 * 0 = 50 for the point (5,5), so a polygon must run
// with its interior on that side, as (0,0), (0,10), (10,10), (10,0) does.
float Side(const ZnBspNode& node, float x, float y) {
    return (x - node.px) * node.dy - (y - node.py) * node.dx;
}

i32 NewNode(ZoneSet* set, const Vec2& p, const Vec2& d) {
    set->nodes.push_back({p.x, p.y, d.x, d.y, ZONE_BSP_NONE, ZONE_BSP_NONE});
    return (i32)set->nodes.size() - 1;
}

// Where a segment goes at a node: split at the node's line, or whole to the
// side of its midpoint. Returns the number of parts (1 or 2) with their child
// sides (true = front).
u32 SplitAt(const ZnBspNode& node, const Vec2& p, const Vec2& d, Segment parts[2], bool front[2]) {
    float t = 0, u = 0;
    const Vec2 q = {node.px, node.py}, dq = {node.dx, node.dy};
    // The margins on t keep a segment that merely touches the line at one end, as edges sharing a
    // vertex do, from being cut into a sliver. From (0,0) along (10,0), a vertical line at x = 4
    // gives t = 0.4 and parts 4 and 6 long.
    if (MathIntersectLines2d(p, d, q, dq, &t, &u) && t > 0.0001f && t < 0.9999f) {
        const Vec2 first = {d.x * t, d.y * t};
        const Vec2 rest = {d.x - first.x, d.y - first.y};
        parts[0] = {p, first, 0};
        parts[1] = {{p.x + first.x, p.y + first.y}, rest, 0};
        front[0] = !(Side(node, p.x, p.y) < 0);
        front[1] = !front[0];
        return 2;
    }
    parts[0] = {p, d, 0};
    // A midpoint exactly on the line goes to the back, as a point does in ZnZoneContainsPoint.
    front[0] = Side(node, p.x + d.x * 0.5f, p.y + d.y * 0.5f) > 0;
    return 1;
}

void Insert(ZoneSet* set, u32 root, const Vec2& p, const Vec2& d) {
    std::vector<Segment> work;
    work.push_back({p, d, (i32)root});
    while (!work.empty()) {
        const Segment seg = work.back();
        work.pop_back();
        Segment parts[2];
        bool front[2];
        const u32 count = SplitAt(set->nodes[seg.node], seg.p, seg.d, parts, front);
        for (u32 i = 0; i < count; ++i) {
            const i32 child = front[i] ? set->nodes[seg.node].front : set->nodes[seg.node].back;
            if (child != ZONE_BSP_NONE) {
                work.push_back({parts[i].p, parts[i].d, child});
                continue;
            }
            // NewNode can move the node array, so the index is taken first and the parent looked
            // up again; a reference held across the call would dangle.
            const i32 leaf = NewNode(set, parts[i].p, parts[i].d);
            (front[i] ? set->nodes[seg.node].front : set->nodes[seg.node].back) = leaf;
        }
    }
}

void BuildBsp(ZoneSet* set, Zone* zone) {
    ASSERTMSG(zone->vertexCount > 2, "zone->vertexCount > 2");
    const Vec2* v = &set->vertices[zone->firstVertex];
    const u32 n = zone->vertexCount;
    // A fixed seed: the same polygon always gives the same tree.
    CRandom random;
    random.Seed(0);
    // Holds the edges 0 to n - 2. The closing edge, from the last vertex back to the first, stays
    // out of the shuffle and is inserted last; for four vertices that is edge 3.
    std::vector<u32> edges(n - 1);
    for (u32 i = 0; i + 1 < n; ++i)
        edges[i] = i;
    for (u32 u = 0; u + 1 < n; ++u)
        std::swap(edges[u], edges[random.Get() % (n - 1)]);
    auto edge = [&](u32 i, Vec2* p, Vec2* d) {
        const Vec2& b = v[i + 1 < n ? i + 1 : 0];
        *p = v[i];
        *d = {b.x - v[i].x, b.y - v[i].y};
    };
    Vec2 p, d;
    edge(edges[0], &p, &d);
    zone->bspRoot = (u32)NewNode(set, p, d);
    for (u32 i = 1; i < edges.size(); ++i) {
        edge(edges[i], &p, &d);
        Insert(set, zone->bspRoot, p, d);
    }
    edge(n - 1, &p, &d);
    Insert(set, zone->bspRoot, p, d);
}

// Walks a segment down the tree: whether a part reaches the inside, and
// whether a part reaches the outside.
void ClassifySegment(const ZoneSet* set, const Zone* zone, const Vec2& p, const Vec2& d, bool* touchesInside,
                     bool* reachesOutside) {
    *touchesInside = *reachesOutside = false;
    std::vector<Segment> work;
    work.push_back({p, d, (i32)zone->bspRoot});
    while (!work.empty()) {
        const Segment seg = work.back();
        work.pop_back();
        const ZnBspNode& node = set->nodes[seg.node];
        Segment parts[2];
        bool front[2];
        const u32 count = SplitAt(node, seg.p, seg.d, parts, front);
        for (u32 i = 0; i < count; ++i) {
            const i32 child = front[i] ? node.front : node.back;
            if (child != ZONE_BSP_NONE)
                work.push_back({parts[i].p, parts[i].d, child});
            else if (front[i])
                *touchesInside = true;
            else
                *reachesOutside = true;
        }
    }
}

// Judges a cell by its four sides: one side partly in and partly out makes it a border cell at
// once, and four sides with no outside part make it an inside cell. The rest goes to the corner
// test, which can't yield an inside cell.
u32 CellCode(const ZoneSet* set, const Zone* zone, i32 x, i32 y) {
    const float x0 = ZONE_COVERAGE_SIZE * (float)x, y0 = ZONE_COVERAGE_SIZE * (float)y;
    const float x1 = x0 + ZONE_COVERAGE_SIZE, y1 = y0 + ZONE_COVERAGE_SIZE;
    const float s = ZONE_COVERAGE_SIZE;
    const Vec2 starts[4] = {{x0, y0}, {x0, y1}, {x0, y1}, {x1, y1}};
    const Vec2 dirs[4] = {{s, 0}, {s, 0}, {0, -s}, {0, -s}};
    bool allInside = true;
    for (u32 e = 0; e < 4; ++e) {
        bool touches, outside;
        ClassifySegment(set, zone, starts[e], dirs[e], &touches, &outside);
        if (touches && outside)
            return ZONE_COVER_EDGE;
        allInside = allInside && !outside;
    }
    if (allInside)
        return ZONE_COVER_INSIDE;
    // A point on the boundary tests as outside, so the corner is taken a hair
    // inside the cell: a cell lying along a zone's lower or left edge stays a
    // border cell instead of losing its props.
    const Vec2 corner = {x0 + CORNER_NUDGE, y0 + CORNER_NUDGE};
    return ZnZoneContainsPoint(set, zone, &corner) ? ZONE_COVER_EDGE : ZONE_COVER_OUTSIDE;
}

void ComputeBounds(const ZoneSet* set, Zone* zone) {
    const Vec2* v = &set->vertices[zone->firstVertex];
    zone->bounds[0] = zone->bounds[2] = v[0].x;
    zone->bounds[1] = zone->bounds[3] = v[0].y;
    for (u32 i = 1; i < zone->vertexCount; ++i) {
        zone->bounds[0] = std::min(zone->bounds[0], v[i].x);
        zone->bounds[1] = std::min(zone->bounds[1], v[i].y);
        zone->bounds[2] = std::max(zone->bounds[2], v[i].x);
        zone->bounds[3] = std::max(zone->bounds[3], v[i].y);
    }
}

// The coverage of the polygon's bounds clipped to the map rect: cells wholly
// off the map are never asked for, and the clip keeps a stray vertex from
// sizing a raster the size of the world.
void ComputeCoverage(Zones* zones, Zone* zone) {
    ZoneSet* set = &zones->set;
    const MathRect& map = zones->propMap.mapRect;
    const float minX = std::clamp(zone->bounds[0], map.x0, map.x1);
    const float minY = std::clamp(zone->bounds[1], map.y0, map.y1);
    const float maxX = std::clamp(zone->bounds[2], map.x0, map.x1);
    const float maxY = std::clamp(zone->bounds[3], map.y0, map.y1);
    const i32 x0 = MathFloorToInt(minX / ZONE_COVERAGE_SIZE), y0 = MathFloorToInt(minY / ZONE_COVERAGE_SIZE);
    const i32 x1r = MathCeilToInt(maxX / ZONE_COVERAGE_SIZE), y1 = MathCeilToInt(maxY / ZONE_COVERAGE_SIZE);
    // Rounded up to four cells, since four 2-bit codes fill a byte and each row then starts on a
    // new one. Columns 3 to 9 need 6 cells and get (6 + 3) & ~3 = 8, or 2 bytes a row. The padding
    // cells get real codes too.
    const i32 width = (x1r - x0 + 3) & ~3;
    zone->coverageOffset = (u32)set->coverage.size();
    zone->coverageRect[0] = x0;
    zone->coverageRect[1] = y0;
    zone->coverageRect[2] = x0 + width;
    zone->coverageRect[3] = y1;
    // The new bytes must be zero because the codes are ORed in, and the pointer is taken after the
    // resize, which may move the array.
    set->coverage.resize(set->coverage.size() + (size_t)width * (size_t)(y1 - y0) / 4, 0);
    u8* codes = set->coverage.data() + zone->coverageOffset;
    u32 index = 0;
    for (i32 y = y0; y < y1; ++y)
        for (i32 x = x0; x < x0 + width; ++x, ++index)
            codes[index >> 2] |= (u8)(CellCode(set, zone, x, y) << (6 - 2 * (index & 3)));
}

}  // namespace

// The set owns the returned zone until ZnZonesRemoveAll deletes it. The vertices must not point
// into set->vertices, which grows here, and the zone isn't in the grid until ZnZoneAddToGrid is
// called.
Zone* ZnZoneCreate(Zones* zones, u32 defId, u32 vertexCount, const Vec2* vertices, u8 seed, float height,
                   u32 coverageOffset, const u32 coverageRect[4]) {
    ASSERT(zones && vertices);
    ZoneSet* set = &zones->set;
    Zone* zone = new Zone{};
    zone->seed = seed;
    zone->height = height;
    zone->vertexCount = vertexCount;
    zone->firstVertex = (u32)set->vertices.size();
    zone->stamp = 0xFFFFFFFF;
    set->vertices.insert(set->vertices.end(), vertices, vertices + vertexCount);
    ComputeBounds(set, zone);
    BuildBsp(set, zone);
    // A supplied offset names codes expected in set->coverage, with a rect that describes them;
    // coverageRect is not read when the coverage is computed here.
    if (coverageOffset == ZONE_COMPUTE_COVERAGE) {
        ComputeCoverage(zones, zone);
    } else {
        zone->coverageOffset = coverageOffset;
        for (u32 i = 0; i < 4; ++i)
            zone->coverageRect[i] = (i32)coverageRect[i];
    }
    // Id 0 means no definition. ZnZonesRemoveAll gives back the reference taken here.
    if (defId) {
        zone->def = defId < zones->defs.defs.size() ? zones->defs.defs[defId] : nullptr;
        ASSERTMSG(zone->def, "zone->def");
        ZnDefAddRef(zone->def);
    }
    set->zones.push_back(zone);
    return zone;
}

void ZnZoneAddToGrid(ZoneSet* set, Zone* zone) {
    ASSERT(set && zone);
    if (!set->grid.IsCreated())
        return;
    const PartitionRect rect = {zone->bounds[0], zone->bounds[1], zone->bounds[2], zone->bounds[3]};
    set->grid.Update(zone, &rect);
}

void ZnZonesRemoveAll(Zones* zones) {
    ASSERT(zones);
    ZoneSet* set = &zones->set;
    if (!zones->defs.defs.empty())
        ZnDefPurge(&zones->defs);
    for (Zone* zone : set->zones) {
        if (zone->def)
            ZnDefRelease(&zones->defs, zone->def);
        // The grid is keyed by the zone pointer, so the zone has to leave it before the delete.
        if (set->grid.IsCreated())
            set->grid.Remove(zone);
        delete zone;
    }
    set->zones.clear();
    set->vertices.clear();
    set->nodes.clear();
    set->coverage.clear();
}

int ZnZoneContainsPoint(const ZoneSet* set, const Zone* zone, const Vec2* p) {
    ASSERT(set && zone && p);
    i32 index = (i32)zone->bspRoot;
    for (;;) {
        const ZnBspNode& node = set->nodes[index];
        if (Side(node, p->x, p->y) > 0) {
            if (node.front == ZONE_BSP_NONE)
                return 1;
            index = node.front;
        } else {
            if (node.back == ZONE_BSP_NONE)
                return 0;
            index = node.back;
        }
    }
}

// Tests whether the whole circle fits inside. The set's own stack is reused between calls, so the
// set can't be const and two calls on one set must not overlap.
int ZnZoneContainsCircle(ZoneSet* set, const Zone* zone, const Vec2* centre, float radius) {
    ASSERT(set && zone && centre);
    std::vector<i32>& stack = set->stack;
    stack.clear();
    stack.push_back((i32)zone->bspRoot);
    while (!stack.empty()) {
        const ZnBspNode& node = set->nodes[stack.back()];
        stack.pop_back();
        const float cx = centre->x - node.px, cy = centre->y - node.py;
        // Projects the centre onto the node's infinite line, leaving the perpendicular offset in
        // ex and ey. For a node at (0,0) with direction (0,10) and a centre at (3,5), t is 0.5 and
        // the offset (3,0): radius 4 crosses since 9 < 16, while radius 3 just touches and counts
        // as clear.
        const float t = (cx * node.dx + cy * node.dy) * MathFastRecip(node.dx * node.dx + node.dy * node.dy);
        const float ex = cx - t * node.dx, ey = cy - t * node.dy;
        if (ex * ex + ey * ey < radius * radius) {
            // A crossing circle has a part on each side, so both subtrees must accept it; a child
            // missing on either side ends the test with 0.
            if (node.front == ZONE_BSP_NONE || node.back == ZONE_BSP_NONE)
                return 0;
            stack.push_back(node.front);
            stack.push_back(node.back);
        } else if (Side(node, centre->x, centre->y) > 0) {
            if (node.front != ZONE_BSP_NONE)
                stack.push_back(node.front);
        } else {
            if (node.back == ZONE_BSP_NONE)
                return 0;
            stack.push_back(node.back);
        }
    }
    return 1;
}

u32 ZnZoneCoverageCode(const ZoneSet* set, const Zone* zone, i32 x, i32 y) {
    const i32* r = zone->coverageRect;
    if (x < r[0] || x >= r[2] || y < r[1] || y >= r[3])
        return ZONE_COVER_OUTSIDE;
    // Row-major from the rect's corner, and not negative after the range check. With columns 4 to
    // 12 and rows from 0, cell (9,2) is index 2 * 8 + 5 = 21: byte 5, shifted right by 4, lowest
    // two bits.
    const u32 index = (u32)(y - r[1]) * (u32)(r[2] - r[0]) + (u32)(x - r[0]);
    return set->coverage[zone->coverageOffset + (index >> 2)] >> (6 - 2 * (index & 3)) & 3;
}

// Level 0 cells are half a coverage cell wide, level 1 cells match one, and each further level
// doubles the side. The level 3 cell (-1,2) covers columns -4 to 0 and rows 8 to 12, ends
// excluded.
u32 ZnZoneClassifyCell(const ZoneSet* set, const Zone* zone, u32 level, const i32 cell[2]) {
    ASSERT(set && zone && cell && level < ZONE_LEVEL_COUNT);
    i32 block[4];
    if (level == 0) {
        block[0] = cell[0] >> 1;  // floor(c / 2), negative cells too
        block[1] = cell[1] >> 1;
        block[2] = block[0] + 1;
        block[3] = block[1] + 1;
    } else {
        const i32 side = 1 << (level - 1);
        block[0] = cell[0] * side;
        block[1] = cell[1] * side;
        block[2] = block[0] + side;
        block[3] = block[1] + side;
    }
    const i32* r = zone->coverageRect;
    const i32 x0 = std::max(block[0], r[0]), y0 = std::max(block[1], r[1]);
    const i32 x1 = std::min(block[2], r[2]), y1 = std::min(block[3], r[3]);
    if (x0 >= x1 || y0 >= y1)
        return ZONE_COVER_OUTSIDE;
    bool inside = false;
    for (i32 y = y0; y < y1; ++y)
        for (i32 x = x0; x < x1; ++x) {
            const u32 code = ZnZoneCoverageCode(set, zone, x, y);
            if (code == ZONE_COVER_EDGE)
                return ZONE_COVER_EDGE;
            inside = inside || code == ZONE_COVER_INSIDE;
        }
    if (!inside)
        return ZONE_COVER_OUTSIDE;
    // Whatever the raster doesn't reach counts as outside, so a block over columns 8 to 16 of a
    // raster ending at 12 is a border cell even when its covered half is all inside.
    const bool cut = x0 != block[0] || y0 != block[1] || x1 != block[2] || y1 != block[3];
    return cut ? ZONE_COVER_EDGE : ZONE_COVER_INSIDE;
}
