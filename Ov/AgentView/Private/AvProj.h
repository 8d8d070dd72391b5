// Projectiles: visual missiles (arrows, bolts, spells) flown from a start
// point to an end point in a given time on an arc that clears the terrain.
// Map coordinates: z grows downward.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Model.h"

enum : u32 {
    AV_PROJ_FLAG_BACKWARD = 0x1,  // the model faces backward along its flight
};
// The sequence a projectile plays at launch.
constexpr u32 AV_PROJ_LAUNCH_SEQUENCE = 0xF60D3909;
// Horizontal reach of a launch, in units.
constexpr float AV_PROJ_MAX_DISTANCE = 5000.0f;
constexpr float AV_PROJ_MIN_DISTANCE = 12.0f;
// The default pull of the arc and the largest the terrain may raise it to.
constexpr float AV_PROJ_GRAVITY = 720.0f;
constexpr float AV_PROJ_MAX_GRAVITY = 7200.0f;
constexpr float AV_PROJ_MAX_RISE = 5000.0f;

// One projectile in flight: z(t) = start.z + vz0 t + g t².
struct AvProjectile {
    HModel model = nullptr;
    Vec3 start{};
    Vec3 end{};
    float flightTime = 0;
    float vx = 0, vy = 0;
    float vz0 = 0;
    u32 flags = 0;
    float elapsed = 0;
    float g = 0;
    u32 streakClass = 0;  // 0: none
};

// Null for an unusable launch (zero time, model file not ready, endpoints
// not finite, nearer than 12 or farther than 5000 units, no terrain line, an
// arc out of bounds). The record stays the module's: set its streak at
// once and keep no pointer.
AvProjectile* AvProjCreate(const wchar* modelFile, const Vec3* start, const Vec3* end, float flightTime, u32 flags);
void AvProjSetStreak(AvProjectile* proj, u32 streakClass);
// Once a frame from the render pass, before the streaks; always 1.
u32 AvProjUpdateAll(float seconds, TGrowArray<HGrModel>* renderList);
void AvProjShutdown();
// Projectiles in flight.
u32 AvProjCount();

// The arc of a record whose start, end and time are set; false when it is
// out of bounds or the terrain cannot be queried.
bool AvProjComputeArc(AvProjectile* proj);
// Position and facing at elapsed time t.
void AvProjPlace(AvProjectile* proj, float t);
