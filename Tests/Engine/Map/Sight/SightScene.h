// Sight scenes for the tests and the benchmark: box solids scripted on the
// model fake's collision files, placements of them, the expanded chunk built
// from them, and the answer of a plain test of every placement.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Map/Sight/Private/SightData.h"
#include "Engine/Map/Sight/Sight.h"
#include "Fakes/FakeModel.h"

// The six outward planes of a box (z down: z0 the top, z1 the bottom).
inline std::vector<ModelPlane> SightBoxPlanes(float x0, float x1, float y0, float y1, float z0, float z1) {
    return {{1, 0, 0, -x1}, {-1, 0, 0, x0}, {0, 1, 0, -y1}, {0, -1, 0, y0}, {0, 0, 1, -z1}, {0, 0, -1, z0}};
}

struct SightSolidScript {
    u32 flags;
    std::vector<ModelPlane> planes;
};

// The model's collision file answers these solids.
inline void SightScriptModel(const std::u16string& name, const std::vector<SightSolidScript>& solids) {
    FakeModelFile& file = FakeModelGet().files[name];
    file.hasCollision = true;
    file.hullFlags.clear();
    file.hullPlaneCounts.clear();
    file.hullPlanes.clear();
    for (const SightSolidScript& solid : solids) {
        file.hullFlags.push_back(solid.flags);
        file.hullPlaneCounts.push_back((u32)solid.planes.size());
        file.hullPlanes.insert(file.hullPlanes.end(), solid.planes.begin(), solid.planes.end());
    }
}

// A placement standing upright, its forward (0, 1, 0) turned about the
// vertical by degrees.
inline SightSource SightPlace(const wchar* model, float x, float y, float degrees = 0, float scale = 1,
                              i32 id = -1, float z = 0) {
    const float a = degrees * 3.14159265f / 180;
    return {model, {x, y, z}, {-std::sin(a), std::cos(a), 0}, {0, 0, -1}, scale, id};
}

inline std::vector<u8> SightBuild(const std::vector<SightSource>& sources, const MapParams& params) {
    TGrowArray<u8> out(1024);
    SightBuildChunk(sources.data(), (u32)sources.size(), &params, &out);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

inline SightData* SightImportBytes(const std::vector<u8>& chunk) {
    const u32 guid[4] = {1, 2, 3, 4};
    return SightImport(guid, nullptr, (u32)chunk.size(), chunk.data());
}

// What a query answers when every placement is tested, without the tree.
inline u32 SightBruteQuery(const SightData* sight, const float start[3], const float end[3], u32 mask,
                           float* fraction, float radius) {
    *fraction = 1;
    for (u32 i = 0; i < sight->placements.size(); ++i)
        SightTestPlacement(sight, i, start, end, mask ? mask : SIGHT_SOLID_CLASS_8, radius, fraction);
    return *fraction < 1;
}
