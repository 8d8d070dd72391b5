// Composite instances and the model combiner: a composite owns a clone of a
// composited skeleton file's skeleton and a geometry that the combiner fills
// from several part files, welding the seams between them.
#pragma once

#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlPool.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Private/MdlShared.h"

// Skeleton flag of a composited skeleton file: its nodes name their parent
// (1-based, 0 for a root) in the low byte of the flag word instead of a pop
// count, and only a combine makes them poseable.
constexpr u32 MODEL_SKELETON_FLAG_COMPOSITED = MDL_SKEL_FLAG_PROPERTY;
// Geometry flag of a composite created with caller textures: pieces on a
// blit slot the instance left empty and the skeleton's own action points drop.
constexpr u32 MDL_COMBINE_GEOMETRY_FLAG_BLIT_ONLY = 0x10;
// Texture slots a material may use in a combine.
constexpr u32 MDL_COMBINE_MAX_LAYERS = 15;
// Transforms a vertex group follows.
constexpr u32 MDL_COMBINE_MAX_TRANSFORM_IDS = 4;
// Output group numbers fit the vertex's group byte.
constexpr u32 MDL_COMBINE_MAX_GROUPS = 256;
// Stack pops per transform and the final depth fit the node flag's low byte;
// action points per transform fit its five-bit count.
constexpr u32 MDL_COMBINE_MAX_POPS = 255;
constexpr u32 MDL_COMBINE_MAX_TRANSFORM_ACTION_POINTS = 30;

// The private skeleton of a composite: shares every array of source (which
// it holds) until a combine replaces them; the lineage entries are cloned the
// same way.
CModelSkeleton* MdlCompositeCloneSkeleton(CModelSkeleton* source);
// Points a clone and its lineage clones back at their parents' data.
void MdlCompositeRestoreSkeleton(CModelSkeleton* clone);

// Fills the empty composite geometry from the parts and edits the clone
// skeleton to match. outWords[i] gets part i's class flags, 0 when it was
// left out (another skeleton, or data the combine cannot take: logged).
// False when a hard limit refuses the whole combine: the geometry stays empty.
bool ModelCombineGeometry(CModelGeometry* geometry, u32 count, CModelGeometry* const* parts,
                          CModelSkeleton* skeleton, const HGrTexture* blitTextures, u32* outWords);

namespace MdlCombine {

struct GroupData;
struct SeamVertex;
struct ComboSet;

// A run of source vertices of one group, or one seam vertex.
struct CopyVertex {
    const u8* src;
    u32 srcIndex;
    u32 vertexCount;
    u32 geoset;        // within its combo set
    SeamVertex* seam;  // the seam vertex that it copies, or none
    struct SeamCopyCmd* cmd;  // with seam: the copy command it starts
    CopyVertex* prev;
    CopyVertex* next;
};

// A bone group of a combined geoset: its sorted transforms and its runs.
struct GroupData {
    enum : u32 { HAS_VERTICES = 0x1, USED_BY_CLOTH = 0x2 };
    u32 flags;
    i32 number;  // -1 until numbered
    u32 count;
    u32 ids[MDL_COMBINE_MAX_TRANSFORM_IDS];
    u32 hash;
    CopyVertex* head;
    CopyVertex* tail;
    GroupData* hashNext;
    GroupData* next;  // creation order
};

struct SeamGroup {
    GroupData* group;
    SeamGroup* next;
};

// One output vertex of a seam key in one combo set, with the vertices welded onto it.
struct SeamCopyCmd {
    CopyVertex* first;
    GroupData* group;
    ComboSet* combo;
    CopyVertex* welded;
    SeamCopyCmd* next;
};

struct SeamVertex {
    u32 a, b;
    float position[3];
    float normal[3];
    float weight;
    SeamGroup* groups;
    SeamCopyCmd* cmds;
    SeamVertex* next;  // creation order
};

struct ComboSet {
    enum : u32 { LAYERED_MTL = 0, BINARY_MTL = 1 };
    u32 mtlType = LAYERED_MTL;
    const CModelGeometry* part = nullptr;
    const MdlLayeredMaterial* mtl = nullptr;
    const MdlLayeredStage* stages = nullptr;
    const MdlBinaryMaterial* bin = nullptr;
    const MdlBinaryStage* binStages = nullptr;
    const MdlBinaryConst* binConsts = nullptr;
    const MdlTexBinding* binTransforms = nullptr;
    u32 layerCount = 0;
    u32 qmatIndex = 0;  // pooled
    u32 texPathIndex[MDL_COMBINE_MAX_LAYERS + 1] = {};
    u32 hash = 0;
    u32 visTrack = 0;
    i32 mtlNumber = -1;
    u32 fvf = 0;
    u32 vertexSize = 0;

