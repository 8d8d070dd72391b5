// Each world's grid of 2048-unit cells: per link, a bit set of agent ids per
// cell, so that the agents near a circle are the union of a few cells.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Agent/Private/AgentInternal.h"

// One byte per bound, x0 lowest. The u8 cast stops a negative value from spreading its sign over
// the other bytes: {-2, -1, 2, 1} packs to 0x0102FFFE.
u32 AgentCellRectPack(const AgentCellRect& rect) {
    return (u32)(u8)rect.x0 | (u32)(u8)rect.y0 << 8 | (u32)(u8)rect.x1 << 16 | (u32)(u8)rect.y1 << 24;
}

AgentCellRect AgentCellRectUnpack(u32 packed) {
    return {(i8)(u8)packed, (i8)(u8)(packed >> 8), (i8)(u8)(packed >> 16), (i8)(u8)(packed >> 24)};
}

namespace {

u32 CellCount(const AgentCellRect& dims) {
    return (u32)((dims.y1 - dims.y0) * (dims.x1 - dims.x0));
}

// Row by row from the dims' lower corner. For dims {-2, -2, 2, 2}, cell (0, 1) is 3 * 4 + 2 = 14.
// The cell must lie inside the dims.
u32 CellIndex(const AgentCellRect& dims, int cx, int cy) {
    return (u32)((cy - dims.y0) * (dims.x1 - dims.x0) + (cx - dims.x0));
}

// Saturates, because a plain cast would wrap a far cell round to the opposite side.
i8 ToCell(i32 value) {
    return (i8)(value < -128 ? -128 : value > 127 ? 127 : value);
}

void CheckInDims(const AgentGrid* grid, const AgentCellRect& rect) {
    ASSERTMSG(rect.x0 >= grid->m_dims.x0, "rect.x0 >= m_dims.x0");
    ASSERTMSG(rect.y0 >= grid->m_dims.y0, "rect.y0 >= m_dims.y0");
    ASSERTMSG(rect.x1 <= grid->m_dims.x1, "rect.x1 <= m_dims.x1");
    ASSERTMSG(rect.y1 <= grid->m_dims.y1, "rect.y1 <= m_dims.y1");
}

void SetBits(AgentGrid* grid, u32 link, AgentId agent, const AgentCellRect& rect, bool on) {
    CheckInDims(grid, rect);
    for (int cy = rect.y0; cy < rect.y1; ++cy) {
        for (int cx = rect.x0; cx < rect.x1; ++cx) {
            CBitArray& cell = grid->link[link][CellIndex(grid->m_dims, cx, cy)];
            if (on)
                cell.SetBit(agent);
            else
                cell.ClearBit(agent);
        }
    }
}

}  // namespace

void AgentMapInit(AgentGrid* grid) {
    AgentMapFree(grid);
}

void AgentMapFree(AgentGrid* grid) {
    for (TArray<CBitArray>& cells : grid->link)
        cells.Clear();
    // With empty dims a query clamps to an empty rectangle and visits no cell.
    grid->m_dims = {};
}

void AgentMapSetDims(AgentGrid* grid, u32 packedDims) {
    const AgentCellRect dims = AgentCellRectUnpack(packedDims);
    ASSERTMSG(dims.x1 >= dims.x0 && dims.y1 >= dims.y0, "rect->x1 >= rect->x0");
    grid->m_dims = dims;
    const u32 count = CellCount(dims);
    for (TArray<CBitArray>& cells : grid->link) {
        cells.SetCountExact(count);
        for (CBitArray& cell : cells)
            cell.SetChunk(64);
    }
}

