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
