// The map's frame: the update that moves its camera and drives its parts,
// the drawing into the frame's model list, the water's reflection, pictures
// from another camera, and the path overlay on the ground.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Private/MapParts.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Shore/Shore.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Zones.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Engine/Sound/Sound.h"

namespace {

// Runs one frame of the current map. MapUpdate stores the camera and the water flag in the map
// record, and the drawing calls read them from there, so it has to come first. Drawing gathers
// models into a list, ties them to the view, and then adds sky and water under a view of their
// own. The reflection and the picture from another camera share the record's renderModels list,
// which must be empty on entry and is emptied again. The path overlay is separate: it turns a tile
// mask into a ground texture.
constexpr float LISTENER_MAX_BACK = 360;
constexpr u32 PASS_NORMAL = 0;
constexpr u32 PASS_REFLECTION = 1;
constexpr u32 LIGHT_ZONE_MAIN = 0;
constexpr u32 LIGHT_ZONE_SKY = 2;
// Brings wind strength to the scale the zones take: a strength of 400 becomes 0.5.
constexpr float WIND_RATE_SCALE = 800;

// Compared exactly, with no tolerance, so even the smallest camera move counts as a change.
bool SameVec(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The camera relative to the eye's x and y, so that far-off coordinates keep
// their precision in the sky and the water.
void SetRelativeCamera(const Vec3& eye, const Vec3& target, const Vec3& up) {
    // Only x and y are shifted; z stays absolute. An eye at (50000, 20000, -300) looking at
    // (50010, 20000, -300) becomes (0, 0, -300) looking at (10, 0, -300).
    const Vec3 from = {0, 0, eye.z};
    const Vec3 to = {target.x - eye.x, target.y - eye.y, target.z};
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &from, &to, &up);
}

void SetCamera(const Vec3& eye, const Vec3& target, const Vec3& up) {
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &eye, &target, &up);
}

void SetOccluders(Map* map, const Vec3& eye) {
    TGrowArray<Vec3> corners(21);
    u32 count = 0;
    if (map->occluders)
        OccludersQuery(map->occluders, &eye, &corners, &count);
    // Every occluder kept has four corners, one after another: the array is
    // the scene's list of quads as it is.
    ASSERT(corners.Count() == count * OCCLUDER_CORNERS);
    // With nothing found null is passed, not the pointer of an empty array. The cast relies on the
    // corners lying one after another without gaps.
    GrTransSetOccluders(count, count ? reinterpret_cast<const Vec3(*)[OCCLUDER_CORNERS]>(corners.Ptr()) : nullptr);
}

// Adds the environment's sky (and the water) seen from the relative camera.
void AddRelativeModels(Map* map, const Vec3& eye, const Vec3& target, const Vec3& up, bool water,
                       TGrowArray<HGrModel>* models) {
    // Marks where the new models begin. Those already in the list belong to the normal view and
    // must not get this one.
    const u32 first = models->Count();
    GrTransPush(GR_TRANS_VIEW);
    SetRelativeCamera(eye, target, up);
    // The sky and clouds are drawn round the relative camera, but the clouds'
    // textures and the ground's holes in them follow the camera over the map.
    if (map->environment)
        EnvRender(map->environment, &eye, models);
    if (water)
        MapPartsAddWater(map, models);
    const u32 added = models->Count() - first;
    if (added) {
        // The pointer is taken after the adding is done, since the array may have moved while it
        // grew.
        GrModelAttachViewStateArray(added, models->Ptr() + first);
        // The zone is a current setting, so the sky's is selected just while the new models are
        // bound to it, then the main one is put back for whatever follows.
        if (map->environment)
            EnvGetLightZone(map->environment, LIGHT_ZONE_SKY);
        GrModelSetLightZoneCurrent(added, models->Ptr() + first);
        if (map->environment)
            EnvGetLightZone(map->environment, LIGHT_ZONE_MAIN);
    }
    GrTransPop(GR_TRANS_VIEW, 1);
}

// Gives the smallest power of two not below value: 5 becomes 8, 64 stays 64, and 0 becomes 1.
u32 NextPow2(u32 value) {
    u32 pow = 1;
    while (pow < value)
        pow <<= 1;
    return pow;
}

