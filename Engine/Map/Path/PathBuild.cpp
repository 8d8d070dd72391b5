// The path map build: gathers the walls of every walking surface and builds
// each as a trapezoidal map with its point-location graph (an incremental
// decomposition threaded through the neighbour links), then keeps only the
// regions that hold a seed point. Portals and the writer are in
// PathBuildPortal.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Collision/Collision.h"
#include "Engine/Map/Path/Private/PathBuildInt.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

// Turns points and start positions into walls, portals and seeds, then cuts the plane into
// trapezoids along the walls, one map at a time. PathBuildGatherSources puts the ground in first
// as map 0, and PathBuildMaps walks the lists with one cursor each, which works only while they
// are grouped by rising map index. For each wall, PathMapBuilder has the BSP clip it, snaps the
// cuts to shared vertices, splits the trapezoids that hold its two ends and threads it between
// them. Neighbour links, the trapezoid list and the search graph must change together. A failure
// sets m_failed, which keeps the later phases from running.
constexpr const char* TRAP_TAG = "IPath::IBuild::Trapezoid";
constexpr const char* NODE_TAG = "IPath::IBuild::QueryNodeContainer";
// Start points must fit 16 bits once snapped to 4 and divided by 4.
constexpr float START_LIMIT = 131071.0f;
// Walls lie well inside this, so that the build's 0.01 tolerance holds.
constexpr float WALL_LIMIT = 1e7f;
// Points this close are one vertex even across a key boundary.
constexpr double SNAP_DISTANCE = 1e-6;


// x of a piece's boundary at height y; a missing side is unbounded, a flat
// side gives the given point's x.

bool CrossesTop(const PathSegment* u, const PathBuildTrap* t) {
    // A flat wall runs along such an edge rather than through it, and PathSegmentXAt could not
    // divide by its zero height.
    if (PathSameHeight(u->startY, u->endY))
        return false;
    // Points of equal height are ordered by x, the greater x counting as higher, just as
    // PathAddSegment orients walls. The wall crosses if its start ranks above the trapezoid's top
    // point and its end below it.
    if (PathSameHeight(u->endY, t->topY) ? !(t->topX > u->endX) : !(u->startY >= t->topY))
        return false;
    if (PathSameHeight(u->startY, t->topY) ? !(t->topX < u->startX) : !(t->topY >= u->endY))
        return false;
    const double x = PathSegmentXAt(u, t->topY);
    // The tolerance is for edge ends computed along other walls, which may differ from this x by a
    // rounding.
    return (x <= t->rightTop || PathApprox(x, t->rightTop)) && (x >= t->leftTop || PathApprox(x, t->leftTop));
}

}  // namespace

// The same test as CrossesTop at the lower edge. A wall from (0, 10) to (0, 0) crosses a bottom at
// height 5 that runs from x -4 to 4, since 5 lies between its ends and its x there is 0.
bool PathCrossesBottom(const PathSegment* u, const PathBuildTrap* t) {
    if (PathSameHeight(u->startY, u->endY))
        return false;
    if (PathSameHeight(u->startY, t->bottomY) ? !(t->bottomX < u->startX) : !(t->bottomY <= u->startY))
        return false;
    if (PathSameHeight(u->endY, t->bottomY) ? !(t->bottomX > u->endX) : !(t->bottomY >= u->endY))
        return false;
    const double x = PathSegmentXAt(u, t->bottomY);
    return (x <= t->rightBottom || PathApprox(x, t->rightBottom)) && (x >= t->leftBottom || PathApprox(x, t->leftBottom));
}

namespace {

// Positive on the side of greater x, negative on the other, 0 on the line, because walls run
// downward. For a wall from (0, 10) to (0, 0), the point (3, 5) gives 30. For a flat wall, points
// above it come out negative.
double SideValue(const PathSegment* s, double x, double y) {
    return (y - s->startY) * s->vectorX - (x - s->startX) * s->vectorY;
}

// The top is excluded and the bottom point included, so a start on the border between two stacked
// trapezoids belongs to one of them. A start on a side wall counts as inside, and a missing side
// bounds nothing.
bool HoldsStart(const PathBuildTrap* t, const PathSegment* u) {
    if (!(u->startY < t->topY))
        return false;
    if (PathSameHeight(u->startY, t->bottomY) ? !(t->bottomX <= u->startX) : !(t->bottomY <= u->startY))
        return false;
    if (t->left && SideValue(t->left, u->startX, u->startY) < 0)
        return false;
    if (t->right && SideValue(t->right, u->startX, u->startY) > 0)
        return false;
    return true;
}


// Keeps entry 0 filled before entry 1 and no entry twice.

}  // namespace

