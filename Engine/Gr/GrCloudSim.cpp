// Particle clouds: moving the particles, their hits on obstacle planes and
// emission along each emitter's path since the last update.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Gr/Private/GrCloud.h"
#include "Engine/Gr/Private/GrGeoset.h"
#include "Engine/Gr/Private/GrModel.h"

namespace {

// v -= k (v.n) n
void TakeNormal(Vec3* v, const Vec3& n, float k) {
    *v = GrVecSub(*v, GrVecScale(n, k * GrVecDot(*v, n)));
}
// Lets Emit skip a term, and its random draws, when the range can give nothing but zero.
bool Nonzero(const GrRange& r) {
    return r.min != 0.0f || r.range != 0.0f;
}
float Unit(u32 draw) {
    return (float)draw / (float)GR_RAND_MAX;
}

// The cubic through the emitter's last and current positions with its last
// and current velocities as tangents, u from 0 to 1 over the frame.
struct Hermite {
    // Coefficients by power of u. At(0) gives p0 and At(1) gives p1, while the slopes there are t0
    // and t1.
    Vec3 c0, c1, c2, c3;

    Hermite(const Vec3& p0, const Vec3& p1, const Vec3& t0, const Vec3& t1)
        : c0(p0),
          c1(t0),
          c2(GrVecSub(GrVecSub(GrVecSub(GrVecScale(p1, 3.0f), GrVecScale(p0, 3.0f)), GrVecScale(t0, 2.0f)), t1)),
          c3(GrVecAdd(GrVecAdd(GrVecSub(GrVecScale(p0, 2.0f), GrVecScale(p1, 2.0f)), t0), t1)) {}
    // Nested form of c3 u^3 + c2 u^2 + c1 u + c0.
    Vec3 At(float u) const {
        return GrVecAdd(GrVecScale(GrVecAdd(GrVecScale(GrVecAdd(GrVecScale(c3, u), c2), u), c1), u), c0);
    }
    // The derivative is per unit of u, that is per frame; Emit divides it by dt to get a velocity.
    Vec3 Slope(float u) const {
        return GrVecAdd(GrVecScale(GrVecAdd(GrVecScale(c3, 3.0f * u), GrVecScale(c2, 2.0f)), u), c1);
    }
};

// A vertex of format position-and-normal.
struct SurfacePoint {
    // ConvertFvf writes straight into an array of these, so the two vectors must stay packed in
    // this order.
    Vec3 position;
    Vec3 normal;
};

// The world points of one of the emitter's submodels, picked at random;
// empty without a model or when the submodel is not a geometry set.
std::vector<SurfacePoint> SurfacePoints(const CloudEmitter& e) {
    if (e.shape != GR_CLOUD_MODEL_SURFACE || !e.model || e.submodels.empty())
        return {};
    // One submodel is drawn per call, so all the births of one Emit share it. The empty list was
    // ruled out above, which keeps the modulo from dividing by zero.
    const u32 submodel = e.submodels[GrRand() % (u32)e.submodels.size()];
    // An index beyond the model gives an empty result, and Emit then falls back to the emitter's
    // path.
    if (submodel >= IGrModelGetSubmodelCount(e.model))
        return {};
    u32 transformCount = 0;
    const GrMatrix* transforms = nullptr;
    IGrModelGetSubmodelTransforms(e.model, submodel, &transformCount, &transforms);
    const CIGrIdObject* geometry = IGrModelGetSubmodelGeometry(e.model, submodel);
    if (!geometry || geometry->GetType() != DDI_ID_GEOSET || !transformCount)
        return {};
    u32 count = 0, fvf = 0;
    const void* vertices = nullptr;
    DdiGeosetGetVertices(geometry->GetId(), &count, &vertices, &fvf);
    std::vector<SurfacePoint> points(count);
    static_assert(sizeof(SurfacePoint) == 24);
    if (count)
        ConvertFvf(points.data(), 0, GR_FVF_POSITION | GR_FVF_NORMAL, vertices, fvf, count, transforms, true);
    return points;
}

}  // namespace

