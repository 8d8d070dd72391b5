// The shared records of one model file: its geometry and its skeleton.
#pragma once

#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Private/MdlGeometryData.h"
#include "Engine/Model/Private/MdlSkeletonData.h"

struct MtlSet;

enum : u32 {
    MDL_SHARED_KIND_SKELETON = 0,
    MDL_SHARED_KIND_GEOMETRY = 1,
};

// A string list chunk as loaded: one allocation, count pointers followed by the strings.
struct MdlNameList {
    u32 count = 0;
    wchar** names = nullptr;
};
void MdlNameListFree(MdlNameList* list);

// An animated camera of chunk 4009; its keys point into the skeleton's camera block.
struct MdlCamera {
    u32 id;
    float position[3];
    float rotation[4];
    float fov;
    u32 positionKeys, rotationKeys, fovKeys;
    const i32* positionTimes;  // time units of 10 microseconds
    const float* positions;    // 3 a key
    const i32* rotationTimes;
    const float* rotations;  // 4 a key
    const i32* fovTimes;
    const float* fovs;
};

// The cache key: a record kind and a file name (letters match without case).
struct MdlSharedKey {
    u32 kind;
    const wchar* name;
};

// The common header of the shared records. Users are counted; a record whose
// last user goes waits in the unused list for a while before it is destroyed.
class CModelShared {
public:
    CModelShared(u32 kind, const wchar* name);
    virtual ~CModelShared();
    CModelShared(const CModelShared&) = delete;
    CModelShared& operator=(const CModelShared&) = delete;
    // Frees the record's own data and clears its counts.
    virtual void Reset() = 0;

    u32 m_kind;
    wchar* m_name;
    u32 m_instanceCount = 0;
    TLink<CModelShared> m_unusedLink;
    u32 m_expiry = 0;  // TimeGetMs
    THashLink<CModelShared> m_cacheLink;

    // The cache's key class.
    using Key = MdlSharedKey;
    static u32 Hash(MdlSharedKey key);
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash({node->m_kind, node->m_name});
    }
    template <class N>
    static bool Equal(const N* node, MdlSharedKey key) {
        return node->m_kind == key.kind && !StrCmpI(node->m_name, key.name);
    }
};

class CModelGeometry : public CModelShared {
public:
    explicit CModelGeometry(const wchar* name);
    ~CModelGeometry() override;
    void Reset() override;

    MdlGeometryData m_data{};
    MdlNameList m_textureNames;         // 4005
    MdlNameList m_effectMaterialNames;  // 4013
    u32 m_flags = 0;                    // MODEL_GEOMETRY_FLAG_*

    // materials
    MtlSet* m_lMtls = nullptr;             // the material sets built for it, newest first
    HGrTexture* m_baseTexs = nullptr;      // one per texture name, loaded on demand
    HGrTexture* m_mipViewTexs = nullptr;   // one per texture name, for material mode 1
    HGrTexture m_slotTexs[6] = {};         // per blit slot, from the texture a layer names
    HGrTexture m_slotOriginals[6] = {};    // per blit slot, the entry after the slot's texture
    // build: what the first build from this geometry adds, freed with it.
    // Null m_stageTexTransforms means the bindings are not made yet.
    u32* m_stageTexTransforms = nullptr;       // per layered stage: its texture transform slot
    u32* m_mtlColorAnims = nullptr;            // per layered material: colour track + 1, 0 for none
    u32* m_binColorAnims = nullptr;            // per binary material: colour track + 1, 0 for none
    u32* m_binConstTracks = nullptr;           // per animated constant: its track + 1, 0 for none
    u32* m_binTransformSlots = nullptr;        // per texture-transform reference: its slot
    HGrGeoset (*m_lodGeosets)[3] = nullptr;    // per geoset: full, middle and far
    u32 m_staticTransform = 0;                 // the world transform of what hangs on no node    // debug displays: what their effect models are made of, built on first use
    struct MdlDebugGeometry* m_debug = nullptr;
};

class CModelSkeleton : public CModelShared {
public:
    explicit CModelSkeleton(const wchar* name);
    ~CModelSkeleton() override;
    void Reset() override;

    MdlSkeletonData m_data{};
    MdlNameList m_soundNames;    // 4006
    MdlNameList m_animFiles;     // 4008
    MdlNameList m_linkedModels;  // 4014
    // The skeletons of the animation files of 4008, one per name (null where one failed).
    u32 m_lineageCount = 0;
    CModelSkeleton** m_lineage = nullptr;
    // A clone shares its parent's arrays until it replaces them.
    CModelSkeleton* m_parent = nullptr;
    // Chunk 4009, loaded on request: the cameras and the block their keys live in.
    u32 m_cameraCount = 0;
    MdlCamera* m_cameras = nullptr;
    u8* m_cameraKeys = nullptr;

private:
    void ResetCylinders();
};

// Takes a record into use: off the unused list, one more user.
void MdlSharedAddRef(CModelShared* record);
// One user less; at none the record is destroyed now or waits 1000 ms.
void MdlSharedRelease(CModelShared* record, bool destroyNow);
// Destroys the waiting records whose time has passed, oldest first.
void MdlSharedPurgeUnused();
constexpr u32 MDL_SHARED_UNUSED_MS = 1000;
// Destroys every waiting record, due or not (the last instance went and nothing is retained).
void MdlSharedDestroyUnused();

// The process-wide record cache.
CModelShared* MdlSharedFind(u32 kind, const wchar* name);
void MdlSharedCacheAdd(CModelShared* record);
// Destroys every record, in use or not (the model system's shutdown).
void MdlSharedDestroyAll();
u32 MdlSharedCount();

// Seven pointers from a pointer and a stride, each the previous plus the stride.
void MdlSharedSevenColumns(const u8* first, u32 stride, const u8* out[7]);
