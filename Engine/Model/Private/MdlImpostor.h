// Impostors: far models drawn as one textured quad showing a picture of the
// model, rendered earlier into a region of a shared render-target sheet for
// the direction the viewer comes from. Instances of one model facing the same
// sector share their pictures. Ids are our own: 0 means none, and a bad id is
// a broken invariant.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

class CModelGeometry;
class CModelSkeleton;

constexpr u32 MODEL_IMPOSTOR_ANGLES = 8;
constexpr u32 MDL_IMPOSTOR_SHEETS = 14;
constexpr u32 MDL_IMPOSTOR_SHEET_DIM = 256;
// The cross-fade between model and quad, in model time units (1.5 s).
constexpr i32 MDL_IMPOSTOR_FADE_RANGE = 150000;
// The budget check runs at most this often (0.5 s).
constexpr i32 MDL_IMPOSTOR_CHECK_UNITS = 50000;
// The render flag of a set: the instance's creation flag 0x40, passed on.
constexpr u32 MDL_IMPOSTOR_RENDER_FLAG = 0x40;
// Device metric 19 bits: render to texture, pixel shaders.
constexpr u32 MDL_IMPOSTOR_CAPS_RENDER_TARGET = 0x200000;
constexpr u32 MDL_IMPOSTOR_CAPS_PIXEL_SHADER = 0x8000;

// Update flags that the decision reads.
enum : u32 {
    MDL_IMPOSTOR_UPDATE_QUAD_ONLY = 0x1,  // drawn as the quad: no cross-fade bookkeeping
    MDL_IMPOSTOR_UPDATE_HOLD = 0x2,       // the fade and the use counts stay as they are
};

enum : u32 {
    IMP_STATUS_NOT_AVAILABLE = 0,
    IMP_STATUS_HELD = 1,  // a region of a sheet is held
};

// Counters of s_perfCounts.
enum : u32 {
    IMP_COUNTER_BINARY_ONLY,   // pictures of sets whose geometry has only binary materials
    IMP_COUNTER_OTHER,         // pictures of other sets
    IMP_COUNTER_RENDERED,      // pictures rendered in the current half second
    IMP_COUNTER_32X32,
    IMP_COUNTER_64X64,
    IMP_COUNTER_OTHER_SIZE,
    IMP_COUNTER_TARGETS,       // all pictures
    IMP_COUNTERS
};

struct ImpostorTarget {
    Vec3 cameraPos;
    i32 useTime;
    u32 useCount;
    u32 width, height;
    HGrMaterial mtl;
    HGrTexture renderTarget;  // the region
    u32 status;
    float texRect[4];  // the region's corners / 256
    i32 priority;
};

struct ImpostorTargetSet;

struct ImpostorSetKey {
    const CModelGeometry* geom;
    const CModelSkeleton* skel;
    u32 sector;
    u32 renderFlag;
};

struct ImpostorTargetSet {
    u32 hash;
    ImpostorSetKey key;
    u32 binaryOnly;
    u32 count;
    u32 id;
    u32 numAngles;
    Vec3 position;
    Vec3 facing;
    float frustum[4];  // {left, top, right, bottom} at distance frustumDist
    float frustumDist;
    ImpostorTarget targets[MODEL_IMPOSTOR_ANGLES];
    THashLink<ImpostorTargetSet> hashLink;

    // The hash table's key class.
    using Key = ImpostorSetKey;
    static u32 Hash(const ImpostorSetKey& key);
    template <class N>
    static u32 NodeHash(const N* node) {
        return Hash(node->key);
    }
    template <class N>
    static bool Equal(const N* node, const ImpostorSetKey& key) {
        return node->key.geom == key.geom && node->key.skel == key.skel && node->key.sector == key.sector &&
               node->key.renderFlag == key.renderFlag;
    }
};

struct ImpostorRec {
    HGrModel grImpostor;
    HGrMaterial mtl;  // on the quad now
    u32 numAngles;
    u8 alpha;  // the quad's, last set
    u32 targetSet;
    Vec3 position;
    i32 lastFadeTime;
    i32 fade;  // 0 to MDL_IMPOSTOR_FADE_RANGE, -1 until first decided
    float q1[4], q2[4];
    u32 index;
};

// --- the manager ---
// Creates the sheets (nothing without render-to-texture support).
void MdlImpostorStartup();
// Releases every picture, quad and sheet; impostors are disabled afterwards.
void MdlImpostorShutdown();
bool MdlImpostorIsEnabled();

// The new impostor's id (nonzero). forwardZ is ignored: facing is horizontal.
u32 MdlImpostorCreate(CModelGeometry* geom, CModelSkeleton* skel, const Vec3* position, float forwardX,
                      float forwardY, float forwardZ, const Vec3* up, u32 numAngles, u32 renderFlag);
// 0 does nothing and gives 0; else 1.
u32 MdlImpostorRelease(u32 id);
void MdlImpostorSetPlacement(u32 id, const Vec3* position, float forwardX, float forwardY, const Vec3* up);
// The per-frame decision: 1 when the quad is to be drawn; *considered is set
// when the picture was looked at.
u32 MdlImpostorUpdate(u32 id, const Vec3* camera, float switchDistSq, i32 now, u32 flags, u32* considered);
i32 MdlImpostorGetFade(u32 id);
HGrModel MdlImpostorGetModel(u32 id);
// rows: the view's billboard rotation rows; viewDir: the horizontal unit
// direction from the viewer to the model.
void MdlImpostorSetTransform(u32 id, const float rows[3][4], const float viewDir[2], float scale);
// Splits opacity (0 to 255) between quad and model; 1 when the model is no
// longer drawn.
u32 MdlImpostorSetAlpha(u32 id, float opacity, u32* modelAlpha);
// Once a frame with the clock before its advance.
void MdlImpostorFrameUpdate(i32 now);

// --- the geometry of pictures, for the decision and for tests ---
// The facing sector (0 to 7) of a horizontal direction.
u32 MdlImpostorFacingSector(float x, float y);
// Picture size in texels of a bound cylinder.
void MdlImpostorPictureSize(float radius, float top, float bottom, u32 dims[2]);
// The picture camera's rectangle at depth *distance for the bounds and the
// skeleton's impostor distance.
void MdlImpostorFrustum(float radius, float top, float bottom, float impostorDistance, float rect[4],
                        float* distance);

// --- the records, for the module's tests ---
const ImpostorRec* MdlImpostorGetRec(u32 id);
const ImpostorTargetSet* MdlImpostorGetTargetSet(u32 id);
u32 MdlImpostorPerfCount(u32 counter);
u32 MdlImpostorFreeSheetCount();
u32 MdlImpostorFullSheetCount();
