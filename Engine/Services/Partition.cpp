#include <algorithm>
#include <cstring>
#include <new>

#include "Engine/Services/Services.h"

#include "Base/Os/OsErr.h"

namespace {

// A map tile is 96 world units; cells are whole visibility chunks of tiles.
constexpr u32 MAP_TILE_UNITS = 96;
constexpr u32 MAP_VIS_TILES_PER_BIT_XY = 2;
constexpr u32 MAP_VIS_TILES_PER_BIT_XY_LOG2 = 1;
constexpr u32 MAP_VIS_MIP_LEVELS = 5;
// Cell coordinates are bytes.
constexpr u32 MAX_CELLS_PER_AXIS = 256;
constexpr u32 MARK_NONE = 0xFFFFFFFF;

constexpr bool MathIsPow2(u32 x) {
    return x && !(x & (x - 1));
}

inline bool RectEmpty(const u32 r[4]) {
    return r[2] <= r[0] || r[3] <= r[1];
}

inline bool InRect(const IPartition::Tag* tag, const u32 r[4]) {
    return tag->x >= r[0] && tag->x < r[2] && tag->y >= r[1] && tag->y < r[3];
}

}  // namespace

CPartition::CPartition() = default;

CPartition::~CPartition() {
    Destroy();
}

void CPartition::Create(const PartitionRect* mapRect, u32 chunkTilesXy) {
    ASSERT(MathIsPow2(chunkTilesXy));
    ASSERT(chunkTilesXy >= MAP_VIS_TILES_PER_BIT_XY);
    ASSERT(chunkTilesXy < 1 << (MAP_VIS_TILES_PER_BIT_XY_LOG2 + MAP_VIS_MIP_LEVELS));
    const float size = (float)(chunkTilesXy * MAP_TILE_UNITS);

    if (m_created)
        RemoveAll();
    else
        m_created = 1;
    // Results of the old grid would name cells that are about to go.
    m_results.SetCount(0);

    m_rect = *mapRect;
    m_inverse = 1.0f / size;
    m_dims[0] = MathRoundToUnsigned((m_rect.x1 - m_rect.x0) * m_inverse);
    m_dims[1] = MathRoundToUnsigned((m_rect.y1 - m_rect.y0) * m_inverse);
    m_clip[0] = 0;
    m_clip[1] = 0;
    m_clip[2] = m_dims[0];
    m_clip[3] = m_dims[1];
    ASSERT(m_dims[0] < MAX_CELLS_PER_AXIS);
    ASSERT(m_dims[1] < MAX_CELLS_PER_AXIS);

    // List heads point at themselves, so cells are built in place, never moved.
    m_cells.Clear();
    m_cells.SetCountExact(m_dims[0] * m_dims[1]);
    m_cellOwners.Clear();
    m_cellOwners.SetCountExact(m_cells.Count());
    m_cellStale.Clear();
    m_cellStale.SetCountExact(m_cells.Count());
    if (m_cellStale.Count())  // an empty grid has no block
        std::memset(m_cellStale.Ptr(), 1, m_cellStale.Bytes());
    Cell* cell = m_cells.Ptr();
    for (u32 r = 0; r < m_dims[1]; ++r) {
        for (u32 c = 0; c < m_dims[0]; ++c, ++cell) {
            cell->x0 = m_rect.x0 + (float)c * size;
            cell->x1 = m_rect.x0 + (float)(c + 1) * size;
            cell->y0 = m_rect.y1 - (float)(r + 1) * size;
            cell->y1 = m_rect.y1 - (float)r * size;
        }
    }
}

void CPartition::Destroy() {
    m_results.Clear();
    // The cells' lists run through the tags, so they go before the pool.
    m_cells.Clear();
    m_cellOwners.Clear();
    m_cellStale.Clear();
    m_tagPool.FreeAll(nullptr);
    m_dims[0] = m_dims[1] = 0;
    m_clip[2] = m_clip[3] = 0;
    m_created = 0;
}

void CPartition::RemoveAll() {
    if (!m_created)
        return;
    for (Cell& cell : m_cells) {
        while (IPartition::Tag* tag = cell.tags.Head()) {
            Entry* entry = GetEntry(tag->owner);
            MemZero(entry->cells, sizeof(entry->cells));
            entry->marks[0] = entry->marks[1] = MARK_NONE;
            FreeTag(tag);
        }
    }
}

