// The night mode's fireworks: flares and rockets launched at random
// intervals, their particles camera-facing quads in four dynamic sets (one a
// texture) drawn as one model, one particle at a time lighting the scene
// with a flash in its colour.
#pragma once

#include "Engine/Map/Environment/Private/EnvParts.h"
#include "Engine/Sound/Sound.h"

// Tuning values of the shows.
extern float FW_FLASH_INTENSITY;
extern float FW_FLARE_SIZE_START, FW_FLARE_SIZE_END, FW_FLARE_LIFETIME;
extern float FW_TRAIL_SIZE_START, FW_TRAIL_SIZE_END, FW_RISE_TIME;
extern u32 FW_TRAIL_COUNT;
extern float FW_TRAIL_LIFETIME;
extern u32 FW_SHELL_SPARKS;
extern float FW_SPARK_LIFETIME, FW_SHELL_SPARK_SIZE_START, FW_SHELL_SPARK_SIZE_END, FW_SHELL_SPARK_SPEED;
extern u32 FW_RING_SPARKS;
extern float FW_RING_SPARK_SIZE_START, FW_RING_SPARK_SIZE_END, FW_RING_SPARK_SPEED_MIN, FW_RING_SPARK_SPEED_MAX;
extern float FW_BURST_RADIUS;
extern u32 FW_MAX_OBJECTS;

enum : u32 {
    FW_LISTS = 4,  // particle arrays, one a texture
    FW_SPAWN_ROWS = 3,
    FW_PALETTE_COLORS = 6,
    FW_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1),
    // 16-bit indices: four vertices a particle.
    FW_MAX_PARTICLES = 0x10000 / 4,
};
enum FwKind : u32 {
    FW_KIND_FLARE = 0,
    FW_KIND_RING_ROCKET = 1,
    FW_KIND_SHELL_ROCKET = 2,
};

struct FwParticle {
    Vec3 pos, vel, acc;
    float age, lifetime;
    float sizeStart, sizeEnd;
    u8 color[4];  // B, G, R, A
    u32 flash;
    float fadeIn;   // fraction of the life
    float fadeOut;  // fraction of the life after the fade-in at full strength
};

struct FwObject;

struct EnvFireworks {
    HGrDynaset dynasets[FW_LISTS] = {};
    TGrowArray<FwObject*> objects{8};  // live, in launch order
    HGrLight flashLight = nullptr;
    u32 flashActive = 0;
    u8 flashColor[3] = {};  // R, G, B
    HGrModel model = nullptr;
    float spawnTimers[FW_SPAWN_ROWS] = {};
    TGrowArray<FwParticle> particles[FW_LISTS] = {TGrowArray<FwParticle>(3), TGrowArray<FwParticle>(3),
                                                  TGrowArray<FwParticle>(3), TGrowArray<FwParticle>(3)};
    HSound sound = nullptr;
    u32 palette = 0;
};

// Firework objects of every show.
u32 FwObjectCount();
// Makes an object of a kind; true when it was kept (launched), false when the
// count had reached its bound and it was destroyed at once.
bool FwLaunch(EnvFireworks* show, FwKind kind);
void FwAddParticle(EnvFireworks* show, u32 list, const FwParticle* p, bool wantFlash);
// A palette colour as ARGB.
u32 FwPaletteColor(u32 palette, u32 index);
