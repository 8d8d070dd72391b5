// Model effects drawn as dynamic vertex sets: streak ribbons and lightning.
// Handles are closed with HandleClose. Values that come from model files are
// checked: a bad one is logged and the call refused (null handle, invalid
// index or nothing done).
#pragma once

#include "Engine/Gr/GrScene.h"

constexpr u32 GR_EFFECT_INVALID_INDEX = 0xFFFFFFFF;

// --- streak ribbons ---
using HGrStreak = HandleRec*;
enum : u32 {
    GR_STREAK_FULL_ALPHA = 0x1,      // segments never fade
    GR_STREAK_TEX_FROM_START = 0x2,    // texture runs from the trail's start, not from its head
    GR_STREAK_DISTANCE_TIME = 0x4,     // time is the distance point A moves
};
// Longest ring an emitter may ask for (lifeTime / period + 3).
constexpr u32 GR_STREAK_MAX_RING = 4096;

HGrStreak GrStreakCreate(u32 matrixIndex);
// GR_EFFECT_INVALID_INDEX when lifeTime or period is not above 0 or the ring
// would pass GR_STREAK_MAX_RING.
u32 GrStreakAddEmitter(HGrStreak streak, float lifeTime, float period, float textureScale, u32 flags);
void GrStreakSetColor(HGrStreak streak, u32 emitter, const u32* color);
void GrStreakUpdateEmitter(HGrStreak streak, u32 emitter, float dt, const Vec3* pointA, const Vec3* velocityA,
                           const Vec3* pointB, const Vec3* velocityB);
// The union of the emitters' boxes becomes the bound.
void GrStreakUpdateBound(HGrStreak streak);

// --- lightning ---
using HGrLightning = HandleRec*;
enum : u32 {
    GR_LIGHTNING_BOLT_TEX_OFFSET = 0x1,  // each bolt's own random shifts its texture
};
enum : u32 {
    GR_LIGHTNING_RING = 0,
    GR_LIGHTNING_HEMISPHERE = 1,
    GR_LIGHTNING_BALL = 2,
};
constexpr u32 GR_LIGHTNING_MAX_TARGETS = 32;
constexpr u32 GR_LIGHTNING_MAX_SEGMENTS = 256;

// Null when the lifetime is not above 0 or its ends are swapped, or
// numSegments is 0 or past GR_LIGHTNING_MAX_SEGMENTS.
HGrLightning GrLightningCreate(u32 matrixIndex, const float lifetime[2], float flickerRate, u32 numSegments,
                               float scrollRate, float textureLength, float halfWidth, float jitter, u32 flags);
// GR_EFFECT_INVALID_INDEX for an unknown shape, a period not above 0 or a
// swapped size.
u32 GrLightningAddSource(HGrLightning lightning, u32 shape, float period, const float size[2], const Vec3* position,
                         u32 targetMask);
// GR_EFFECT_INVALID_INDEX for an unknown shape, a swapped size or a target
// past GR_LIGHTNING_MAX_TARGETS.
u32 GrLightningAddTarget(HGrLightning lightning, u32 shape, const float size[2], const Vec3* position);
// Moving an endpoint drags the live bolts attached to it along.
void GrLightningSetSource(HGrLightning lightning, u32 index, u32 shape, float period, const float size[2],
                          const Vec3* position, u32 targetMask);
void GrLightningSetTarget(HGrLightning lightning, u32 index, u32 shape, const float size[2], const Vec3* position);
void GrLightningSetColorRamp(HGrLightning lightning, u32 keyCount, const float* times, const u32* colors);
// Nonzero while bolts live.
u32 GrLightningUpdate(HGrLightning lightning, float dt, u32 sourceMask, u32 targetMask);

// --- cloth ---
using HGrCloth = HandleRec*;
// Creation flags.
enum : u32 {
    GR_CLOTH_DOUBLE_SIDED = 0x1,  // drawn twice, the back copy facing the other way
    GR_CLOTH_NORMALIZE = 0x2,     // normals made unit length on the processor
    GR_CLOTH_SOFT_LOCK = 0x4,     // every vertex has a group; free ones are pulled toward it
};
// Collider types.
enum : u32 {
    GR_CLOTH_CAPSULE = 0,  // half-infinite, from its centre along its axis
    GR_CLOTH_PLANE = 1,
    GR_CLOTH_SPHERE = 2,
};
// Largest mesh a cloth takes; a double-sided one takes half, so that the
// back copy stays within 16-bit indices.
constexpr u32 GR_CLOTH_MAX_VERTICES = 65535;
constexpr u32 GR_CLOTH_MAX_DOUBLE_SIDED_VERTICES = 32768;

// vertices: packed position and texCoordCount (u, v) pairs (12 + 8 x
// texCoordCount bytes). vertGroups: lockedCount entries, vertexCount with
// GR_CLOTH_SOFT_LOCK; null means all 0. Null when the mesh, the groups or
// the counts are refused.
HGrCloth GrClothCreate(u32 texCoordCount, u32 vertexCount, const void* vertices, u32 indexCount, const u16* indices,
                       u32 lockedCount, const u32* vertGroups, u32 groupCount, const u32* groupTransformCounts,
                       u32 groupMatrixCount, const u32* groupMatrices, u32 flags);
