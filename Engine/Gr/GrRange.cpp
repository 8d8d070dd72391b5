/*
 * Draws random numbers and vectors from a minimum and a width, and samples colour ramps. Vector
 * draws reject points until one fits, so the number of GrRand calls varies.
 */
#include "Engine/Gr/Private/GrRange.h"

#include "Engine/Gr/GrRand.h"

namespace {

}  // namespace

bool GrRangeMake(GrRange* out, const float minMax[2]) {
    // Written as a negation so that a NaN bound is refused too; *out is then left untouched.
    if (!(minMax[0] <= minMax[1]))
        return false;
    *out = {minMax[0], minMax[1] - minMax[0]};
    return true;
}

float GrRangeValue(const GrRange& r) {
    if (r.range == 0.0f)
        return r.min;
    return r.min + (float)GrRand() * r.range / (float)GR_RAND_MAX;
}

Vec3 GrRangeVector(const GrRange& r) {
    if (r.min == 0.0f && r.range == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    // Without a minimum the points fill the ball of radius range evenly.
    if (r.min == 0.0f) {
        const float k = r.range * 2.0f / (float)GR_RAND_MAX;
        for (;;) {
            // Drawn z first; another order would change the vectors a given seed produces.
            const float c3 = (float)GrRand(), c2 = (float)GrRand(), c1 = (float)GrRand();
            const Vec3 p = {c1 * k - r.range, c2 * k - r.range, c3 * k - r.range};
            if (!(p.x * p.x + p.y * p.y + p.z * p.z > r.range * r.range))
                return p;
        }
    }
    for (;;) {
        const float c3 = (float)GrRand(), c2 = (float)GrRand(), c1 = (float)GrRand();
        const Vec3 p = {c1 * GR_TWO_OVER_RAND_MAX - 1.0f, c2 * GR_TWO_OVER_RAND_MAX - 1.0f, c3 * GR_TWO_OVER_RAND_MAX - 1.0f};
        const float sq = p.x * p.x + p.y * p.y + p.z * p.z;
        // The centre has no direction and would divide by zero; points beyond the unit ball would
        // favour the cube's corners.
        if (sq == 0.0f || sq > 1.0f)
            continue;
        const float scale = GrRangeValue(r) / MathFastSqrt(sq);
        return {p.x * scale, p.y * scale, p.z * scale};
    }
}

Vec3 GrRangeHemisphere(const GrRange& r, const Vec3& normal) {
    const Vec3 p = GrRangeVector(r);
    // Mirroring keeps the length and moves the vector to the normal's side.
    if (p.x * normal.x + p.y * normal.y + p.z * normal.z < 0.0f)
        return {-p.x, -p.y, -p.z};
    return p;
}

void GrRampSampleColors(u32 keyCount, const float* times, const u32* colors, u32 sampleCount, float rate,
                        u32* out) {
    GrRampWalk(keyCount, times, sampleCount, rate, [&](u32 k, u32 prev, u32 current, float f) {
        u32 color = 0;
        // Blends each byte separately and truncates: 0 and 255 at f = 0.5 give 127.
        for (u32 shift = 0; shift < 32; shift += 8) {
            const float a = (float)((colors[prev] >> shift) & 0xFF), b = (float)((colors[current] >> shift) & 0xFF);
            color |= (u32)(a * (1.0f - f) + b * f) << shift;
        }
        out[k] = color;
    });
}
