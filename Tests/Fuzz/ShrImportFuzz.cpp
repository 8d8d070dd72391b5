// Shore chunks from any bytes: a shore that imports builds its strips, waves
// and models around a few camera positions without fault.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Shore/Shore.h"
#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000)
        return 0;
    // Two chunks square around the origin; the names of the chunk's list.
    static const MapParams PARAMS = {-6144, -6144, 6144, 6144, 0, {}};
    static const wchar NAMES[] = u"surf.tga\0foam.tga\0";
    Shore* shore = ShrImport(&PARAMS, (u32)size, data, NAMES);
    if (!shore)
        return 0;
    u32 visibility[25];
    for (u32& row : visibility)
        row = 0x1FFFFFF;
    const u8 white[3] = {255, 255, 255};
    const Vec3 light = {0.3f, 0.2f, 0.9f};
    ShrSetLight(shore, &light, white, 1, white, 0.4f);
    for (const Vec3 camera : {Vec3{0, 0, -300}, Vec3{-6000, 5000, 0}, Vec3{1e30f, -1e30f, 0}}) {
        ShrUpdate(shore, 0.25f, -150, &camera);
        TGrowArray<HGrModel> models(64);
        const u32 count = ShrGetModels(shore, visibility, &models);
        if (count != models.Count())
            __builtin_trap();
    }
    ShrDestroy(shore);
    FakeGrSceneClearLogs();
    return 0;
}