// Steps at most once, at 30 steps a second, with the model's submodel
// carrying the bone matrices. A null cloth or model is ignored.
void GrClothUpdate(HGrCloth cloth, float dt, u32 iterations, HGrModel model, u32 submodel, const Vec3* acceleration,
                   float weight);
// Replaces the distance constraints of level 0 or 1.
void GrClothSetConstraints(HGrCloth cloth, u32 level, u32 count, const u16 (*pairs)[2], const float* restLengths);
// Defines level 1: the first vertexCount vertices of level 0; each later
// level-0 vertex is rebuilt from three level-1 ones (weights, refs).
void GrClothSetLodGeometry(HGrCloth cloth, u32 vertexCount, u32 indexCount, const u16* indices,
                           const float (*weights)[3], const u16 (*refs)[3]);
// Clamped to the levels there are.
void GrClothSetLod(HGrCloth cloth, u32 level);
// One weight (0 to 1) per free vertex of level 0.
void GrClothSetSoftLock(HGrCloth cloth, u32 count, const float* weights);
void GrClothAddCollider(HGrCloth cloth, u32 type, u32 bone, const Vec3* position, const Vec3* axis, float radius);
// Every cloth's simulation and drawing, on (nonzero) or off.
void GrClothEnable(u32 on);

// --- particle clouds ---
using HGrCloud = HandleRec*;
enum : u32 {
    GR_CLOUD_QUAD_GEOMETRY = 0x1,  // quads, else one triangle a particle
    GR_CLOUD_FLAT_ROTATED = 0x2,   // quads lying flat, turned by each particle's variant (implies quads)
};
enum : u32 {
    GR_CLOUD_RING = 0,
    GR_CLOUD_AXIS = 1,
    GR_CLOUD_MODEL_SURFACE = 2,  // points of a model's submodels (GrCloudSetEmitterModel)
    GR_CLOUD_RECTANGLE = 3,
    GR_CLOUD_BALL = 4,
};
// What a particle crossing an obstacle plane from its front side does.
enum : u32 {
    GR_CLOUD_OBSTACLE_BOUNCE = 0,
    GR_CLOUD_OBSTACLE_PASS = 1,
    GR_CLOUD_OBSTACLE_STOP = 2,
    GR_CLOUD_OBSTACLE_KILL = 3,
};
// Live particles of one cloud, and particles born in one update; emission
// past it is dropped (logged once).
constexpr u32 GR_CLOUD_MAX_PARTICLES = 16384;
constexpr u32 GR_CLOUD_MAX_FLIPBOOK_FRAMES = 65536;

// Null when the lifetime is not above 0 or its ends are swapped, or a
// rebirth probability comes without a rebirth cloud.
HGrCloud GrCloudCreate(u32 matrixIndex, float size, const Vec3* force, const Vec3* acceleration, float drag,
                       const float lifetime[2], float rebirthProbability, HGrCloud rebirthCloud, u32 flags);
// GR_EFFECT_INVALID_INDEX for an unknown shape, a period not above 0, a mass
// minimum not above 0 or any range with swapped ends. The first update after
// adding emits at once.
u32 GrCloudAddEmitter(HGrCloud cloud, u32 shape, float period, const float size[2], const Vec3* velocity,
                      const float inherit[2], const float radial[2], const float jitter[2], const float mass[2]);
// The emitter follows the current world matrix (transform 2).
void GrCloudSetEmitterTransform(HGrCloud cloud, u32 emitter);
// Model surface emitters pick among these submodels of model (0: none).
void GrCloudSetEmitterModel(HGrCloud cloud, u32 emitter, HGrModel model, u32 submodelCount, const u32* submodels);
// Keys are seconds of particle age, ascending.
void GrCloudSetColorRamp(HGrCloud cloud, u32 keyCount, const float* times, const u32* colors);
void GrCloudSetScaleRamp(HGrCloud cloud, u32 keyCount, const float* times, const float* scales);
// Turns quads on; ignored for no frames, no cells or more than
// GR_CLOUD_MAX_FLIPBOOK_FRAMES frames.
void GrCloudSetFlipbook(HGrCloud cloud, u32 cellsX, u32 cellsY, u32 start, u32 count, float framesPerSecond);
// Replaces the obstacles; the whole list is ignored when a type is unknown.
void GrCloudSetObstacles(HGrCloud cloud, u32 count, const float planes[][4], const u32* types, const float* damping);
// Nonzero while particles live. The wind is not used.
u32 GrCloudUpdate(HGrCloud cloud, float dt, const Vec3* wind, u32 emitterCount, const u32* emitterEnabled);
// Removes the emitters; the live particles fly on. Returns the seconds until
// the last of them dies (0 for none).
float GrCloudStop(HGrCloud cloud);
// The same answer with the emitters kept.
float GrCloudGetLife(HGrCloud cloud);
