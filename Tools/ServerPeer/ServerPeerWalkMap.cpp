// The map library under the loopback server's player walk: the program's
// loaded map answers the path to a clicked point, the walk of a direction
// move and whether a point lies on it; without a loaded map every point is
// on it and a walk goes straight. With a data set the peer loads the grounds
// itself, as the client does from what it fetched.
#include "ServerPeer.h"

#include <stdlib.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Map.h"
#include "Tools/DataSet/DataSet.h"

namespace {

constexpr u32 PATH_SEARCH_LIMIT = 10000;
constexpr u32 PATH_POINTS = 16;

// The roads answer on the peer's threads; the map's path state serves one
// query at a time.
std::mutex s_mapLock;

// Under the map's lock: the map the queries may ask. While another ground
// is wanted or loading, they answer as without a map.
bool MapServes();

std::vector<DemoWorldPoint> Points(const MapPoint* points, u32 count) {
    std::vector<DemoWorldPoint> path;
    for (u32 i = 0; i < std::min(count, PATH_POINTS); ++i)
        path.push_back({points[i].x, points[i].y});
    return path;
}

std::vector<DemoWorldPoint> FindPath(DemoWorldPoint from, u32 plane, DemoWorldPoint to, u32 toPlane) {
    std::lock_guard<std::mutex> lock(s_mapLock);
    if (!MapServes())
        return {to};
    const MapPoint mapFrom = {from.x, from.y, plane, 0};
    const MapPoint mapTo = {to.x, to.y, toPlane, 0};
    MapPoint points[PATH_POINTS];
    u32 count = 0;
    MapFindPathTo(&mapFrom, &mapTo, PATH_SEARCH_LIMIT, PATH_POINTS, &count, points);
    return Points(points, count);
}

// Slides along the walls it meets, as the client's direction walk.
constexpr u32 WALK_SLIDES = 0;

std::vector<DemoWorldPoint> WalkStraight(DemoWorldPoint from, u32 plane, DemoWorldPoint delta) {
    std::lock_guard<std::mutex> lock(s_mapLock);
    if (!MapServes())
        return {{from.x + delta.x, from.y + delta.y}};
    const MapPoint mapFrom = {from.x, from.y, plane, 0};
    const float motion[2] = {delta.x, delta.y};
    MapPoint points[PATH_POINTS];
    u32 count = 0;
    MapFindPath(&mapFrom, motion, WALK_SLIDES, PATH_POINTS, &count, points);
    return Points(points, count);
}

bool OnMap(DemoWorldPoint point) {
    std::lock_guard<std::mutex> lock(s_mapLock);
    if (!MapServes())
        return true;
    MapRect rect;
    MapGetRect(&rect);
    return point.x >= rect.x0 && point.x <= rect.x1 && point.y >= rect.y0 && point.y <= rect.y1;
}

// The grounds of the data set in the peer's own archive.
struct Grounds {
    std::string folder;
    HArchive archive = nullptr;
    std::set<u32> held;  // ground files expanded in the archive
    u32 loaded = 0;      // the ground that is the map (0: none)
    u32 wanted = 0;      // the ground the roads asked for last
    u32 tried = 0;       // the ground the loader loaded last, held or not
    bool loading = false;
    bool stop = false;
    std::condition_variable changed;
    std::thread loader;
};
Grounds* s_grounds;

// The loader's map is not looked at while it loads.
bool MapServes() {
    if (s_grounds && (s_grounds->loading || s_grounds->wanted != s_grounds->loaded))
        return false;
    return MapIsCreated();
}

// Loads the ground as the map, while no query looks at it; the ground that
// is the map after (0: none).
u32 LoadGround(u32 ground) {
    if (MapIsCreated())
        MapDestroy();
    if (!s_grounds->held.count(ground))
        return 0;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(ground, name);
    MapCreate(name, 0, nullptr, 0);
    return ground;
}

// A road asks on a network thread, which must not wait on the archive's
// reads: the loader's own thread loads the ground.
void UseGround(u32 ground) {
    std::lock_guard<std::mutex> lock(s_mapLock);
    if (!s_grounds || ground == s_grounds->wanted)
        return;
    s_grounds->wanted = ground;
    s_grounds->changed.notify_one();
}

void LoaderMain(Grounds* grounds) {
    std::unique_lock<std::mutex> lock(s_mapLock);
    for (;;) {
        grounds->changed.wait(lock, [&] { return grounds->stop || grounds->wanted != grounds->tried; });
        if (grounds->stop)
            return;
        const u32 ground = grounds->tried = grounds->wanted;
        grounds->loading = true;
        lock.unlock();
        const u32 loaded = LoadGround(ground);
        lock.lock();
        grounds->loaded = loaded;
        grounds->loading = false;
    }
}

}  // namespace

