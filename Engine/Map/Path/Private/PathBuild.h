// The path map build, run when a path chunk is expanded: gathers the walls of
// every walking surface, builds each as a trapezoidal map and writes it in the
// stored form that the import reads (the body of the chunk's map section).
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsProgress.h"

struct Terrain;
struct Props;
struct MapCollision;

// One boundary segment, from its upper endpoint (larger y, then larger x) to
// its lower one.
struct PathSegment {
    double startX, startY;
    double endX, endY;
    double vectorX, vectorY;  // end minus start; vectorY is never positive
    u16 map;
    i16 portal;  // index into its map's portals, -1 none
};

struct PathPortalSource {
    u16 map;
    i16 targetMap;
    i16 portalId;
    u8 closedSides;  // bit 0 closed from SIDE_RIGHT, bit 1 from SIDE_LEFT
};

struct PathSeedPoint {
    double x, y;
    u16 map;
};

struct PathBuildSources {
    TGrowArray<PathSegment> segments;
    TGrowArray<PathPortalSource> portals;
    TGrowArray<PathSeedPoint> seeds;
    TGrowArray<u16> propMapTable;  // one per map, the prop owning it
};

// Collects the sources of all maps: the ground traced from the terrain's
// heights, the collision chains and the props' chains. False (with a log
// line) when the sources cannot be gathered, e.g. a start point out of range.
bool PathBuildGatherSources(u32 version, const float terrainOrigin[2], u32 tracerFlag, u32 startCount,
                            const float (*startPoints)[2], const Terrain* terrain, const Props* props,
                            const MapCollision* collision, MsProgress* progress, PathBuildSources* out);

// Builds and writes every map: u32 map count, then each map's ten sections.
// True when every map was built and at least expectedMaps exist.
bool PathBuildMaps(u32 stage, u32 expectedMaps, const PathBuildSources* sources, MsProgress* progress,
                   TGrowArray<u8>* out);

// Turn collision points into build inputs (exposed for tests).
void PathSplitCollisionPoints(u32 count, const CollisionPoint* points, PathBuildSources* out);