// Returns the cells a circle's bounding square touches, upper bounds exclusive. A square that just
// reaches a cell edge takes in both sides: x = 2048 with radius 0 gives x0 = 1 - 1 = 0 and x1 = 1
// + 1 = 2, so cells 0 and 1. The result is not yet clamped to the grid.
AgentCellRect AgentMapCellRect(float x, float y, float radius) {
    const float size = (float)CELL_SIZE;
    // A reach past any cell is held to the byte's range before it is rounded.
    auto cells = [size](float v) { return std::fmin(std::fmax(v / size, -1000.0f), 1000.0f); };
    return {ToCell(MathCeilToInt(cells(x - radius)) - 1), ToCell(MathCeilToInt(cells(y - radius)) - 1),
            ToCell(MathFloorToInt(cells(x + radius)) + 1), ToCell(MathFloorToInt(cells(y + radius)) + 1)};
}

// Both ends are clamped to the same range, so their order holds, and a rectangle wholly outside
// shrinks to an empty one.
void AgentMapClampRect(const AgentGrid* grid, AgentCellRect* rect) {
    ASSERTMSG(rect->x1 >= rect->x0, "rect->x1 >= rect->x0");
    ASSERTMSG(rect->y1 >= rect->y0, "rect->y1 >= rect->y0");
    const AgentCellRect& d = grid->m_dims;
    auto clamp = [](i8 v, i8 lo, i8 hi) { return v < lo ? lo : v > hi ? hi : v; };
    rect->x0 = clamp(rect->x0, d.x0, d.x1);
    rect->x1 = clamp(rect->x1, d.x0, d.x1);
    rect->y0 = clamp(rect->y0, d.y0, d.y1);
    rect->y1 = clamp(rect->y1, d.y0, d.y1);
    ASSERTMSG(rect->x1 >= rect->x0, "rect->x1 >= rect->x0");
    ASSERTMSG(rect->y1 >= rect->y0, "rect->y1 >= rect->y0");
}

u32 AgentMapRelink(AgentGrid* grid, u32 link, AgentId agent, AgentCellRect* stored, AgentCellRect rect) {
    ASSERTMSG(link < LINKS, "link < LINKS");
    // The empty rectangle is no cell at all, wherever the dims lie.
    if (!(rect == AgentCellRect{}))
        AgentMapClampRect(grid, &rect);
    // Compared after clamping, since the stored rectangle is a clamped one; movement that stays
    // within the same cells costs no bit changes.
    if (rect == *stored)
        return 0;
    // Old bits are cleared before new ones are set. The other way round, cells common to both
    // rectangles would lose the agent.
    if (!(*stored == AgentCellRect{}))
        SetBits(grid, link, agent, *stored, false);
    if (!(rect == AgentCellRect{}))
        SetBits(grid, link, agent, rect, true);
    *stored = rect;
    return 1;
}

// Overwrites result with the union of the cells' sets, so an agent linked in several cells appears
// once. These are candidates by cell only; callers must still test the real distance.
CBitArray* AgentMapQuery(const AgentGrid* grid, CBitArray* result, u32 link, AgentCellRect rect) {
    ASSERTMSG(link < LINKS, "link < LINKS");
    AgentMapClampRect(grid, &rect);
    result->SetCount(0);
    for (int cy = rect.y0; cy < rect.y1; ++cy)
        for (int cx = rect.x0; cx < rect.x1; ++cx)
            result->Or(grid->link[link][CellIndex(grid->m_dims, cx, cy)]);
    return result;
}

// Here the upper edges are inclusive, although x1 and y1 are exclusive as cells: a point exactly
// on the far edge still falls in the last cell through AgentMapCellRect and the clamp.
void AgentMapCheckPoint(const AgentGrid* grid, const AgentPoint& point) {
    const float size = (float)CELL_SIZE;
    ASSERTMSG(point.x >= grid->m_dims.x0 * size, "point.position.x >= m_dims.x0 * CELL_SIZE");
    ASSERTMSG(point.y >= grid->m_dims.y0 * size, "point.position.y >= m_dims.y0 * CELL_SIZE");
    ASSERTMSG(point.x <= grid->m_dims.x1 * size, "point.position.x <= m_dims.x1 * CELL_SIZE");
    ASSERTMSG(point.y <= grid->m_dims.y1 * size, "point.position.y <= m_dims.y1 * CELL_SIZE");
}