    std::vector<const MdlGeoset*> geosets;
    u32 vertexCount = 0;
    u64 indexCounts[3] = {};
    std::vector<const u8*> clouds;
    struct CloudSource {
        const CModelGeometry* part;
        u32 index;
    };
    std::vector<CloudSource> cloudSources;
    std::vector<const u8*> emitters;
    std::vector<u32> emitterCloud;  // per emitter: its cloud within this combo set
    std::vector<u32> emitterSlot;   // per emitter: its place within that cloud
    std::vector<const float*> obPlanes;
    std::vector<float> obDrags;
    std::vector<u32> obTypes;
    std::vector<const u8*> cloths;
    std::vector<u64> clothBytes;

    // Geometry steps.
    GroupData* groups = nullptr;  // creation order
    GroupData* groupsTail = nullptr;
    std::unordered_map<u32, GroupData*> groupHash;
    std::vector<std::vector<GroupData*>> groupRemap;  // per geoset: its groups
    std::vector<std::vector<u32>> vertexMaps;         // per geoset: output index of each source vertex
    std::vector<u8> verts;
    std::vector<u16> tris[3];
    u32 groupCount = 0;  // numbered
};

// A pool of unique paths, matched without case, in index order.
struct PathPool {
    std::vector<std::u16string> paths;
    std::unordered_multimap<u32, u32> byHash;
    u64 bytes = 0;
    u32 Add(const std::u16string& path);
};

// Per transform of the skeleton.
struct TransformRemap {
    enum : u32 { UNUSED = 0, USED = 1, KEPT = 2 };
    u32 use = UNUSED;
    u32 actionPtCount = 0;
    u32 skeleton = 0xFFFFFFFF;
    u32 transform = 0xFFFFFFFF;  // geometry transform index
};

struct CombineTable {
    CombineTable();
    ~CombineTable();

    std::vector<std::unique_ptr<ComboSet>> combos;
    std::unordered_multimap<u32, ComboSet*> comboHash;
    PathPool texPaths;
    PathPool qmatPaths;
    i32 blitTexIndex[6] = {-1, -1, -1, -1, -1, -1};
    bool blitUsed[6] = {};
    std::unordered_map<u64, SeamVertex*> seams;
    SeamVertex* seamList = nullptr;
    SeamVertex* seamTail = nullptr;

    const HGrTexture* blitTextures = nullptr;
    u32 geometryFlags = 0;
    u32 classFlags = 0;
    CModelSkeleton* skeleton = nullptr;
    std::vector<TransformRemap> remap;
    u32 geometryTransforms = 0;  // transforms with a slot, after step 9
    std::vector<u32> emitterActionPoints;  // per emitter in step 15's order: its new action point
    std::vector<u32*> visActionPoints;     // the index words of the type-3 visibility entries
    bool refused = false;                  // a hard limit was hit

    // The records of the geometry steps, freed in bulk.
    CPool copyVertexPool, groupPool, seamVertexPool, seamGroupPool, seamCmdPool;
    CopyVertex* NewCopyVertex();
    GroupData* NewGroup();
    SeamVertex* NewSeamVertex();
    SeamGroup* NewSeamGroup();
    SeamCopyCmd* NewSeamCmd();
};

// Steps of the combine, in order (MdlCombine.cpp, MdlCombineGeometry.cpp,
// MdlCombineSkeleton.cpp).
bool Gather(CombineTable* t, u32 count, CModelGeometry* const* parts, u32* outWords);
void BoneGroups(CombineTable* t);
void Seams(CombineTable* t);
void SeamGroups(CombineTable* t);
void GroupNumbers(CombineTable* t);
void VisibilityTracks(CombineTable* t, MdlGeometryData* out);
bool ActionPoints(CombineTable* t);
bool Transforms(CombineTable* t);
void PathTables(CombineTable* t, CModelGeometry* out);
void MaterialTables(CombineTable* t, MdlGeometryData* out);
void Vertices(CombineTable* t);
void Triangles(CombineTable* t);
void Geosets(CombineTable* t, MdlGeometryData* out);
void Clouds(CombineTable* t, MdlGeometryData* out);
void Cloths(CombineTable* t, MdlGeometryData* out);

// The group of a transform set (sorted here) in a combo set, made when missing.
GroupData* FindGroup(CombineTable* t, ComboSet* combo, const u32* ids, u32 count);
// Marks a transform used by geometry.
void MarkUsed(CombineTable* t, u32 transform);

}  // namespace MdlCombine
