// Environment chunks from any bytes, under a list of five names: one that
// imports is updated around the map, faded between its first tags and
// destroyed; its water kind stays one of the four.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Environment/Environment.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    static const wchar NAMES[] = u"T0\0T1\0T2\0T3\0T4\0";
    const MapParams rect = {-6144, -6144, 6144, 6144, 0, {}};
    Environment* env = EnvImport(&rect, (u32)size, data, NAMES, nullptr, nullptr);
    if (!env)
        return 0;
    const Vec3 view = {0, 0.6f, 0.8f};
    for (const Vec3 focus : {Vec3{0, 0, 0}, Vec3{2600, -2600, -150}, Vec3{-1500, 900, 0}, Vec3{1e30f, -1e30f, 0}}) {
        EnvUpdate(env, nullptr, 0.1f, &focus, &view);
        if (EnvGetWaterKind(env) > 3)
            __builtin_trap();
    }
    for (u32 target = 0; target < 3; ++target)
        for (u32 source = 0; source < 3; ++source)
            EnvFade(env, target, source, 0);
    const Vec3 focus = {0, 0, 0};
    EnvUpdate(env, nullptr, 0.1f, &focus, &view);
    EnvDestroy(env);
    return 0;
}