// The ends are returned as stored, free of rounding, which also lets a flat wall be asked at its
// own height; at another height it would divide by zero. A wall from (0, 10) to (4, 2) at height 6
// gives -4 / -8 * 4 = 2.
double PathSegmentXAt(const PathSegment* s, double y) {
    if (y == s->startY)
        return s->startX;
    if (y == s->endY)
        return s->endX;
    return s->startX + (y - s->startY) / s->vectorY * s->vectorX;
}

// The factor keeps (1, 2) and (2, 1) from simply hashing alike. Truncating a small negative gives
// -0.0, which std::hash treats as 0.0.
std::size_t PathVertexKeyHash::operator()(const PathVertexKey& k) const {
    return std::hash<double>()(k.x) * 31 ^ std::hash<double>()(k.y);
}

// --- sources ---

void PathAddSegment(const CollisionPoint* a, const CollisionPoint* b, u32 portalBase, PathBuildSources* out) {
    // The test is negated so that NaN, for which the comparison is false, is dropped too.
    for (float v : {a->x, a->y, b->x, b->y})
        if (!(std::fabs(v) < WALL_LIMIT)) {
            // Map data: a wall off any map is dropped, not built.
            LogMsgThrottledA(1, __FILE__, __LINE__, "Path: wall from (%g, %g) to (%g, %g) lies off the map",
                             (double)a->x, (double)a->y, (double)b->x, (double)b->y);
            return;
        }
    // Walls run from the higher end to the lower, and flat ones from greater x to smaller. The
    // side and crossing tests depend on this: a from (0, 0) to (0, 10) is stored as (0, 10) to (0,
    // 0).
    const bool reversed = b->y > a->y || (b->y == a->y && b->x > a->x);
    const CollisionPoint* s = reversed ? b : a;
    const CollisionPoint* e = reversed ? a : b;
    // Without a direction, the side test would give 0 for every point.
    if (s->x == e->x && s->y == e->y) {
        LogMsgThrottledA(0, __FILE__, __LINE__, "Degenerate pathing segment at (%g, %g)", (double)s->x,
                         (double)s->y);
        return;
    }
    PathSegment seg = {s->x, s->y, e->x, e->y, (double)e->x - s->x, (double)e->y - s->y, (u16)a->map, -1};
    if (a->flags & COLLISION_POINT_PORTAL) {
        // Bit 1 closes the left and bit 2 the right. Turning the wall round swaps its sides, so
        // closed left on a reversed wall becomes 2.
        u8 sides = 0;
        if (a->flags & COLLISION_POINT_CLOSED_LEFT)
            sides |= reversed ? 2 : 1;
        if (a->flags & COLLISION_POINT_CLOSED_RIGHT)
            sides |= reversed ? 1 : 2;
        // Counted from the map's first portal, because the builder gets only its own map's
        // stretch: base 5 with 7 portals present gives 2.
        seg.portal = (i16)(out->portals.Count() - portalBase);
        out->portals.Add({(u16)a->map, a->targetMap, a->portalId, sides});
    }
    out->segments.Add(seg);
}

// A point joins the next one unless it ends a chain, so A, B and C with C as the end make the
// walls A-B and B-C. A wall takes its map and portal flags from its first point. Seeds make no
// wall, nor does a last point with nothing after it.
void PathSplitCollisionPoints(u32 count, const CollisionPoint* points, PathBuildSources* out) {
    ASSERT(points || !count);
    u32 portalBase = out->portals.Count();
    for (u32 i = 0; i < count; ++i) {
        const CollisionPoint& p = points[i];
        if (i == 0 || (u16)p.map != (u16)points[i - 1].map)
            portalBase = out->portals.Count();
        if (p.flags & COLLISION_POINT_SEED)
            out->seeds.Add({p.x, p.y, (u16)p.map});
        else if (!(p.flags & COLLISION_POINT_CHAIN_END) && i + 1 < count)
            PathAddSegment(&p, &points[i + 1], portalBase, out);
    }
}

