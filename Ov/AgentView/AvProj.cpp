// Projectiles: an arc from start to end in the flight time, raised where the
// terrain between would cut it; the model turns along its flight, may trail
// a streak and sounds its impact on arrival.
#include "Ov/AgentView/Private/AvProj.h"

#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Ov/AgentView/Private/AvSound.h"
#include "Ov/AgentView/Private/AvState.h"
#include "Ov/AgentView/Private/AvStreak.h"

namespace {

constexpr u32 PROJ_CREATE_FLAGS = 2;
constexpr u32 PROJ_LAUNCH_PLAY_FLAGS = 6;
// Below this flight time the terrain between the points is not looked at.
constexpr float PROJ_TERRAIN_MIN_FLIGHT = 0.25f;
// A frame that ends this long after arrival retires the projectile silently.
constexpr float PROJ_IMPACT_SOUND_WINDOW = 1.0f;
constexpr u32 PROJ_IMPACT_SOUND_SLOT = 0;
constexpr float PROJ_FALLBACK_FORWARD = 0.57735f;

struct ProjState {
    // Flying, in launch order, and records waiting for reuse.
    std::vector<AvProjectile*> active{};
    std::vector<AvProjectile*> free{};
    TGrowArray<Vec3> terrain{};
};

ProjState& ProjPart() {
    return AvStateGet<ProjState>(AV_PART_PROJ);
}

AvProjectile* ProjTakeRecord() {
    ProjState& projs = ProjPart();
    if (projs.free.empty())
        return new AvProjectile;
    AvProjectile* proj = projs.free.front();
    projs.free.erase(projs.free.begin());
    return proj;
}

void ProjRetire(AvProjectile* proj) {
    HandleCloseSafe(proj->model);
    proj->model = nullptr;
    ProjPart().free.push_back(proj);
}

Vec3 ProjPositionAt(const AvProjectile* proj, float t) {
    return {proj->start.x + proj->vx * t, proj->start.y + proj->vy * t,
            proj->start.z + (proj->g * t + proj->vz0) * t};
}

Vec3 ProjNormalized(const Vec3& v) {
    Vec3 out;
    MathNormalize(&out, v);
    return out;
}

Vec3 ProjCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// One frame of a projectile; false when it arrived and was retired.
bool ProjUpdate(AvProjectile* proj, float seconds, TGrowArray<HGrModel>* renderList) {
    const float previous = proj->elapsed;
    proj->elapsed += seconds;
    if (proj->elapsed > proj->flightTime) {
        if (proj->elapsed - proj->flightTime < PROJ_IMPACT_SOUND_WINDOW) {
            const Vec3 at = ProjPositionAt(proj, proj->flightTime);
            HandleCloseSafe(AvSoundPlayModelSound(proj->model, PROJ_IMPACT_SOUND_SLOT, &at, false));
        }
        ProjRetire(proj);
        return false;
    }
    AvProjPlace(proj, proj->elapsed);
    ModelUpdate(proj->model, seconds, renderList, 0);
    if (previous == 0 && proj->streakClass)
        AvStreakCreate(proj->streakClass, proj->model, std::fmax(proj->flightTime - proj->elapsed, 0.0f),
                       STREAK_FLAG_NO_HANDLE, true);
    return true;
}

}  // namespace

bool AvProjComputeArc(AvProjectile* proj) {
    ProjState& projs = ProjPart();
    ASSERTMSG(proj->end.x != proj->start.x || proj->end.y != proj->start.y || proj->end.z != proj->start.z,
              "proj->end != proj->start");
    const Vec2 from = {proj->start.x, proj->start.y};
    const Vec2 to = {proj->end.x, proj->end.y};
    if (!MapQueryTerrainLine(&from, &to, &projs.terrain) || !projs.terrain.Count())
        return false;
    // Samples become (distance along the line, 0, height below the start).
    for (Vec3& sample : projs.terrain) {
        const float dx = sample.x - proj->start.x, dy = sample.y - proj->start.y;
        sample = {std::sqrt(dx * dx + dy * dy), 0, sample.z - proj->start.z};
    }
    Vec3& last = projs.terrain[projs.terrain.Count() - 1];
    last.z = std::fmin(last.z, proj->end.z - proj->start.z);
    const float rise = last.z, reach = last.x;
    const float time = proj->flightTime;
    const float speed = reach / time;
    // A flight time too short for a float's range would fly at infinite speed.
    if (speed == 0 || !std::isfinite(speed))
        return false;
    proj->g = AV_PROJ_GRAVITY;
    proj->vz0 = rise / time - proj->g * time;
    if (time > PROJ_TERRAIN_MIN_FLIGHT) {
        for (u32 i = 1; i + 1 < projs.terrain.Count(); ++i) {
            const float d = projs.terrain[i].x, h = projs.terrain[i].z;
            const float t = d / speed;
            const float z = (proj->g * t + proj->vz0) * t;
            const float q = d * time * (d - time * speed);
            // The arc passes under the ground there: pull it through the sample.
            if (z > h && q != 0) {
                proj->g = std::fmin(((h * speed * time - rise * d) * speed) / q, AV_PROJ_MAX_GRAVITY);
                proj->vz0 = rise / time - proj->g * time;
            }
        }
    }
    const float heading = std::atan2(proj->end.y - proj->start.y, proj->end.x - proj->start.x);
    proj->vx = std::cos(heading) * speed;
    proj->vy = std::sin(heading) * speed;
    return (proj->vx != 0 || proj->vy != 0) && std::fabs(proj->g) <= AV_PROJ_MAX_GRAVITY &&
           std::fabs(proj->vz0) <= AV_PROJ_MAX_RISE;
}

