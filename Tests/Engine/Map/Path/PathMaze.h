// The map writer's maze as its expansion gathers it over flat ground: the
// ground traced from the start point, the maze's chains as walls of map 0.
#pragma once

#include <vector>

#include "Engine/Map/Path/Private/PathBuild.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Fakes/FakeTerrain.h"
#include "Tools/MapWrite/MapWrite.h"

inline bool PathMazeSources(u32 cells, MapWriteDesc* desc, PathBuildSources* out) {
    if (!MapWriteMaze(cells, desc) || desc->starts[0].size() != 1)
        return false;
    const float half = 3072.0f * (float)desc->chunksX / 2;
    FakeTerrainGet() = {};
    const MathRect rect = {-half, -half, half, half};
    Terrain* terrain = TrnCreateEmpty(&rect, 0);
    const float origin[2] = {-half, half};
    const float starts[1][2] = {{(float)desc->starts[0][0].x, (float)desc->starts[0][0].y}};
    const bool gathered =
        PathBuildGatherSources(desc->version, origin, 0, 1, starts, terrain, nullptr, nullptr, nullptr, out);
    TrnDestroy(terrain);
    if (!gathered)
        return false;
    std::vector<CollisionPoint> points;
    for (const auto& chain : desc->chains)
        for (size_t i = 0; i < chain.size(); ++i)
            points.push_back({(float)chain[i].x, (float)chain[i].y, 0, 0,
                              i + 1 == chain.size() ? (u32)COLLISION_POINT_CHAIN_END : 0u, 0, 0});
    PathSplitCollisionPoints((u32)points.size(), points.data(), out);
    return true;
}