bool PathBuildGatherSources(u32 version, const float terrainOrigin[2], u32 tracerFlag, u32 startCount,
                            const float (*startPoints)[2], const Terrain* terrain, const Props* props,
                            const MapCollision* collision, MsProgress* progress, PathBuildSources* out) {
    ASSERT(terrainOrigin && out && (startPoints || !startCount));
    (void)progress;
    for (u32 i = 0; i < startCount; ++i) {
        const float x = startPoints[i][0], y = startPoints[i][1];
        if (!(x < START_LIMIT && x > -START_LIMIT && y < START_LIMIT && y > -START_LIMIT)) {
            LogMsgA(2, "Path: start point (%g, %g) lies outside the path map's range", (double)x, (double)y);
            return false;
        }
    }
    u32 dims[2] = {0, 0};
    TGrowArray<float> heights;
    if (terrain)
        TrnMapGetHeights(terrain, dims, &heights);

    TGrowArray<CollisionPoint> points(0x10000);
    TGrowArray<Vec2> portalPoints;
    CollToPathPoints(collision, &points, &portalPoints);
    if (props)
        PropsGetPathSources(props, &points, &portalPoints);

    static_assert(sizeof(Vec2) == sizeof(float[2]), "portal points are float pairs");
    // The ground's walls go straight into the segments before any others are split off, because
    // PathBuildMaps expects map 0 at the front.
    PathTraceGround(version, dims, heights.Ptr(), terrainOrigin, tracerFlag & 1, startCount, startPoints,
                    portalPoints.Count(), (const float (*)[2])portalPoints.Ptr(), &out->segments);
    if (!out->segments.Count()) {
        // No start point reaches walkable ground: the ground has no map.
        LogMsgA(2, "Failed to build path map for map index %d", 0);
        return false;
    }
    for (u32 i = 0; i < startCount; ++i) {
        // Snapped to multiples of 4.
        const double x = (double)(4 * (MathRound(startPoints[i][0]) / 4));
        const double y = (double)(4 * (MathRound(startPoints[i][1]) / 4));
        out->seeds.Add({x, y, 0});
    }
    // After the ground's seeds, so that the seed list rises by map index like the segments.
    PathSplitCollisionPoints(points.Count(), points.Ptr(), out);
    u32 tableCount = 0;
    const u16* table = props ? PropsGetPathMapTable(props, &tableCount) : nullptr;
    out->propMapTable.SetCount(0);
    if (table)
        out->propMapTable.Append(table, tableCount);
    return true;
}

// --- building all maps ---