// Cell rectangle of a world rectangle, clipped to the map. A map whose side
// is not a whole number of cells may have its partial last cell dropped by
// the rounding of the grid size; indices are clamped to the grid, so that
// strip belongs to the last cell and nothing lands outside the cell array.
bool CPartition::CellRectOf(const PartitionRect& worldRect, u32 out[4]) const {
    // Also rejects NaN corners.
    if (!(worldRect.x1 > worldRect.x0) || !(worldRect.y1 > worldRect.y0))
        return false;
    const float rx0 = worldRect.x0 > m_rect.x0 ? worldRect.x0 : m_rect.x0;
    const float ry0 = worldRect.y0 > m_rect.y0 ? worldRect.y0 : m_rect.y0;
    const float rx1 = worldRect.x1 < m_rect.x1 ? worldRect.x1 : m_rect.x1;
    const float ry1 = worldRect.y1 < m_rect.y1 ? worldRect.y1 : m_rect.y1;
    if (!(rx1 > rx0) || !(ry1 > ry0))
        return false;
    if (!m_dims[0] || !m_dims[1])
        return false;
    out[0] = std::min(MathFloorToUnsigned((rx0 - m_rect.x0) * m_inverse), m_dims[0] - 1);
    out[1] = std::min(MathFloorToUnsigned((m_rect.y1 - ry1) * m_inverse), m_dims[1] - 1);
    out[2] = std::min(MathCeilToUnsigned((rx1 - m_rect.x0) * m_inverse), m_dims[0]);
    out[3] = std::min(MathCeilToUnsigned((m_rect.y1 - ry0) * m_inverse), m_dims[1]);
    return !RectEmpty(out);
}