// The ground's light from the environment's five values (ambient colour and
// intensity, sun colour and intensity, sun angle). The environment hands no
// colour bytes, so both colours are white, scaled by the intensities.
constexpr u32 LIGHT_AMBIENT_INTENSITY = 1;
constexpr u32 LIGHT_SUN_INTENSITY = 3;
// The caller must have checked map->terrain. The sun's pair goes before the ambient one in the
// call, the reverse of their order in lighting.
void SetTerrainLight(Map* map, const Vec3& sun, const float lighting[ENV_LIGHT_VALUES]) {
    const u8 white[3] = {255, 255, 255};
    TrnSetLightConstants(map->terrain, white, lighting[LIGHT_SUN_INTENSITY], white, lighting[LIGHT_AMBIENT_INTENSITY],
                         &sun);
}

// The ground's models for a pass, unless the terrain is hidden.
void CollectTerrain(Map* map, u32 visType, TGrowArray<HGrModel>* models) {
    if (map->terrain && !map->terrainHidden)
        TrnGetModels(map->terrain, MapVisGetLevel(visType, MAP_VIS_MIP_LEVELS - 1, nullptr), models);
}

}  // namespace

// The width is raised to at least the height, never the other way. A mask of 100 by 300 gives 512
// by 512, while 300 by 100 gives 512 by 128.
void MapPathOverlaySize(const u32 maskDims[2], u32 out[2]) {
    out[1] = NextPow2(maskDims[1]);
    out[0] = std::max(NextPow2(maskDims[0]), out[1]);
}

// Order matters here: the environment is updated before its sun and light are read, and visibility
// is worked out before the ground gets its camera. outForward receives the unit view direction.
void MapUpdate(float time, const Vec3* eye, const Vec3* target, const Vec3* up, Vec3* outForward) {
    ASSERT(eye && target && up && outForward);
    Map* map = MapRequire();
    ++map->frame;
    if (map->sound)
        MapSndUpdate(map->sound, target);
    const Vec3 delta = {target->x - eye->x, target->y - eye->y, target->z - eye->z};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // When eye and target coincide there is no direction to scale, so +y is used instead of
    // dividing by zero.
    const Vec3 forward = length > 0 ? Vec3{delta.x / length, delta.y / length, delta.z / length} : Vec3{0, 1, 0};
    *outForward = forward;
    if (map->environment)
        EnvUpdate(map->environment, map->water, time, target, &forward);
    {
        Vec3 sun = {0, 0, 1};
        if (map->environment)
            EnvGetSunDirection(map->environment, &sun);
        MapPartsUpdateWater(map, time, target, &sun);
    }
    if (map->shore)
        ShrUpdate(map->shore, time, MapPartsWaterZ(map), eye);
    u32 changed = 0, waterVisible = 0;
    // The level has the opposite sign to z: a level of 50 lies at z -50. Without an environment
    // the water is put out of reach.
    const float waterZ = map->environment ? -EnvGetWaterLevel(map->environment) : 1e30f;
    // waterVisible decides MAP_RENDER_WATER for this frame, which MapRender and
    // MapRenderReflection then go by.
    MapVisCompute(eye->x, eye->y, eye->z, waterZ, &changed, &waterVisible);
    if (waterVisible)
        map->renderFlags |= MAP_RENDER_WATER;
    else
        map->renderFlags &= ~MAP_RENDER_WATER;
    // True on the first update, and again after MapRenderFromCamera has cleared the flag. What was
    // visible for the last camera says nothing about this one, so all is marked visible.
    const bool fresh = !(map->updateFlags & MAP_UPDATED);
    if (fresh)
        MapVisSetAllVisible();
    // Done once for the map, in its first update; the flag is not cleared again by the frame code.
    if (!(map->updateFlags & MAP_DEVICE_READY)) {
        GrDeviceEndFrame(nullptr);
        map->updateFlags |= MAP_DEVICE_READY;
    }
    // Stays all zero without an environment, so ground and shore then get light of no intensity.
    float lighting[ENV_LIGHT_VALUES] = {};
    Vec3 sun = {0, 0, 1};
    if (map->environment) {
        EnvGetLighting(map->environment, lighting);
        EnvGetSunDirection(map->environment, &sun);
    }
    if (map->terrain)
        SetTerrainLight(map, sun, lighting);
    if (map->shore) {
        const u8 white[3] = {255, 255, 255};
        ShrSetLight(map->shore, &sun, white, lighting[LIGHT_SUN_INTENSITY], white, lighting[LIGHT_AMBIENT_INTENSITY]);
    }
    // The last argument is 0 only when this is not a fresh update and the visible set changed.
    if (map->terrain)
        TrnSetCamera(map->terrain, eye, &forward, fresh || !changed ? 1 : 0);
    MapPartsUpdateProps(map, eye, target, map->environment ? EnvGetViewDistance(map->environment) : 0);
    if (map->zones)
        ZnUpdate(map->zones, eye, target);
    Vec3 listener = *eye;
    if (!map->paused) {
        // The sound is heard from a point at most 360 behind the target on the view line. With the
        // eye 1000 away that is 640 in front of the eye; with it 200 away it is the eye itself.
        // While paused the eye is used.
        const float back = std::fmin(length, LISTENER_MAX_BACK);
        listener = {target->x - forward.x * back, target->y - forward.y * back, target->z - forward.z * back};
    }
    SndSetListener(&listener, &forward);
    // The overlays depend on the camera, so any change makes them stale. The stored copy is also
    // what the drawing calls use as their camera.
    if (!SameVec(*eye, map->eye) || !SameVec(*target, map->target) || !SameVec(*up, map->up)) {
        MapPartsInvalidateOverlays(map);
        map->eye = *eye;
        map->target = *target;
        map->up = *up;
    }
    // Set at the end because fresh was read from it above.
    map->updateFlags |= MAP_UPDATED;
    if (MapGetPref(MAP_PREF_DEBUG) == 1)
        MapVisDebugUpdate();
}

