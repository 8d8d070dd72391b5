// Records that live only while the path maps are built: the ground tracer,
// the segment BSP and the trapezoidal builder of one map.
#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlPool.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Path/Private/PathBuild.h"

// --- ground tracer (PathFlood.cpp) ---

constexpr float PATH_TRACE_CELL = 96.0f;
// Slope limits of the ground, by the version of the map's settings.
struct PathSlopeLimits {
    float steep, blocked, step;  // radians
};
PathSlopeLimits PathTraceSlopeLimits(u32 version);
// Traces the walls of map 0 from a height field of dims[0] x dims[1] samples
// 96 apart (world z, row by row, the first at origin, y falling with the
// row) and appends them as segments of map 0. An odd portal point count
// loses its last point. flag set: ground at z 0 or lower is walkable
// whatever its slope.
void PathTraceGround(u32 version, const u32 dims[2], const float* heights, const float origin[2], u32 flag,
                     u32 startCount, const float (*startPoints)[2], u32 portalPointCount,
                     const float (*portalPoints)[2], TGrowArray<PathSegment>* out);

// --- segment BSP (PathBsp.cpp) ---

struct PathSplit {
    double t;         // 0 the segment's start, 1 its end
    u32 makesVertex;  // a new vertex is made here
    double x, y;      // the point, as exact as the walls that make it allow
};

// The segments of one map inserted so far, so that a new one can be cut
// where it crosses or runs along them.
class PathBsp {
public:
    PathBsp() = default;
    ~PathBsp();
    PathBsp(const PathBsp&) = delete;
    PathBsp& operator=(const PathBsp&) = delete;

    // Cuts s at every earlier segment; splits takes the cut points sorted by
    // t, empty when s lies wholly on earlier segments (then nothing is
    // inserted). clipped is s from its first to its last cut point.
    void Clip(const PathSegment& s, PathSegment* clipped, std::vector<PathSplit>* splits);
    // After Clip: whether the stretch between two of its cut points lies on
    // earlier walls.
    bool Covers(double t0, double t1) const;
    // How many walls the clips so far were tested against.
    u64 Meetings() const { return m_meetings; }

private:
    struct Node {
        double startX, startY, endX, endY, vectorX, vectorY;
        u32 portal;
        Node* negative;
        Node* positive;
        Node* sameLine;  // the later walls on this node's line, in order
    };
    struct Range {
        double start, end;
    };
    // What clipping the wall against one node's wall found; the cut points
    // go to m_temp and m_ranges.
    struct Meeting {
        bool crossesInside = false;  // it crosses the node's line inside itself
        bool collinear = false;      // it lies on the node's line
        bool nearLine = false;       // it reaches the node's line
    };
    Meeting Meet(const PathSegment& s, const Node* n);
    void AddRange(double a, double b);

    Node* m_root = nullptr;
    CPool m_nodePool;
    std::vector<Range> m_ranges;
    std::vector<Node**> m_leaves;
    std::vector<Node*> m_lines;  // nodes whose line the wall joins
    u64 m_meetings = 0;
    struct Slot {
        Node** slot;
        bool store;  // a leaf reached here keeps the wall
    };
    std::vector<Slot> m_stack;
    std::vector<PathSplit> m_temp;
};

// --- trapezoidal builder of one map (PathBuild.cpp, PathBuildPortal.cpp) ---

constexpr double PATH_BUILD_EPSILON = 0.01;

struct PathBuildTrap;
struct PathBuildNode {
    u8 kind;   // PATH_X_NODE, PATH_Y_NODE, PATH_SINK_NODE
    u8 marks;  // PATH_NODE_*
    u32 id;
    PathBuildTrap* trap;       // sink
    double x, y;               // Y node
    PathSegment segment;       // X node
    PathBuildNode* children[2];  // X: left, right; Y: above, below
};

// --- point location while walls go in (PathBuildCells.cpp) ---