void CPartition::GetCellRect(int out[4], const PartitionRect* worldRect) const {
    u32 cells[4];
    if (!CellRectOf(*worldRect, cells)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = (int)cells[i];
}

void CPartition::QueryCells(const int cellRect[4]) {
    ASSERT(m_created);
    m_results.SetCount(0);
    const int x0 = cellRect[0] > (int)m_clip[0] ? cellRect[0] : (int)m_clip[0];
    const int y0 = cellRect[1] > (int)m_clip[1] ? cellRect[1] : (int)m_clip[1];
    const int x1 = cellRect[2] < (int)m_clip[2] ? cellRect[2] : (int)m_clip[2];
    const int y1 = cellRect[3] < (int)m_clip[3] ? cellRect[3] : (int)m_clip[3];
    if (x1 <= x0 || y1 <= y0)
        return;
    for (int y = y0; y < y1; ++y) {
        Cell* cell = &m_cells[(u32)y * m_dims[0] + (u32)x0];
        for (int x = x0; x < x1; ++x, ++cell) {
            if (!cell->tags.Empty())
                m_results.Add(cell);
        }
    }
}

void CPartition::GatherTags(TGrowArray<void*>* out) {
    if (++m_queryStamp == MARK_NONE)
        ResetStampsAfterWrap();
    const u32 stamp = m_queryStamp;
    const u32 entryOffset = m_entryOffset;
    const u32 first = out->Count();
    u32 room = 0;
    for (Cell* cell : m_results) {
        const u32 index = (u32)(cell - m_cells.Ptr());
        if (m_cellStale[index])
            RefreshOwners(index);
        room += m_cellOwners[index].Count();
    }
    // Every owner is written and kept only when its mark is new: an owner
    // seen in an earlier cell is as frequent as a new one, and a branch on it
    // would be mispredicted half the time.
    out->SetCount(first + room);
    void** dest = out->Ptr() + first;
    for (Cell* cell : m_results) {
        for (void* owner : m_cellOwners[(u32)(cell - m_cells.Ptr())]) {
            u32& mark = ((Entry*)((u8*)owner + entryOffset))->marks[0];
            const bool fresh = mark != stamp;
            mark = stamp;
            *dest = owner;
            dest += fresh;
        }
    }
    out->Shrink((u32)(dest - out->Ptr()));
}

void CPartition::RefreshOwners(u32 cell) {
    m_cellStale[cell] = 0;
    TGrowArray<void*>& owners = m_cellOwners[cell];
    owners.SetCount(0);
    const Cell& c = m_cells[cell];
    for (IPartition::Tag* tag = c.tags.Head(); tag; tag = c.tags.Next(tag))
        owners.Add(tag->owner);
}

// The stamp of a gathering must differ from every mark an earlier one left,
// and from the mark of objects never gathered (MARK_NONE). Before the counter
// would reach that value it starts again at 0 with every registered object's
// stamp reset, which costs one walk over the tags every 2^32 gatherings.
void CPartition::ResetStampsAfterWrap() {
    m_queryStamp = 0;
    for (Cell& cell : m_cells) {
        for (IPartition::Tag* tag = cell.tags.Head(); tag; tag = cell.tags.Next(tag))
            GetEntry(tag->owner)->marks[0] = MARK_NONE;
    }
}

void CPartition::FreeTag(IPartition::Tag* tag) {
    m_cellStale[tag->y * m_dims[0] + tag->x] = 1;
    tag->~Tag();  // leaves both lists
    m_tagPool.Free(tag);
}

void CPartition::AddTags(void* object, Entry* entry, const u32 rect[4]) {
    for (u32 y = rect[1]; y < rect[3]; ++y) {
        for (u32 x = rect[0]; x < rect[2]; ++x) {
            auto* tag = new (m_tagPool.Alloc(sizeof(IPartition::Tag), "IPartition::Tag")) IPartition::Tag;
            tag->owner = object;
            tag->x = (u8)x;
            tag->y = (u8)y;
            entry->tags.Link(tag);
            m_cells[y * m_dims[0] + x].tags.Link(tag);
            m_cellStale[y * m_dims[0] + x] = 1;
        }
    }
}

void CPartition::RemoveTags(Entry* entry) {
    while (IPartition::Tag* tag = entry->tags.Head())
        FreeTag(tag);
    MemZero(entry->cells, sizeof(entry->cells));
    entry->marks[0] = entry->marks[1] = MARK_NONE;
}

void CPartition::RemoveTagsOutside(Entry* entry, const u32 keep[4]) {
    IPartition::Tag* next;
    for (IPartition::Tag* tag = entry->tags.Head(); tag; tag = next) {
        next = entry->tags.Next(tag);
        if (!InRect(tag, keep))
            FreeTag(tag);
    }
    if (entry->tags.Empty())
        RemoveTags(entry);
}

void CPartition::Update(void* object, const PartitionRect* worldRect) {
    ASSERT(m_created);
    u32 n[4];
    if (!CellRectOf(*worldRect, n)) {
        Remove(object);
        return;
    }
    Entry* entry = GetEntry(object);
    const u32 o[4] = {entry->cells[0], entry->cells[1], entry->cells[2], entry->cells[3]};
    if (n[0] == o[0] && n[1] == o[1] && n[2] == o[2] && n[3] == o[3])
        return;

    const u32 i[4] = {std::max(o[0], n[0]), std::max(o[1], n[1]), std::min(o[2], n[2]), std::min(o[3], n[3])};
    const bool insideNew = i[0] == o[0] && i[1] == o[1] && i[2] == o[2] && i[3] == o[3];
    if (RectEmpty(i) || insideNew) {
        if (!RectEmpty(o))
            RemoveTags(entry);
        AddTags(object, entry, n);
    } else {
        RemoveTagsOutside(entry, i);
        // The parts of N outside I: full-height strips left and right of I,
        // then the strips above and below I within I's columns.
        const u32 strips[4][4] = {
            {n[0], n[1], i[0], n[3]},
            {i[2], n[1], n[2], n[3]},
            {i[0], n[1], i[2], i[1]},
            {i[0], i[3], i[2], n[3]},
        };
        for (const auto& strip : strips) {
            if (!RectEmpty(strip))
                AddTags(object, entry, strip);
        }
    }
    for (int k = 0; k < 4; ++k)
        entry->cells[k] = (u8)n[k];
}

void CPartition::InsertCircle(void* object, const Vec2* center, float radius) {
    const PartitionRect square = {center->x - radius, center->y - radius, center->x + radius, center->y + radius};
    Update(object, &square);
}

void CPartition::Remove(void* object) {
    ASSERT(m_created);
    RemoveTags(GetEntry(object));
}

void PartitionRebaseCellRect(const u32 rect[4], const int origin[2], u32 level, u32 out[4]) {
    ASSERT(level <= 4);
    const u32 shift = 4 - level;
    const i64 mask = ((i64)1 << shift) - 1;
    for (int axis = 0; axis < 2; ++axis) {
        const i64 lo = rect[axis];
        i64 rebased = (lo & mask) + ((lo >> shift) - origin[axis] + 12) * ((i64)1 << shift);
        if (rebased < 0)
            rebased = 0;
        out[axis] = (u32)rebased;
        out[axis + 2] = (u32)((i64)rect[axis + 2] + rebased - lo);
    }
}
