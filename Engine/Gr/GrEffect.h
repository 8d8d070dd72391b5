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
