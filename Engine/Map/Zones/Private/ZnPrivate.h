// The zones' own records: definitions and their registries, the zone set with
// its polygons, the prop map around the camera and the ground-cover clusters.
// Only the zones module and its tests include this header.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Zones/Zones.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/Services.h"

struct Terrain;
struct Environment;

// --- the chunk ---
constexpr u32 ZONE_TAG_DEFS = 1;
constexpr u32 ZONE_TAG_TEXTURES = 2;
constexpr u32 ZONE_TAG_ZONES = 3;
constexpr u32 ZONE_TAG_COVERAGE = 4;
// Per slot: fadeClass, size, spacing, density, scaleVariation (4 bytes each),
// pattern (1) and variantCount (4); per variant: weight and flags.
constexpr u32 ZONE_SLOT_BYTES = 25;
constexpr u32 ZONE_VARIANT_BYTES = 8;
constexpr u32 ZONE_MAX_VERTICES = 100;
constexpr u32 ZONE_MAX_DEF_ID = 65535;
constexpr u32 ZONE_MAX_SLOT_VARIANTS = 256;
constexpr float ZONE_MAX_SCALE_VARIATION = 0.5f;
constexpr u32 ZONE_PATTERN_COUNT = 5;
constexpr u32 ZONE_COMPUTE_COVERAGE = 0xFFFFFFFF;
// Stripped heights: 50000/65536 steps from -25000.
constexpr float ZONE_HEIGHT_STEP = 0.762939453125f;
constexpr float ZONE_HEIGHT_BASE = -25000.0f;

// --- sizes and reaches ---
constexpr float ZONE_CELL_SIZE = 96.0f;       // a level-0 prop cell, one terrain cell
constexpr float ZONE_COVERAGE_SIZE = 192.0f;  // a coverage cell
constexpr u32 ZONE_GRID_TILES = 16;           // spatial grid cells, in terrain cells
constexpr u32 ZONE_LEVEL_DIST[ZONE_LEVEL_COUNT] = {1920, 4416, 7296, 12288, 15360};
constexpr u32 ZONE_LEVEL_MARGIN[ZONE_LEVEL_COUNT] = {4, 1, 1, 1, 1};
constexpr u32 ZONE_DENSE_LEVEL0_DIST = 3840;
constexpr u32 ZONE_FADE_CLASS_MARGIN[3] = {500, 1000, 2000};
constexpr u32 SLOTS_PER_CHUNK = 5;
constexpr float ZONE_MODEL_FADE_MIN = 3000.0f;
constexpr float ZONE_MODEL_FADE_MAX = 16000.0f;

// Variant flags: where a prop may stand and how it is set up.
enum : u32 {
    ZONE_VARIANT_ANY_HEIGHT = 0x001,
    ZONE_VARIANT_NO_EXPORT = 0x002,
    ZONE_VARIANT_ALONG_NORMAL = 0x004,
    ZONE_VARIANT_DOWN_SLOPE = 0x008,
    ZONE_VARIANT_GENTLE_SLOPE = 0x010,
    ZONE_VARIANT_TILT = 0x020,
    ZONE_VARIANT_AT_ZONE_HEIGHT = 0x040,
    ZONE_VARIANT_BELOW_ZONE = 0x080,
    ZONE_VARIANT_DEEP_BELOW_ZONE = 0x100,
    ZONE_VARIANT_ON_FLAG2_TILES = 0x200,
    ZONE_VARIANT_NEEDS_FLAG40_TILES = 0x400,
    ZONE_VARIANT_SMALL_SCALE = 0x800,
};

// Coverage codes, two bits a coverage cell.
enum : u32 {
    ZONE_COVER_OUTSIDE = 0,
    ZONE_COVER_EDGE = 1,
    ZONE_COVER_INSIDE = 3,
};

// --- definitions and registries ---
struct ZoneModel {
    std::u16string name;
    float collisionSize = 0;
    float radius = 0;
    float fade = ZONE_MODEL_FADE_MIN;
    u32 flag = 0;  // bit 6 of the model file's header flags
};

struct ZoneDefSlot {
    u32 level;
    u32 fadeClass;
    float visible;
    float size;
    float spacing;
    float density;
    float scaleVariation;
    u32 pattern;
    u32 variantCount;
    // The slot's run of the definition's variant arrays.
    const float* weights;
    const u32* variantFlags;
    const wchar* const* names;
    ZoneModel** models;
    float* fades;
};

struct ZoneDef {
    std::u16string name;  // empty for definitions read from a map
    u32 id = 0;
    int refCount = 0;
    std::vector<ZoneDefSlot> slots;
    // All variants of all slots, in slot order.
    std::vector<float> weights;
    std::vector<u32> variantFlags;
    std::vector<std::u16string> names;
    std::vector<const wchar*> namePtrs;
    std::vector<ZoneModel*> models;
    std::vector<float> fades;
};

