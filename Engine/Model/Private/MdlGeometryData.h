// The contents of the geometry chunk as loaded.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"

// Geometry flag word (m_geometryFlags).
enum : u32 {
    MODEL_GEOMETRY_FLAG_STATIC_TRANSFORM = 0x1,  // something hangs on no node: the static transform slot
    MODEL_GEOMETRY_FLAG_EFFECTS = 0x2,           // clouds, cloths or lightning
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_IDENTITY_TRANSFORM = 0x4,
    MODEL_GEOMETRY_FLAG_RESERVE_TEX_PROJECTION_TRANSFORM = 0x8,
    MODEL_GEOMETRY_FLAG_CLASS_1000 = 0x20,
};

// Load codes of the geometry chunk's blocks.
enum : u32 {
    MODEL_LOAD_SHORT = 3,
    MODEL_LOAD_LEFTOVER = 4,
    MODEL_LOAD_MATERIALS = 11,
    MODEL_LOAD_GEOSETS = 14,
    MODEL_LOAD_CLOUDS = 15,
    MODEL_LOAD_CLOTH = 16,
    MODEL_LOAD_LIGHTS = 20,
    MODEL_LOAD_LIGHTNING = 27,
    MODEL_LOAD_VISIBILITY = 28,
    MODEL_LOAD_STREAKS = 29,
};

// A light animation with its key times in time units (10 microseconds).
struct MdlLightKeys {
    u32 count;
    const i32* times;
    const void* values;  // count x 3 bytes (colour) or count floats
};
struct MdlLightAnim {
    u32 lightId;  // 1-based
    MdlLightKeys color, intensity, nearDist, farDist;
};

struct MdlLayeredMaterial {
    u32 renderState;   // from the file's flag byte
    u32 flags;         // flag word
    u32 sortClass;     // converted
    u32 word;
    u32 pixelShader;
    u32 stageCount;
    u32 firstStage;
};
struct MdlLayeredStage {
    u32 flags;             // converted stage flags
    i32 texCoordSource;    // 0.. a set; -1 to -3 generated
    u32 texTransformHash;
    u32 blendOp;           // converted
    u32 texture;           // the file byte: bits 0-6 the texture, bit 7 a flag
    u32 addressMode;       // converted, 0x20 carried
};
struct MdlBinaryMaterial {
    u32 renderState;
    u32 flags;
    u32 classByte;
    u32 word;
    u32 shader;
    u32 constCount;
    u32 furtherCount;
    u32 firstConst;
    // The shader byte counts the material's texture references (stages) and
    // the further count its texture bindings; each material's follow those
    // of the materials before it.
    u32 texRefCount;
    u32 firstTexRef;
    u32 texTransformCount;
    u32 firstTexTransform;
};
struct MdlBinaryStage {
    u32 flags;  // converted
    u32 texture;
    u32 addressMode;
};
struct MdlBinaryConst {
    u32 flags;
    u32 trackHash;
    u32 id;  // GrMatConstGetId of its name
};
struct MdlTexBinding {
    u32 flags;
    u32 hash;
};

struct MdlGeoset {
    u32 material;
    u32 flags;
    u32 indexCount[3];
    const u16* indices[3];  // levels that repeat the previous list share it
    u32 vertexCount;
    u32 fvf;                // graphics format word (GR_FVF)
    u32 vertexSize;
    const u8* vertices;
    u32 groupCount;
    const u32* groupNodeCounts;
    u32 nodeRefCount;
    const u32* nodes;
    u32 anchorCount;
    const u8* anchors;  // 12-byte records
};

struct MdlCollisionMesh {
    u32 indexCount;
    const u16* indices;
    u32 vertexCount;
    const float* positions;
    HGrGeoset geoset;  // position-only
};

struct MdlGeometryData {
    // Set by the caller before the parse: the texture names of chunk 4005.
    u32 textureNameCount;

    u32 modelSignature;
    u32 visSignature;
    u32 sectionFlags;
    u32 classFlags;
    float lodRatio[2];
    u32 geometryFlags;
    u32 nodeCount;         // largest node index + 1
    u32 actionPointCount;  // largest action point index + 1 that effects name