bool PathBuildMaps(u32 stage, u32 expectedMaps, const PathBuildSources* sources, MsProgress* progress,
                   TGrowArray<u8>* out) {
    ASSERT(sources && out);
    // The count is known only at the end; four bytes are held here and filled in after the loop.
    const u32 countPos = out->Count();
    MsWriteU32(out, 0);
    PathPortalEdgeTable edges;
    const PathSegment* segs = sources->segments.Ptr();
    const u32 segCount = sources->segments.Count();
    u32 segAt = 0, portalAt = 0, seedAt = 0, built = 0, trapTotal = 0;
    bool ok = true;
    // Map 0 is always tried, and another follows only while the next wall belongs to the very next
    // index. Walls for maps 0, 1 and 3 stop the loop after two maps, and the count check below
    // decides whether that is enough.
    for (u32 map = 0;; ++map) {
        if (map >= PATH_MAX_MAPS) {
            LogMsgA(2, "Path: more than %u path maps", PATH_MAX_MAPS);
            ok = false;
            break;
        }
        u32 segEnd = segAt, portalEnd = portalAt, seedEnd = seedAt;
        while (segEnd < segCount && segs[segEnd].map == map)
            ++segEnd;
        while (portalEnd < sources->portals.Count() && sources->portals[portalEnd].map == map)
            ++portalEnd;
        // Seeds of an earlier index are stepped over by moving both cursors; left in front, they
        // would hide this map's seeds.
        while (seedEnd < sources->seeds.Count() && sources->seeds[seedEnd].map < map)
            ++seedAt, ++seedEnd;
        while (seedEnd < sources->seeds.Count() && sources->seeds[seedEnd].map == map)
            ++seedEnd;
        if (progress)
            MsProgressBegin(progress, map == 0 ? 1.0f : 0.0f);
        bool mapOk;
        {
            // The scope frees one map's trapezoids and nodes before the next map is begun. The
            // edge table lives outside it and is shared by the builders.
            PathMapBuilder builder(map, &edges);
            mapOk = builder.Build(stage, segs + segAt, segEnd - segAt, sources->portals.Ptr() + portalAt,
                                  portalEnd - portalAt, sources->seeds.Ptr() + seedAt, seedEnd - seedAt, progress,
                                  out);
            trapTotal += builder.TrapCount();
        }
        if (progress)
            MsProgressEnd(progress);
        // The limit holds for the maps together, not for one alone.
        if (mapOk && trapTotal > PATH_MAX_TRAPEZOIDS) {
            LogMsgA(2, "Path: more than %u trapezoids", PATH_MAX_TRAPEZOIDS);
            mapOk = false;
        }
        if (!mapOk) {
            LogMsgA(2, "Failed to build path map for map index %d", (int)map);
            ok = false;
            break;
        }
        ++built;
        segAt = segEnd;
        portalAt = portalEnd;
        seedAt = seedEnd;
        if (segAt >= segCount || segs[segAt].map != map + 1)
            break;
    }
    // Low byte first: 300 maps are stored as 2C 01 00 00. The count is filled in after a failure
    // as well.
    for (u32 i = 0; i < 4; ++i)
        (*out)[countPos + i] = (u8)(built >> (8 * i));
    if (ok && built < expectedMaps) {
        LogMsgA(2,
                "This map has %u pathable props but only %u pathing maps were built. This can happen when there are "
                "props that have nothing but degenerate pathing segments. Check for props that have been placed in "
                "ways that would invalidate their pathing.  For example a horizontal walkable plane that has been "
                "rotated making it vertical would cause this error.Check MapEdit.log for the locations of the "
                "degenerate pathing data.",
                expectedMaps, built);
        ok = false;
    }
    return ok;
}

// --- builder of one map ---

PathMapBuilder::PathMapBuilder(u32 mapIndex, PathPortalEdgeTable* edges) : m_mapIndex(mapIndex), m_edges(edges) {}

PathMapBuilder::~PathMapBuilder() {
    m_trapPool.FreeAll(TRAP_TAG);
    m_nodePool.FreeAll(NODE_TAG);
}

// Only the first reason is logged, since later ones may merely follow from it. The flag is not
// cleared again.
void PathMapBuilder::Fail(const char* what) {
    if (!m_failed)
        LogMsgA(2, "Path: map %u: %s", m_mapIndex, what);
    m_failed = true;
}

PathBuildTrap* PathMapBuilder::NewTrap() {
    PathBuildTrap* t = (PathBuildTrap*)m_trapPool.Alloc(sizeof(PathBuildTrap), TRAP_TAG);
    // Zero bytes stand for no neighbours, no side walls and no sink. Portals need -1 instead,
    // because 0 is a valid portal index.
    std::memset((void*)t, 0, sizeof(*t));
    t->serial = ++m_trapSerial;
    t->portalLeft = t->portalRight = -1;
    t->prev = m_tail;
    if (m_tail)
        m_tail->next = t;
    else
        m_head = t;
    m_tail = t;
    ++m_trapCount;
    return t;
}

// Takes the trapezoid out of the list only. Neighbours and the graph must have stopped pointing at
// it before.
void PathMapBuilder::FreeTrap(PathBuildTrap* t) {
    (t->prev ? t->prev->next : m_head) = t->next;
    (t->next ? t->next->prev : m_tail) = t->prev;
    --m_trapCount;
    m_trapPool.Free(t);
}

PathBuildNode* PathMapBuilder::NewNode(u8 kind) {
    PathBuildNode* n = (PathBuildNode*)m_nodePool.Alloc(sizeof(PathBuildNode), NODE_TAG);
    std::memset((void*)n, 0, sizeof(*n));
    n->kind = kind;
    n->id = ++m_nodeSerial;
    return n;
}

// Sets both directions of the link; Split relies on t->sink to find the node to change.
PathBuildNode* PathMapBuilder::NewSink(PathBuildTrap* t) {
    PathBuildNode* n = NewNode(PATH_SINK_NODE);
    n->trap = t;
    t->sink = n;
    return n;
}

void PathMapBuilder::FreeNode(PathBuildNode* n) {
    m_nodePool.Free(n);
}

