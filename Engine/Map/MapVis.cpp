// Map visibility: the window's height grid from a cache of chunk heights, the
// cast of sight lines from the camera to the window's border, and the bit rows
// of visible blocks reduced into coarser levels.
#include <cmath>
#include <cstring>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Private/MapVis.h"

namespace {

constexpr float VIS_INFINITY = std::numeric_limits<float>::infinity();
constexpr u32 VIS_CACHE_CHUNKS = MAP_VIS_WINDOW_CHUNKS + 1;
constexpr u32 VIS_WINDOW_CELLS = MAP_VIS_WINDOW_CHUNKS * MAP_CHUNK_SIZE;
// The cast starts this far above the eye; rising past it recasts.
constexpr float VIS_CAST_RISE = 50.0f;
// A ray that meets a hidden block this close also casts its partner.
constexpr float VIS_NEAR_HIDDEN_STEPS = 10.0f;

constexpr u32 VisLevelRows(u32 level) {
    return MAP_CY >> level;
}
constexpr u32 VisLevelCols(u32 level) {
    return ((MAP_CX >> level) + 31) >> 5;
}
constexpr u32 VisLevelOffset(u32 level) {
    u32 offset = 0;
    for (u32 l = 0; l < level; ++l)
        offset += VisLevelRows(l) * VisLevelCols(l);
    return offset;
}
constexpr u32 VIS_LEVEL_WORDS = VisLevelOffset(MAP_VIS_MIP_LEVELS);
static_assert(VisLevelCols(0) == MAP_CX_DWORDS);
static_assert(VisLevelRows(MAP_VIS_MIP_LEVELS - 1) << (MAP_VIS_MIP_LEVELS - 1) == MAP_CY);

u32 s_visLevel[MAP_VIS_TYPES][VIS_LEVEL_WORDS];

// Entry j has bit k set when bit 2k or 2k + 1 of j is set.
struct VisPairTable {
    u16 pair[65536];
    VisPairTable() {
        for (u32 j = 0; j < 65536; ++j) {
            u32 value = 0;
            for (u32 k = 0; k < 8; ++k)
                value |= ((j >> (2 * k)) & 3) ? 1u << k : 0;
            pair[j] = (u16)value;
        }
    }
};
const VisPairTable s_visPairs;

// 1 / d for the step counts of a ray.
struct VisRecipTable {
    float of[MAP_CX + 1];
    VisRecipTable() {
        of[0] = 0;
        for (u32 d = 1; d <= MAP_CX; ++d)
            of[d] = 1.0f / (float)d;
    }
};
const VisRecipTable s_visRecip;

struct VisCacheEntry {
    MapVisHeight blocks[BLOCKS_PER_CHUNK];
    float top;
    bool valid;
    u32 cx, cy;
};

// The window's part that lies on the map, in map cells.
struct VisCellRect {
    u32 x0, y0, x1, y1;
};

// The window's heights, the chunk cache and the level-0 working grids are
// large: plain zeroed statics rather than members of the state below.
MapVisHeight s_visGrid[MAP_CY][MAP_VIS_GRID_CX];
VisCacheEntry s_visCache[VIS_CACHE_CHUNKS * VIS_CACHE_CHUNKS];
u32 s_visWork[MAP_VIS_TYPES][MAP_CY][MAP_CX_DWORDS];
GrCullSpan s_visSpans[MAP_CY];

struct VisState {
    MapVisSource source = {};
    bool haveSource = false;
    VisCellRect intersection = {};
    float globalTop = VIS_INFINITY;
    float castHeight = VIS_INFINITY;
    float castWater = 0;
    u32 castX = ~0u, castY = ~0u;
    int originX = 0, originY = 0;
    float margin = MAP_VIS_HEIGHT_MARGIN;
    bool useHeights = true;
};
VisState s_vis;

void InvalidateVisCache() {
    for (VisCacheEntry& entry : s_visCache)
        entry.valid = false;
    s_vis.globalTop = VIS_INFINITY;
    s_vis.castHeight = VIS_INFINITY;
}

// --- heights ---

void BuildCacheEntry(VisCacheEntry* entry, u32 cx, u32 cy) {
    entry->valid = true;
    entry->cx = cx;
    entry->cy = cy;
    float verts[MAP_VIS_CHUNK_VERTS * MAP_VIS_CHUNK_VERTS];
    const MapVisSource& source = s_vis.source;
    if (!source.chunkHeights || !source.chunkHeights(source.user, cx, cy, verts))
        std::memset(verts, 0, sizeof verts);
    // Nothing lies below z 0; a value that is not a number counts as 0.
    for (float& v : verts)
        v = v <= 0 ? v : 0;
    float tops[BLOCKS_PER_CHUNK];
    for (u32 by = 0; by < BLOCKS_PER_CHUNK_Y; ++by) {
        for (u32 bx = 0; bx < BLOCKS_PER_CHUNK_X; ++bx) {
            float low = VIS_INFINITY, high = -VIS_INFINITY;
            for (u32 j = 2 * by; j <= 2 * by + 2; ++j) {
                for (u32 i = 2 * bx; i <= 2 * bx + 2; ++i) {
                    const float v = verts[j * MAP_VIS_CHUNK_VERTS + i];
                    low = v < low ? v : low;
                    high = v > high ? v : high;
                }
            }
            const u32 index = by * BLOCKS_PER_CHUNK_X + bx;
            tops[index] = low - s_vis.margin;
            entry->blocks[index].bottom = high;
        }
    }
    if (s_vis.useHeights && source.visData) {
        const u32 chunk[2] = {cx, cy};
        MapVisDataApplyHeights(source.visData, chunk, tops);
    }
    // The chunk's top takes the data's heights too: the cast stops a ray
    // only once it passes over everything in the window.
    entry->top = VIS_INFINITY;
    for (u32 i = 0; i < BLOCKS_PER_CHUNK; ++i) {
        entry->blocks[i].top = tops[i];
        entry->top = tops[i] < entry->top ? tops[i] : entry->top;
    }
}

void UpdateVisHeights() {
    for (auto& row : s_visGrid) {
        for (MapVisHeight& block : row)
            block = {MAP_VIS_WALL, MAP_VIS_WALL};
    }
    const VisCellRect& rect = s_vis.intersection;
    float globalTop = VIS_INFINITY;
    for (u32 cy = rect.y0 / MAP_CHUNK_SIZE; cy < rect.y1 / MAP_CHUNK_SIZE; ++cy) {
        for (u32 cx = rect.x0 / MAP_CHUNK_SIZE; cx < rect.x1 / MAP_CHUNK_SIZE; ++cx) {
            VisCacheEntry& entry = s_visCache[(cy % VIS_CACHE_CHUNKS) * VIS_CACHE_CHUNKS + cx % VIS_CACHE_CHUNKS];
            if (!entry.valid || entry.cx != cx || entry.cy != cy)
                BuildCacheEntry(&entry, cx, cy);
            globalTop = entry.top < globalTop ? entry.top : globalTop;
            const u32 blockX = (u32)((int)cx - s_vis.originX) * BLOCKS_PER_CHUNK_X;
            const u32 blockY = (u32)((int)cy - s_vis.originY) * BLOCKS_PER_CHUNK_Y;
            ASSERT(blockX < MAP_CX && blockY < MAP_CY);
            for (u32 by = 0; by < BLOCKS_PER_CHUNK_Y; ++by) {
                std::memcpy(&s_visGrid[blockY + by][blockX], &entry.blocks[by * BLOCKS_PER_CHUNK_X],
                            BLOCKS_PER_CHUNK_X * sizeof(MapVisHeight));
            }
        }
    }
    s_vis.globalTop = globalTop;
    for (u32 i = 0; i < MAP_CX; ++i) {
        s_visGrid[0][i] = s_visGrid[MAP_CY - 1][i] = {-VIS_INFINITY, -VIS_INFINITY};
        s_visGrid[i][0] = s_visGrid[i][MAP_CX - 1] = {-VIS_INFINITY, -VIS_INFINITY};
    }
}

// --- the cast ---

struct SightRay {
    float h0;
    float limit;
    float waterZ;
};

u32 HoldVisBlock(int coordinate) {
    return coordinate < 0 ? 0 : coordinate > (int)MAP_CX - 1 ? MAP_CX - 1 : (u32)coordinate;
}

// Walks from block corner (ax, ay) to corner (bx, by) one block at a time
// along the major axis and tests the blocks that the line passes through in
// that step: one, or the two on either side where it crosses or runs along a
// block edge. *nearest receives the step count of the first hidden block.
void CastSightLine(const SightRay& ray, int ax, int ay, int bx, int by, float* nearest) {
    const int dx = bx - ax, dy = by - ay;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int major = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
    const int steps = major < 0 ? -major : major;
    const int majorSign = major < 0 ? -1 : 1;
    const int majorStart = xMajor ? ax : ay;
    // The line's minor coordinate in 1 / steps of a block, as a whole
    // number of blocks and a remainder; corners are never negative.
    int whole = xMajor ? ay : ax, part = 0;
    float h = ray.h0, slope = VIS_INFINITY;
    bool water = false;
    for (int d = 1; d <= steps; ++d) {
        const int majorBlock = majorSign > 0 ? majorStart + d - 1 : majorStart - d;
        const int fromWhole = whole, fromPart = part;
        part += minorDelta;
        if (part >= steps) {
            part -= steps;
            ++whole;
        } else if (part < 0) {
            part += steps;
            --whole;
        }
        // The blocks between the step's two ends: from the lower end's block
        // to the block below the upper end, or both sides of a block edge
        // that the line runs along.
        int first, last;
        if (minorDelta > 0) {
            first = fromWhole;
            last = part ? whole : whole - 1;
        } else if (minorDelta < 0) {
            first = whole;
            last = fromPart ? fromWhole : fromWhole - 1;
        } else {
            first = part ? whole : whole - 1;
            last = whole;
        }
        h += slope;
        // A rising line past every top of the window shows nothing more.
        if (h <= ray.limit && slope <= 0) {
            *nearest = (float)d < *nearest ? (float)d : *nearest;
            return;
        }
        // One block is taken as both, so that the step has no branch on it;
        // the tests below are selects, as which blocks show is hard to guess.
        const u32 along = HoldVisBlock(majorBlock);
        const u32 across0 = HoldVisBlock(first), across1 = HoldVisBlock(last > first ? last : first);
        const u32 x0 = xMajor ? along : across0, y0 = xMajor ? across0 : along;
        const u32 x1 = xMajor ? along : across1, y1 = xMajor ? across1 : along;
        const MapVisHeight& block0 = s_visGrid[y0][x0];
        const MapVisHeight& block1 = s_visGrid[y1][x1];
        const bool shown0 = h > block0.top, shown1 = h > block1.top;
        const float step = (float)d;
        const float hidden = shown0 && shown1 ? VIS_INFINITY : step;
        *nearest = hidden < *nearest ? hidden : *nearest;
        if (!shown0 && !shown1)
            continue;
        const float low0 = shown0 && block0.bottom < h ? block0.bottom : h;
        const float low1 = shown1 && block1.bottom < h ? block1.bottom : h;
        const float lowest = low0 < low1 ? low0 : low1;
        bool ends = false;
        if (lowest < h) {
            h = lowest;
            if (h <= ray.limit)
                ends = true;
            else
                slope = (h - ray.h0) * s_visRecip.of[d];
        }
        if (h >= ray.waterZ)
            water = true;
        // A wall seen while looking down: what lies beyond the map's edge
        // at the horizon is water.
        const bool wallWater = ends && h == MAP_VIS_WALL && slope > 0;
        const u32 waterBits = water || wallWater ? ~0u : 0;
        const u32 bit0 = (u32)shown0 << (x0 & 31), bit1 = (u32)shown1 << (x1 & 31);
        s_visWork[MAP_VIS_GROUND][y0][x0 >> 5] |= bit0;
        s_visWork[MAP_VIS_GROUND][y1][x1 >> 5] |= bit1;
        s_visWork[MAP_VIS_WATER][y0][x0 >> 5] |= bit0 & waterBits;
        s_visWork[MAP_VIS_WATER][y1][x1 >> 5] |= bit1 & waterBits;
        if (ends)
            return;
    }
}

// The window's border, clockwise from (MAP_CX - 1, camY): down the right
// column, left along the bottom row, up the left column, right along the
// top row and down the right column back to camY.
void VisBorderBlock(u32 index, u32 camY, u32* x, u32* y) {
    constexpr u32 last = MAP_CX - 1;
    u32 i = index;
    if (i < last - camY) {
        *x = last, *y = camY + i;
        return;
    }
    i -= last - camY;
    if (i < last) {
        *x = last - i, *y = last;
        return;
    }
    i -= last;
    if (i < last) {
        *x = 0, *y = last - i;
        return;
    }
    i -= last;
    if (i < last) {
        *x = i, *y = 0;
        return;
    }
    i -= last;
    ASSERTMSG(i < camY, "occluder.y == MAP_CY - 1");
    *x = last, *y = i;
}

void CastWindow(float waterZ) {
    std::memset(s_visWork, 0, sizeof s_visWork);
    const float h0 = s_vis.castHeight;
    const float below = s_vis.globalTop - 1;
    const SightRay ray = {h0, below < h0 ? below : h0, waterZ};
    const int camX = (int)s_vis.castX, camY = (int)s_vis.castY;
    bool previousNeeded = false;
    for (u32 i = 0; i < 4 * (MAP_CX - 1); ++i) {
        u32 ux, uy;
        VisBorderBlock(i, s_vis.castY, &ux, &uy);
        const int x = (int)ux, y = (int)uy;
        const int ox = y < camY || (y == camY && x < camX) ? 1 : 0;
        const int oy = x > camX || (x == camX && y < camY) ? 1 : 0;
        float nearest = VIS_INFINITY;
        CastSightLine(ray, camX - ox + 1, camY - oy + 1, x + ox, y + oy, &nearest);
        const bool needed = nearest < VIS_NEAR_HIDDEN_STEPS;
        if (needed || previousNeeded) {
            float unused = VIS_INFINITY;
            CastSightLine(ray, camX + ox, camY + oy, x - ox + 1, y - oy + 1, &unused);
        }
        previousNeeded = needed;
    }
}

// --- levels ---

void BuildVisLevel0(u32 visType, int leftColumn) {
    u32* dest = s_visLevel[visType];
    for (u32 y = 0; y < MAP_CY; ++y) {
        ASSERTMSG((u32)(dest - s_visLevel[visType]) == y * MAP_CX_DWORDS,
                  "(unsigned)(dest - s_level[visType][0].Ptr()) == y * MAP_CX_DWORDS");
        const GrCullSpan& span = s_visSpans[MAP_CY - 1 - y];
        int start = span.x0 - leftColumn, end = span.x1 - leftColumn;
        start = start < 0 ? 0 : start;
        end = end > (int)MAP_VIS_GRID_CX ? (int)MAP_VIS_GRID_CX : end;
        for (u32 w = 0; w < MAP_CX_DWORDS; ++w) {
            const int first = (int)w * 32;
            u32 mask = 0;
            if (start < first + 32 && end > first) {
                const int from = start > first ? start - first : 0;
                const int to = end < first + 32 ? end - first : 32;
                mask = (to == 32 ? ~0u : (1u << to) - 1) & ~((1u << from) - 1);
            }
            *dest++ = s_visWork[visType][y][w] & mask;
        }
    }
    ASSERTMSG(dest == s_visLevel[visType] + VisLevelOffset(1), "dest == s_level[visType][0].Term()");
}

void ReduceVisLevel(u32 visType, u32 level) {
    const u32* source = s_visLevel[visType] + VisLevelOffset(level - 1);
    u32* target = s_visLevel[visType] + VisLevelOffset(level);
    const u32 inCols = VisLevelCols(level - 1);
    for (u32 r = 0; r < VisLevelRows(level); ++r) {
        const u32* a = source + 2 * r * inCols;
        const u32* b = a + inCols;
        u32 half = 0;
        for (u32 i = 0; i < inCols; ++i) {
            const u32 value = (u32)(s_visPairs.pair[a[i] >> 16] | s_visPairs.pair[b[i] >> 16]) << 8 |
                              s_visPairs.pair[a[i] & 0xFFFF] | s_visPairs.pair[b[i] & 0xFFFF];
            if (i & 1) {
                *target++ = half | value << 16;
            } else {
                half = value;
            }
        }
        // An odd count of input words leaves the last output word half full.
        if (inCols & 1)
            *target++ = half;
    }
    ASSERTMSG(target == s_visLevel[visType] + VisLevelOffset(level + 1),
              "target == (word *)s_level[visType][level].Term()");
}

void VisViewSpans(const int rows[2]) {
    const MapVisSource& source = s_vis.source;
    if (source.viewSpans) {
        source.viewSpans(source.user, rows, s_visSpans);
        return;
    }
    const Vec2 step = {(float)MAP_BLOCK_SIZE, (float)MAP_BLOCK_SIZE};
    GrCullGrid(&step, rows, s_visSpans, nullptr);
}

u32 MapCellOf(float offset, u32 cells) {
    // The rectangle's far edge belongs to its last cell.
    const float cell = std::floor(offset / (float)MAP_CELL_SIZE);
    return !(cell > 0) ? 0 : cell >= (float)cells ? cells - 1 : (u32)cell;
}

}  // namespace

