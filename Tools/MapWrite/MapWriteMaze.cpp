// The maze: a square map ruled into rooms by long straight walls that cross
// one another, with doorways left in them at random (seeded, so the same
// maze every time). Some rooms end up closed on all sides: no seed lies in
// them, and the path build drops them.
#include <cstdint>

#include "Tools/MapWrite/MapWrite.h"

namespace {

constexpr i32 MAZE_HALF = 6000;  // the walls' square, inside the map's 4 by 4 chunks
constexpr i32 MAZE_DOOR = 120;   // a doorway's width
constexpr u32 MAZE_DOOR_PERCENT = 55;
constexpr u32 MAZE_SEED = 0x6D617A65;

struct Random {
    u32 state;
    u32 Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// One line of walls along x (horizontal) or y: a wall from one doorway to the
// next, each a two-point chain, so walls across it cross it between points.
void AddLine(bool horizontal, i32 at, u32 cells, i32 cell, Random* random, MapWriteDesc* out) {
    auto point = [&](i32 along) {
        return horizontal ? MapWriteChainPoint{along, at, 0} : MapWriteChainPoint{at, along, 0};
    };
    i32 start = -MAZE_HALF;
    for (u32 i = 0; i < cells; ++i) {
        if (random->Next() % 100 >= MAZE_DOOR_PERCENT)
            continue;
        const i32 middle = -MAZE_HALF + (i32)i * cell + cell / 2;
        if (middle - MAZE_DOOR / 2 > start)
            out->chains.push_back({point(start), point(middle - MAZE_DOOR / 2)});
        start = middle + MAZE_DOOR / 2;
    }
    if (start < MAZE_HALF)
        out->chains.push_back({point(start), point(MAZE_HALF)});
}

}  // namespace

bool MapWriteMaze(u32 cells, MapWriteDesc* out) {
    if (cells < MAP_WRITE_MAZE_MIN || cells > MAP_WRITE_MAZE_MAX)
        return false;
    *out = {};
    out->map = MAP_WRITE_MAZE_MAP;
    out->chunksX = out->chunksY = 4;
    out->version = 3;
    out->guid[0] = 0x6f72766e;
    out->guid[1] = MAP_WRITE_MAZE_MAP;
    out->guid[2] = 0x6d617a65;
    out->guid[3] = cells;
    const i32 cell = 2 * MAZE_HALF / (i32)cells;
    // The outer wall, then the inner lines both ways.
    out->chains.push_back({{-MAZE_HALF, -MAZE_HALF, 0},
                           {MAZE_HALF, -MAZE_HALF, 0},
                           {MAZE_HALF, MAZE_HALF, 0},
                           {-MAZE_HALF, MAZE_HALF, 0},
                           {-MAZE_HALF, -MAZE_HALF, 0}});
    Random random = {MAZE_SEED ^ cells};
    for (u32 k = 1; k < cells; ++k) {
        AddLine(false, -MAZE_HALF + (i32)k * cell, cells, cell, &random, out);
        AddLine(true, -MAZE_HALF + (i32)k * cell, cells, cell, &random, out);
    }
    // Play starts in the middle room, looking north.
    MapWriteStart start;
    start.x = -MAZE_HALF + (i32)(cells / 2) * cell + cell / 2;
    start.y = start.x;
    out->starts[0].push_back(start);
    out->camera[0] = (float)start.x;
    out->camera[1] = (float)start.y - 3000;
    out->camera[2] = -4000;
    return true;
}