// Walls inserted in order make the point-location graph deep, and every
// point located walked it from the root. Cells of the walls' box (split in
// four where a point needs it) keep the deepest node that every point of
// the cell passes on its way down, so a descent starts there and ends where
// the root's would. Valid only while nodes are added, never removed.
class PathLocateCells {
public:
    void Reset(const PathSegment* segments, u32 count);
    // Where the descent of (x, y) may start; advances the cells on the way.
    PathBuildNode* Start(PathBuildNode* root, double x, double y);
    // Nodes passed while advancing the cells.
    u64 Steps() const { return m_steps; }

private:
    struct Cell {
        PathBuildNode* start;
        u32 children;  // index of the first of four (two in a row), 0 when not split
    };
    // A point at a vertex's height parts every cell that the height crosses;
    // such points go on in a row of cells at that height inside their cell.
    struct RowKey {
        u32 cell;
        double y;
        bool operator==(const RowKey& o) const { return cell == o.cell && y == o.y; }
    };
    struct RowKeyHash {
        std::size_t operator()(const RowKey& k) const { return std::hash<double>()(k.y) * 31 ^ k.cell; }
    };
    std::vector<Cell> m_cells;
    std::unordered_map<RowKey, u32, RowKeyHash> m_rows;
    double m_x0 = 0, m_y0 = 0, m_x1 = -1, m_y1 = -1;
    u32 m_cellLimit = 0;
    u64 m_steps = 0;
};
enum : u8 {
    PATH_NODE_REACHED = 1,
    PATH_NODE_REMOVABLE = 2,
    PATH_NODE_FLAT_SEEN = 4,
    PATH_NODE_WRITTEN = 8,
    PATH_NODE_PRUNE_SEEN = 0x10,
};

struct PathBuildTrap {
    u32 serial;  // creation number, from 1
    u32 index;   // given by the writer
    PathBuildTrap* above[2];
    PathBuildTrap* below[2];
    i16 portalLeft, portalRight;
    u8 noPortal[2];  // the side was cut off its portal
    const PathSegment* left;
    const PathSegment* right;
    double leftTop, rightTop;
    double topX, topY;
    double leftBottom, rightBottom;
    double bottomX, bottomY;
    PathBuildNode* sink;
    PathBuildTrap* prev;
    PathBuildTrap* next;
};

// One portal of the map being written, and the stretch of a portal that a
// built map offers to the maps after it.
struct PathPortalDef {
    i16 targetMap;
    i16 portalId;
    u8 flags;
    u32 count[2];  // SIDE_LEFT, SIDE_RIGHT
    u32 first[2];
    std::vector<PathBuildTrap*> tags[2];
};
struct PathPortalEdge {
    double topX, topY, bottomX, bottomY;
};
using PathPortalEdgeTable = std::map<u32, std::vector<PathPortalEdge>>;

struct PathVertexKey {
    double x, y;
    bool operator==(const PathVertexKey& o) const { return x == o.x && y == o.y; }
};
struct PathVertexKeyHash {
    std::size_t operator()(const PathVertexKey& k) const;
};

class PathMapBuilder {
public:
    PathMapBuilder(u32 mapIndex, PathPortalEdgeTable* edges);
    ~PathMapBuilder();
    PathMapBuilder(const PathMapBuilder&) = delete;
    PathMapBuilder& operator=(const PathMapBuilder&) = delete;

    // The whole build of one map into out; false when the map failed.
    bool Build(u32 stage, const PathSegment* segments, u32 segmentCount, const PathPortalSource* portals,
               u32 portalCount, const PathSeedPoint* seeds, u32 seedCount, MsProgress* progress, TGrowArray<u8>* out);

    // Steps, exposed for tests.
    void Start(const PathSegment* segments, u32 count, MsProgress* progress);
    void Clean(const PathSeedPoint* seeds, u32 count, MsProgress* progress);
    void ResolvePortals(const PathPortalSource* portals, u32 count, MsProgress* progress);
    void Write(u32 stage, TGrowArray<u8>* out);

    bool Failed() const { return m_failed; }
    PathBuildTrap* FirstTrap() const { return m_head; }
    u32 TrapCount() const { return m_trapCount; }
    PathBuildNode* Root() const { return m_root; }
    PathBuildTrap* Locate(double x, double y) const;
    // Nodes passed by the locations of the walls' insertion; tests compare
    // it with the walls' count.
    u64 InsertLocateSteps() const { return m_insertSteps + m_cells.Steps(); }
    // Insertion locates from the root, as the cells must agree with (tests).
    void LocateFromRoot(bool on) { m_locateFromRoot = on; }
    u32 SubsegmentCount() const { return (u32)m_subsegments.size(); }

private:
    friend struct PathBuildAccess;
    // Records.
    PathBuildTrap* NewTrap();
    void FreeTrap(PathBuildTrap* t);
    PathBuildNode* NewNode(u8 kind);
    PathBuildNode* NewSink(PathBuildTrap* t);
    void FreeNode(PathBuildNode* n);
    void AddVertex(double x, double y);
    // The point as first seen of the vertex under (x, y), if there is one.
    bool SnapToVertex(double* x, double* y) const;
    const u32* FindVertex(double x, double y) const;
    void Fail(const char* what);

