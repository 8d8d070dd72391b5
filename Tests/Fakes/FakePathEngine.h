// Scriptable fake of the outside path-finding engine
// (Platform/PathEngine/PathEngine.h): whether the library, its entry point
// and a mesh load; the positions near points, the height, the walls that
// block successive moves, and the shortest and smoothed paths. It keeps what
// it was asked and which of its objects are still alive; a call on an object
// already released is fatal.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/PathEngine/PathEngine.h"

struct FakePathEngineLine {
    PathEnginePosition start;
    i32 endX, endY;
};

struct FakePathEngine {
    bool present = false;    // the library loads
    bool hasEntry = true;    // it has its entry point
    bool hasEngine = true;   // the entry point hands out an engine
    bool meshLoads = true;   // a buffer loads as a mesh
    std::vector<std::pair<std::string, std::string>> loadErrors;  // reported while a mesh loads
    // The position near a requested point: a listed one, else the point
    // itself in cell 0, or no position when offMesh.
    std::map<std::pair<i32, i32>, PathEnginePosition> positions;
    bool offMesh = false;
    float height = 0;
    std::vector<std::array<i32, 4>> walls;  // blocking each collision query in turn; then the line is free
    bool hasPath = true;
    std::vector<PathEnginePosition> path;
    bool smooths = false;
    std::vector<PathEnginePosition> smoothed;

    // What was asked.
    std::u16string loadedName;
    u32 libraryLoads = 0, libraryFrees = 0, deleteAlls = 0, shapesMade = 0;
    std::vector<i32> shapeCoords;  // of the last shape
    std::string format, meshBytes;  // of the last mesh loaded
    u32 collisionPrepared = 0, pathfindingPrepared = 0;
    std::vector<PathEngineRequest> requests;
    std::vector<FakePathEngineLine> lines;
    u32 shortestPaths = 0;
    std::vector<PathEngineSmoothing> smoothings;
    PathEngineErrorHandler* handler = nullptr;
    // The objects handed out and not yet released or destroyed.
    u32 liveShapes = 0, liveMeshes = 0, liveCollisions = 0, livePaths = 0;
};
// The script every call reads; reset it with FakePathEngineReset().
FakePathEngine& FakePathEngineGet();
void FakePathEngineReset();