const u32* MapVisGetLevel(u32 visType, u32 level, const u32** outTerm) {
    ASSERT(visType < MAP_VIS_TYPES && level < MAP_VIS_MIP_LEVELS);
    if (outTerm)
        *outTerm = s_visLevel[visType] + VisLevelOffset(level + 1);
    return s_visLevel[visType] + VisLevelOffset(level);
}

// Another map, or other data: nothing cached may outlive it.
void MapVisSetSource(const MapVisSource* source) {
    s_vis.haveSource = source != nullptr;
    s_vis.source = source ? *source : MapVisSource{};
    InvalidateVisCache();
}

void MapVisCompute(float eyeX, float eyeY, float eyeZ, float waterZ, u32* outChanged, u32* outWaterVisible) {
    ASSERT(s_vis.haveSource && outChanged && outWaterVisible);
    const MapRect& rect = s_vis.source.rect;
    const u32 mapCellsX = (u32)std::lround((rect.x1 - rect.x0) / (float)MAP_CELL_SIZE);
    const u32 mapCellsY = (u32)std::lround((rect.y1 - rect.y0) / (float)MAP_CELL_SIZE);
    ASSERT(mapCellsX && mapCellsY);

    // 1. The camera's cell and the window around it.
    const u32 cellX = MapCellOf(eyeX - rect.x0, mapCellsX);
    const u32 cellY = MapCellOf(rect.y1 - eyeY, mapCellsY);
    const int chunkX0 = (int)(cellX / MAP_CHUNK_SIZE) - (int)CAMERA_CHUNK_X;
    const int chunkY0 = (int)(cellY / MAP_CHUNK_SIZE) - (int)CAMERA_CHUNK_Y;
    const float windowLeft = rect.x0 + (float)chunkX0 * (float)(MAP_CHUNK_SIZE * MAP_CELL_SIZE);
    const float windowTop = rect.y1 - (float)chunkY0 * (float)(MAP_CHUNK_SIZE * MAP_CELL_SIZE);
    VisCellRect& cells = s_vis.intersection;
    const int firstX = chunkX0 * (int)MAP_CHUNK_SIZE, firstY = chunkY0 * (int)MAP_CHUNK_SIZE;
    cells.x0 = firstX > 0 ? (u32)firstX : 0;
    cells.y0 = firstY > 0 ? (u32)firstY : 0;
    cells.x1 = (int)mapCellsX < firstX + (int)VIS_WINDOW_CELLS ? mapCellsX : (u32)(firstX + (int)VIS_WINDOW_CELLS);
    cells.y1 = (int)mapCellsY < firstY + (int)VIS_WINDOW_CELLS ? mapCellsY : (u32)(firstY + (int)VIS_WINDOW_CELLS);
    ASSERTMSG(!(cells.x0 % MAP_CHUNK_SIZE), "!(s_intersection.x0 % MAP_CHUNK_SIZE)");
    ASSERTMSG(!(cells.y0 % MAP_CHUNK_SIZE), "!(s_intersection.y0 % MAP_CHUNK_SIZE)");
    ASSERTMSG(!(cells.x1 % MAP_CHUNK_SIZE), "!(s_intersection.x1 % MAP_CHUNK_SIZE)");
    ASSERTMSG(!(cells.y1 % MAP_CHUNK_SIZE), "!(s_intersection.y1 % MAP_CHUNK_SIZE)");
    ASSERTMSG(cells.x0 < cells.x1, "s_intersection.x0 < s_intersection.x1");
    ASSERTMSG(cells.y0 < cells.y1, "s_intersection.y0 < s_intersection.y1");

    // 2. The height grid, when the window moved.
    *outChanged = 0;
    if (chunkX0 != s_vis.originX || chunkY0 != s_vis.originY || s_vis.globalTop == VIS_INFINITY) {
        s_vis.originX = chunkX0;
        s_vis.originY = chunkY0;
        *outChanged = 1;
        UpdateVisHeights();
        s_vis.castHeight = VIS_INFINITY;
    }

    // 3, 4. The cast, when the camera moved to another block or rose.
    u32 camX = (cellX - (u32)firstX) >> 1, camY = (cellY - (u32)firstY) >> 1;
    camX = camX < 1 ? 1 : camX > MAP_CX - 2 ? MAP_CX - 2 : camX;
    camY = camY < 1 ? 1 : camY > MAP_CY - 2 ? MAP_CY - 2 : camY;
    ASSERTMSG(camX >= CAMERA_CHUNK_X * BLOCKS_PER_CHUNK_X, "cameraBlock.x >= CAMERA_CHUNK_X * BLOCKS_PER_CHUNK_X");
    ASSERTMSG(camY >= CAMERA_CHUNK_Y * BLOCKS_PER_CHUNK_Y, "cameraBlock.y >= CAMERA_CHUNK_Y * BLOCKS_PER_CHUNK_Y");
    ASSERTMSG(camX < (CAMERA_CHUNK_X + 1) * BLOCKS_PER_CHUNK_X,
              "cameraBlock.x < (CAMERA_CHUNK_X + 1) * BLOCKS_PER_CHUNK_X");
    ASSERTMSG(camY < (CAMERA_CHUNK_Y + 1) * BLOCKS_PER_CHUNK_Y,
              "cameraBlock.y < (CAMERA_CHUNK_Y + 1) * BLOCKS_PER_CHUNK_Y");
    if (camX != s_vis.castX || camY != s_vis.castY || eyeZ < s_vis.castHeight || waterZ != s_vis.castWater) {
        s_vis.castWater = waterZ;
        s_vis.castHeight = eyeZ - VIS_CAST_RISE;
        s_vis.castX = camX;
        s_vis.castY = camY;
        *outChanged = 1;
        CastWindow(waterZ);
    }

    // 5. The view's footprint over the window, one span of columns a row.
    const int topRow = (int)std::lround(windowTop / (float)MAP_BLOCK_SIZE);
    const int leftColumn = (int)std::lround(windowLeft / (float)MAP_BLOCK_SIZE);
    const int rows[2] = {topRow - (int)MAP_CY, topRow};
    VisViewSpans(rows);

    // 6, 7. The levels of both types; water shows when any coarsest block does.
    for (u32 visType = 0; visType < MAP_VIS_TYPES; ++visType) {
        BuildVisLevel0(visType, leftColumn);
        for (u32 level = 1; level < MAP_VIS_MIP_LEVELS; ++level)
            ReduceVisLevel(visType, level);
    }
    const u32* term;
    const u32* word = MapVisGetLevel(MAP_VIS_WATER, MAP_VIS_MIP_LEVELS - 1, &term);
    *outWaterVisible = 0;
    for (; word != term; ++word)
        *outWaterVisible |= *word ? 1 : 0;
}

