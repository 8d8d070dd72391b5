/*
 * Plays the path engine with scripted answers: calls record their arguments in FakePathEngineGet()
 * and return what the test put there. The objects behind the handles are owned by the sets in
 * Live(), and callers get raw pointers that stay good until the matching destroy call,
 * PathEngineDeleteAll or FakePathEngineReset. Control runs from the library to its entry, from the
 * entry to the engine, then to meshes and shapes, and from those to collisions and paths. Mesh,
 * shape, collision and path handles are checked against the sets, so using or destroying a dead
 * one is reported.
 */
#include "Fakes/FakePathEngine.h"

#include <cstdint>
#include <memory>
#include <set>

#include "Base/Os/OsErr.h"

// The fake's objects; the handles the layer hands out point at them.
struct PathEngineModule {
    int unused;
};
struct PathEngine {
    int unused;
};
struct PathEngineMesh {
    int unused;
};
struct PathEngineShape {
    int unused;
};
struct PathEngineCollision {
    std::array<i32, 4> line;
};
struct PathEnginePath {
    std::vector<PathEnginePosition> positions;
};

namespace {

struct Objects {
    // The module and the engine exist once and are never destroyed; their addresses are the
    // handles. Freeing the library is only counted.
    PathEngineModule module{};
    PathEngine engine{};
    std::set<std::unique_ptr<PathEngineMesh>> meshes;
    std::set<std::unique_ptr<PathEngineShape>> shapes;
    std::set<std::unique_ptr<PathEngineCollision>> collisions;
    std::set<std::unique_ptr<PathEnginePath>> paths;
    // Index of the next scripted wall to hand out. It runs on across meshes and shapes, and only
    // FakePathEngineReset rewinds it.
    size_t nextWall = 0;
};

Objects& Live() {
    static Objects s_objects;
    return s_objects;
}

template <class T>
T* Add(std::set<std::unique_ptr<T>>& set, std::unique_ptr<T> object) {
    // Read before the move, which leaves object null.
    T* p = object.get();
    set.insert(std::move(object));
    return p;
}

// Compares addresses without reading through p, so a handle whose object is already gone can be
// tested. It walks the set because find would need a unique_ptr as its key.
template <class T>
bool Has(std::set<std::unique_ptr<T>>& set, const T* p) {
    for (const auto& o : set)
        if (o.get() == p)
            return true;
    return false;
}

template <class T>
void Remove(std::set<std::unique_ptr<T>>& set, const T* p) {
    for (auto it = set.begin(); it != set.end(); ++it)
        if (it->get() == p) {
            // Erasing destroys the object and invalidates the iterator, so the loop must end here.
            set.erase(it);
            return;
        }
    ErrFatal("FakePathEngine: an object released twice", __FILE__, __LINE__);
}

// Copies the set sizes into the script, where tests read them. Code that adds to or removes from a
// set has to call this afterwards, or the live counts go stale.
void Count() {
    FakePathEngine& f = FakePathEngineGet();
    Objects& o = Live();
    f.liveMeshes = (u32)o.meshes.size();
    f.liveShapes = (u32)o.shapes.size();
    f.liveCollisions = (u32)o.collisions.size();
    f.livePaths = (u32)o.paths.size();
}

void CheckMesh(const PathEngineMesh* mesh) {
    ASSERTMSG(Has(Live().meshes, mesh), "FakePathEngine: a mesh that is not loaded");
}
void CheckShape(const PathEngineShape* shape) {
    ASSERTMSG(Has(Live().shapes, shape), "FakePathEngine: a shape that was released");
}

PathEnginePath* NewPath(const std::vector<PathEnginePosition>& positions) {
    PathEnginePath* p = Add(Live().paths, std::make_unique<PathEnginePath>(PathEnginePath{positions}));
    Count();
    return p;
}

}  // namespace

FakePathEngine& FakePathEngineGet() {
    static FakePathEngine s_fake;
    return s_fake;
}