    u32 lightCount;
    const u8* lights;  // 28-byte records
    u32 lightAnimCount;
    MdlLightAnim* lightAnims;

    u32 materialOption;
    u32 mtlCount, mtlStageCount;
    MdlLayeredMaterial* mtls;
    MdlLayeredStage* mtlStages;
    u32 binCount, binStageCount, binConstCount, binTransformCount;
    MdlBinaryMaterial* bins;
    MdlBinaryStage* binStages;
    MdlBinaryConst* binConsts;
    MdlTexBinding* binTransforms;

    u32 clothCount;
    const u8** cloths;  // expanded cloth records

    u32 lightningCount, lightningStartCount, lightningEndCount;
    const u8* lightnings;  // 48-byte records
    const u8* lightningStarts;
    const u8* lightningEnds;

    u32 geosetCount;
    MdlGeoset* geosets;

    u32 collisionCount;
    MdlCollisionMesh* collisions;

    u32 streakGroupCount, streakCount;
    const u8* streakGroups;  // 16-byte records
    const u8* streaks;       // 84-byte records

    u32 visListCount;
    const u8** visLists;  // {u32 k, k pairs}

    u32 cloudCount, emitterCount, obstacleCount;
    const u8* clouds;    // 88-byte records
    const u8* emitters;  // 80-byte records, sorted by action point byte
    u8* emitterCloud;    // per sorted emitter: its cloud
    u8* emitterSlot;     // per sorted emitter: its place within that cloud
    const float* obstaclePlanes;  // 4 floats each
    const float* obstacleDamping;
    const u32* obstacleKinds;     // converted

    void* allocations;  // every block the parse made, in one list
};

// Parses chunk 4000 (its version dword first, already checked to be 38); 0 or a load code.
u32 MdlGeometryParse(MdlGeometryData* data, const u8* chunk, u32 bytes);
void MdlGeometryFree(MdlGeometryData* data);  // frees what the parse allocated, leaves it zeroed
// A zeroed block that MdlGeometryFree frees with the parse's own blocks.
void* MdlGeometryAlloc(MdlGeometryData* data, u64 bytes);
template <class T>
T* MdlGeometryAllocArray(MdlGeometryData* data, u64 count) {
    return static_cast<T*>(MdlGeometryAlloc(data, count * sizeof(T)));
}
u32 MdlGeometryLevel2IndexCount(const MdlGeometryData* data);  // sum over geosets of the level-2 index count
u32 MdlGeometryPartCount(const MdlGeometryData* data);  // geosets + clouds + cloths + lightnings + streak groups
u32 MdlGeometryGeosetCount(const MdlGeometryData* data);
// The counts and bytes of an expanded cloth record's header (64-bit counts:
// they come from files).
struct MdlClothHeader {
    u64 groups, refs, vertices, indices, locks, spheres, soft, edges, simEdges, simulated, simIndices;
    u32 flags, rigidness, texSets;
};
MdlClothHeader MdlGeometryClothHeader(const u8* record);
// Where the collision spheres of an expanded cloth record start and its whole
// size, from its header's counts (64-bit: the counts come from files).
struct MdlClothLayout {
    u64 spheresAt;
    u64 bytes;
};
MdlClothLayout MdlGeometryClothLayout(const u8* record);
// Emitters (count records) as the load keeps them: sorted by the low byte of
// their action point (stable), each with its cloud (owners[i], per record) and
// its place within that cloud; the blocks go with the data's.
void MdlGeometryArrangeEmitters(MdlGeometryData* data, const u8* emitters, const u8* owners, u32 count,
                                u32 cloudCount);

// The material conversions, shared with the model effects file.
void ModelConvertMaterialFlags(u32 fileFlags, u32* renderState, u32* flagWord);
u32 ModelConvertStageFlags(u32 fileFlags);
u32 ModelConvertSortClass(u32 fileClass);
u32 ModelConvertBlendOp(u32 fileOp);
u32 ModelConvertAddressMode(u32 fileMode);
// One layer of a model effects file's material: blend op and stage flags
// converted in place; false, nothing changed, for a coordinate source below
// -3 (the file is then refused).
bool ModelConvertEffectLayer(u32* blendOp, u32* stageFlags, i32 texCoordSource);