    // Insertion.
    PathBuildTrap* LocateInserting(double x, double y);
    void InsertSegment(const PathSegment& s);
    void InsertSubsegment(const PathSegment* u);
    PathBuildTrap* Split(PathBuildTrap* t, double x, double y, PathBuildTrap** lower);
    PathBuildTrap* ClimbToStart(const PathSegment* u);
    PathBuildTrap* DescendToEnd(const PathSegment* u);
    void ThreadSubsegment(const PathSegment* u, PathBuildTrap* bottom);

    // Cleaning.
    void RemoveFlat();
    void FloodSeeds();
    void Prune();

    // Portals and writing (PathBuildPortal.cpp).
    void CutPropPortals();
    void TagPortals();
    void ResolveSide(PathPortalDef* def, u32 side);

    u32 m_mapIndex;
    PathPortalEdgeTable* m_edges;
    bool m_failed = false;
    PathBsp m_bsp;
    PathLocateCells m_cells;
    u64 m_insertSteps = 0;
    bool m_locateFromRoot = false;
    std::vector<PathSplit> m_splits;
    std::deque<PathSegment> m_subsegments;  // grows: a grid of crossing walls cuts each wall many times
    std::vector<PathSeedPoint> m_seeds;
    std::vector<PathPortalDef> m_portals;
    std::vector<PathBuildTrap*> m_portalTraps;
    PathBuildNode* m_root = nullptr;
    u32 m_nodeSerial = 0;
    u32 m_trapSerial = 0;
    u32 m_trapCount = 0;
    PathBuildTrap* m_head = nullptr;
    PathBuildTrap* m_tail = nullptr;
    CPool m_trapPool;
    CPool m_nodePool;
    std::unordered_map<PathVertexKey, u32, PathVertexKeyHash> m_vertices;
    std::vector<PathVertexKey> m_vertexOrder;
    std::vector<PathVertexKey> m_vertexExact;
};

// x of a boundary segment at height y (exact at its ends).
double PathSegmentXAt(const PathSegment* s, double y);

// Helpers of the builder's files.
constexpr double PATH_BUILD_INF = std::numeric_limits<double>::infinity();
// Coordinates computed along different walls for one place differ by
// roundings; a wider tolerance than that would let the threading see a point
// on a wall that the point-location graph puts beside it.
constexpr double PATH_BUILD_TOLERANCE = 1e-9;
inline bool PathApprox(double a, double b) {
    return std::fabs(a - b) <= PATH_BUILD_TOLERANCE;
}
// Heights of points compare exactly, as the point-location graph orders
// them: with a tolerance two points 0.005 apart in y could be ordered one
// way by the graph and the other way by the threading. Points that are one
// vertex share their coordinates exactly (PathMapBuilder::SnapToVertex).
inline bool PathSameHeight(double a, double b) {
    return a == b;
}
// x of a piece's boundary at height y; a missing side is unbounded, a flat
// side gives the given point's x.
inline double PathSideX(const PathSegment* s, double y, double flatX, double missing) {
    if (!s)
        return missing;
    if (PathApprox(s->startY, s->endY))
        return flatX;
    return PathSegmentXAt(s, y);
}
bool PathCrossesBottom(const PathSegment* u, const PathBuildTrap* t);
inline void PathReplaceNeighbour(PathBuildTrap* list[2], const PathBuildTrap* from, PathBuildTrap* to) {
    for (u32 i = 0; i < 2; ++i)
        if (list[i] == from)
            list[i] = to;
}
// Keeps entry 0 filled before entry 1 and no entry twice.
inline void PathNormaliseNeighbours(PathBuildTrap* list[2]) {
    if (!list[0]) {
        list[0] = list[1];
        list[1] = nullptr;
    }
    if (list[1] == list[0])
        list[1] = nullptr;
}
// Appends the segment between two collision points (the upper point first),
// with its portal record; a degenerate one is logged and dropped.
void PathAddSegment(const CollisionPoint* a, const CollisionPoint* b, u32 portalBase, PathBuildSources* out);