// Points share a vertex when they truncate to the same key, and the first one in stays. Nothing is
// pushed for a known key, so the stored index fits both arrays.
void PathMapBuilder::AddVertex(double x, double y) {
    const PathVertexKey key = {std::trunc(x / PATH_BUILD_EPSILON) * PATH_BUILD_EPSILON,
                               std::trunc(y / PATH_BUILD_EPSILON) * PATH_BUILD_EPSILON};
    if (m_vertices.emplace(key, (u32)m_vertexOrder.size()).second) {
        m_vertexOrder.push_back(key);
        m_vertexExact.push_back({x, y});
    }
}

bool PathMapBuilder::SnapToVertex(double* x, double* y) const {
    // Only a rounding away: snapping anything farther would bend the wall
    // into a sliver along its neighbours. A point a rounding away may fall
    // under the next key.
    const double kx = std::trunc(*x / PATH_BUILD_EPSILON), ky = std::trunc(*y / PATH_BUILD_EPSILON);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The key is formed by the same multiplication as in AddVertex, so it matches bit for
            // bit. The eight cells around are tried as well as the point's own.
            const auto it = m_vertices.find({(kx + dx) * PATH_BUILD_EPSILON, (ky + dy) * PATH_BUILD_EPSILON});
            if (it == m_vertices.end())
                continue;
            const PathVertexKey& p = m_vertexExact[it->second];
            if (std::fabs(p.x - *x) <= SNAP_DISTANCE && std::fabs(p.y - *y) <= SNAP_DISTANCE) {
                *x = p.x;
                *y = p.y;
                return true;
            }
        }
    return false;
}

// Looks in the point's own cell alone and checks no distance, unlike SnapToVertex. Null means that
// no vertex has this key.
const u32* PathMapBuilder::FindVertex(double x, double y) const {
    const PathVertexKey key = {std::trunc(x / PATH_BUILD_EPSILON) * PATH_BUILD_EPSILON,
                               std::trunc(y / PATH_BUILD_EPSILON) * PATH_BUILD_EPSILON};
    const auto it = m_vertices.find(key);
    return it == m_vertices.end() ? nullptr : &it->second;
}

namespace {

PathBuildTrap* Descend(const PathBuildNode* n, double x, double y, u64* steps) {
    for (; n; ++*steps) {
        if (n->kind == PATH_SINK_NODE)
            return n->trap;
        // Child 0 is the part above, and the node's own point belongs to it. With a node at (5,
        // 10), the point (5, 10) goes up and (4, 10) goes down.
        if (n->kind == PATH_Y_NODE)
            n = (n->y < y || (n->y == y && n->x <= x)) ? n->children[0] : n->children[1];
        else
            n = SideValue(&n->segment, x, y) <= 0 ? n->children[0] : n->children[1];
    }
    return nullptr;
}

}  // namespace

PathBuildTrap* PathMapBuilder::Locate(double x, double y) const {
    u64 steps = 0;
    return Descend(m_root, x, y, &steps);
}

PathBuildTrap* PathMapBuilder::LocateInserting(double x, double y) {
    // The cells offer a node to start from that spares the way down from the root.
    return Descend(m_locateFromRoot ? m_root : m_cells.Start(m_root, x, y), x, y, &m_insertSteps);
}

bool PathMapBuilder::Build(u32 stage, const PathSegment* segments, u32 segmentCount, const PathPortalSource* portals,
                           u32 portalCount, const PathSeedPoint* seeds, u32 seedCount, MsProgress* progress,
                           TGrowArray<u8>* out) {
    Start(segments, segmentCount, progress);
    if (!m_failed)
        Clean(seeds, seedCount, progress);
    if (!m_failed)
        ResolvePortals(portals, portalCount, progress);
    // Nothing is appended to the output unless the walls, the cleaning and the portals succeeded.
    if (!m_failed) {
        out->SetChunk(0x20000);
        Write(stage, out);
    }
    return !m_failed;
}

