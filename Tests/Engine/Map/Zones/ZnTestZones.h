// Zones made in memory for the population and ground-cover tests: a map of
// whole chunks with windows, definitions of one variant per slot, square
// zones, and the ground-cover texture list.
#pragma once

#include <string>
#include <vector>

#include "Engine/Map/Zones/Private/ZnPrivate.h"
#include "Engine/Map/Zones/Zones.h"

namespace zntest {

// Builds a Zones object in memory and fills it through the engine's own calls. A test adds
// definitions, passes the returned id on to the squares that use them, then moves the camera with
// Look and reads what the prop map holds with Cell. All of this works on the one Zones object that
// ZoneWorld creates and destroys.
struct SlotPlan {
    float size;
    float density = 1;
    u8 pattern = 4;
    float scaleVariation = 0;
    u32 flags = 0;
    std::u16string name = u"Grass.cmdl";
    float spacing = 0;
};

struct ZoneWorld {
    Zones* zones = nullptr;
    // The default side is 4 chunks of 3072 units: 4 * 3072 = 12288.
    explicit ZoneWorld(float side = 12288, u32 mapFlags = 0) {
        const MapParams params = {0, 0, side, side, 0, {}};
        zones = ZnCreateObject(&params, mapFlags, true);
    }
    ~ZoneWorld() { ZnDestroy(zones); }
    // A copy would hold the same pointer and destroy the object twice.
    ZoneWorld(const ZoneWorld&) = delete;
    ZoneWorld& operator=(const ZoneWorld&) = delete;

    // One variant of weight 1 per slot.
    u32 AddDef(const std::vector<SlotPlan>& slots) {
        const u32 m = (u32)slots.size();
        std::vector<u32> fade(m, 0), counts(m, 1), flags;
        std::vector<float> size, spacing, density, scale, weights(m, 1.0f);
        std::vector<u8> pattern;
        std::vector<const wchar*> names;
        for (const SlotPlan& s : slots) {
            size.push_back(s.size);
            spacing.push_back(s.spacing);
            density.push_back(s.density);
            scale.push_back(s.scaleVariation);
            pattern.push_back(s.pattern);
            flags.push_back(s.flags);
            names.push_back(s.name.c_str());
        }
        // With one variant per slot, m is both counts, and the per-slot and per-variant arrays run
        // in the same order.
        const ZoneDefArgs args = {m,          m,           fade.data(),  size.data(),
                                  spacing.data(), density.data(), scale.data(), pattern.data(),
                                  counts.data(),  weights.data(), flags.data(), names.data()};
        return ZnDefAdd(&zones->defs, 0, nullptr, &args)->id;
    }

    // Needs x0 < x1 and y0 < y1; swapping one pair reverses the winding.
    Zone* AddSquare(u32 defId, float x0, float y0, float x1, float y1, u8 seed = 7, float height = 0) {
        // Clockwise: the inside lies on the right of each edge.
        const Vec2 v[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        Zone* zone = ZnZoneCreate(zones, defId, 4, v, seed, height, ZONE_COMPUTE_COVERAGE, nullptr);
        ZnZoneAddToGrid(&zones->set, zone);
        return zone;
    }

    void SetTextures(const std::vector<std::u16string>& names, const std::vector<std::array<u32, 2>>& dims) {
        std::vector<const wchar*> ptrs;
        for (const auto& n : names)
            ptrs.push_back(n.c_str());
        // The count comes from names alone, so dims needs at least as many entries.
        ZnTexturesSet(zones, (u32)names.size(), ptrs.data(), reinterpret_cast<const u32(*)[2]>(dims.data()));
    }

    void Look(float x, float y) {
        const Vec3 eye = {x, y, -500};
        ZnUpdate(zones, &eye, &eye);
    }

    std::vector<ZoneProp> Cell(u32 level, i32 x, i32 y, u32* mask = nullptr) {
        u32 count = 0, m = 0;
        const ZoneProp* props = ZnPropMapReadCell(zones, level, x, y, &count, &m);
        if (mask)
            *mask = m;
        // The copy keeps its values when the map later changes. A null pointer with a count of 0
        // gives an empty vector.
        return std::vector<ZoneProp>(props, props + count);
    }
};

}  // namespace zntest
