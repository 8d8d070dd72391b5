// A PathEngine chunk from any bytes, on the scripted engine: the first bytes
// script the engine (whether it loads the mesh, the walls that block, the
// path it finds) and the queries (start, move, path end); the rest is the
// mesh. Every query writes at most maxCount whole-number points and leaves
// nothing of the engine's alive; destroying the object releases the rest.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Engine/Map/PathEngine/PathEngine.h"
#include "Fakes/FakePathEngine.h"
#include "Fuzz/FuzzInit.h"

namespace {

struct Script {
    const uint8_t* at;
    size_t left;
    template <class T>
    T Take() {
        T value{};
        const size_t n = left < sizeof value ? left : sizeof value;
        std::memcpy(&value, at, n);
        at += n;
        left -= n;
        return value;
    }
};

constexpr u32 MAX_POINTS = 6;

void Check(const MapPoint* out, u32 count, u32 maxCount) {
    const FakePathEngine& f = FakePathEngineGet();
    if (count > maxCount || f.liveCollisions || f.livePaths)
        __builtin_trap();
    for (u32 i = 0; i < count; ++i)
        if (!std::isfinite(out[i].x) || out[i].x != std::trunc(out[i].x) || out[i].y != std::trunc(out[i].y))
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FakePathEngineReset();
    FakePathEngine& f = FakePathEngineGet();
    Script s = {data, size};
    const u8 flags = s.Take<u8>();
    f.present = !(flags & 1);
    f.meshLoads = !(flags & 2);
    f.offMesh = flags & 4;
    f.smooths = flags & 8;
    f.hasPath = !(flags & 16);
    const u32 stopAtContact = flags & 32;
    const u32 maxCount = 1 + s.Take<u8>() % MAX_POINTS;
    MapPoint from = {s.Take<float>(), s.Take<float>(), 0, 0};
    MapPoint to = {s.Take<float>(), s.Take<float>(), 0, 0};
    const float vector[2] = {s.Take<float>(), s.Take<float>()};
    const u8 walls = s.Take<u8>() % 3;
    for (u8 i = 0; i < walls; ++i)
        f.walls.push_back({s.Take<i32>(), s.Take<i32>(), s.Take<i32>(), s.Take<i32>()});
    const u8 points = s.Take<u8>() % 5;
    for (u8 i = 0; i < points; ++i)
        f.path.push_back({s.Take<i32>(), s.Take<i32>(), 0});
    f.smoothed = f.path;
    f.height = s.Take<float>();

    PeObject* pe = PeCreateFromData((u32)s.left, s.left ? s.at : nullptr);
    if (pe) {
        MapPoint out[MAX_POINTS];
        u32 count = 0;
        PeMove(pe, &from, vector, stopAtContact, maxCount, &count, out);
        Check(out, count, maxCount);
        PePathFind(pe, &from, &to, flags & 64, 0, maxCount, &count, out);
        Check(out, count, maxCount);
        float altitude = 1;
        const bool found = PeGetAltitude(pe, &to, &altitude);
        if (found ? !std::isfinite(altitude) : altitude != 0)
            __builtin_trap();
        PeDestroy(pe);
    }
    if (f.liveMeshes || f.liveShapes || f.liveCollisions || f.livePaths || f.libraryLoads != f.libraryFrees)
        __builtin_trap();
    return 0;
}