// Old particles move before any are emitted, because Emit steps each newborn itself for its share
// of the frame; the other order would step newborns twice. Returns 1 while particles remain, else
// 0.
u32 CIGrCloud::Update(float dt, u32 emitterCount, const u32* emitterEnabled) {
    m_updated = 1;
    GrPerfAdd(GR_COUNTER_CLOUDS, ParticleCount());
    // Emit divides by dt, so a zero step ends here with the bounds left as they were.
    if (dt == 0.0f)
        return m_particles.empty() ? 0 : 1;

    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first position merged replaces both ends. If the cloud was
    // empty and stays so, the infinities remain and lead to ClearBounds below.
    m_boxMin = {kInf, kInf, kInf};
    m_boxMax = {-kInf, -kInf, -kInf};
    Simulate(0, dt);
    // A disabled emitter is not touched: its timer and previous position stay as they were.
    for (u32 i = std::min(emitterCount, EmitterCount()); i-- > 0;)
        if (emitterEnabled[i])
            Emit(m_emitters[i], dt);

    bool far = false;
    // The negated test also catches NaN and infinity, which a plain "greater than" would partly
    // miss.
    for (float c : {m_boxMin.x, m_boxMin.y, m_boxMin.z, m_boxMax.x, m_boxMax.y, m_boxMax.z})
        far |= !(std::fabs(c) < GR_DYNGEOM_BOUND_LIMIT);
    if (far) {
        ClearBounds();
    } else {
        // The farthest corner of a triangle lies 1.5 sizes from its particle, so a size of 2
        // widens the box by 3 on each side.
        const float w = 1.5f * m_params.size;
        const float lo[3] = {m_boxMin.x - w, m_boxMin.y - w, m_boxMin.z - w};
        const float hi[3] = {m_boxMax.x + w, m_boxMax.y + w, m_boxMax.z + w};
        SetBounds(lo, hi);
    }
    return m_particles.empty() ? 0 : 1;
}

// Steps the particles from index start to the end by t. Update passes 0 for the whole cloud; Emit
// passes the index of the newborn, which must be the last element.
void CIGrCloud::Simulate(std::size_t start, float t) {
    // Only a pass over the whole cloud restarts the box; a newborn's pass widens the one already
    // there.
    if (start == 0 && !m_particles.empty())
        m_boxMin = m_boxMax = m_particles[0].position;
    // Running backwards allows removal by moving the last particle into the gap, without skipping
    // or repeating one.
    for (std::size_t i = m_particles.size(); i-- > start;) {
        CloudParticle& p = m_particles[i];
        p.age += t;
        bool alive = !(p.age > p.lifetime);
        if (alive) {
            const Vec3 oldPosition = p.position, oldVelocity = p.velocity;
            // Drag works on the velocity at the start of the step, and the position advances by
            // the mean of old and new velocity. With velocity 2, acceleration 4, drag 0.5 and t =
            // 0.5, dv is 1.5, the position gains 1.375 and the velocity ends at 3.5.
            const Vec3 dv = GrVecScale(GrVecSub(p.acceleration, GrVecScale(p.velocity, m_params.drag)), t);
            p.position = GrVecAdd(p.position, GrVecScale(GrVecAdd(GrVecScale(dv, 0.5f), p.velocity), t));
            p.velocity = GrVecAdd(p.velocity, dv);
            alive = m_obstacles.empty() || HitObstacles(p, oldPosition, oldVelocity, t);
        }
        if (!alive) {
            // The last particle has already moved in this pass.
            p = m_particles.back();
            // If p is itself the last, the copy changes nothing and the pop still removes the
            // right particle. After that p may refer past the end, so the loop must move on at
            // once.
            m_particles.pop_back();
            continue;
        }
        // Only survivors reach this, so the dead do not widen the box.
        m_boxMin = {GrMin(m_boxMin.x, p.position.x), GrMin(m_boxMin.y, p.position.y),
                    GrMin(m_boxMin.z, p.position.z)};
        m_boxMax = {GrMax(m_boxMax.x, p.position.x), GrMax(m_boxMax.y, p.position.y),
                    GrMax(m_boxMax.z, p.position.z)};
    }
}

