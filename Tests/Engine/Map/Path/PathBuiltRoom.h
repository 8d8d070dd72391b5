// A room built and imported as a map file brings it, for the queries'
// tests on real point-location graphs, and an exact distance to the
// walkable area of path maps.
#pragma once

#include <cmath>
#include <vector>

#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/PathBuildFixture.h"
#include "Engine/Map/Path/PathChunkWriter.h"
#include "Engine/Map/Path/Private/PathBuild.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsProgress.h"

// A room of 3000 x 3000 with five pillars (boxes, a slanted quad, a
// triangle, a diamond), built and imported as a map file would bring it.
struct PathPillarRoom {
    PathState* path = nullptr;
    PathPillarRoom() {
        PathBuildSources sources;
        std::vector<PathSegment> walls;
        BuildRing(BuildRect(0, 0, 3000, 3000), &walls);
        BuildRing(BuildRect(500, 500, 900, 1400), &walls);
        BuildRing({{1500, 400}, {2300, 700}, {2100, 1300}, {1400, 1000}}, &walls);
        BuildRing({{700, 2000}, {1300, 2600}, {400, 2500}}, &walls);
        BuildRing(BuildRect(1800, 1800, 2600, 2200), &walls);
        BuildRing({{2500, 2500}, {2700, 2700}, {2500, 2900}, {2300, 2700}}, &walls);
        for (const PathSegment& s : walls)
            sources.segments.Add(s);
        sources.seeds.Add({100, 100, 0});
        sources.propMapTable.Add(0);
        TGrowArray<u8> maps;
        EXPECT_TRUE(PathBuildMaps(MAP_STAGE_BLOAT, 1, &sources, nullptr, &maps));

        TGrowArray<u8> chunk, body;
        MsWriteU32(&chunk, PATH_SIGNATURE);
        MsWriteU32(&chunk, PATH_VERSION);
        MsWriteU32(&chunk, 1);
        PathWriteU16(&body, 0);
        PathWriteSection(PATH_TAG_START_POINTS, body, &chunk);
        PathWriteSection(PATH_TAG_MAPS, maps, &chunk);
        body.SetCount(0);
        PathWriteU16(&body, 1);
        PathWriteU16(&body, 0);
        PathWriteSection(PATH_TAG_PROP_MAPS, body, &chunk);
        body.SetCount(0);
        PathObstacleGrid none;
        PathObstacleWrite(&none, &body);
        PathWriteSection(PATH_TAG_OBSTACLES, body, &chunk);
        body.SetCount(0);
        MsWriteU32(&body, 0);
        MsWriteU8(&body, 0);
        PathWriteSection(PATH_TAG_CHECKSUM, body, &chunk);
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_END, 0, nullptr, &chunk);
        const u32 guid[4] = {1, 2, 3, 4};
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        path = PathImport(guid, chunk.Count(), chunk.Ptr(), &progress);
    }
    ~PathPillarRoom() {
        if (path)
            PathDestroy(path);
    }
};

// Squared distance from a point to a trapezoid, exact; 0 inside.
inline double PathTrapezoidExactDistSq(const PathTrapezoid& t, float x, float y) {
    if (PathPointInTrapezoid(&t, x, y))
        return 0;
    const double corners[4][2] = {
        {t.leftTop, t.top}, {t.rightTop, t.top}, {t.rightBottom, t.bottom}, {t.leftBottom, t.bottom}};
    double best = 1e30;
    for (u32 k = 0; k < 4; ++k) {
        const double* a = corners[k];
        const double* b = corners[(k + 1) % 4];
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double lengthSq = dx * dx + dy * dy;
        double u = lengthSq > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / lengthSq : 0;
        u = u < 0 ? 0 : (u > 1 ? 1 : u);
        const double ex = a[0] + u * dx - x, ey = a[1] + u * dy - y;
        best = std::fmin(best, ex * ex + ey * ey);
    }
    return best;
}

// Squared distance from a point to the walkable area of one path map, or of
// all of them (onlyMap -1), exact.
inline float PathAreaDistSq(const PathState* path, i32 onlyMap, float x, float y) {
    double best = 1e30;
    for (u32 m = 0; m < path->staticData->map.Count(); ++m) {
        if (onlyMap >= 0 && (u32)onlyMap != m)
            continue;
        const PathMap& map = path->staticData->map[m];
        for (u32 i = 0; i < map.trapezoidCount; ++i)
            best = std::fmin(best, PathTrapezoidExactDistSq(map.trapezoids[i], x, y));
    }
    return (float)best;
}