void FakePathEngineReset() {
    // Replacing the whole script also puts its live counts back to their defaults, so Count is not
    // needed after the sets are cleared. Handles obtained earlier are dead from here on.
    FakePathEngineGet() = {};
    Objects& o = Live();
    o.meshes.clear();
    o.shapes.clear();
    o.collisions.clear();
    o.paths.clear();
    o.nextWall = 0;
}

PathEngineModule* PathEngineLoadLibrary(const wchar* name) {
    FakePathEngine& f = FakePathEngineGet();
    // Recorded before the check for presence, so a test can see which name was tried even when the
    // load fails. libraryLoads counts only the loads that succeed.
    f.loadedName.assign(name, name + std::char_traits<wchar>::length(name));
    if (!f.present)
        return nullptr;
    ++f.libraryLoads;
    return &Live().module;
}

namespace {

PathEngine* Entry(PathEngineErrorHandler* handler) {
    FakePathEngine& f = FakePathEngineGet();
    // Kept even when no engine is returned. PathEngineLoadMesh reports the scripted errors through
    // it, so the entry must have run before a mesh load with errors.
    f.handler = handler;
    return f.hasEngine ? &Live().engine : nullptr;
}

}  // namespace

// Returns the function that yields the engine, not the engine itself. A wrong ordinal gives null
// just as a missing entry does.
PathEngineEntry PathEngineGetEntry(PathEngineModule* module, u32 ordinal) {
    ASSERT(module == &Live().module);
    return FakePathEngineGet().hasEntry && ordinal == PATH_ENGINE_ENTRY_ORDINAL ? Entry : nullptr;
}

void PathEngineFreeLibrary(PathEngineModule* module) {
    ASSERT(module == &Live().module);
    ++FakePathEngineGet().libraryFrees;
}

PathEngineShape* PathEngineNewShape(PathEngine* engine, u32 vertexCount, const i32* coords) {
    ASSERT(engine == &Live().engine);
    FakePathEngine& f = FakePathEngineGet();
    ++f.shapesMade;
    // Two coordinates per vertex: a shape of 4 vertices copies 8 values.
    f.shapeCoords.assign(coords, coords + vertexCount * 2);
    PathEngineShape* shape = Add(Live().shapes, std::make_unique<PathEngineShape>());
    Count();
    return shape;
}

PathEngineMesh* PathEngineLoadMesh(PathEngine* engine, const char* format, const char* data, u32 bytes,
                                   const char* const*) {
    ASSERT(engine == &Live().engine);
    FakePathEngine& f = FakePathEngineGet();
    f.format = format;
    // The explicit length keeps zero bytes inside the mesh data.
    f.meshBytes.assign(data, bytes);
    // The errors are reported whether or not the load then succeeds, so a test can script a load
    // that complains and still returns a mesh, or one that fails silently.
    for (const auto& [type, description] : f.loadErrors)
        f.handler->handle(f.handler, type.c_str(), description.c_str(), nullptr);
    if (!f.meshLoads)
        return nullptr;
    PathEngineMesh* mesh = Add(Live().meshes, std::make_unique<PathEngineMesh>());
    Count();
    return mesh;
}

// Drops the objects but, unlike FakePathEngineReset, keeps the script and the place in the list of
// walls.
void PathEngineDeleteAll(PathEngine* engine) {
    ASSERT(engine == &Live().engine);
    ++FakePathEngineGet().deleteAlls;
    Objects& o = Live();
    o.meshes.clear();
    o.shapes.clear();
    o.collisions.clear();
    o.paths.clear();
    Count();
}

void PathEngineMeshPositionNear(PathEngineMesh* mesh, PathEnginePosition* out, const PathEngineRequest* request) {
    CheckMesh(mesh);
    FakePathEngine& f = FakePathEngineGet();
    f.requests.push_back(*request);
    // Only an exact x and y finds a scripted position. Otherwise the point itself comes back: (10,
    // 20) gives {10, 20, 0}, or {10, 20, PATH_ENGINE_NO_CELL} when offMesh is set.
    const auto it = f.positions.find({request->x, request->y});
    if (it != f.positions.end())
        *out = it->second;
    else
        *out = {request->x, request->y, f.offMesh ? PATH_ENGINE_NO_CELL : 0};
}