// Draws for the camera stored by the last MapUpdate. models is required; extraModels may be null.
void MapRender(float time, TGrowArray<HGrModel>* models, TGrowArray<HGrModel>* extraModels, u32* outClear,
               u32* outClearColor) {
    ASSERTMSG(models, "models");
    ASSERTMSG(!outClear || outClearColor, "!clear || clearColor");
    Map* map = MapRequire();
    const float wind = map->environment ? EnvGetWindStrength(map->environment) : 0;
    MapPartsAnimateProps(map, PASS_NORMAL, time, models, extraModels);
    if (map->zones)
        ZnRender(map->zones, PASS_NORMAL, time, wind / WIND_RATE_SCALE, map->frame, models);
    if (map->renderFlags & MAP_RENDER_OVERLAYS)
        MapPartsUpdateOverlays(map, time, models);
    CollectTerrain(map, MAP_VIS_GROUND, models);
    if (map->shore && map->renderFlags & MAP_RENDER_WATER)
        ShrGetModels(map->shore, MapVisGetLevel(MAP_VIS_GROUND, MAP_VIS_MIP_LEVELS - 1, nullptr), models);
    if (MapGetPref(MAP_PREF_DEBUG) == 1)
        MapVisDebugRender(models);
    if (map->path)
        PathDebugRender(map->path, models);
    if (map->occluders)
        OccludersGetDebugGeometry(map->occluders, models);
    // The occluders are set before the models are tied to the view state.
    SetOccluders(map, map->eye);
    if (models->Count())
        GrModelAttachViewStateArray(models->Count(), models->Ptr());
    if (extraModels && extraModels->Count())
        GrModelAttachViewStateArray(extraModels->Count(), extraModels->Ptr());
    // Comes after the attach above, which covers the whole list and would otherwise give sky and
    // water the normal view.
    AddRelativeModels(map, map->eye, map->target, map->up, (map->renderFlags & MAP_RENDER_WATER) != 0, models);
    if (outClear) {
        // The colour is the fog's with full alpha, so 0x00102030 becomes 0xFF102030. Without
        // visible water no clear is asked for and outClearColor is left as it was.
        if (map->renderFlags & MAP_RENDER_WATER) {
            *outClear = 1;
            *outClearColor = (map->environment ? EnvGetFogColor(map->environment) : 0) | 0xFF000000;
        } else {
            *outClear = 0;
        }
    }
}