void PathMapBuilder::Start(const PathSegment* segments, u32 count, MsProgress* progress) {
    // The build starts from one trapezoid that covers the whole plane, so that a wall has
    // something to be inserted into. Its null sides mean unbounded.
    PathBuildTrap* t = NewTrap();
    t->topX = t->topY = PATH_BUILD_INF;
    t->bottomX = t->bottomY = -PATH_BUILD_INF;
    t->leftTop = t->leftBottom = -PATH_BUILD_INF;
    t->rightTop = t->rightBottom = PATH_BUILD_INF;
    m_root = NewSink(t);
    // The cells are set up from this map's walls before the first insertion asks them for a
    // starting node.
    m_cells.Reset(segments, count);
    if (progress)
        MsProgressBegin(progress, 0.8f);
    for (u32 i = 0; i < count && !m_failed; ++i)
        InsertSegment(segments[i]);
    // The cleaning drops nodes that the cells may name.
    m_cells.Reset(nullptr, 0);
    if (progress)
        MsProgressEnd(progress);
}

void PathMapBuilder::InsertSegment(const PathSegment& s) {
    PathSegment clipped;
    // Gives the cuts in order along the wall. Cuts at 0, 0.5 and 1 make two stretches; if earlier
    // walls cover 0.5 to 1, only the first is inserted.
    m_bsp.Clip(s, &clipped, &m_splits);
    if (m_splits.empty())
        return;
    double px = 0, py = 0;
    for (u32 i = 0; i < m_splits.size() && !m_failed; ++i) {
        double x = m_splits[i].x, y = m_splits[i].y;
        // Where walls meet, the point computed along each wall differs in its
        // last bits: every wall takes the vertex's point as first made, so
        // that the trapezoids meet exactly there. A point that should be a
        // vertex already but is not found still becomes one, so that the
        // writer finds every end.
        if (!SnapToVertex(&x, &y))
            AddVertex(x, y);
        // A stretch along earlier walls is there already; threading it again
        // would run it through their junctions.
        if (i > 0 && (x != px || y != py) && !m_bsp.Covers(m_splits[i - 1].t, m_splits[i].t)) {
            // Trapezoids hold their side walls by pointer, so the stored copy is passed on and
            // must not move as more are added. Its vector comes from the snapped ends, not from
            // the original wall.
            m_subsegments.push_back({px, py, x, y, x - px, y - py, s.map, s.portal});
            InsertSubsegment(&m_subsegments.back());
        }
        // Moved on even when the stretch was skipped, so that the next one starts at the right
        // cut.
        px = x;
        py = y;
    }
}

// Cuts t along the horizontal through (x, y) and returns the upper piece: a trapezoid from height
// 10 to 0 cut at 4 becomes 10 to 4 and 4 to 0. Afterwards t is gone, so callers must drop their
// pointer to it.
PathBuildTrap* PathMapBuilder::Split(PathBuildTrap* t, double x, double y, PathBuildTrap** lowerOut) {
    // Both pieces are in the list from here on; the assignments below overwrite them whole and
    // therefore hand back their serials and list links.
    PathBuildTrap* upper = NewTrap();
    PathBuildTrap* lower = NewTrap();
    const double leftX = PathSideX(t->left, y, x, -PATH_BUILD_INF), rightX = PathSideX(t->right, y, x, PATH_BUILD_INF);
    *upper = PathBuildTrap{upper->serial, 0, {t->above[0], t->above[1]}, {lower, nullptr}, -1, -1,
                           {t->noPortal[0], t->noPortal[1]}, t->left, t->right, t->leftTop, t->rightTop, t->topX,
                           t->topY, leftX, rightX, x, y, nullptr, upper->prev, upper->next};
    *lower = PathBuildTrap{lower->serial, 0, {upper, nullptr}, {t->below[0], t->below[1]}, -1, -1,
                           {t->noPortal[0], t->noPortal[1]}, t->left, t->right, leftX, rightX, x, y, t->leftBottom,
                           t->rightBottom, t->bottomX, t->bottomY, nullptr, lower->prev, lower->next};
    // The neighbours still name t, and must name the piece they now touch before t is freed.
    for (PathBuildTrap* a : {t->above[0], t->above[1]})
        if (a)
            PathReplaceNeighbour(a->below, t, upper);
    for (PathBuildTrap* b : {t->below[0], t->below[1]})
        if (b)
            PathReplaceNeighbour(b->above, t, lower);
    // The sink is turned into the y node in place, so parents, the root and the cells that point
    // at it stay valid.
    PathBuildNode* node = t->sink;
    node->kind = PATH_Y_NODE;
    node->trap = nullptr;
    node->x = x;
    node->y = y;
    // Upper first, as Descend expects.
    node->children[0] = NewSink(upper);
    node->children[1] = NewSink(lower);
    FreeTrap(t);
    *lowerOut = lower;
    return upper;
}