void MapVisReset() {
    InvalidateVisCache();
    s_vis.margin = MAP_VIS_HEIGHT_MARGIN;
}

void MapVisSetAllVisible() {
    for (auto& words : s_visLevel)
        std::memset(words, 0xFF, sizeof words);
}

// The margin stays: it came with the map's visibility data and is not part
// of what the switch turns off.
void MapVisToggleHeights() {
    s_vis.useHeights = !s_vis.useHeights;
    InvalidateVisCache();
}

void MapVisSetHeightMargin(float margin) {
    s_vis.margin = margin;
}

void MapVisGetWindow(MapVisWindow* out) {
    ASSERT(out);
    const MapRect& rect = s_vis.source.rect;
    out->left = rect.x0 + (float)s_vis.originX * (float)(MAP_CHUNK_SIZE * MAP_CELL_SIZE);
    out->top = rect.y1 - (float)s_vis.originY * (float)(MAP_CHUNK_SIZE * MAP_CELL_SIZE);
    out->cameraX = s_vis.castX;
    out->cameraY = s_vis.castY;
}

const MapVisHeight* MapVisGetHeightGrid() {
    return &s_visGrid[0][0];
}

void MapGridCursorSeek(MapGridCursor* cursor, const MapTiledGrid* grid, u32 x, u32 y) {
    ASSERT(cursor && grid);
    if (!grid->tileCount || !grid->tiles || !grid->width) {
        *cursor = {};
        return;
    }
    const u64 index = (u64)(x / 32) + (u64)(y / 32) * grid->tilesPerRow;
    if (index >= grid->tileCount || x >= grid->width || y >= grid->height)
        x = y = 0;
    const u32 tileIndex = x / 32 + (y / 32) * grid->tilesPerRow;
    const u32 toGridEnd = grid->width - x, toTileEnd = 32 - x % 32;
    cursor->x = x;
    cursor->y = y;
    cursor->run = toGridEnd < toTileEnd ? toGridEnd : toTileEnd;
    cursor->tile = grid->tiles + (u64)tileIndex * 1024;
    cursor->at = cursor->tile + (y % 32) * 32 + x % 32;
    cursor->last = cursor->at + cursor->run - 1;
}