// Takes the planes in order, each seeing the position and velocity left by the one before.
// oldVelocity is a copy that is changed in step with the particle, so that the interpolation for a
// later plane starts from a matching value. False means the particle dies.
bool CIGrCloud::HitObstacles(CloudParticle& p, const Vec3& oldPosition, Vec3 oldVelocity, float t) {
    for (const CloudObstacle& o : m_obstacles) {
        const Vec3 n = {o.plane.nx, o.plane.ny, o.plane.nz};
        const float dNew = GrVecDot(n, p.position) + o.plane.d;
        const float dOld = GrVecDot(n, oldPosition) + o.plane.d;
        // Only a crossing from the front onto or behind the plane counts. It also makes dOld -
        // dNew positive for the division below.
        if (!(dNew <= 0.0f && dOld > 0.0f))
            continue;
        if (o.type == GR_CLOUD_OBSTACLE_KILL)
            return false;
        // The fraction of the step before the hit: distances of 3 and -1 give 0.75. Position and
        // velocity are then taken back to that moment.
        const float f = dOld / (dOld - dNew);
        p.position = GrVecAdd(oldPosition, GrVecScale(GrVecSub(p.position, oldPosition), f));
        p.velocity = GrVecAdd(oldVelocity, GrVecScale(GrVecSub(p.velocity, oldVelocity), f));
        // The position now lies on the plane, so the sum is positive when the velocity points to
        // the front side.
        if (GrVecDot(n, GrVecAdd(p.position, p.velocity)) + o.plane.d > 0.0f) {
            TakeNormal(&p.velocity, n, 1.0f);
            TakeNormal(&oldVelocity, n, 1.0f);
            TakeNormal(&p.acceleration, n, 1.0f);
        }
        if (o.type == GR_CLOUD_OBSTACLE_STOP) {
            // With velocity and acceleration both zero, later steps leave the particle where it
            // hit.
            p.velocity = oldVelocity = p.acceleration = {0.0f, 0.0f, 0.0f};
            continue;
        }
        if (o.type == GR_CLOUD_OBSTACLE_BOUNCE) {
            // Taking the normal part away twice mirrors it: (1, -3) against the normal (0, 1)
            // becomes (1, 3).
            TakeNormal(&p.velocity, n, 2.0f);
            TakeNormal(&oldVelocity, n, 2.0f);
        }
        p.velocity = GrVecSub(p.velocity, GrVecScale(p.velocity, o.damping));
        oldVelocity = GrVecSub(oldVelocity, GrVecScale(oldVelocity, o.damping));
        // The rest of the step runs at the new velocity: with t = 0.5 and f = 0.75 that is 0.125.
        p.position = GrVecAdd(p.position, GrVecScale(p.velocity, t * (1.0f - f)));
    }
    return true;
}