namespace {

using TrapTest = bool (*)(const PathSegment* u, const PathBuildTrap* t);

bool HoldsStartOf(const PathSegment* u, const PathBuildTrap* t) {
    return HoldsStart(t, u);
}

// The neighbour (above or below) the wall runs into: with two, the first
// that passes the tests in the given order, each tried on both.
PathBuildTrap* NextAlong(PathBuildTrap* const n[2], const PathSegment* u, TrapTest first, TrapTest second) {
    // Entry 0 is filled before entry 1, so there is at most one neighbour here. It must still pass
    // a test, or the walk ends.
    if (!n[1])
        return n[0] && (first(u, n[0]) || second(u, n[0]) || HoldsStartOf(u, n[0])) ? n[0] : nullptr;
    // The tests form the outer loop: a neighbour that passes the first test wins over one that
    // passes only a later test, whatever their order.
    for (TrapTest test : {first, second, static_cast<TrapTest>(HoldsStartOf)})
        for (PathBuildTrap* c : {n[0], n[1]})
            if (c && test(u, c))
                return c;
    return nullptr;
}

}  // namespace

PathBuildTrap* PathMapBuilder::ClimbToStart(const PathSegment* u) {
    // Looks a tenth of the way along, because several trapezoids may meet at the start itself: for
    // a wall from (0, 10) to (0, 0), at (0, 9). The climb then makes up the rest.
    PathBuildTrap* t = LocateInserting(u->startX + 0.1 * u->vectorX, u->startY + 0.1 * u->vectorY);
    // No walk can need more steps than there are trapezoids, so the loop ends even if links form a
    // ring.
    for (u32 guard = 0; t && guard <= m_trapCount; ++guard) {
        // Going up, the wall enters the next trapezoid through its bottom, so that test comes
        // first; DescendToEnd swaps the two.
        PathBuildTrap* h = NextAlong(t->above, u, PathCrossesBottom, CrossesTop);
        // Only into a trapezoid whose bottom lies below the wall's start.
        if (!h || (PathSameHeight(h->bottomY, u->startY) ? !(u->startX > h->bottomX) : !(h->bottomY <= u->startY)))
            break;
        t = h;
    }
    return t;
}

PathBuildTrap* PathMapBuilder::DescendToEnd(const PathSegment* u) {
    // Nine tenths along, on the wall's own side of whatever meets at its end.
    PathBuildTrap* t = LocateInserting(u->endX - 0.1 * u->vectorX, u->endY - 0.1 * u->vectorY);
    for (u32 guard = 0; t && guard <= m_trapCount; ++guard) {
        PathBuildTrap* h = NextAlong(t->below, u, CrossesTop, PathCrossesBottom);
        // Only into a trapezoid whose top lies above the wall's end.
        if (!h || (PathSameHeight(h->topY, u->endY) ? !(h->topX > u->endX) : !(h->topY > u->endY)))
            break;
        t = h;
    }
    return t;
}

void PathMapBuilder::InsertSubsegment(const PathSegment* u) {
    PathBuildTrap* top = ClimbToStart(u);
    if (!top) {
        Fail("a wall starts off the map");
        return;
    }
    // Exact comparison works because ends are snapped to the stored vertices. If the top point is
    // already the start, another cut would leave a piece without height.
    if (top->topX != u->startX || top->topY != u->startY) {
        PathBuildTrap* lower;
        Split(top, u->startX, u->startY, &lower);
    }
    // Searched only after the first split, which may have freed the trapezoid that also holds the
    // end.
    PathBuildTrap* bottom = DescendToEnd(u);
    if (!bottom) {
        Fail("a wall ends off the map");
        return;
    }
    if (bottom->bottomX != u->endX || bottom->bottomY != u->endY) {
        PathBuildTrap* lower;
        // The upper piece is kept, since it ends where the wall does. In a trapezoid from 20 to 0,
        // a wall from 10 to 5 first cuts at 10, then at 5, and the piece from 10 to 5 is handed
        // on.
        bottom = Split(bottom, u->endX, u->endY, &lower);
    }
    ThreadSubsegment(u, bottom);
}
