// The population step's rules, open to the module's tests: the value noise
// of the density patterns, the ground's slope tests, the props' orientation
// and scale, and the ground check.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"

constexpr u32 ZONE_NOISE_SIZE = 256;
constexpr u32 ZONE_POSITIONS = 5;
// Fractions of a cell's side from its lower-left corner.
constexpr float ZONE_POSITION_X[ZONE_POSITIONS] = {0.6f, 0.8f, 0.4f, 0.0f, 0.2f};
constexpr float ZONE_POSITION_Y[ZONE_POSITIONS] = {0.8f, 0.2f, 0.4f, 0.6f, 0.0f};
constexpr float ZONE_POSITION_SIDE = 0.4f;
constexpr float ZONE_SHADOW_RADIUS = 76.8f;
constexpr u32 ZONE_PROP_LAYER = 8;
constexpr u32 ZONE_MODEL_SHADOWED = 0x40;

float ZnNoiseValue(u32 index);
// Value noise over a cell's coordinates mixed with the zone's seed.
float ZnNoise(i32 x, i32 y, u8 seed, float freq);
// The density factor of a pattern; false for a pattern that does not exist.
bool ZnDensityFactor(u32 pattern, CRandom* random, i32 x, i32 y, u8 seed, float* factor);
// The first variant whose cumulative weight reaches v, else the last.
u32 ZnPickVariant(const ZoneDefSlot* slot, float v);
// 1, or a scale drawn in steps of 0.004 about 1.
float ZnDrawScale(float scaleVariation, u32 variantFlags, CRandom* random);
// The slope rules of a variant against the ground's normal.
bool ZnSlopeAllows(u32 variantFlags, const Vec3& normal);
// forward and up of a prop turned by angle; normal is the ground's.
void ZnOrient(float angle, u32 variantFlags, const Vec3& normal, Vec3* forward, Vec3* up);

struct ZnGround {
    Vec3 normal;  // zero unless a slope rule or the orientation read it
    bool shadowed;
};
// Whether a prop of radius r with these flags may stand at p in a zone of
// this height.
bool ZnGroundCheck(Zones* zones, const Vec2& p, float r, float height, u32 variantFlags, ZnGround* out);
