// The outside path-finding engine's way in: the library "PathEngine.dll", its
// entry point at ordinal 1, and the operations the map's link calls on the
// objects it hands out (the engine, a mesh, an agent shape, a collision and a
// path). Our own layer. On this system no library reads the engine's meshes,
// so the library is never found and every map answers from its own path map.
#pragma once

#include "Base/Rtl/RtlTypes.h"

#define PATH_ENGINE_LIBRARY u"PathEngine.dll"
#define PATH_ENGINE_MESH_FORMAT "tok"
constexpr u32 PATH_ENGINE_ENTRY_ORDINAL = 1;
// The cell of a position that is not on the mesh.
constexpr i32 PATH_ENGINE_NO_CELL = -1;

struct PathEngineModule;
struct PathEngine;
struct PathEngineMesh;
struct PathEngineShape;
struct PathEngineCollision;
struct PathEnginePath;

// A place on the mesh; cell PATH_ENGINE_NO_CELL: none.
struct PathEnginePosition {
    i32 x, y, cell;
};
// A point and how far from it a position may be.
struct PathEngineRequest {
    i32 x, y, range;
};
// The six numbers of a smoothing request, passed through as given.
struct PathEngineSmoothing {
    i32 a, b, c, d;
    float e, f;
};

// The program's handler of the errors the library reports: type and
// description are narrow strings (either may be null), attributes are not
// read. It answers 0.
struct PathEngineErrorHandler {
    i32 (*handle)(PathEngineErrorHandler* self, const char* type, const char* description,
                  const char* const* attributes);
};
using PathEngineEntry = PathEngine* (*)(PathEngineErrorHandler* handler);

// --- the library ---
// Null when the library is missing.
PathEngineModule* PathEngineLoadLibrary(const wchar* name);
// Null when the library has no such entry point.
PathEngineEntry PathEngineGetEntry(PathEngineModule* module, u32 ordinal);
void PathEngineFreeLibrary(PathEngineModule* module);

// --- the engine ---
// coords: vertexCount x, y pairs of a convex outline.
PathEngineShape* PathEngineNewShape(PathEngine* engine, u32 vertexCount, const i32* coords);
// Null when the buffer is not a mesh of the format.
PathEngineMesh* PathEngineLoadMesh(PathEngine* engine, const char* format, const char* data, u32 bytes,
                                   const char* const* options);
// Releases the mesh and every object the engine handed out, shapes included.
void PathEngineDeleteAll(PathEngine* engine);

// --- a mesh ---
void PathEngineMeshPositionNear(PathEngineMesh* mesh, PathEnginePosition* out, const PathEngineRequest* request);
float PathEngineMeshHeightAt(PathEngineMesh* mesh, const PathEnginePosition* position);
void PathEngineMeshPrepareCollision(PathEngineMesh* mesh, PathEngineShape* shape, const char* const* options);
void PathEngineMeshPreparePathfinding(PathEngineMesh* mesh, PathEngineShape* shape, const char* const* options);
// The first wall the shape meets going from start to (endX, endY); null when
// the line is free. *outEndCell is the end's cell.
PathEngineCollision* PathEngineMeshFirstCollision(PathEngineMesh* mesh, PathEngineShape* shape, void* context,
                                                  const PathEnginePosition* start, i32 endX, i32 endY,
                                                  i32* outEndCell);
// Null when there is no path.
PathEnginePath* PathEngineMeshShortestPath(PathEngineMesh* mesh, PathEngineShape* shape, void* context,
                                           const PathEnginePosition* start, const PathEnginePosition* end);
// A new path; null when it cannot smooth this one.
PathEnginePath* PathEngineMeshSmoothedPath(PathEngineMesh* mesh, PathEngineShape* shape, PathEnginePath* path,
                                           const PathEngineSmoothing* smoothing);

// --- a collision ---
void PathEngineCollisionDestroy(PathEngineCollision* collision);
// x1, y1, x2, y2 of the wall that blocked.
void PathEngineCollisionBlockingLine(PathEngineCollision* collision, i32 line[4]);

// --- a path ---
void PathEnginePathDestroy(PathEnginePath* path);
u32 PathEnginePathSize(PathEnginePath* path);
// PathEnginePathSize positions.
const PathEnginePosition* PathEnginePathPositions(PathEnginePath* path);
