// The zones object as the map sees it, and its prop map: five levels of
// ring-buffer windows of cells around the camera, filled by the population
// step as cells enter and emptied as they leave, drawn from two lists
// filtered by the map's visibility rows.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"

namespace {

// Pools grow by this many blocks at a time, which keeps reallocation rare.
constexpr u32 POOL_STEP_WINDOWS = 8192;
constexpr u32 LIST_STEP = 64;
// A jump farther than this many tiles re-centres every level at once.
constexpr i32 JUMP_TILES = 32;
constexpr u32 VIS_LEVELS = 5;
constexpr u32 VIS_COLUMNS = 400;
constexpr u32 VIS_WINDOW_CELLS = 12;  // the visibility rows start 12 chunks before the camera's
constexpr float OCCLUDE_MIN_RADIUS = 36.0f;
constexpr float OCCLUDED_OPACITY = 0.2f;
constexpr float REVEAL_DELAY = 0.5f;
constexpr float TIME_SPREAD[4] = {1.0f, 1.01f, 0.99f, 1.005f};

// Shared by all zones objects. While it is null, the cells in the windows go to the normal list
// and none to the reflected one.
ZnVisLookup s_visLookup = nullptr;

i32 FloorDiv(i32 value, u32 shift) {
    return value >> shift;  // arithmetic: floors negative values too
}

bool RectEmpty(const i32 r[4]) {
    return r[0] >= r[2] || r[1] >= r[3];
}

bool InRect(const i32 r[4], i32 x, i32 y) {
    return x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
}

void ClampRect(i32 r[4], const i32 bounds[4]) {
    r[0] = std::max(r[0], bounds[0]);
    r[1] = std::max(r[1], bounds[1]);
    r[2] = std::min(r[2], bounds[2]);
    r[3] = std::min(r[3], bounds[3]);
    // An empty result becomes four zeros, so two empty windows compare equal and Scroll sees no
    // change between them.
    if (RectEmpty(r))
        r[0] = r[1] = r[2] = r[3] = 0;
}

u32* CellWord(ZonePropLevel* level, i32 x, i32 y) {
    const i32 side = 2 * (i32)level->half;
    // The grid is a ring, and a cell keeps its slot while the window moves. With side 16, origin
    // 100 and ring 3, x = 115 falls in slot (15 + 3) % 16 = 2; after a move by two, origin 102 and
    // ring 5 give (13 + 5) % 16 = 2 again. Adding side once more keeps negative offsets in range.
    const i32 sx = ((x - level->origin[0] + level->ring[0]) % side + side) % side;
    const i32 sy = ((y - level->origin[1] + level->ring[1]) % side + side) % side;
    return &level->grid[(u32)sy * (u32)side + (u32)sx];
}

void ReleaseCell(ZonePropMap* map, u32 level, i32 x, i32 y) {
    u32* word = CellWord(&map->levels[level], x, y);
    if (!*word)
        return;
    // The word packs the prop count, the position mask and a block index. The count also selects
    // the pool, as pool n holds blocks of n props. A stored cell has at least one prop, so a zero
    // word can only mean empty, and releasing a cell twice does nothing.
    const u32 count = *word >> ZONE_CELL_COUNT_SHIFT;
    const u32 block = *word & ZONE_CELL_INDEX_MASK;
    ZonePropPool& pool = map->pools[count];
    ZoneProp* props = &pool.props[(size_t)block * count];
    for (u32 i = 0; i < count; ++i)
        if (props[i].level > 0 && props[i].model) {
            HandleClose(props[i].model);
            props[i].model = nullptr;
        }
    // Free blocks form a chain through the cover field of their first prop, so the link is written
    // only after the models are closed.
    props[0].cover = (u32)pool.freeHead;
    pool.freeHead = (i32)block;
    *word = 0;
}

// The cluster records of level 0 are indexed by the ring slot of a block's
// first cell.
ZoneCluster* ClusterOf(Zones* zones, i32 bx, i32 by) {
    ZonePropLevel& level = zones->propMap.levels[0];
    const i32 side = 2 * (i32)level.half;
    const i32 sx = ((bx - level.origin[0] + level.ring[0]) % side + side) % side;
    const i32 sy = ((by - level.origin[1] + level.ring[1]) % side + side) % side;
    // Rounding the slot down to a multiple of 4 gives the block's index form that ZnClusterAt
    // expects. The result may be null, which the callers test.
    return ZnClusterAt(zones, (u32)sx & ~3u, (u32)sy & ~3u);
}

// Calls fn(x, y) for the cells of r that are not in skip (may be null).
template <typename F>
void ForCells(const i32 r[4], const i32* skip, F fn) {
    for (i32 y = r[1]; y < r[3]; ++y)
        for (i32 x = r[0]; x < r[2]; ++x)
            if (!skip || !InRect(skip, x, y))
                fn(x, y);
}

// The 4 x 4 blocks of level-0 cells that r touches outside skip.
template <typename F>
void ForBlocks(const i32 r[4], const i32* skip, F fn) {
    for (i32 by = r[1] & ~3; by < r[3]; by += 4)
        for (i32 bx = r[0] & ~3; bx < r[2]; bx += 4) {
            // A block can begin outside r, so the cell tested against skip is its first one inside
            // r: with r[0] = 6 the block starts at 4 and x is 6.
            const i32 x = std::max(bx, r[0]), y = std::max(by, r[1]);
            if (!skip || !InRect(skip, x, y))
                fn(bx, by);
        }
}

void ReleaseRect(Zones* zones, u32 level, const i32 r[4], const i32* skip) {
    ZonePropMap* map = &zones->propMap;
    // Cells are found through the level's current origin and ring, so this must run before either
    // is changed for a new window.
    ForCells(r, skip, [&](i32 x, i32 y) { ReleaseCell(map, level, x, y); });
    if (level == 0)
        ForBlocks(r, skip, [&](i32 bx, i32 by) {
            if (ZoneCluster* cluster = ClusterOf(zones, bx, by))
                ZnClusterRelease(cluster);
        });
}

void PopulateRect(Zones* zones, u32 level, const i32 r[4], const i32* skip) {
    // The level's window, origin and ring must already describe the new state, because storing a
    // cell asserts that it lies in the window. Clusters follow once the cells are filled, and are
    // not built during an export.
    ForCells(r, skip, [&](i32 x, i32 y) {
        const i32 cell[2] = {x, y};
        ZnPopulateCell(zones, level, cell);
    });
    if (level == 0 && !zones->set.exportArray)
        ForBlocks(r, skip, [&](i32 bx, i32 by) {
            const i32 block[4] = {bx, by, bx + 4, by + 4};
            if (ZoneCluster* cluster = ClusterOf(zones, bx, by))
                ZnClusterBuild(zones, block, cluster);
        });
}

void SetOrigin(ZonePropLevel* level, const i32 r[4]) {
    level->origin[0] = r[0];
    level->origin[1] = r[1];
    // Resetting the ring changes the slot of each cell, so the level must have been emptied first.
    level->ring[0] = level->ring[1] = 0;
}

void Scroll(Zones* zones, u32 level, i32 cx, i32 cy) {
    ZonePropLevel& lv = zones->propMap.levels[level];
    const i32 half = (i32)lv.half;
    // The window is half open: half = 8 and cx = 10 give 2 to 18, cut to the map's bounds.
    i32 next[4] = {cx - half, cy - half, cx + half, cy + half};
    ClampRect(next, lv.bounds);
    if (std::equal(next, next + 4, lv.window))
        return;
    i32 overlap[4] = {std::max(next[0], lv.window[0]), std::max(next[1], lv.window[1]),
                      std::min(next[2], lv.window[2]), std::min(next[3], lv.window[3])};
    if (!RectEmpty(lv.window) && !RectEmpty(next) && !RectEmpty(overlap)) {
        // With an overlap, only cells that leave are released and only cells that enter are
        // populated. The release uses the old ring and the population the new one, so the update
        // of ring, origin and window has to stay between them.
        ReleaseRect(zones, level, lv.window, overlap);
        const i32 side = 2 * half;
        for (u32 a = 0; a < 2; ++a) {
            // The ring advances by as much as the origin. Going from a start of 2 to one of 5 with
            // ring 0 gives ring 3, and cell 5 stays in slot 3: 5 - 2 + 0 before, 5 - 5 + 3 after.
            lv.ring[a] = ((lv.ring[a] + next[a] - lv.window[a]) % side + side) % side;
            lv.origin[a] = next[a];
        }
        std::copy(next, next + 4, lv.window);
        PopulateRect(zones, level, next, overlap);
    } else {
        ReleaseRect(zones, level, lv.window, nullptr);
        SetOrigin(&lv, next);
        std::copy(next, next + 4, lv.window);
        PopulateRect(zones, level, next, nullptr);
    }
}

float GroundDistance(const ZonePropMap& map, const Vec3& p) {
    const float dx = p.x - map.camera.x, dy = p.y - map.camera.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool VisBit(const u32* row, const u32* term, u32 words, i32 column) {
    // Columns outside the row and words at or past term count as not visible. Column 37 reads bit
    // 5 of the row's second word.
    if (column < 0 || (u32)column >= words * 32)
        return false;
    const u32* word = row + (column >> 5);
    return word < term && (*word >> (column & 31) & 1);
}

void CollectProps(ZonePropMap* map, u32 level) {
    ZonePropLevel& lv = map->levels[level];
    // Level 0 has no visibility level and would wrap to a huge k; its ground cover is drawn
    // through the clusters.
    const u32 k = level - 1;
    ASSERTMSG(k < VIS_LEVELS, "visLevel < MAP_VIS_MIP_LEVELS");
    const u32* visNormal = nullptr;
    const u32* visReflect = nullptr;
    const u32 *normalTerm = nullptr, *reflectTerm = nullptr;
    if (s_visLookup) {
        visNormal = s_visLookup(0, k, &normalTerm);
        visReflect = s_visLookup(1, k, &reflectTerm);
    }
    // A row is rounded up to whole 32-bit words: 400 columns take 13 words, and the halved widths
    // 200, 100 and 50 take 7, 4 and 2.
    const u32 words = ((VIS_COLUMNS >> k) + 31) >> 5;
    const i32 shift = 1 << (5 - level);
    for (i32 y = lv.window[3] - 1; y >= lv.window[1]; --y) {
        // Rows are counted from the map's top edge and made relative to the first visibility row.
        // At level 1 a chunk is 16 cells, so camCell[1] = 20 starts the rows at (20 - 12) * 16 =
        // 128, and cell row 200 reads visibility row 72.
        const i32 row = (lv.bounds[3] - 1 - y) - (map->camCell[1] - (i32)VIS_WINDOW_CELLS) * shift;
        for (i32 x = lv.window[0]; x < lv.window[2]; ++x) {
            const u32 word = *CellWord(&lv, x, y);
            if (!word)
                continue;
            bool normal = true, reflect = false;
            if (s_visLookup) {
                const i32 column = (x - lv.bounds[0]) - (map->camCell[0] - (i32)VIS_WINDOW_CELLS) * shift;
                // A negative row is turned away before the row pointer is formed.
                normal = row >= 0 && VisBit(visNormal + (size_t)row * words, normalTerm, words, column);
                reflect = row >= 0 && VisBit(visReflect + (size_t)row * words, reflectTerm, words, column);
            }
            if (!normal && !reflect)
                continue;
            const u32 count = word >> ZONE_CELL_COUNT_SHIFT;
            // The lists hold pointers into the pools. Storing a cell can move a pool, and
            // releasing one frees its block, so after either the lists must be collected again;
            // propsInvalid requests that.
            ZoneProp* props = &map->pools[count].props[(size_t)(word & ZONE_CELL_INDEX_MASK) * count];
            for (u32 i = 0; i < count; ++i) {
                if (normal)
                    map->propLists[0].push_back(&props[i]);
                if (reflect)
                    map->propLists[1].push_back(&props[i]);
            }
        }
    }
}

float VariantFade(const ZoneProp& prop) {
    const float fade = prop.slot->fades[prop.variant];
    // An infinite fade distance counts as 0, so that the slot's visible distance wins in the
    // maximum the callers take.
    return std::isinf(fade) ? 0.0f : fade;
}

bool Blocked(const Zones* zones, const ZoneProp& prop, u32 appended, const HGrModel* models) {
    const ZonePropMap& map = zones->propMap;
    const ZoneModel* model = prop.slot->models[prop.variant];
    // With the camera on its target there is no ray to cast.
    if (!appended || map.occlusionFadeOff || !model || model->flag || model->radius <= OCCLUDE_MIN_RADIUS ||
        !(map.distance > 0))
        return false;
    const Vec2 a = {map.camera.x, map.camera.y}, b = {map.target.x, map.target.y};
    const Vec2 p = {prop.position.x, prop.position.y};
    const float reach = model->radius;
    // On the ground plane, the prop must lie within its model radius of the line from camera to
    // target. A camera straight above its target leaves no segment, so the distance to that single
    // point is used.
    if (!(a.x == b.x && a.y == b.y)) {
        if (MathDistSqPointSegment2d(p, a, b) > reach * reach)
            return false;
    } else if ((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y) > reach * reach) {
        return false;
    }
    for (u32 i = 0; i < appended; ++i) {
        // The length is set again for each model because the call receives its address.
        float dist = map.distance;
        if (GrModelIntersectRay(models[i], &map.camera, &map.direction, 0, &dist, 0))
            return true;
    }
    return false;
}

void UpdateOpacity(Zones* zones, ZoneProp* prop, float elapsed, u32 appended, const HGrModel* models) {
    const ZonePropMap& map = zones->propMap;
    const float before = prop->opacity;
    const float fadeStart = std::max(prop->slot->visible, VariantFade(*prop));
    const float fadeEnd = ZnPropFadeEnd(zones, prop->level);
    const float dx = prop->position.x - map.camera.x, dy = prop->position.y - map.camera.y;
    const float d = MathFastSqrt(dx * dx + dy * dy);
    if (d > fadeStart) {
        // Past fadeStart the opacity follows distance alone: with a start of 800 and an end of
        // 1000, a prop at 950 gets 50 / 200 = 0.25. Occlusion plays no part there, nor at level 1.
        prop->opacity = std::clamp((fadeEnd - d) / (fadeEnd - fadeStart), 0.0f, 1.0f);
    } else if (prop->level == 1) {
        prop->opacity = 1;
    } else if (!Blocked(zones, *prop, appended, models)) {
        // The timer damps flicker. While the view is clear it climbs to 0.5, and only then does
        // opacity rise, by 4 per unit of time, so going from 0.2 to 1 takes 0.2. On reaching 1 the
        // timer returns to its start value.
        if (prop->timer >= REVEAL_DELAY) {
            if (prop->opacity < 1) {
                prop->opacity += 4 * elapsed;
                if (prop->opacity >= 1) {
                    prop->opacity = 1;
                    prop->timer = ZONE_PROP_TIMER;
                }
            }
        } else {
            prop->timer = std::min(prop->timer + elapsed, REVEAL_DELAY);
        }
    } else if (prop->timer == 0) {
        if (prop->opacity > OCCLUDED_OPACITY)
            prop->opacity = std::max(prop->opacity - 2 * elapsed, OCCLUDED_OPACITY);
    } else {
        prop->timer = std::max(prop->timer - elapsed, 0.0f);
    }
    if (!(prop->opacity >= 0 && prop->opacity <= 1))
        prop->opacity = std::clamp(prop->opacity, 0.0f, 1.0f);
    // The model is told only when the value has changed.
    if (prop->opacity != before && prop->model)
        ModelSetOpacity(prop->model, MathRoundToUnsigned(prop->opacity * 255));
}

void ReleaseWindows(Zones* zones, u32 from) {
    // The loop visits ZONE_LEVEL_COUNT - 1 down to from, inclusive, and ends correctly for from =
    // 0 although level is unsigned. The window rectangles are left as they are; only their cells
    // are emptied.
    for (u32 level = ZONE_LEVEL_COUNT; level-- > from;) {
        ZonePropLevel& lv = zones->propMap.levels[level];
        ReleaseRect(zones, level, lv.window, nullptr);
    }
}

void PopulateWindows(Zones* zones, u32 from) {
    // Coarsest first, because SpacingAllows reads the coarser cells while a finer one is being
    // filled. The cells must have been released, as SetOrigin resets the ring.
    for (u32 level = ZONE_LEVEL_COUNT; level-- > from;) {
        ZonePropLevel& lv = zones->propMap.levels[level];
        SetOrigin(&lv, lv.window);
        PopulateRect(zones, level, lv.window, nullptr);
    }
}

bool RectFitsGrid(const MathRect& r) {
    const float v[4] = {r.x0, r.y0, r.x1, r.y1};
    // NaN and infinity are refused, and the limit of 1e8 keeps the later conversions to integer
    // cells in range.
    for (float x : v)
        if (!std::isfinite(x) || std::fabs(x) > 1e8f)
            return false;
    return r.x0 <= r.x1 && r.y0 <= r.y1 && (r.x1 - r.x0) <= 255 * 1536.0f && (r.y1 - r.y0) <= 255 * 1536.0f;
}

}  // namespace

void ZnSetVisLookup(ZnVisLookup lookup) {
    s_visLookup = lookup;
}

ZnVisLookup ZnGetVisLookup() {
    return s_visLookup;
}

Zones* ZnCreateObject(const MapParams* params, u32 mapFlags, bool windows) {
    ASSERT(params);
    Zones* zones = new Zones;
    ZonePropMap& map = zones->propMap;
    map.mapRect = {params->x0, params->y0, params->x1, params->y1};
    map.mapFlags = mapFlags;
    map.density = ZnGetDensity();
    zones->defs.density = map.density;
    // A rectangle no grid can hold makes zones that place nothing.
    map.windows = windows && RectFitsGrid(map.mapRect);
    // The camera starts one map width to the left and one map height beyond the top: a map from 0
    // to 1000 gives (-1000, 2000). Its windows are still empty and haveTile is unset, so the first
    // move onto another tile fills each level in full.
    map.camera = {2 * map.mapRect.x0 - map.mapRect.x1, 2 * map.mapRect.y1 - map.mapRect.y0, 0};
    // windows is false by now, so ZnUpdate and ZnRender return at once for such an object.
    if (!RectFitsGrid(map.mapRect))
        return zones;
    map.tile[0] = MathFloorToInt(map.camera.x / ZONE_CELL_SIZE);
    map.tile[1] = MathFloorToInt(map.camera.y / ZONE_CELL_SIZE);
    for (u32 level = 0; level < ZONE_LEVEL_COUNT; ++level) {
        ZonePropLevel& lv = map.levels[level];
        lv.cellSize = ZONE_CELL_SIZE * (float)(1u << level);
        lv.bounds[0] = MathRound(map.mapRect.x0 / lv.cellSize);
        lv.bounds[1] = MathRound(map.mapRect.y0 / lv.cellSize);
        lv.bounds[2] = MathRound(map.mapRect.x1 / lv.cellSize);
        lv.bounds[3] = MathRound(map.mapRect.y1 / lv.cellSize);
        lv.half = ZnLevelHalfWidth(level, map.density);
        // One word per cell of a square with side 2 * half: half = 16 gives 4 * 16 * 16 = 1024
        // words, with zero meaning empty.
        if (map.windows)
            lv.grid.assign((size_t)4 * lv.half * lv.half, 0);
    }
    if (map.windows) {
        // One cluster per 4 x 4 cells: half = 16 gives 8 blocks a side and 64 clusters, the layout
        // ZnClusterAt indexes.
        const u32 blocks = 2 * map.levels[0].half / 4;
        map.cover.clusters.assign((size_t)blocks * blocks, ZoneCluster{});
        for (ZonePropPool& pool : map.pools)
            pool.growStep = POOL_STEP_WINDOWS;
        const PartitionRect rect = {map.mapRect.x0, map.mapRect.y0, map.mapRect.x1, map.mapRect.y1};
        zones->set.grid.SetEntryOffset((u32)offsetof(Zone, gridEntry));
        zones->set.grid.Create(&rect, ZONE_GRID_TILES);
    }
    map.propLists[0].reserve(LIST_STEP);
    map.propLists[1].reserve(LIST_STEP);
    return zones;
}

Zones* ZnCreate(const MapParams* params, u32 flags) {
    return ZnCreateObject(params, flags, true);
}

void ZnDestroy(Zones* zones) {
    ASSERTMSG(zones, "zones");
    // The windows go first, while grids, pools and clusters still exist, because this is where the
    // models held by props are closed.
    if (zones->propMap.windows)
        ReleaseWindows(zones, 0);
    ZnClustersFree(zones);
    ZnSetExportMode(zones, nullptr, 0);
    ZnZonesRemoveAll(zones);
    zones->set.grid.Destroy();
    ZnDefTableFree(&zones->defs);
    for (auto& entry : zones->models)
        delete entry.second;
    delete zones;
}

void ZnZoneSetTerrain(Zones* zones, Terrain* terrain) {
    ASSERT(zones);
    // Only the pointer changes. Props already standing keep their positions until their cells are
    // populated again, for instance by ZnPropMapFinish.
    zones->set.terrain = terrain;
}

void ZnZoneSetEnvironment(Zones* zones, Environment* environment) {
    ASSERT(zones);
    zones->set.environment = environment;
}

void ZnSetOcclusionFade(Zones* zones, bool on) {
    ASSERT(zones);
    // The stored field has the opposite sense of the argument.
    zones->propMap.occlusionFadeOff = on ? 0 : 1;
}

void ZnPropMapFinish(Zones* zones) {
    ZnClustersRebuild(zones);
    if (zones->propMap.windows)
        for (u32 level = ZONE_LEVEL_COUNT; level-- > 0;) {
            ZonePropLevel& lv = zones->propMap.levels[level];
            // Each level is emptied and refilled in place, coarsest first, so finer props are
            // checked against coarser ones that are already new. Window and ring do not change,
            // which is why the origin needs no reset.
            ReleaseRect(zones, level, lv.window, nullptr);
            PopulateRect(zones, level, lv.window, nullptr);
        }
    // The draw lists still point at props that were just released, and must be collected before
    // the next ZnRender.
    zones->propMap.propsInvalid = 1;
}

void ZnPropMapStoreCell(Zones* zones, u32 level, const i32 cell[2], u32 count, u32 mask, const ZoneProp* props) {
    ASSERTMSG(count, "propCount");
    ASSERTMSG(count <= SLOTS_PER_CHUNK, "propCount <= SLOTS_PER_CHUNK");
    ZonePropMap& map = zones->propMap;
    ZonePropLevel& lv = map.levels[level];
    // The cell must lie in the window and should be empty: its word is overwritten below, and a
    // block it still named would be lost to the pool.
    ASSERT(InRect(lv.window, cell[0], cell[1]));
    ZonePropPool& pool = map.pools[count];
    u32 block;
    if (pool.freeHead >= 0) {
        block = (u32)pool.freeHead;
        // The next link is read out of the block before the copy below overwrites it.
        pool.freeHead = (i32)pool.props[(size_t)block * count].cover;
    } else {
        // With no free block, a new one is added at the end, and its index must fit the index bits
        // of the cell word. The growth can move the pool and leave earlier prop pointers dangling.
        block = (u32)(pool.props.size() / count);
        ASSERT(block <= ZONE_CELL_INDEX_MASK);
        if (pool.props.size() + count > pool.props.capacity())
            pool.props.reserve(pool.props.size() + (size_t)pool.growStep * count);
        pool.props.resize(pool.props.size() + count);
    }
    std::copy(props, props + count, &pool.props[(size_t)block * count]);
    u32* word = CellWord(&lv, cell[0], cell[1]);
    *word = count << ZONE_CELL_COUNT_SHIFT | (mask & 31) << ZONE_CELL_MASK_SHIFT | block;
}

ZoneProp* ZnPropMapReadCell(Zones* zones, u32 level, i32 x, i32 y, u32* count, u32* mask) {
    ASSERT(zones && count && mask && level < ZONE_LEVEL_COUNT);
    ZonePropMap& map = zones->propMap;
    ZonePropLevel& lv = map.levels[level];
    *count = *mask = 0;
    // A cell outside the window and an empty cell look the same to the caller: null with count and
    // mask 0. A returned pointer holds only until the next store into that pool or the release of
    // the cell.
    if (!map.windows || !InRect(lv.window, x, y))
        return nullptr;
    const u32 word = *CellWord(&lv, x, y);
    if (!word)
        return nullptr;
    *count = word >> ZONE_CELL_COUNT_SHIFT;
    ASSERTMSG(*count <= SLOTS_PER_CHUNK, "*propCount <= SLOTS_PER_CHUNK");
    *mask = word >> ZONE_CELL_MASK_SHIFT & 31;
    return &map.pools[*count].props[(size_t)(word & ZONE_CELL_INDEX_MASK) * *count];
}

float ZnPropFadeEnd(const Zones* zones, u32 level) {
    const ZonePropLevel& lv = zones->propMap.levels[level];
    // The camera stands somewhere in the window's middle cell, so the nearest uncut edge is more
    // than half - 1 cells away. Props are thus fully faded before their cell enters or leaves:
    // half = 10 and cells of 200 give 1800.
    return ((float)lv.half - 1) * lv.cellSize;
}

float ZnPropInitialOpacity(const Zones* zones, const ZoneProp* prop) {
    ASSERTMSG(prop->level > 0, "level > 0");
    const float fadeStart = std::max(prop->slot->visible, VariantFade(*prop));
    const float fadeEnd = ZnPropFadeEnd(zones, prop->level);
    const float d = GroundDistance(zones->propMap, prop->position);
    // Testing the far end first settles the case where fadeStart is not below fadeEnd, so the
    // division never sees a zero or negative span.
    if (d >= fadeEnd)
        return 0;
    if (d <= fadeStart)
        return 1;
    return std::clamp((fadeEnd - d) / (fadeEnd - fadeStart), 0.0f, 1.0f);
}

void ZnUpdate(Zones* zones, const Vec3* eye, const Vec3* target) {
    ASSERTMSG(zones, "zones");
    ASSERT(eye && target);
    ZonePropMap& map = zones->propMap;
    if (!map.windows)
        return;
    if (eye->x == map.camera.x && eye->y == map.camera.y) {
        if (target->x != map.target.x || target->y != map.target.y || target->z != map.target.z) {
            map.target = *target;
            map.propsInvalid = 1;
        }
    } else {
        map.camera = *eye;
        map.target = *target;
        // Set before any scrolling, because scrolling frees and moves the props in the lists.
        map.propsInvalid = 1;
        // A camera far off the map keeps its windows empty.
        const float x = std::clamp(eye->x, -1e8f, 1e8f), y = std::clamp(eye->y, -1e8f, 1e8f);
        const i32 tile[2] = {MathFloorToInt(x / ZONE_CELL_SIZE), MathFloorToInt(y / ZONE_CELL_SIZE)};
        if (tile[0] != map.tile[0] || tile[1] != map.tile[1]) {
            // haveTile is false until the first move, so that move counts as a jump and each level
            // is scrolled whether or not its cell changed.
            const bool near = std::abs(tile[0] - map.tile[0]) <= JUMP_TILES &&
                              std::abs(tile[1] - map.tile[1]) <= JUMP_TILES && map.haveTile;
            // Coarse levels scroll before fine ones for the sake of the spacing test. A level is
            // touched only when the camera's cell at that level changes: going from tile 7 to 8
            // changes it at levels 1, 2 and 3, but not at 4.
            for (u32 level = ZONE_LEVEL_COUNT - 1; level >= 1; --level) {
                const i32 cx = FloorDiv(tile[0], level), cy = FloorDiv(tile[1], level);
                if (!near || cx != FloorDiv(map.tile[0], level) || cy != FloorDiv(map.tile[1], level))
                    Scroll(zones, level, cx, cy);
            }
            // Level 0 moves in steps of four tiles, matching the 4 x 4 blocks of the clusters.
            const i32 bx = FloorDiv(tile[0], 2), by = FloorDiv(tile[1], 2);
            if (!near || bx != FloorDiv(map.tile[0], 2) || by != FloorDiv(map.tile[1], 2))
                Scroll(zones, 0, 4 * bx, 4 * by);
            map.tile[0] = tile[0];
            map.tile[1] = tile[1];
            map.haveTile = true;
        }
    }
    if (!map.propsInvalid)
        return;
    const float dx = map.target.x - map.camera.x, dy = map.target.y - map.camera.y,
                dz = map.target.z - map.camera.z;
    map.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A camera exactly on its target gets a zero direction, and Blocked casts no ray at distance
    // 0.
    const float recip = map.distance > 0 ? MathFastRecip(map.distance) : 0.0f;
    map.direction = {dx * recip, dy * recip, dz * recip};
    // The camera is held to the map, so the chunk is valid for a camera beyond its edge. A chunk
    // is 32 tiles, with rows counted from the top: 100 tiles in gives chunk 3.
    const float cx = std::clamp(map.camera.x, map.mapRect.x0, map.mapRect.x1);
    const float cy = std::clamp(map.camera.y, map.mapRect.y0, map.mapRect.y1);
    map.camCell[0] = MathFloorToInt((cx - map.mapRect.x0) / ZONE_CELL_SIZE) >> 5;
    map.camCell[1] = MathFloorToInt((map.mapRect.y1 - cy) / ZONE_CELL_SIZE) >> 5;
    map.propLists[0].clear();
    map.propLists[1].clear();
    for (u32 level = 1; level < ZONE_LEVEL_COUNT; ++level)
        CollectProps(&map, level);
    ZnClustersCollectVisible(zones, map.camCell);
    map.propsInvalid = 0;
}

void ZnRender(Zones* zones, u32 pass, float time, float windRate, u32 frame, TGrowArray<HGrModel>* models) {
    ASSERTMSG(zones, "zones");
    ASSERTMSG(models, "models");
    ASSERT(pass < 2);
    ZonePropMap& map = zones->propMap;
    if (!map.windows)
        return;
    // ZnUpdate has to run after anything that invalidates the props, or the lists would point at
    // released or moved ones.
    ASSERTMSG(!map.propsInvalid, "!m_propsInvalid");
    u32 k = frame;
    for (ZoneProp* prop : map.propLists[pass]) {
        if (pass == 0) {
            ASSERTMSG(prop->level > 0, "prop->mipLevel > 0");
            if (!(GroundDistance(map, prop->position) < ZnPropFadeEnd(zones, prop->level)))
                continue;
        }
        float step = 0;
        // A prop can be in both lists. Pass 0 records the frame, so if it runs first, pass 1 adds
        // the model with a step of 0 and the animation does not advance twice. The spread varies
        // the step by up to one percent, which keeps neighbouring props from moving in unison.
        if (prop->lastFrame != frame)
            step = time * TIME_SPREAD[k++ & 3];
        // The difference in count tells which models this prop has just added; the occlusion ray
        // is tested against those. The pointer is taken after ModelUpdate, since adding may move
        // the array.
        const u32 before = models->Count();
        if (prop->model)
            ModelUpdate(prop->model, step, models, pass == 1 ? 2 : 0);
        if (pass == 0) {
            UpdateOpacity(zones, prop, time, models->Count() - before, models->Ptr() + before);
            prop->lastFrame = frame;
        }
    }
    for (ZoneCluster* cluster : map.clusterLists[pass]) {
        ZnClusterUpdate(zones, cluster);
        if (cluster->flags & CLUSTER_FLAG_MULTITEXTURED)
            ZnClusterSetTexTransform(cluster);
        // Clusters with zero alpha or without a model are updated but not drawn.
        if (cluster->alpha && cluster->model)
            models->Add(cluster->model);
    }
    ZnClustersSetWind(zones, time, windRate);
}

void ZnEnumeratePlacements(const Zones* constZones, u32 minMipLevel, u32 nonZeroOnly,
                           TGrowArray<ZonePlacement>* out) {
    ASSERTMSG(constZones, "zones");
    ASSERTMSG(minMipLevel < ZONE_LEVEL_COUNT, "minMipLevel < ZONE_LEVEL_COUNT");
    ASSERTMSG(out, "placementArray");
    // The windows are borrowed for the walk and put back as they were.
    Zones* zones = const_cast<Zones*>(constZones);
    ZonePropMap& map = zones->propMap;
    if (!map.windows)
        return;
    ZnSetExportMode(zones, out, (int)nonZeroOnly);
    i32 saved[ZONE_LEVEL_COUNT][4];
    for (u32 level = minMipLevel; level < ZONE_LEVEL_COUNT; ++level)
        std::copy(map.levels[level].window, map.levels[level].window + 4, saved[level]);
    // The cells are released while the windows still describe them. Levels finer than minMipLevel
    // are not touched at all.
    ReleaseWindows(zones, minMipLevel);

    ZonePropLevel& base = map.levels[minMipLevel];
    const i32 side = 2 * (i32)base.half;
    // The map is covered in tiles as large as the level's ring can hold, and each tile is
    // populated, listed and released before the next.
    for (i32 y = base.bounds[1]; y < base.bounds[3]; y += side)
        for (i32 x = base.bounds[0]; x < base.bounds[2]; x += side) {
            i32 r[4] = {x, y, x + side, y + side};
            ClampRect(r, base.bounds);
            std::copy(r, r + 4, base.window);
            for (u32 level = minMipLevel + 1; level < ZONE_LEVEL_COUNT; ++level) {
                ZonePropLevel& lv = map.levels[level];
                const i32* below = map.levels[level - 1].window;
                // A parent window covers the one below, rounded outwards, plus one cell on the low
                // sides, because SpacingAllows also looks at x - 1 and y - 1. A window from 16 to
                // 32 gives 7 to 16. Neighbouring tiles share such cells, and the placement records
                // keep them from being listed twice.
                i32 parent[4] = {FloorDiv(below[0], 1) - 1, FloorDiv(below[1], 1) - 1, FloorDiv(below[2] + 1, 1),
                                 FloorDiv(below[3] + 1, 1)};
                ClampRect(parent, lv.bounds);
                // A window wider than the ring would give two cells the same slot.
                const i32 limit = 2 * (i32)lv.half;
                parent[2] = std::min(parent[2], parent[0] + limit);
                parent[3] = std::min(parent[3], parent[1] + limit);
                std::copy(parent, parent + 4, lv.window);
            }
            PopulateWindows(zones, minMipLevel);
            ReleaseWindows(zones, minMipLevel);
        }

    // Export mode ends before the windows are filled again, so that props get their models back
    // and nothing more is added to the caller's list.
    ZnSetExportMode(zones, nullptr, 0);
    for (u32 level = minMipLevel; level < ZONE_LEVEL_COUNT; ++level)
        std::copy(saved[level], saved[level] + 4, map.levels[level].window);
    PopulateWindows(zones, minMipLevel);
    // The props were rebuilt, perhaps in other blocks, so the old lists no longer hold.
    map.propsInvalid = 1;
}