struct ZoneDefTable {
    std::vector<ZoneDef*> defs{nullptr};  // by id; entry 0 stays empty
    std::vector<u32> freeIds;             // most recently freed last
    u32 count = 0;
    std::unordered_map<std::u16string, ZoneDef*> named;
    u32 density = 1;  // the zones object's copy of the density setting
};

struct ZoneTexture {
    std::u16string name;
    u32 index;  // 1-based, in registration order
    u32 width;
    u32 height;
};

// The slot arrays of ZnDefAdd: M slots, K variants in all.
struct ZoneDefArgs {
    u32 slotCount;
    u32 variantCount;
    const u32* fadeClass;
    const float* size;
    const float* spacing;
    const float* density;
    const float* scaleVariation;
    const u8* pattern;
    const u32* slotVariants;
    const float* weights;
    const u32* variantFlags;
    const wchar* const* names;
};

// --- the zone set ---
struct ZnBspNode {
    float px, py;  // a point of the splitting edge
    float dx, dy;  // the edge's direction and length
    i32 front, back;
};
constexpr i32 ZONE_BSP_NONE = -1;

struct Zone {
    CPartition::Entry gridEntry;
    u32 coverageOffset;
    i32 coverageRect[4];  // x0, y0, x1, y1 in coverage cells
    u32 bspRoot;
    ZoneDef* def;
    u8 seed;
    float height;
    u32 vertexCount;
    u32 firstVertex;
    float bounds[4];  // minX, minY, maxX, maxY
    u32 stamp;        // the last population query that collected it
};

struct ZoneLayer {
    Zone* zone;
    const ZoneDefSlot* slot;
    u32 cover;  // ZONE_COVER_EDGE or ZONE_COVER_INSIDE
};

// Marks a cell whose placements were exported already.
struct ZonePlacementChunk {
    u32 level;
    i32 x, y;
};
inline u32 ZnPlacementChunkKey(u32 level, i32 x, i32 y) {
    return ((((level << 8) ^ (u32)x) << 8) ^ (u32)y);
}

struct ZoneSet {
    std::vector<Zone*> zones;  // creation order
    std::vector<Vec2> vertices;
    std::vector<ZnBspNode> nodes;
    std::vector<u8> coverage;
    CPartition grid;  // made only for zones with windows
    std::vector<i32> stack;
    std::vector<Zone*> reusableZoneArray;
    std::vector<ZoneLayer> reusableLayerArray;
    u32 queryStamp = 0;
    CRandom random;
    Terrain* terrain = nullptr;
    Environment* environment = nullptr;
    // Export mode: placements go to the array instead of models.
    TGrowArray<ZonePlacement>* exportArray = nullptr;
    int exportNonZeroOnly = 0;
    std::unordered_multimap<u32, ZonePlacementChunk> placementChunks;
};

// --- the prop map ---
struct ZoneProp {
    HModel model;  // levels 1 to 4
    u32 cover;     // level 0: the ground-cover geometry's index
    u8 level;
    u8 variant;
    Vec3 position;
    Vec3 forward;
    Vec3 up;
    float scale;
    float timer;
    float opacity;
    const ZoneDefSlot* slot;
    u32 lastFrame;
};
constexpr float ZONE_PROP_TIMER = 1.5f;
constexpr u32 ZONE_PROP_NO_FRAME = 0xFFFFFFFF;

// Cell words: prop count, occupancy mask, block index.
constexpr u32 ZONE_CELL_COUNT_SHIFT = 29;
constexpr u32 ZONE_CELL_MASK_SHIFT = 24;
constexpr u32 ZONE_CELL_INDEX_MASK = 0xFFFFFF;

struct ZonePropLevel {
    i32 window[4] = {0, 0, 0, 0};  // active cells, upper bounds exclusive
    i32 bounds[4] = {0, 0, 0, 0};
    u32 half = 0;  // R
    std::vector<u32> grid;  // (2R)^2 cell words
    i32 origin[2] = {0, 0};
    i32 ring[2] = {0, 0};
    float cellSize = 0;
};

// Blocks of c props (c = 1 to 5); a freed block keeps the next free block's
// index in its first record's cover field.
struct ZonePropPool {
    std::vector<ZoneProp> props;
    i32 freeHead = -1;
    u32 growStep = 4;
};

// One 4 x 4 block of level-0 cells drawn as one model.
struct ZoneCluster {
    float x, y;  // centre
    float z;     // average
    float u, v;  // texture offsets
    HGrModel model;
    u8 alpha;
    u8 flags;
};
constexpr u8 CLUSTER_FLAG_SECOND_PROGRAM = 0x01;
constexpr u8 CLUSTER_FLAG_MULTITEXTURED = 0x02;

