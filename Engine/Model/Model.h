// Models and animation as the other modules use them.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct HandleRec;
using HModel = HandleRec*;
using HFile = HandleRec*;

constexpr u32 MODEL_NUM_TEX_BLITIDS = 6;

// --- creation and the file data (instances) ---
struct ModelCreateParams {
    const wchar* fileName;
    const Vec3* position;  // null: the origin
    u32 flags;  // the creation bits of flag word A
    HGrTexture textures[MODEL_NUM_TEX_BLITIDS];  // blit textures, 0 for none
};
HModel ModelCreate(const ModelCreateParams* params);
HModel ModelCreateAt(const wchar* fileName, const Vec3* position);
HModel ModelCreateFromSkeleton(const wchar* skelFileName, const Vec3* position, u32 flags,
                               const HGrTexture* textures /* six or null */);
void ModelShutdown();
void ModelSetRetainUnused(u32 retain);

// --- queries and settings (instances) ---
u32 ModelIsLoaded(HModel model);
u32 ModelHasPose(HModel model);
u32 ModelGetFileFlags(HModel model);
// The geometry's flag word (8: the model tilts along the ground's slope;
// attached effects: 0x10 follows the owner, 0x20 faces the target).
u32 ModelGetFlags(HModel model);
u32 ModelGetSkeletonFlags(HModel model);
void ModelGetFileName(HModel model, u32 chars, wchar* filename);
u32 ModelGetLinkKey(HModel model);
float ModelGetFileScale(HModel model);
// Cylinder slot index (0 to 2) of the skeleton.
void ModelGetBoundPoint(HModel model, u32 index, float* radius, float* top, float* bottom);
void ModelGetLinkPointKeys(HModel model, TGrowArray<u32>* keys);
void ModelGetLinkPoints(HModel model, u32 key, TGrowArray<Vec3>* positions, TGrowArray<Vec3>* second);
u32 ModelGetLinkSphere(HModel model, u32 kind, Vec3* position, float* radius);
void ModelGetSoundFiles(HModel model, u32 key, TGrowArray<const wchar*>* files);
// Appends the ids of the model's skeleton id table (the character views look
// for a skeleton's own launch point by them); none when the file has no table.
void ModelGetSkeletonIds(HModel model, TGrowArray<u32>* ids);
// Position, rotation quaternion (x, y, z, w) and field of view of an animated camera.
void ModelGetAnimatedCamera(HModel model, u32 cameraId, Vec3* position, float rotation[4], float* fov);
void ModelGetTexture(HModel model, u32 blitTexId, HGrTexture* texture, HGrTexture* original);
void ModelResetTexture(HModel model, u32 blitTexId);
void ModelSetTexture(HModel model, u32 blitTexId, HGrTexture texture);
void ModelEffectAdd(HModel model, u32 id);
void ModelEffectRemove(HModel model, u32 id);
u32 ModelSetMaterialMode(HModel model, u32 mode);
void ModelSetEffectModel(HModel model, u32 kind);
void ModelSetVector(HModel model, u32 slot, const float value[4]);
void ModelSetLayer(HModel model, u32 layer);
void ModelSetOpacity(HModel model, u32 opacity);
void ModelSetImpostorDistance(HModel model, float distance);
void ModelLink(HModel parent, u32 key, HModel child, u32 flags);
void ModelUnlink(HModel parent, u32 key, HModel child);
u32 ModelGetCollisionGeoset(HModel model, const Vec3* point, u32 layer, float tolerance, HGrGeoset* geoset,
                            u32* checksum, u32* geosetChanged);
u32 ModelCollisionIntersectRay(HModel model, const Vec3* origin, const Vec3* direction, float tolerance,
                               float* dist, u32* layer);
u32 ModelCollisionGetHeight(HModel model, const Vec3* point, u32 layer, float tolerance, float* height);

// --- the collision file, read without an instance ---
HFile ModelLoadCollision(const wchar* fileName, u32* error);
// 16-byte records: collision points {u8 surface, flags, portal, target; float x, y, z}
// and cylinders {u32 slot; float radius, top, bottom}, as the file stores them.
struct ModelCollisionPoint {
    u8 surface, flags, portal, target;
    float x, y, z;
};
struct ModelCylinder {
    u32 slot;
    float radius, top, bottom;
};
void ModelFileReadCollision(HFile file, u32* skeletonClassFlags, u32* geometryClassFlags,
                            TGrowArray<ModelCollisionPoint>* points, TGrowArray<ModelCylinder>* cylinders);
struct ModelPlane {
    float a, b, c, d;
};
void ModelFileReadPlanes(HFile file, TGrowArray<u32>* flags, TGrowArray<u32>* planeCounts,
                         TGrowArray<ModelPlane>* planes);

// --- time, placement and detail (animation) ---
void ModelFrameUpdate(float seconds);
// Returns flag word A after a full update, 1 when only the impostor is drawn.
u32 ModelUpdate(HModel model, float seconds, TGrowArray<HGrModel>* queue, u32 flags);
void ModelSetPosition(HModel model, const Vec3* position, const Vec3* forward, const Vec3* up);
void ModelSetPositionForward(HModel model, const Vec3* position, const Vec3* forward);
void ModelSetLocation(HModel model, const Vec3* position);
// A scale must lie above 0 and below MODEL_MAX_SCALE.
constexpr float MODEL_MAX_SCALE = 10000.0f;
void ModelSetScale(HModel model, float scale);
float ModelGetScale(HModel model);
void ModelSetWind(const Vec3* wind);
i32 ModelSuppressImpostors(bool on);
void ModelSetFullLod(bool on);
void ModelMakeWorldMatrix(const Vec3* position, const Vec3* forward, const Vec3* up, float scale, float row0[4],
                          float row1[4], float row2[4]);

