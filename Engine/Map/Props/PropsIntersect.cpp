// Ray tests against the props (their collision, their drawn models, or a
// vertical cylinder around each) and the height of a prop's walking surface.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Props/Private/PropsPrivate.h"

namespace {

// A bound test needs some length to place its entry point.
constexpr float BOUND_MIN_DISTANCE = 0.1f;

}  // namespace

bool PropsIntersectSegment(Props* props, const Vec3* origin, const Vec3* dir, float* dist, u32* propIndex,
                           u32* propLayer) {
    ASSERTMSG(props, "props");
    ASSERTMSG(propIndex, "propIndex");
    ASSERTMSG(propLayer, "propLayer");
    ASSERT(origin && dir && dist);
    *propIndex = 0;
    *propLayer = 0;
    bool hit = false;
    for (const Prop* prop : props->mainList) {
        if (!prop->model)
            continue;
        u32 layer = 0;
        if (ModelCollisionIntersectRay(prop->model, origin, dir, 0, dist, &layer)) {
            *propIndex = prop->index;
            *propLayer = layer;
            hit = true;
        }
    }
    return hit;
}

bool PropIntersectModels(const Props* props, u32 index, const Vec3* origin, const Vec3* dir, float* dist) {
    const Prop* prop = PropsAt(props, index);
    ASSERTMSG(dist, "dist");
    if (!prop->model || prop->drawnStamp != props->frameStamp || !prop->grCount)
        return false;
    ASSERTMSG(prop->grIndex + prop->grCount <= props->grModels.Count(),
              "prop->grIndex + prop->grCount <= props->grModels.Count()");
    bool hit = false;
    for (u32 i = 0; i < prop->grCount; ++i)
        if (GrModelIntersectRay(props->grModels[prop->grIndex + i], origin, dir, 0, dist, 0))
            hit = true;
    return hit;
}

bool PropIntersectBound(const Props* props, u32 index, const Vec3* origin, const Vec3* dir, float* dist) {
    const Prop* prop = PropsAt(props, index);
    ASSERTMSG(dist, "dist");
    ASSERT(origin && dir);
    if (*dist < BOUND_MIN_DISTANCE)
        return false;
    const PropModelData* data = prop->modelData;
    const float s = prop->scale;
    const MathCircle circle = {prop->position.x, prop->position.y, s * data->radius};
    // Smaller z is higher: the upper end has the smaller z.
    const float upper = prop->position.z - s * data->top;
    const float lower = prop->position.z - s * data->bottom;
    const Vec3 d = {dir->x * *dist, dir->y * *dist, dir->z * *dist};
    const Vec2 from = {origin->x, origin->y}, along = {d.x, d.y};
    float t0, t1;
    if (!MathIntersectSegmentCircle2d(circle, from, along, &t0, &t1))
        return false;
    // Only the part of the line on the segment counts: a segment that starts
    // inside the cylinder enters it at its origin.
    t0 = std::fmax(t0, 0.0f);
    t1 = std::fmin(t1, 1.0f);
    const float z0 = origin->z + d.z * t0, z1 = origin->z + d.z * t1;
    if (upper >= z0 && upper >= z1)
        return false;
    if (z0 >= lower && z1 >= lower)
        return false;
    const float ex = t0 * d.x, ey = t0 * d.y;
    *dist = std::sqrt(ex * ex + ey * ey);
    return true;
}

u32 PropQueryAltitude(const Props* props, u32 index, u32 layer, const Vec3* point, float tolerance, float* height) {
    ASSERTMSG(props, "props");
    ASSERTMSG(height, "altitude");
    const Prop* prop = PropsAt(props, index);
    *height = 0;
    if (!prop->model)
        return 0;
    return ModelCollisionGetHeight(prop->model, point, layer + 1, tolerance, height);
}
