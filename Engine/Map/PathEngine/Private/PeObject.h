// The map's link to the outside engine: what it holds, and the helpers its
// queries share.
#pragma once

#include "Engine/Map/PathEngine/PathEngine.h"
#include "Platform/PathEngine/PathEngine.h"

// How far from a point the engine may look for a position on its mesh.
constexpr i32 PE_POSITION_RANGE = 50000;
// The agent shape: a hexagon 20 units across, as x, y pairs.
constexpr u32 PE_SHAPE_VERTICES = 6;
constexpr i32 PE_SHAPE_COORDS[PE_SHAPE_VERTICES * 2] = {0, 10, 10, 3, 10, -3, 0, -10, -10, -3, -10, 3};
// What a smoothed path asks of the engine.
constexpr PathEngineSmoothing PE_SMOOTHING = {0, 0, 0, 20, 0.3f, 0.4f};
// A straight move slides along at most this many walls less one.
constexpr u32 PE_MOVE_LEGS = 2;

struct PeErrorHandler {
    PathEngineErrorHandler base;
};

struct PeObject {
    PathEngine* engine;  // null while the library is missing
    PathEngineMesh* mesh;
    PathEngineShape* shape;
    PeErrorHandler* errorHandler;
    PathEngineModule* module;
    PathEngineEntry entry;
};

// Replaces the object's mesh with the one in data (none when bytes is 0 or
// the engine is missing); false when the engine refuses the bytes.
bool PeLoadMesh(PeObject* pe, u32 bytes, const void* data);
// The engine's position near (x, y) rounded; false when the point has no
// integer position or the mesh has none near it.
bool PePositionNear(PeObject* pe, double x, double y, PathEnginePosition* out);