// Saves up time in e.timer and spends one period per birth, placing each birth where the emitter
// was at that moment. The remainder carries over to the next call. dt must not be zero, which
// Update ensures.
void CIGrCloud::Emit(CloudEmitter& e, float dt) {
    if (e.timer + dt < e.period) {
        e.timer += dt;
        return;
    }
    const Vec3 p1 = {e.matrix.m[0][3], e.matrix.m[1][3], e.matrix.m[2][3]};
    const Vec3 v1 = GrVecScale(GrVecSub(p1, e.prevPosition), 1.0f / dt);
    const std::vector<SurfacePoint> surface = SurfacePoints(e);
    // Velocities are per unit of time, but the curve's parameter spans the whole frame, hence the
    // factor dt.
    const Hermite curve(e.prevPosition, p1, GrVecScale(e.prevVelocity, dt), GrVecScale(v1, dt));

    e.timer += dt;
    // Particles that would already be dead are not made. In double: a long
    // frame over a short period passes the float range.
    const float longest = m_params.lifetime.min + m_params.lifetime.range;
    if (e.timer > longest) {
        // Whole periods are dropped so that the rhythm of births is kept: timer 10, longest 2 and
        // period 0.5 drop 16 periods and leave 2.
        const double periods = std::round(((double)e.timer - longest) / e.period);
        e.timer = (float)((double)e.timer - periods * e.period);
    }
    const Vec3 row0 = {e.matrix.m[0][0], e.matrix.m[0][1], e.matrix.m[0][2]};
    const Vec3 row1 = {e.matrix.m[1][0], e.matrix.m[1][1], e.matrix.m[1][2]};
    const bool sized = Nonzero(e.size);
    // Births are capped too: particles that die at once (a kill plane, a
    // lifetime shorter than the frame) would otherwise never fill the cloud.
    for (u32 births = 0; e.timer >= e.period; ++births) {
        if (m_particles.size() >= GR_CLOUD_MAX_PARTICLES || births >= GR_CLOUD_MAX_PARTICLES) {
            if (!m_loggedFull)
                LogMsgA(LOG_ERROR, "Cloud: %u particles live or born in one update; further emission dropped.\n",
                        GR_CLOUD_MAX_PARTICLES);
            m_loggedFull = true;
            // Gives up the backlog but keeps the phase within the period.
            e.timer = std::fmod(e.timer, e.period);
            break;
        }
        // After the subtraction e.timer is the newborn's age at the end of the frame. With dt 0.1,
        // period 0.04 and timer 0.12, the births fall at u = 0.2, 0.6 and 1.
        e.timer -= e.period;
        const float u = (dt - e.timer) / dt;
        CloudParticle& p = m_particles.emplace_back();
        Vec3 offset = {0.0f, 0.0f, 0.0f};
        switch (e.shape) {
            case GR_CLOUD_RING:
                p.position = curve.At(u);
                if (sized) {
                    const float angle = Unit(GrRand()) * 3.1415927f * 2.0f;
                    const float r = GrRangeValue(e.size);
                    offset = GrVecAdd(GrVecScale(row0, std::cos(angle) * r), GrVecScale(row1, std::sin(angle) * r));
                }
                break;
            case GR_CLOUD_AXIS:
                p.position = curve.At(u);
                if (sized)
                    offset = GrVecScale(row0, GrRangeValue(e.size));
                break;
            case GR_CLOUD_MODEL_SURFACE:
                if (surface.empty()) {
                    p.position = curve.At(u);
                } else {
                    const SurfacePoint& point = surface[GrRand() % (u32)surface.size()];
                    // The point comes from the surface alone; the emitter's path plays no part in
                    // it.
                    p.position = point.position;
                    if (sized)
                        offset = GrRangeHemisphere(e.size, point.normal);
                }
                break;
            case GR_CLOUD_RECTANGLE:
                p.position = curve.At(u);
                if (sized) {
                    // Here the size is not a random range but two half extents: min 1 and range 2
                    // spread births over -3..3 along row0 and -1..1 along row1.
                    const float a = (Unit(GrRand()) - 0.5f) * 2.0f;
                    const float b = (Unit(GrRand()) - 0.5f) * 2.0f;
                    offset = GrVecAdd(GrVecScale(row0, (e.size.min + e.size.range) * a),
                                      GrVecScale(row1, e.size.min * b));
                }
                break;
            default:  // ball; shapes are checked when emitters are added
                p.position = curve.At(u);
                if (sized)
                    offset = GrRangeVector(e.size);
                break;
        }
        p.position = GrVecAdd(p.position, offset);

        // The radial term uses the offset at its full length, so particles born farther out leave
        // faster.
        p.velocity = e.velocity;
        if (Nonzero(e.inherit))
            p.velocity = GrVecAdd(p.velocity,
                                  GrVecScale(GrVecScale(curve.Slope(u), 1.0f / dt), GrRangeValue(e.inherit)));
        if (Nonzero(e.radial))
            p.velocity = GrVecAdd(p.velocity, GrVecScale(offset, GrRangeValue(e.radial)));
        if (Nonzero(e.jitter))
            p.velocity = GrVecAdd(p.velocity, GrRangeVector(e.jitter));
        p.inverseMass = 1.0f / GrRangeValue(e.mass);
        p.age = 0.0f;
        p.lifetime = GrRangeValue(m_params.lifetime);
        // Force is divided by mass while the common acceleration is not: force 6 on mass 2 adds 3.
        p.acceleration = GrVecAdd(m_params.acceleration, GrVecScale(m_params.force, p.inverseMass));
        // One of 16 turns, matching the 16 flat corners in OutputVertices.
        p.variant = GrRand() & 15;
        // Ages and moves the newborn up to the end of the frame. It may die in this call, so p
        // must not be used afterwards.
        Simulate(m_particles.size() - 1, e.timer);
    }
    // Kept as the start of the next curve; the early return above leaves both unchanged.
    e.prevPosition = p1;
    e.prevVelocity = v1;
}