float PathEngineMeshHeightAt(PathEngineMesh* mesh, const PathEnginePosition*) {
    CheckMesh(mesh);
    return FakePathEngineGet().height;
}

void PathEngineMeshPrepareCollision(PathEngineMesh* mesh, PathEngineShape* shape, const char* const*) {
    CheckMesh(mesh);
    CheckShape(shape);
    ++FakePathEngineGet().collisionPrepared;
}

void PathEngineMeshPreparePathfinding(PathEngineMesh* mesh, PathEngineShape* shape, const char* const*) {
    CheckMesh(mesh);
    CheckShape(shape);
    ++FakePathEngineGet().pathfindingPrepared;
}

PathEngineCollision* PathEngineMeshFirstCollision(PathEngineMesh* mesh, PathEngineShape* shape, void*,
                                                  const PathEnginePosition* start, i32 endX, i32 endY,
                                                  i32* outEndCell) {
    CheckMesh(mesh);
    CheckShape(shape);
    FakePathEngine& f = FakePathEngineGet();
    f.lines.push_back({*start, endX, endY});
    *outEndCell = 0;
    Objects& o = Live();
    // Walls are used up one per call, whatever line is asked about. With two walls, the first two
    // calls return collisions and later ones return null, meaning nothing is hit.
    if (o.nextWall >= f.walls.size())
        return nullptr;
    PathEngineCollision* c =
        Add(o.collisions, std::make_unique<PathEngineCollision>(PathEngineCollision{f.walls[o.nextWall++]}));
    Count();
    return c;
}

PathEnginePath* PathEngineMeshShortestPath(PathEngineMesh* mesh, PathEngineShape* shape, void*,
                                           const PathEnginePosition*, const PathEnginePosition*) {
    CheckMesh(mesh);
    CheckShape(shape);
    FakePathEngine& f = FakePathEngineGet();
    ++f.shortestPaths;
    return f.hasPath ? NewPath(f.path) : nullptr;
}

// The result is a new object and the path passed in stays live, so the caller has two paths to
// destroy. A null result leaves just the first.
PathEnginePath* PathEngineMeshSmoothedPath(PathEngineMesh* mesh, PathEngineShape* shape, PathEnginePath* path,
                                           const PathEngineSmoothing* smoothing) {
    CheckMesh(mesh);
    CheckShape(shape);
    ASSERTMSG(Has(Live().paths, path), "FakePathEngine: a path that was destroyed");
    FakePathEngine& f = FakePathEngineGet();
    f.smoothings.push_back(*smoothing);
    return f.smooths ? NewPath(f.smoothed) : nullptr;
}

void PathEngineCollisionDestroy(PathEngineCollision* collision) {
    Remove(Live().collisions, collision);
    Count();
}

// Copies the wall given to this collision when it was made, so later collisions do not change the
// answer.
void PathEngineCollisionBlockingLine(PathEngineCollision* collision, i32 line[4]) {
    ASSERTMSG(Has(Live().collisions, collision), "FakePathEngine: a collision that was destroyed");
    for (int i = 0; i < 4; ++i)
        line[i] = collision->line[(size_t)i];
}

void PathEnginePathDestroy(PathEnginePath* path) {
    Remove(Live().paths, path);
    Count();
}

u32 PathEnginePathSize(PathEnginePath* path) {
    ASSERTMSG(Has(Live().paths, path), "FakePathEngine: a path that was destroyed");
    return (u32)path->positions.size();
}

// Points into the path's own storage and ends with the path. An empty path has nothing to read
// there, so PathEnginePathSize bounds the access.
const PathEnginePosition* PathEnginePathPositions(PathEnginePath* path) {
    ASSERTMSG(Has(Live().paths, path), "FakePathEngine: a path that was destroyed");
    return path->positions.data();
}
