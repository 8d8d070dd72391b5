// Engine services for the map, terrain, light and agent code: growable
// two-dimensional bit matrices and the uniform-grid spatial partition.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlPool.h"
#include "Base/Rtl/RtlTypes.h"

// ---------------------------------------------------------------------------
// Bit matrix: a chain of columns of 32-bit words, all with the same number of
// words (rows). The agent simulation packs 16 two-bit pair values per word.
class CBitArray2d {
public:
    struct Column {
        TGrowArray<u32> words;  // growth step 64
        Column* next = nullptr;
    };

    CBitArray2d() = default;
    ~CBitArray2d();
    CBitArray2d(const CBitArray2d&) = delete;
    CBitArray2d& operator=(const CBitArray2d&) = delete;

    // The words of a column that exists (asserted).
    u32* GetColumn(u32 column);
    // Columns 0..column exist afterwards; new ones are zero-filled.
    void AddColumns(u32 column);
    // Every column holds at least row + 1 words afterwards; new words are 0.
    void SetRowCount(u32 row);
    // Iteration: a null *cursor starts at the first column; null at the end
    // (the cursor is then null again).
    u32* NextColumn(Column** cursor);

    u32 RowCount() const { return m_first.words.Count(); }

private:
    Column m_first;
};

// ---------------------------------------------------------------------------
// Spatial partition: a grid of square cells over a map rectangle. Each object
// has one tag in every cell its bounding rectangle covers, and keeps its tags
// in a CPartition::Entry embedded in the object at a fixed byte offset.

// World rectangle {x0, y0} lower corner, {x1, y1} upper corner.
struct PartitionRect {
    float x0, y0, x1, y1;
};

namespace IPartition {
struct Tag {
    void* owner;
    u8 x;
    u8 y;
    TLink<Tag> objectLink;
    TLink<Tag> cellLink;
};
}  // namespace IPartition

class CPartition {
public:
    struct Entry {
        LIST_DECLARE(IPartition::Tag, objectLink) tags;
        u8 cells[4] = {0, 0, 0, 0};  // registered cell rectangle x0, y0, x1, y1 (end exclusive)
        // [0] is the visit stamp of GatherTags, [1] is the owner's; both are
        // reset whenever the object's last tag goes.
        u32 marks[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    };

    struct Cell {
        LIST_DECLARE(IPartition::Tag, cellLink) tags;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    CPartition();
    ~CPartition();
    CPartition(const CPartition&) = delete;
    CPartition& operator=(const CPartition&) = delete;

    bool IsCreated() const { return m_created != 0; }
    // Cells of chunkTilesXy map tiles (96 units) a side; a power of two in [2, 64).
    // An existing grid is emptied first, and every registered entry reset.
    void Create(const PartitionRect* mapRect, u32 chunkTilesXy);
    // Frees the grid and the tags. The owners' entries are not touched (they
    // may be gone already): remove the objects first if they live on.
    void Destroy();
    void RemoveAll();

    // The cells {x0, y0, x1, y1} (end exclusive) a world rectangle covers;
    // all 0 when it misses the map.
    void GetCellRect(int out[4], const PartitionRect* worldRect) const;
    // Replaces the results with the non-empty cells inside cellRect.
    void QueryCells(const int cellRect[4]);
    // Appends every distinct owner of the result cells to out, at its first
    // cell in row-major order. out is not cleared.
    void GatherTags(TGrowArray<void*>* out);

    void Update(void* object, const PartitionRect* worldRect);
    void InsertCircle(void* object, const Vec2* center, float radius);
    void Remove(void* object);

    void SetEntryOffset(u32 offset) { m_entryOffset = offset; }
    Entry* GetEntry(void* object) const { return (Entry*)((u8*)object + m_entryOffset); }
    u32 QueryStamp() const { return m_queryStamp; }
    void SetQueryStamp(u32 stamp) { m_queryStamp = stamp; }

    u32 DimX() const { return m_dims[0]; }
    u32 DimY() const { return m_dims[1]; }
    const PartitionRect& Rect() const { return m_rect; }
    const Cell& GetCell(u32 x, u32 y) const {
        ASSERT(x < m_dims[0] && y < m_dims[1]);
        return m_cells[y * m_dims[0] + x];
    }
    const TGrowArray<Cell*>& Results() const { return m_results; }

private:
    bool CellRectOf(const PartitionRect& worldRect, u32 out[4]) const;
    void AddTags(void* object, Entry* entry, const u32 rect[4]);
    void RemoveTagsOutside(Entry* entry, const u32 keep[4]);
    void RemoveTags(Entry* entry);
    void FreeTag(IPartition::Tag* tag);
    void ResetStampsAfterWrap();
    void RefreshOwners(u32 cell);