// Does nothing unless water is in view and both the environment and the map allow reflection.
// models, which may be null, are the caller's to be mirrored as well.
void MapRenderReflection(float time, u32 count, const HGrModel* models) {
    Map* map = MapRequire();
    if (!(map->renderFlags & MAP_RENDER_WATER) || !map->environment || !EnvIsWaterReflective(map->environment) ||
        !map->waterReflective)
        return;
    GrTransPush(GR_TRANS_VIEW);
    const float level = MapPartsWaterZ(map);
    // Mirrors the height at the water plane: with the water at -50 and the eye at -300 the
    // mirrored eye is at -50 + 250 = 200.
    const Vec3 eye = {map->eye.x, map->eye.y, level - (map->eye.z - level)};
    const Vec3 target = {map->target.x, map->target.y, level - (map->target.z - level)};
    const Vec3 up = {0, 0, -1};
    SetCamera(eye, target, up);
    const Vec3 direction = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
    ModelViewSet(&eye, &direction);
    ASSERTMSG(!map->renderModels.Count(), "!map->renderModels.Count()");
    // At 3 everything is drawn whatever the environment's flags say; below that the flags choose,
    // and models, props and zones also need 2. With 2 and flags 5 the caller's models and the
    // ground are drawn but not the props. The sky is added at any setting.
    const u32 r = MapGetPref(MAP_PREF_REFLECTIONS);
    const u32 envFlags = EnvGetReflectFlags(map->environment);
    if (r > 1) {
        if (models && (envFlags & 1 || r == 3))
            map->renderModels.Append(models, count);
        if (envFlags & 2 || r == 3) {
            MapPartsAnimateProps(map, PASS_REFLECTION, time, &map->renderModels, nullptr);
            if (map->zones)
                ZnRender(map->zones, PASS_REFLECTION, time,
                         EnvGetWindStrength(map->environment) / WIND_RATE_SCALE, map->frame, &map->renderModels);
        }
    }
    if ((r > 0 && envFlags & 4) || r == 3)
        CollectTerrain(map, MAP_VIS_WATER, &map->renderModels);
    // Taken from the real eye, not the mirrored one.
    SetOccluders(map, map->eye);
    if (map->renderModels.Count())
        GrModelAttachViewStateArray(map->renderModels.Count(), map->renderModels.Ptr());
    // Water is left out, since this picture is what the water itself will show.
    AddRelativeModels(map, eye, target, up, false, &map->renderModels);
    MapPartsRenderWaterReflection(map, map->renderModels.Count(), map->renderModels.Ptr());
    // Emptied for the next user of the shared list, which asserts that it finds it so.
    map->renderModels.SetCount(0);
    GrTransPop(GR_TRANS_VIEW, 1);
}

// Makes one picture from another camera by a full update, reflection and render at time 0, then
// puts the old camera back. Without a renderTarget the picture goes through post-processing; with
// one it is drawn straight into it.
void MapRenderFromCamera(const Vec3* eye, const Vec3* target, const Vec3* up, HGrTexture renderTarget) {
    ASSERT(eye && target && up);
    Map* map = MapRequire();
    const Vec3 savedEye = map->eye, savedTarget = map->target, savedUp = map->up;
    // Makes the update below a fresh one, so nothing hidden from the old camera is missing from
    // the picture.
    map->updateFlags &= ~MAP_UPDATED;
    ASSERTMSG(!map->renderModels.Count(), "!map->renderModels.Count()");
    Vec3 forward;
    MapUpdate(0, eye, target, up, &forward);
    ModelSetFullLod(true);
    ModelSuppressImpostors(true);
    MapRenderReflection(0, 0, nullptr);
    // The reflection restores the view transform but leaves ModelViewSet at the mirrored camera,
    // so both are set for the real one.
    SetCamera(*eye, *target, *up);
    ModelViewSet(eye, &forward);
    // Saved after the update, so the water bit for this camera is kept and just the overlays are
    // held back.
    const u32 savedFlags = map->renderFlags;
    map->renderFlags &= ~MAP_RENDER_OVERLAYS;
    u32 clear = 0, clearColor = 0;
    MapRender(0, &map->renderModels, nullptr, &clear, &clearColor);
    map->renderFlags = savedFlags;
    ModelSetFullLod(false);
    ModelSuppressImpostors(false);
    if (!renderTarget) {
        PostProcRender(&map->renderModels, nullptr, true, &clearColor);
    } else {
        GrDeviceSetRenderTarget(nullptr, renderTarget, 1, nullptr);
        GrDeviceClear(nullptr, GR_CLEAR_COLOR | GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, &clearColor);
        GrDeviceRenderModels(nullptr, map->renderModels.Count(), map->renderModels.Ptr(), 0);
        GrDeviceFlush(nullptr);
        // The target is let go after the flush, when the drawing has been handed on.
        GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    }
    map->eye = savedEye;
    map->target = savedTarget;
    map->up = savedUp;
    map->updateFlags &= ~MAP_UPDATED;
    map->renderModels.SetCount(0);
    // A second fresh update, so visibility, ground, props and listener follow the old camera
    // again. The flag was cleared above for this.
    MapUpdate(0, &savedEye, &savedTarget, &savedUp, &forward);
}

