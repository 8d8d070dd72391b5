// The engine as this system has it: the library is never found, so nothing
// past the load is ever reached.
#include "Platform/PathEngine/PathEngine.h"

#include "Base/Os/OsErr.h"

namespace {

// Fails the load of the library with null and treats each later step as a fatal error. The chain
// runs from module to entry point, engine, mesh, and then collisions and paths, so a caller that
// stops at the null module holds none of the later objects. NotLoaded passes its text to ErrFatal
// with this helper's own file and line, which leaves the text as the only sign of the call that
// was made.
[[noreturn]] void NotLoaded(const char* what) {
    ErrFatal(what, __FILE__, __LINE__);
}

}  // namespace

PathEngineModule* PathEngineLoadLibrary(const wchar*) {
    return nullptr;
}
// A null module is not turned into a null entry point: the caller must test the module before
// asking.
PathEngineEntry PathEngineGetEntry(PathEngineModule*, u32) {
    NotLoaded("PathEngineGetEntry without PathEngineLoadLibrary");
}
// Fatal for a null module too, so shutdown must free only what was loaded.
void PathEngineFreeLibrary(PathEngineModule*) {
    NotLoaded("PathEngineFreeLibrary without PathEngineLoadLibrary");
}
PathEngineShape* PathEngineNewShape(PathEngine*, u32, const i32*) {
    NotLoaded("PathEngineNewShape without an engine");
}
PathEngineMesh* PathEngineLoadMesh(PathEngine*, const char*, const char*, u32, const char* const*) {
    NotLoaded("PathEngineLoadMesh without an engine");
}
// Teardown must likewise be skipped when no engine was obtained.
void PathEngineDeleteAll(PathEngine*) {
    NotLoaded("PathEngineDeleteAll without an engine");
}
void PathEngineMeshPositionNear(PathEngineMesh*, PathEnginePosition*, const PathEngineRequest*) {
    NotLoaded("PathEngineMeshPositionNear without a mesh");
}
float PathEngineMeshHeightAt(PathEngineMesh*, const PathEnginePosition*) {
    NotLoaded("PathEngineMeshHeightAt without a mesh");
}
void PathEngineMeshPrepareCollision(PathEngineMesh*, PathEngineShape*, const char* const*) {
    NotLoaded("PathEngineMeshPrepareCollision without a mesh");
}
void PathEngineMeshPreparePathfinding(PathEngineMesh*, PathEngineShape*, const char* const*) {
    NotLoaded("PathEngineMeshPreparePathfinding without a mesh");
}
PathEngineCollision* PathEngineMeshFirstCollision(PathEngineMesh*, PathEngineShape*, void*, const PathEnginePosition*,
                                                  i32, i32, i32*) {
    NotLoaded("PathEngineMeshFirstCollision without a mesh");
}
PathEnginePath* PathEngineMeshShortestPath(PathEngineMesh*, PathEngineShape*, void*, const PathEnginePosition*,
                                           const PathEnginePosition*) {
    NotLoaded("PathEngineMeshShortestPath without a mesh");
}
PathEnginePath* PathEngineMeshSmoothedPath(PathEngineMesh*, PathEngineShape*, PathEnginePath*,
                                           const PathEngineSmoothing*) {
    NotLoaded("PathEngineMeshSmoothedPath without a mesh");
}
// The text speaks of a mesh because collisions are handed out by PathEngineMeshFirstCollision, and
// paths likewise by mesh calls.
void PathEngineCollisionDestroy(PathEngineCollision*) {
    NotLoaded("PathEngineCollisionDestroy without a mesh");
}
// The header's i32 line[4] is the same parameter type as i32*, so this defines that very function.
void PathEngineCollisionBlockingLine(PathEngineCollision*, i32*) {
    NotLoaded("PathEngineCollisionBlockingLine without a mesh");
}
void PathEnginePathDestroy(PathEnginePath*) {
    NotLoaded("PathEnginePathDestroy without a mesh");
}
// Does not answer 0 for a missing path; callers test the path for null first.
u32 PathEnginePathSize(PathEnginePath*) {
    NotLoaded("PathEnginePathSize without a mesh");
}
const PathEnginePosition* PathEnginePathPositions(PathEnginePath*) {
    NotLoaded("PathEnginePathPositions without a mesh");
}