struct ZoneCoverGeometry {
    HGrGeoset geoset = nullptr;
    float rowU[3] = {0, 0, 0};
    float rowV[3] = {0, 0, 0};
    u32 flags = 0;
};

struct ZoneGroundCover {
    std::vector<ZoneCluster> clusters;          // (2 R0 / 4)^2
    std::vector<ZoneCoverGeometry> geometries;  // entry 0 stays empty
    HGrTexture atlas = nullptr;
    u32 atlasDims[2] = {0, 0};
    u32 materialState = 1;  // bit 0 not validated yet, bit 1 accepted
    float windPhase = 0;
    u32 afsConstant = 0;  // looked up once; 0 before
};

struct ZonePropMap {
    MathRect mapRect = {0, 0, 0, 0};
    u32 mapFlags = 0;
    u32 density = 1;
    bool windows = false;
    Vec3 camera = {0, 0, 0};
    Vec3 target = {0, 0, 0};
    Vec3 direction = {0, 0, 0};
    float distance = 0;
    i32 tile[2] = {0, 0};
    bool haveTile = false;
    i32 camCell[2] = {0, 0};
    int propsInvalid = 1;
    int occlusionFadeOff = 0;
    ZonePropLevel levels[ZONE_LEVEL_COUNT];
    ZonePropPool pools[SLOTS_PER_CHUNK + 1];  // by block size; 0 unused
    std::vector<ZoneProp*> propLists[2];
    std::vector<ZoneCluster*> clusterLists[2];
    ZoneGroundCover cover;
};

struct Zones {
    ZoneDefTable defs;
    std::vector<ZoneTexture> textures;
    std::unordered_map<std::u16string, ZoneModel*> models;
    ZonePropMap propMap;
    ZoneSet set;
};

// --- definitions and registries ---
u32 ZnGetDensity();
u32 ZnLevelFromSize(float size);
// How far a level reaches at density n, and its window's half-width R.
u32 ZnLevelReach(u32 level, u32 density);
u32 ZnLevelHalfWidth(u32 level, u32 density);
float ZnSlotVisible(u32 level, u32 fadeClass, u32 density);
ZoneDef* ZnDefAdd(ZoneDefTable* table, u32 id, const wchar* name, const ZoneDefArgs* args);
void ZnDefAddRef(ZoneDef* def);
void ZnDefRelease(ZoneDefTable* table, ZoneDef* def);
void ZnDefPurge(ZoneDefTable* table);
void ZnDefTableFree(ZoneDefTable* table);
void ZnTexturesSet(Zones* zones, u32 count, const wchar* const* names, const u32 (*dims)[2]);
const ZoneTexture* ZnTextureFind(const Zones* zones, const wchar* name);
// The dimensions of each name; a name the registry lacks (the map's texture
// list left it out) gets 0 x 0 and a log line, and the result is false.
bool ZnTexturesGetDims(const Zones* zones, u32 count, const wchar* const* names, u32 (*outDims)[2]);
ZoneModel* ZnModelGet(Zones* zones, const wchar* name);
// Size code k: 8 << ((k + 1) >> 1) by 8 << (k >> 1).
void ZnTextureDims(u32 code, u32 out[2]);

// --- the zone set and polygon tests ---
Zone* ZnZoneCreate(Zones* zones, u32 defId, u32 vertexCount, const Vec2* vertices, u8 seed, float height,
                   u32 coverageOffset, const u32 coverageRect[4]);
void ZnZoneAddToGrid(ZoneSet* set, Zone* zone);
void ZnZonesRemoveAll(Zones* zones);
int ZnZoneContainsPoint(const ZoneSet* set, const Zone* zone, const Vec2* p);
int ZnZoneContainsCircle(ZoneSet* set, const Zone* zone, const Vec2* centre, float radius);
u32 ZnZoneClassifyCell(const ZoneSet* set, const Zone* zone, u32 level, const i32 cell[2]);
u32 ZnZoneCoverageCode(const ZoneSet* set, const Zone* zone, i32 x, i32 y);

// --- the prop map ---
Zones* ZnCreateObject(const MapParams* params, u32 mapFlags, bool windows);
void ZnPropMapFinish(Zones* zones);
// Stores a populated cell's props; reads a cell (null with count 0 when empty
// or outside the window).
void ZnPropMapStoreCell(Zones* zones, u32 level, const i32 cell[2], u32 count, u32 mask, const ZoneProp* props);
ZoneProp* ZnPropMapReadCell(Zones* zones, u32 level, i32 x, i32 y, u32* count, u32* mask);
float ZnPropInitialOpacity(const Zones* zones, const ZoneProp* prop);
float ZnPropFadeEnd(const Zones* zones, u32 level);
