// The environment's lights: the sun in the default light zone and a copy in
// the sun zone, and a white fill light that shines from near the viewer's
// side in the fill zone.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Map/Environment/Private/EnvPrivate.h"

namespace {

// Keeps three directional lights in step with the environment settings and the view. EnvLightSetup
// creates the lights and their two zones once, and EnvLightUpdate then passes on the settings that
// differ between the previous and the next state, while the fill light is re-aimed on each call
// because it follows the view. Settings store colours blue first, so they go through Rgb on the
// way to the light layer.
constexpr u8 FILL_WHITE[3] = {255, 255, 255};
constexpr u32 LIGHT_ZONE_MAP_STEP = 32;

// The light layer takes red, green, blue.
void Rgb(u8 out[3], const u8 bgr[3]) {
    out[0] = bgr[2];
    out[1] = bgr[1];
    out[2] = bgr[0];
}

// The direction in which the light travels, not where the sun stands: angle 0 gives (1, 0, 0) and
// pi/2 gives (0, 0, 1), straight down. The result has unit length and stays in the xz plane.
Vec3 SunDir(float angle) {
    return {std::cos(angle), 0, std::sin(angle)};
}

void SetSunDiffuse(EnvLight* light, const EnvSettings* s) {
    u8 rgb[3];
    Rgb(rgb, s->sunColor);
    GrLightSetDiffuse(light->sunLight, rgb, s->sunIntensity);
    GrLightSetDiffuse(light->zoneSunLight, rgb, s->sunIntensity);
    // The fill light stays white but follows the sun's intensity, so it dims along with the sun.
    GrLightSetDiffuse(light->fillLight, FILL_WHITE, s->sunIntensity * ENV_FILL_LIGHT_SCALE);
}

void SetSunAmbient(EnvLight* light, const EnvSettings* s) {
    u8 rgb[3];
    Rgb(rgb, s->ambientColor);
    GrLightSetAmbient(light->sunLight, rgb, s->ambientIntensity);
    GrLightSetAmbient(light->zoneSunLight, rgb, s->ambientIntensity);
}

// v rotated by angle about the unit axis.
Vec3 Rotate(const Vec3& v, const Vec3& k, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float dot = k.x * v.x + k.y * v.y + k.z * v.z;
    const Vec3 cross = {k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return {v.x * c + cross.x * s + k.x * dot * (1 - c), v.y * c + cross.y * s + k.y * dot * (1 - c),
            v.z * c + cross.z * s + k.z * dot * (1 - c)};
}

}  // namespace

void EnvLightInit(EnvLight* light) {
    *light = EnvLight{};
}

void EnvLightDestroy(EnvLight* light) {
    HandleCloseSafe(light->sunLight);
    HandleCloseSafe(light->fillZone);
    HandleCloseSafe(light->fillLight);
    HandleCloseSafe(light->sunZone);
    HandleCloseSafe(light->zoneSunLight);
}

void EnvLightSetup(EnvLight* light, const PartitionRect* mapRect, const EnvSettings* g) {
    // A second setup would overwrite handles that are still open.
    ASSERT(!light->sunLight);
    light->sunDir = SunDir(g->sunAngle);
    u8 sun[3], ambient[3];
    Rgb(sun, g->sunColor);
    Rgb(ambient, g->ambientColor);
    light->sunLight = GrLightCreate(GR_LIGHT_DIRECTIONAL, sun, g->sunIntensity);
    GrLightSetDirection(light->sunLight, &light->sunDir, 0);
    GrLightSetAmbient(light->sunLight, ambient, g->ambientIntensity);
    light->fillZone = GrLightZoneCreate(0);
    // Created without a direction; the first EnvLightUpdate gives it one.
    light->fillLight =
        GrLightCreateInZone(light->fillZone, GR_LIGHT_DIRECTIONAL, FILL_WHITE, g->sunIntensity * ENV_FILL_LIGHT_SCALE);
    light->sunZone = GrLightZoneCreate(GR_LIGHT_ZONE_EXCLUSIVE);
    light->zoneSunLight = GrLightCreateInZone(light->sunZone, GR_LIGHT_DIRECTIONAL, sun, g->sunIntensity);
    GrLightSetDirection(light->zoneSunLight, &light->sunDir, 0);
    GrLightSetAmbient(light->zoneSunLight, ambient, g->ambientIntensity);
    GrLightZoneCreatePartition(nullptr, mapRect, LIGHT_ZONE_MAP_STEP);
}

// prev must be the state that was last applied here, since a difference it does not show is not
// passed on to the lights.
void EnvLightUpdate(EnvLight* light, const Vec3* viewDir, const EnvSettings* prev, const EnvSettings* next) {
    ASSERT(light->sunLight);
    light->sunDir = SunDir(next->sunAngle);
    const bool sunChanged = prev->sunColor[0] != next->sunColor[0] || prev->sunColor[1] != next->sunColor[1] ||
                            prev->sunColor[2] != next->sunColor[2] || prev->sunIntensity != next->sunIntensity;
    if (sunChanged)
        SetSunDiffuse(light, next);
    const bool ambientChanged =
        prev->ambientColor[0] != next->ambientColor[0] || prev->ambientColor[1] != next->ambientColor[1] ||
        prev->ambientColor[2] != next->ambientColor[2] || prev->ambientIntensity != next->ambientIntensity;
    if (ambientChanged)
        SetSunAmbient(light, next);
    if (prev->sunAngle != next->sunAngle) {
        GrLightSetDirection(light->sunLight, &light->sunDir, 0);
        GrLightSetDirection(light->zoneSunLight, &light->sunDir, 0);
    }
    // Around the axis across the view in the ground plane: a view straight
    // down has none, and the fill light then shines against the view.
    Vec3 axis = {viewDir->y, -viewDir->x, 0};
    const float axisSq = axis.x * axis.x + axis.y * axis.y;
    const Vec3 back = {-viewDir->x, -viewDir->y, -viewDir->z};
    Vec3 fill = back;
    // The test keeps a zero length out of the reciprocal root. For a view along (1, 0, 0) the axis
    // is (0, -1, 0), and an angle A turns the light to (-cos A, 0, -sin A).
    if (axisSq > 0) {
        const float n = MathFastRecipSqrt(axisSq);
        axis = {axis.x * n, axis.y * n, 0};
        fill = Rotate(back, axis, ENV_FILL_LIGHT_ANGLE);
    }
    GrLightSetDirection(light->fillLight, &fill, 0);
}

Vec3 EnvLightGetSunDir(const EnvLight* light) {
    return light->sunDir;
}

void EnvSelectLightZone(EnvLight* light, u32 zone) {
    switch (zone) {
    case ENV_LIGHT_ZONE_DEFAULT:
        GrLightZoneSelectDefault();
        break;
    case ENV_LIGHT_ZONE_FILL:
        GrLightZoneSelect(light->fillZone);
        break;
    case ENV_LIGHT_ZONE_SUN:
        GrLightZoneSelect(light->sunZone);
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'zone'");
    }
}
