// Stripped path chunks from any bytes, expanded over scripted ground and
// zones that the input's first bytes shape: an expansion that succeeds must
// import, and its routes are asked once.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Zones.h"
#include "Fakes/FakeTerrain.h"
#include "Fakes/FakeZones.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

// The ground's heights on a 4 x 4 grid of 240-unit cells, a byte each, then
// two zone placements of three bytes (x, y, radius), then the chunk.
constexpr u32 HEIGHT_BYTES = 16;
constexpr u32 PLACEMENT_BYTES = 6;
constexpr float MAP_SIZE = 960;
constexpr float CELL = 240;

u8 g_heights[HEIGHT_BYTES];

float Altitude(float x, float y) {
    const int col = x < 0 ? 0 : x >= MAP_SIZE ? 3 : (int)(x / CELL);
    const int row = y < 0 ? 0 : y >= MAP_SIZE ? 3 : (int)(y / CELL);
    return ((float)g_heights[row * 4 + col] - 128) * 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEIGHT_BYTES + PLACEMENT_BYTES || size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    for (u32 i = 0; i < HEIGHT_BYTES; ++i)
        g_heights[i] = data[i];
    FakeTerrainGet() = {};
    FakeTerrainGet().altitude = Altitude;
    FakeZonesGet() = {};
    for (u32 i = 0; i < 2; ++i) {
        const u8* p = data + HEIGHT_BYTES + 3 * i;
        const Vec3 at = {(float)p[0] * 4, (float)p[1] * 4, 0};
        FakeZonesGet().placements.push_back({{nullptr, at, {0, 1, 0}, {0, 0, -1}, (float)p[2], 1}, 2u + i});
    }
    data += HEIGHT_BYTES + PLACEMENT_BYTES;
    size -= HEIGHT_BYTES + PLACEMENT_BYTES;

    MapBloatState state = {};
    state.params = {0, 0, MAP_SIZE, MAP_SIZE, 3u << 24, {1, 2, 3, 4}};
    const MathRect rect = {state.params.x0, state.params.y0, state.params.x1, state.params.y1};
    state.terrain = TrnCreateEmpty(&rect, 0);
    state.props = PropsCreate(&state.params, nullptr);
    state.zones = ZnCreate(&state.params, 0);
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    TGrowArray<u8> out;
    if (PathBloat(3, &state, state.params.flags, (u32)size, data, &progress, &out)) {
        PathState* path = PathImport(state.params.guid, out.Count(), out.Ptr(), &progress);
        if (!path)
            __builtin_trap();
        const MapPoint from = {480, 480, 0, 0}, to = {100, 860, 0, 0};
        MapPoint route[16];
        u32 count = 0;
        PathFind(path, &from, &to, 1e5f, 16, &count, route);
        PathDestroy(path);
    }
    ZnDestroy(state.zones);
    PropsDestroy(state.props);
    TrnDestroy(state.terrain);
    return 0;
}