    int m_created = 0;
    u32 m_dims[2] = {0, 0};
    float m_inverse = 0;
    u32 m_clip[4] = {0, 0, 0, 0};
    PartitionRect m_rect = {0, 0, 0, 0};
    // The pool outlives the cells: a cell's list head touches its tags when it goes.
    CPool m_tagPool;
    TArray<Cell> m_cells;
    // Each cell's owners in its list's order, rebuilt after the list changed,
    // so that a gathering reads one array instead of chasing the tags.
    TArray<TGrowArray<void*>> m_cellOwners;
    TArray<u8> m_cellStale;
    u32 m_entryOffset = 0;
    TGrowArray<Cell*> m_results{64};
    u32 m_queryStamp = 0;
};

// Re-expresses a cell rectangle of detail level (0..4) relative to an origin
// in level-0 blocks, for the map props; only the lower corner is clamped at 0.
void PartitionRebaseCellRect(const u32 rect[4], const int origin[2], u32 level, u32 out[4]);

// ---------------------------------------------------------------------------
// Polygons over 2-D map coordinates (y up): vertices in order, not closed.

// Non-zero winding number. Cross products are truncated to integers, so a point
// closer than one unit of cross product to an edge's line counts as on it.
int PolyContainsPoint(const Vec2* point, const TArray<Vec2>* poly);
// Mean of the vertices; extent is the largest squared distance from it. An
// empty polygon gives (0, 0) and 0.
void PolyGetCentroid(const TArray<Vec2>* poly, Vec2* centroid, float* extent);

// Walks the cells of a regular grid crossed by a segment or a ray. Rows count
// downwards from the grid's top edge. A plain value: Init once per grid.
class CGridWalker {
public:
    struct Edge {
        float x, y, dx, dy;
    };
    enum { EDGE_TOP, EDGE_BOTTOM, EDGE_LEFT, EDGE_RIGHT };

    void Init(const PartitionRect* bounds, const u32 dims[2]);
    // 1 when the segment starts in (or enters) a cell. Keeps the cell limit of
    // an earlier BeginClipped.
    int Begin(const Vec2* from, const Vec2* to);
    // Unbounded ray along dir (not normalised), allowed only in the cells clip
    // covers; 1 when it starts in (or enters) an allowed cell.
    int BeginClipped(const Vec2* from, const Vec2* dir, const PartitionRect* clip);
    // Moves to the next cell crossed; 0 when the walk ends or leaves.
    int Step();
    void GetCellRect(PartitionRect* out) const;

    u32 Column() const { return m_cell[0]; }
    u32 Row() const { return m_cell[1]; }
    const Vec2& Point() const { return m_point; }
    float Remaining() const { return m_remaining; }

private:
    int Locate();
    bool Cross(const Edge& side);
    void MoveEdges(float dx, float dy);
    bool CellAllowed() const;

    int m_restricted = 0;
    u32 m_limit[4] = {0, 0, 0, 0};
    float m_remaining = 0;
    u32 m_dims[2] = {0, 0};
    PartitionRect m_bounds = {0, 0, 0, 0};
    Vec2 m_point = {0, 0};
    Vec2 m_dir = {0, 0};
    u32 m_cell[2] = {0, 0};
    Edge m_edges[4] = {};
    float m_cellW = 0;
    float m_cellH = 0;
};

// Mesh adjacency of an indexed triangle list. Edge k of triangle t (corners
// i0, i1, i2) is i0->i1, i1->i2, i2->i0; the triangle across it holds the
// reverse directed edge. Found twice: by vertex index and by welded position.
struct MeshAdjacency {
    TGrowArray<i32> byIndex{64};     // 3t + k -> triangle across, or -1
    TGrowArray<i32> byPosition{64};  // the same over welded positions
    TGrowArray<u16> groups{128};     // per shared position: n, then n vertex indices
};

// Vertices are vertexCount records of vertexSize bytes starting with three
// floats of position. Returns 1 when a directed edge occurs twice by
// position, else 0; -1 (logged, result emptied) when the input is refused:
// empty or short arrays, more than 65,535 vertices, an index count that is
// not a multiple of 3, an index past the vertices, or weldDistance <= 0.
int MeshReduceBuildAdjacency(u32 vertexSize, u32 vertexCount, const void* vertices, u32 indexCount,
                             const u16* indices, float weldDistance, MeshAdjacency* result);

// ---------------------------------------------------------------------------
// Mesh reduction by edge collapses ordered by a quadric error (plus a texture
// term); vertices are never moved or created, the result is a new index list
// over the caller's vertices. The vertex layout is given by size and by the
// offset of the first texture coordinate pair (0: no texture term), which the
// caller takes from its vertex format.
struct MeshReduceVertices {
    u32 vertexSize;      // at least 12: the position comes first
    u32 texCoordOffset;  // 0, or the byte offset of two floats u, v
    u32 count;
    const void* data;
};

// Collapse while the cheapest cost is below maxError. Returns false (logged,
// out untouched) when the mesh, the locked list or the adjacency is refused.
bool MeshReduceToError(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices, u32 lockCount,
                       const u16* locked, const MeshAdjacency* adjacency, float maxError, float borderWeight,
                       float seamWeight, TGrowArray<u16>* out);
// (indexCount / 3 - targetTriangles) >> 1 collapses, fewer when the mesh runs out.
bool MeshReduceByCount(const MeshReduceVertices& vertices, u32 indexCount, const u16* indices, u32 lockCount,
                       const u16* locked, const MeshAdjacency* adjacency, u32 targetTriangles, float borderWeight,
                       float seamWeight, TGrowArray<u16>* out);