void AvProjPlace(AvProjectile* proj, float t) {
    const Vec3 position = ProjPositionAt(proj, t);
    Vec3 f = {proj->vx, proj->vy, proj->vz0 + 2 * proj->g * t};
    const float scale = MathFastRecipSqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    f = {f.x * scale, f.y * scale, f.z * scale};
    if (proj->flags & AV_PROJ_FLAG_BACKWARD)
        f = {-f.x, -f.y, -f.z};
    if (!(f.x != 0 || f.y != 0 || f.z != 0) || !std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Projectile forward: (%g,%g,%g)", (double)f.x, (double)f.y,
                         (double)f.z);
        f = {PROJ_FALLBACK_FORWARD, PROJ_FALLBACK_FORWARD, PROJ_FALLBACK_FORWARD};
    }
    const Vec3 up = ProjNormalized({f.x * f.z, f.y * f.z, -(f.x * f.x + f.y * f.y)});
    const Vec3 norm = ProjNormalized(ProjCross(f, up));
    // The model's frame: forward and up as the rows of (norm, f, up) read it.
    const Vec3 forward = {norm.y, f.y, up.y};
    const Vec3 modelUp = {norm.z, f.z, up.z};
    if (forward.x == 0 && forward.y == 0 && forward.z == 0)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Projectile forward: (%g,%g,%g)", (double)f.x, (double)f.y,
                         (double)f.z);
    ModelSetPosition(proj->model, &position, &forward, &modelUp);
}

AvProjectile* AvProjCreate(const wchar* modelFile, const Vec3* start, const Vec3* end, float flightTime, u32 flags) {
    ASSERT(modelFile && start && end);
    // The flight time is the server's; only a positive finite one flies.
    if (!(flightTime > 0) || !std::isfinite(flightTime))
        return nullptr;
    if (!ModelPreload(modelFile))
        return nullptr;
    if (!std::isfinite(start->x) || !std::isfinite(end->x) || !std::isfinite(start->y) || !std::isfinite(end->y) ||
        !std::isfinite(start->z) || !std::isfinite(end->z))
        return nullptr;
    const float dx = end->x - start->x, dy = end->y - start->y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > AV_PROJ_MAX_DISTANCE * AV_PROJ_MAX_DISTANCE || d2 < AV_PROJ_MIN_DISTANCE * AV_PROJ_MIN_DISTANCE)
        return nullptr;

    AvProjectile* proj = ProjTakeRecord();
    *proj = {};
    const ModelCreateParams params = {modelFile, start, PROJ_CREATE_FLAGS, {}};
    proj->model = ModelCreate(&params);
    proj->start = *start;
    proj->end = *end;
    proj->flightTime = flightTime;
    proj->flags = flags;
    if (!proj->model || !AvProjComputeArc(proj)) {
        ProjRetire(proj);
        return nullptr;
    }
    ModelPlaySequence(proj->model, AV_PROJ_LAUNCH_SEQUENCE, PROJ_LAUNCH_PLAY_FLAGS);
    ProjPart().active.push_back(proj);
    return proj;
}

void AvProjSetStreak(AvProjectile* proj, u32 streakClass) {
    ASSERTMSG(streakClass < STREAK_CLASSES, "streakClass < STREAK_CLASSES");
    proj->streakClass = streakClass;
}

u32 AvProjUpdateAll(float seconds, TGrowArray<HGrModel>* renderList) {
    ProjState& projs = ProjPart();
    const u32 first = renderList->Count();
    size_t kept = 0;
    for (size_t i = 0; i < projs.active.size(); ++i) {
        AvProjectile* proj = projs.active[i];
        if (ProjUpdate(proj, seconds, renderList))
            projs.active[kept++] = proj;
    }
    projs.active.resize(kept);
    // The arrows are culled by the frame's view like the views' own models.
    if (renderList->Count() > first)
        GrModelAttachViewStateArray(renderList->Count() - first, renderList->Ptr() + first);
    return 1;
}

void AvProjShutdown() {
    ProjState& projs = ProjPart();
    for (AvProjectile* proj : projs.active) {
        HandleCloseSafe(proj->model);
        delete proj;
    }
    for (AvProjectile* proj : projs.free)
        delete proj;
    projs.active = {};
    projs.free = {};
    projs.terrain.Clear();
}

u32 AvProjCount() {
    return (u32)ProjPart().active.size();
}
