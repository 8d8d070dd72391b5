// The sight's records inside the module: the stored chunk's layout, the
// imported sight, and the build and solid tests that the tests, fuzz target
// and benchmark reach directly.
#pragma once

#include <bit>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Map/Services/MsMap.h"

constexpr u32 SIGHT_SIGNATURE = 0x53474854;  // "THGS"
constexpr u32 SIGHT_VERSION = 2;
enum : u32 {
    SIGHT_TAG_TREE = 0,
    SIGHT_TAG_PLACEMENTS = 1,
    SIGHT_TAG_MODELS = 2,
};
constexpr u32 SIGHT_PLACEMENT_BYTES = 56;
constexpr u32 SIGHT_NODE_HEADER_BYTES = 16;
constexpr u32 SIGHT_NO_ID = 0xFFFFFFFF;
// What a stored chunk may hold; the build leaves out models beyond them.
constexpr u32 SIGHT_MAX_SOLIDS = 4096;
constexpr u32 SIGHT_MAX_PLANES = 256;
// Levels of the tree, the root's included. The build stops splitting there
// (placements without area at one spot would otherwise split without end), and the
// import refuses deeper trees, which keeps the query's descent shallow.
constexpr u32 SIGHT_MAX_DEPTH = 32;

// Solid flags: the conditional solids (state 1, state 2) and the two
// blocking classes a query's mask selects.
enum : u32 {
    SIGHT_SOLID_STATE_1 = 0x1,
    SIGHT_SOLID_STATE_2 = 0x2,
    SIGHT_SOLID_CLASS_4 = 0x4,
    SIGHT_SOLID_CLASS_8 = 0x8,
    SIGHT_SOLID_CLASSES = SIGHT_SOLID_CLASS_4 | SIGHT_SOLID_CLASS_8,
};

// One placement as stored: its model's word index in the models stream and
// the world-to-model rows.
struct SightPlacement {
    u32 model;  // word index (the stored byte offset / 4)
    float rows[3][4];
    u32 id;
};

// The tree and models streams are kept as host words (every field of both is
// four bytes), decoded once at import; offsets are byte offsets as stored.
struct SightData {
    u32 guid[4];
    MapParams params;
    std::vector<u32> tree;
    std::vector<SightPlacement> placements;
    std::vector<u32> models;
    std::unordered_map<u32, u32> byId;
    std::vector<u32> stamps;
    std::vector<u32> states;
    u32 queryStamp = 0;
    // The farthest a swept sphere's solids reach past their placements'
    // bounds, per unit of radius: how wide the descent looks.
    float sphereReach = 0;
};

inline float SightWordFloat(u32 word) {
    return std::bit_cast<float>(word);
}

// The solid tests in model space. planes: count {nx, ny, nz, d} words.
// True on a hit, with its fraction of the segment a-b in *t.
bool SightSegmentSolid(const u32* planes, u32 count, const float a[3], const float b[3], float* t);
bool SightSphereSolid(const u32* planes, u32 count, const float a[3], const float b[3], float radius, float* t);

// Whether placement i's solids block the query (the mask and state rules of
// the node test), lowering *fraction to the nearest hit.
void SightTestPlacement(const SightData* sight, u32 i, const float start[3], const float end[3], u32 mask,
                     float radius, float* fraction);

// A placement to build from: a prop (id, flags) or a zone model (id -1).
struct SightSource {
    const wchar* modelName;
    Vec3 position, forward, up;
    float scale;
    i32 id;
};
// Builds the sight of the sources' solids over the map's rectangle and
// appends it to out as the expanded chunk.
void SightBuildChunk(const SightSource* sources, u32 count, const MapParams* params, TGrowArray<u8>* out);