// --- sequences ---
void ModelPlaySequence(HModel model, u32 sequenceId, u32 flags);
void ModelPlaySequenceIndex(HModel model, u32 index, u32 flags);
void ModelBlendSequence(HModel model, u32 index, float startOffset, float blendTime, float rampIn, float rampOut,
                        float blendRatio);
void ModelGetSequenceRange(HModel model, u32 sequenceId, u32* seqCount, u32* seqStartIndex);
struct ModelSequenceInfo {
    u32 id;
    float seconds;
    float value;  // the record's float word
};
// The length in model time units.
i32 ModelGetSequenceInfo(HModel model, u32 index, ModelSequenceInfo* data);
// A marker record as the skeleton stores it.
struct ModelSequenceMarker {
    u32 key;
    float time;  // seconds
};
const ModelSequenceMarker* ModelGetSequenceMarkers(HModel model, u32 index, u32* count);
void ModelGetSequenceIds(HModel model, TGrowArray<u32>* sequenceArray);
void ModelDeformSequence(HModel model, u32 sequenceId, float weight, u32 flags);
void ModelDeformSetPosition(HModel model, u32 sequenceId, float fraction);
void ModelDeformStop(HModel model, u32 sequenceId);
struct ModelSequenceFallback {
    u32 id;
    u32 fallbackId;  // 0xFFFFFFFF: none
};
void ModelSequenceSetFallbacks(u32 count, const ModelSequenceFallback* pairs);

// --- materials and textures ---
void ModelSetTextureQuality(u32 level);
u32 ModelGetTextureQuality();
void ModelForceMaterialLoad(bool on);

// --- effects, views and emitters ---
void ModelSetSoundVariable(HModel model, u32 variable, u32 value);
void ModelViewSet(const Vec3* camera, const Vec3* direction);
void ModelViewPush();
void ModelViewPop();
float ModelStopEmitting(HModel model, bool stop);

// --- the effects file ---
// Clears both effect tables, then loads the archive file fileId (0: none)
// into the first and the file at path (null: none) into the second.
void ModelEffectsLoad(u32 fileId, const wchar* path);

// --- the impostor service ---
// Pictures of far models, started by the UI and stopped at its end.
void ModelImpostorsStart();
void ModelImpostorsStop();

// --- inner calls that other modules make ---
// The file client (FcExpandEngine.cpp): expands a fetched model file (stream 0) into
// streams 2 and 11; 0 when a chunk failed. state is the incremental
// expansion's state or null; it stays non-null while the expansion is
// unfinished (a file with UI images takes a second call for them).
u32 MdlDecompBloat(u32 fileId, u32 bytes, const void* data, void** state);
// The front end's UI pictures (GrUiTex.cpp) take MdlTexCreateWhiteTexture and
// IMdlDecompUnpackUiImpostor, declared with them in Engine/Gr/GrScene.h.

// --- what the zones, the previews and the pregame scenes use ---
struct GrBound;
// The box and sphere around the model's graphics models as of the last update.
void ModelGetBound(HModel model, GrBound* bound);
enum : u32 {
    MODEL_CREATE_FLAG_FULL_SHADOW = 0x40,  // a spot in full terrain shadow
};
enum : u32 {
    MODEL_UPDATE_FLAG_REFLECTION = 0x2,  // the water reflection's pass
    MODEL_UPDATE_FLAG_FLOCK = 0x8,       // a flock moves its members along their path
};
// Material effects laid over the whole model (4: the highlight of a chosen character).
enum : u32 { MODEL_EFFECT_HIGHLIGHT = 4 };

// --- preload ---
// Nonzero when the model can be used now; zero while its expanded file is
// still being read (ask again on a later frame). Plain paths give 1 at once.
u32 ModelPreload(const wchar* fileName);
// Zero for an archive file that no archive holds in either stream: a model
// made from it would be the white stand-in shape, never loaded. Plain paths
// give 1.
u32 ModelFileExists(const wchar* fileName);
// The per-frame step (from ModelFrameUpdate) and the end (from ModelShutdown).
void ModelPreloadUpdate();
void ModelPreloadShutdown();

// --- cluster models (the zones' ground cover) ---
// Per file: a duplicate of its one geoset (0 when the file is no cluster
// model), the index of its texture in textures, and flags (bit 0 geometry
// flag 0x20, bit 1 geoset flag bits 8-9). textures holds the distinct
// textures (at most fileNameCount; the rest 0), textureCount how many.
enum : u32 {
    MODEL_CLUSTER_FLAG_GEOMETRY = 0x1,
    MODEL_CLUSTER_FLAG_GEOSET = 0x2,
};
void ModelGetClusterInfo(u32 fileNameCount, const wchar* const* fileNames, HGrGeoset* geosets, u32* textureIndices,
                         HGrTexture* textures, u32* clusterFlags, u32* textureCount);
// --- composites: the agent views' characters built from part files ---
// New parts for an instance of ModelCreateFromSkeleton: the part files are
// combined into its own geometry, welded at their seams. partFlags (count
// words, or null) get each part's class flags, 0 for a part left out.
void ModelSetGeometryFiles(HModel model, u32 count, const wchar* const* fileNames, u32* partFlags);
void ModelSetGeometryIds(HModel model, u32 count, const u32* fileIds, u32* partFlags);