void ServerPeerUseMap(ServerPeerScript* script) {
    script->findPath = FindPath;
    script->walkStraight = WalkStraight;
    script->onMap = OnMap;
}

bool ServerPeerUseDataSet(ServerPeerScript* script, const std::string& folder, std::string* error) {
    ServerPeerDropDataSet();
    error->clear();
    DataSet set;
    if (!DataSetRead(folder, &set, error))
        return false;
    std::string pattern = (std::filesystem::temp_directory_path() / "OvServerPeerXXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a temporary folder";
        return false;
    }
    auto grounds = std::make_unique<Grounds>();
    grounds->folder = pattern;
    const std::string path = pattern + "/grounds.dat";
    std::u16string wide(path.size() + 1, u'\0');
    StrFromUtf8(wide.data(), path.c_str(), (unsigned)wide.size());
    grounds->archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    std::lock_guard<std::mutex> lock(s_mapLock);
    s_grounds = grounds.release();
    if (!s_grounds->archive) {
        *error = "cannot make an archive in " + pattern;
        return false;
    }
    FileArchiveSetDefault(s_grounds->archive);
    // As the client keeps what it fetched: each file under its id, and a map's expansion beside it.
    std::set<u32> written;
    auto put = [&](u32 id, const std::vector<u8>& file) {
        HFile out = FileOpenIdEx(s_grounds->archive, id, 0, FILE_OPEN_WRITE, nullptr);
        if (!out)
            return false;
        FileWrite(out, file.data(), (u32)file.size());
        HandleClose(out);
        written.insert(id);
        return true;
    };
    const std::vector<DemoWorldMap> none;
    for (const DemoWorldMap& map : script->world ? script->world->maps : none) {
        std::vector<u8> file;
        std::vector<u32> depends;
        std::string missing;
        if (s_grounds->held.count(map.fileId) || !DataSetReadBase(set, map.fileId, &file, &missing, &depends))
            continue;
        // The props' models and what else the ground names, which its expansion reads.
        bool ok = put(map.fileId, file);
        for (const u32 id : depends) {
            std::vector<u8> named;
            if (ok && !written.count(id) && DataSetReadBase(set, id, &named, &missing))
                ok = put(id, named);
        }
        if (!ok || !MapBloatFile(map.fileId, (u32)file.size(), file.data(), nullptr, nullptr, 0)) {
            *error += (error->empty() ? "walked without its map: the ground " : ", ") + std::to_string(map.fileId);
            continue;
        }
        s_grounds->held.insert(map.fileId);
    }
    if (script->world && !script->world->maps.empty()) {
        s_grounds->wanted = s_grounds->tried = script->world->maps[0].fileId;
        s_grounds->loaded = LoadGround(s_grounds->wanted);
    }
    s_grounds->loader = std::thread(LoaderMain, s_grounds);
    ServerPeerUseMap(script);
    script->useGround = UseGround;
    return true;
}

void ServerPeerDropDataSet() {
    std::unique_lock<std::mutex> lock(s_mapLock);
    if (!s_grounds)
        return;
    if (s_grounds->loader.joinable()) {
        s_grounds->stop = true;
        s_grounds->changed.notify_one();
        lock.unlock();
        s_grounds->loader.join();
        lock.lock();
    }
    if (s_grounds->loaded)
        MapDestroy();
    if (s_grounds->archive) {
        FileArchiveSetDefault(nullptr);
        HandleClose(s_grounds->archive);
    }
    std::error_code ignored;
    std::filesystem::remove_all(s_grounds->folder, ignored);
    delete s_grounds;
    s_grounds = nullptr;
}