// Turns a mask of cells into 16-bit pixels of red on black. dst must hold dstDims[0] * dstDims[1]
// pixels; the mask may be null if it has no cells, and the picture is then black.
void MapPathMaskToTexture(const u32 srcDims[2], const u8* mask, const u32 dstDims[2], u16* dst) {
    ASSERT(srcDims && dstDims && dst && (mask || !srcDims[0] || !srcDims[1]));
    ASSERTMSG(dstDims[0] >= srcDims[0] && dstDims[1] >= srcDims[1],
              "dstDims.x >= srcDims.x && dstDims.y >= srcDims.y");
    ASSERTMSG(dstDims[0] && !(dstDims[0] & (dstDims[0] - 1)) && dstDims[1] && !(dstDims[1] & (dstDims[1] - 1)),
              "MathIsPow2(dstDims.x) && MathIsPow2(dstDims.y)");
    // This is 15 in the five red bits, the same value that a fully covered pixel gets from the
    // scaling below.
    constexpr u16 RED = 0x7800;
    const u32 sw = srcDims[0], sh = srcDims[1], dw = dstDims[0], dh = dstDims[1];
    if (sw == dw && sh == dh) {
        for (u32 i = 0; i < sw * sh; ++i)
            dst[i] = mask[i] ? RED : 0;
        return;
    }
    // Each destination pixel covers srcW / dstW by srcH / dstH cells; in units
    // of 1 / (dstW * dstH) of a cell the pixel weighs srcW * srcH.
    const u64 area = (u64)sw * sh;
    // Averages the mask by overlapping areas, in whole numbers of 64 bits. A pixel is no larger
    // than a cell, so it touches at most two cells on each axis.
    for (u32 y = 0; y < dh; ++y) {
        const u64 y0 = (u64)y * sh, y1 = y0 + sh;  // in units of 1 / dh cell
        for (u32 x = 0; x < dw; ++x) {
            const u64 x0 = (u64)x * sw, x1 = x0 + sw;
            u64 sum = 0;
            for (u64 cy = y0 / dh; cy < sh && cy * dh < y1; ++cy) {
                const u64 hy = std::min(y1, (cy + 1) * dh) - std::max(y0, cy * dh);
                // Starts at the first cell the pixel touches. From 3 cells to 4 pixels, pixel 1
                // spans 3 to 6 and the cells split at 4: it takes 1 from cell 0 and 2 from cell 1,
                // together the pixel's full 3.
                for (u64 cx = x0 / dw; cx < sw && cx * dw < x1; ++cx) {
                    const u64 hx = std::min(x1, (cx + 1) * dw) - std::max(x0, cx * dw);
                    sum += hx * hy * mask[cy * sw + cx] * 256;
                }
            }
            // Half the area is added to round to nearest; the test avoids dividing by zero for a
            // mask without cells.
            const u64 mean = area ? (sum + area / 2) / area : 0;
            // A mean of 256 means fully covered. It gives (3840 + 128) >> 8 = 15, and half cover
            // at 128 gives 8, then moved up to the red bits.
            dst[y * dw + x] = (u16)(((mean * 15 + 128) >> 8) << 11);
        }
    }
}

void MapTogglePathOverlay() {
    Map* map = MapRequire();
    if (map->pathOverlayOn) {
        // Just the flag changes here; the ground's mode is set at the end for both directions.
        map->pathOverlayOn = 0;
    } else if (map->path) {
        TGrowArray<u8> mask;
        u32 dims[2] = {};
        PathGetTileMap(map->path, dims, &mask);
        // The product is taken in 64 bits, so large sizes cannot wrap and let a short mask
        // through.
        if (dims[0] && dims[1] && mask.Count() >= (u64)dims[0] * dims[1]) {
            u32 size[2];
            MapPathOverlaySize(dims, size);
            void* palette = nullptr;
            void* bits = GrImageAlloc(GR_FORMAT_RGB565, size, 1, &palette);
            ASSERTMSG(bits, "bits");
            // An image starts with its levels' pointers: the pixels are level 0's.
            MapPathMaskToTexture(dims, mask.Ptr(), size, static_cast<u16**>(bits)[0]);
            // The ground shows the picture only once it has it.
            HGrTexture texture = map->terrain ? GrTextureCreate(bits, GR_FORMAT_RGB565, size, 1, 0) : nullptr;
            if (texture) {
                // The ground gets the texture before this handle is closed and before the flag
                // turns on, so the overlay mode is not chosen without a picture.
                TrnSetOverlayTexture(map->terrain, texture);
                HandleClose(texture);
                map->pathOverlayOn = 1;
            }
            // Freed whether or not a texture was made, and not before GrTextureCreate has had the
            // pixels.
            GrImageFree(bits);
        }
    }
    // Reached on every path. If the mask or the texture could not be had, the flag is still 0 and
    // the ground goes to its normal mode.
    if (map->terrain)
        TrnSetDisplayMode(map->terrain, map->pathOverlayOn ? TRN_DISPLAY_OVERLAY : TRN_DISPLAY_NORMAL);
}
