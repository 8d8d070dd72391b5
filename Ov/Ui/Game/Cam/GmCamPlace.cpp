// Placement: the state's easing toward the controllers' wishes, the pitch
// curve, the terrain line and ground sweep that keep the eye out of the
// ground, the smoothed points and the shared rotation and zoom.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Map.h"
#include "GmCamLocal.h"

namespace {

constexpr float TWO_PI = 2 * GM_CAM_PI;
constexpr float DEFAULT_TENSION = 6.0f;
constexpr float LOOK_AT_CEILING = -20;       // the look-at point and the eye stay at or above this z
constexpr float BELOW_LOOK_AT_MAX = 60;      // how far the eye may sink below the look-at point
constexpr float SMOOTH_RATE = 10;
constexpr float SNAP_DISTANCE_SQ = 250000;   // 500 units: teleports and map changes do not glide
constexpr float ABOVE_GROUND = 100;          // flag 0x8's height over the ground
constexpr float PULL_IN_MIN_DISTANCE = 55;   // a closer camera is neither pulled in nor lifted
constexpr u32 SIGHT_FLAGS = 4;
constexpr float SWEEP_RADIUS = 50;
constexpr float CLEARANCE_AT_EYE = GM_CAM_EYE_CLEARANCE;  // at the eye's distance, 0 at the look-at point
constexpr float CLEARANCE_NEAR = 25;         // terrain nearer than this to the look-at point is ignored
constexpr float DRAG_ZOOM_SCALE = 750;
constexpr float DRAG_ZOOM_SLOW_RANGE = 375;
constexpr float DRAG_ZOOM_MIN_FACTOR = 0.2f;
constexpr float WHEEL_NOTCH = 93.75f;
constexpr float CURVE_EXPONENT = 0.35f;
constexpr double CELL = 96;
constexpr double SWEEP_HEIGHT = 10000;

// The terrain profile, kept so that a frame does not allocate.
TGrowArray<Vec3> s_lineList;
// The map whose bad terrain profile was last logged: one line a map.
u32 s_loggedProfileMap = ~0u;

float Clamp01(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float WrapAngle(float a) {
    if (std::fabs(a) > 3 * GM_CAM_PI)
        a = std::fmod(a, TWO_PI);
    return GmCamWrapAngle(a);
}

float Ease(float a, float b, float rate, float seconds) {
    return a + (b - a) * Clamp01(rate * seconds);
}

void LogProfileOnce(const char* what) {
    const u32 map = MapGetMissionId();
    if (map == s_loggedProfileMap)
        return;
    s_loggedProfileMap = map;
    LogMsgA(LOG_ERROR, "GmCam: %s in the terrain profile of map %u; the camera keeps its pitch", what, map);
}

// ---- The ground sweep, in double: the eye's z is wanted to a thousandth of
// a unit 10000 units down the sweep.
struct D3 {
    double x, y, z;
};
D3 operator-(const D3& a, const D3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 Cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The sphere moves straight down (+z) from o; each test lowers *best when it
// touches earlier.
void SweepVertex(const D3& o, double r, const D3& p, double* best) {
    const D3 m = o - p;
    const double b = m.z, c = Dot(m, m) - r * r;
    if (c < 0 || b > 0)
        return;  // starts inside it, or moves away
    const double disc = b * b - c;
    if (disc < 0)
        return;
    *best = std::min(*best, -b - std::sqrt(disc));
}

void SweepEdge(const D3& o, double r, const D3& a, const D3& b, double* best) {
    const D3 d = b - a, m = o - a;
    const double dd = Dot(d, d), md = Dot(m, d), nd = d.z, mn = m.z;
    const double qa = dd - nd * nd;
    if (qa <= 1e-12 * dd)
        return;  // a vertical edge: its ends decide
    const double qb = dd * mn - nd * md, qc = dd * (Dot(m, m) - r * r) - md * md;
    if (qc < 0)
        return;  // starts inside its cylinder
    const double disc = qb * qb - qa * qc;
    if (disc < 0)
        return;
    const double t = (-qb - std::sqrt(disc)) / qa;
    const double s = md + t * nd;
    if (t >= 0 && s >= 0 && s <= dd)
        *best = std::min(*best, t);
}

void SweepTriangle(const D3& o, double r, const D3& a, const D3& b, const D3& c, double* best) {
    D3 n = Cross(c - b, a - b);
    const double length = std::sqrt(Dot(n, n));
    if (!(length > 0))
        return;
    n = {n.x / length, n.y / length, n.z / length};
    const double q = -Dot(n, a);
    const double start = Dot(n, o) + q;
    if (start < r || !(n.z < 0))
        return;  // starts in the ground, or the face looks down
    const double t = (start - r) / -n.z;
    const D3 x = {o.x - n.x * r, o.y - n.y * r, o.z + t - n.z * r};
    // Barycentric test of the touching point on the face.
    const D3 e0 = b - a, e1 = c - a, p = x - a;
    const double d00 = Dot(e0, e0), d01 = Dot(e0, e1), d11 = Dot(e1, e1), d20 = Dot(p, e0), d21 = Dot(p, e1);
    const double den = d00 * d11 - d01 * d01;
    const double u = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den;
    if (u >= 0 && w >= 0 && u + w <= 1) {
        *best = std::min(*best, t);
        return;
    }
    // The face is missed: the first touch is on an edge or a corner.
    SweepEdge(o, r, a, b, best);
    SweepEdge(o, r, b, c, best);
    SweepEdge(o, r, c, a, best);
    SweepVertex(o, r, a, best);
    SweepVertex(o, r, b, best);
    SweepVertex(o, r, c, best);
}

void SmoothUpdate(GmCamSmoothPoint* point, float seconds, const Vec3& target) {
    point->Update(seconds, HUGE_VALF, SMOOTH_RATE, target, true);
}

}  // namespace

// ---- The smoothed points.
void GmCamSmoothPoint::Update(float seconds, float maxSpeed, float rate, const Vec3& newTarget, bool snap) {
    const float dx = newTarget.x - target.x, dy = newTarget.y - target.y, dz = newTarget.z - target.z;
    const float jumpSq = dx * dx + dy * dy + dz * dz;
    // An unset point has nowhere to glide from.
    if ((snap && !(jumpSq < SNAP_DISTANCE_SQ)) || !IsFinite(current)) {
        current = target = newTarget;
        return;
    }
    target = newTarget;
    const float a = Clamp01(rate * seconds);
    const Vec3 step = {(target.x - current.x) * a, (target.y - current.y) * a, (target.z - current.z) * a};
    const float length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    const float limit = maxSpeed * seconds;
    if (length > limit) {
        const float k = limit / length;
        current = {current.x + step.x * k, current.y + step.y * k, current.z + step.z * k};
    } else {
        current = {current.x + step.x, current.y + step.y, current.z + step.z};
    }
}

void GmCamSmoothPoint::UpdateAround(float seconds, const Vec3& newTarget, const Vec3& centre) {
    const float dx = newTarget.x - target.x, dy = newTarget.y - target.y, dz = newTarget.z - target.z;
    if (!(dx * dx + dy * dy + dz * dz < SNAP_DISTANCE_SQ) || !IsFinite(current)) {
        current = target = newTarget;
        return;
    }
    target = newTarget;
    struct Polar {
        float radius, yaw, elevation;
    };
    auto polar = [&](const Vec3& p) {
        const Vec3 d = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
        const float radius = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return Polar{radius, std::atan2(d.y, d.x), radius > 0 ? std::asin(std::clamp(d.z / radius, -1.0f, 1.0f)) : 0};
    };
    const Polar from = polar(current), to = polar(newTarget);
    const float a = Clamp01(SMOOTH_RATE * seconds);
    const float turn = GmCamWrapAngle(to.yaw - from.yaw);
    const float radius = from.radius + (to.radius - from.radius) * a;
    const float yaw = from.yaw + turn * a;
    const float elevation = from.elevation + (to.elevation - from.elevation) * a;
    current = {centre.x + radius * std::cos(elevation) * std::cos(yaw),
               centre.y + radius * std::cos(elevation) * std::sin(yaw), centre.z + radius * std::sin(elevation)};
}

// ---- Angles and the pitch curve.
float GmCamAngleEase(float a, float b, float rate, float seconds) {
    a = WrapAngle(a);
    b = WrapAngle(b);
    if (b - a > GM_CAM_PI)
        a += TWO_PI;
    else if (a - b > GM_CAM_PI)
        b += TWO_PI;
    return Ease(a, b, rate, seconds);
}

void GmCamUnwrapYaw(GmCamState* state) {
    if (state->yaw == GM_CAM_UNSET)
        return;
    if (state->yaw - state->yawTarget > GM_CAM_PI)
        state->yaw -= TWO_PI;
    else if (state->yawTarget - state->yaw > GM_CAM_PI)
        state->yaw += TWO_PI;
}

float GmCamPitchFromDistance(const GmCamState& state, float distance) {
    const float a = std::pow(std::max(distance - state.curveNearDistance + 1, 0.0f), CURVE_EXPONENT);
    float t = 0;
    if (a > 1) {
        const float c = std::pow(std::max(state.curveFarDistance - state.curveNearDistance + 1, 0.0f), CURVE_EXPONENT);
        t = a >= c ? 1 : (a - 1) / (c - 1);
    }
    return state.curveNearPitch + (state.curveFarPitch - state.curveNearPitch) * t;
}

// ---- Rotation and zoom.
void GmCamRotateYaw(GmCamState* state, float delta, bool immediate) {
    state->yawTarget = GmCamWrapAngle(state->yawTarget + delta);
    if (state->flags & GM_CAM_FLAG_PERSISTENT)
        state->persistentAngle = state->yawTarget;
    if (immediate)
        state->yaw = state->yawTarget;
    else
        GmCamUnwrapYaw(state);
}

void GmCamRotatePitch(GmCamState* state, float delta, bool immediate) {
    state->pitchMode = 1;
    state->pitchTarget = std::clamp(state->pitchTarget + delta, -GM_CAM_PITCH_LIMIT, GM_CAM_PITCH_LIMIT);
    if (immediate)
        state->pitch = state->pitchTarget;
}

void GmCamFaceDirection(GmCamState* state, const Vec2& direction) {
    state->yawTarget = std::atan2(direction.y, direction.x);
    if (state->flags & GM_CAM_FLAG_PERSISTENT)
        state->persistentAngle = state->yawTarget;
    GmCamUnwrapYaw(state);
}

void GmCamChangeDistance(GmCamState* state, float delta, bool immediate) {
    state->distanceTarget = std::clamp(state->distanceTarget + delta, state->minDistance, state->maxDistance);
    if (state->flags & GM_CAM_FLAG_PERSISTENT)
        state->persistentDistance = state->distanceTarget;
    if (immediate)
        state->distance = state->distanceTarget;
}

void CCamController::Rotate(GmCamState* state, u32 buttons, const Vec2& delta) {
    if (buttons & GM_CAM_BUTTON_ROTATE) {
        const float scale = GM_CAM_ROTATE_PER_UNIT * GmCamRotationSpeed();
        if (delta.x != 0)
            GmCamRotateYaw(state, -delta.x * scale, true);
        if (delta.y != 0)
            GmCamRotatePitch(state, -delta.y * scale, true);
    } else if ((buttons & GM_CAM_BUTTON_ZOOM) && delta.y != 0) {
        // Pulling out slows near the player, so a close camera does not jump away.
        float f = 1;
        if (delta.y > 0)
            f = std::max(std::min(1.0f, (state->distanceTarget - 25) / DRAG_ZOOM_SLOW_RANGE), DRAG_ZOOM_MIN_FACTOR);
        GmCamChangeDistance(state, -delta.y * DRAG_ZOOM_SCALE * f, true);
        state->timers[GM_CAM_TIMER_SINCE_ZOOM] = 0;
    }
}

void CCamController::Zoom(GmCamState* state, float notches) {
    if (notches == 0)
        return;
    state->distanceTarget =
        std::clamp(state->distanceTarget - WHEEL_NOTCH * notches, state->minDistance, state->maxDistance);
    if (state->flags & GM_CAM_FLAG_PERSISTENT)
        state->persistentDistance = state->distanceTarget;
    state->distance = state->distanceTarget;
    state->timers[GM_CAM_TIMER_SINCE_ZOOM] = 0;
}

// ---- Keeping the eye out of the ground.
float GmCamTerrainPitch(GmCamState* state, const Vec2& u, float pitch, float distance, const Vec3& lookAt) {
    if ((u.x == 0 && u.y == 0) || (state->flags & GM_CAM_FLAG_NO_TERRAIN))
        return pitch;
    const float k0 = -std::tan(pitch);
    float k = k0;
    const float d = distance;
    if (d == 0)
        return pitch;
    const Vec2 from = {lookAt.x, lookAt.y}, to = {lookAt.x - u.x * d, lookAt.y - u.y * d};
    MapQueryTerrainLine(&from, &to, &s_lineList);
    const u32 count = s_lineList.Count();
    if (count < 2) {
        LogProfileOnce("fewer than two points");
        return pitch;
    }
    // Into the vertical plane: (h, 0, z) with the margin folded into z.
    for (u32 i = 0; i < count; ++i) {
        Vec3& p = s_lineList[i];
        const float dx = p.x - lookAt.x, dy = p.y - lookAt.y;
        const float h = std::sqrt(dx * dx + dy * dy);
        p = {h, 0, p.z - lookAt.z - CLEARANCE_AT_EYE * h / d};
    }
    u32 i = 1;
    for (; i < count; ++i) {
        const Vec3& curr = s_lineList[i];
        const float zc = std::min(k * curr.x, curr.z);
        if (!(zc * zc + curr.x * curr.x < d * d))
            break;
        if (curr.x >= CLEARANCE_NEAR)
            k = std::min(k, curr.z / curr.x);
    }
    if (i < count) {
        const Vec3 prev = s_lineList[i - 1];
        while (i < count && s_lineList[i].x == prev.x)
            ++i;
        if (i < count && !(s_lineList[i].x > prev.x)) {
            LogProfileOnce("a point nearer than the one before");
        } else if (i < count) {
            const Vec3& curr = s_lineList[i];
            if (curr.z < k * curr.x) {
                const float m = (curr.z - prev.z) / (curr.x - prev.x);
                const float b = prev.z - m * prev.x;
                const float h = m != k ? b / (k - m) : curr.x;
                if (h * h * (1 + k * k) <= d * d) {
                    const float twoMb = 2 * m * b;
                    const float x = (std::sqrt(twoMb * twoMb - 4 * (m * m + 1) * (b * b - d * d)) - twoMb) /
                                    (2 * (m * m + 1));
                    k = (m * x + b) / x;
                }
            }
        }
    }
    if (k == k0)
        return pitch;
    const float result = -std::atan(k);
    return std::isfinite(result) ? result : pitch;
}

Vec3 GmCamGroundSweep(const Vec3& eye, float radius) {
    MapRect rect;
    MapGetRect(&rect);
    if (!(eye.x >= rect.x0 && eye.x < rect.x1 && eye.y >= rect.y0 && eye.y < rect.y1))
        return eye;
    u32 vertices[4];
    MapGetTerrainVertexRect(vertices);
    const double r = radius;
    const double fx = (double)eye.x - rect.x0, fy = (double)rect.y1 - eye.y;
    // Cells are one fewer than vertices; ends are exclusive.
    const double lastColumn = vertices[2] > 0 ? vertices[2] - 1.0 : 0, lastRow = vertices[3] > 0 ? vertices[3] - 1.0 : 0;
    const double c0 = std::max(std::floor(std::max(0.0, fx - r) / CELL), (double)vertices[0]);
    const double c1 = std::min(std::ceil(std::max(0.0, fx + r) / CELL), lastColumn);
    const double r0 = std::max(std::floor(std::max(0.0, fy - r) / CELL), (double)vertices[1]);
    const double r1 = std::min(std::ceil(std::max(0.0, fy + r) / CELL), lastRow);
    if (!(c0 < c1 && r0 < r1))
        return eye;
    MapHeightCursor cursor;
    if (!MapGetTerrainHeightCursor(&cursor, vertices))
        return eye;
    const D3 origin = {eye.x, eye.y, (double)eye.z - SWEEP_HEIGHT};
    double best = SWEEP_HEIGHT;
    for (u32 row = (u32)r0; row < (u32)r1; ++row) {
        const double top = (double)rect.y1 - CELL * row, bottom = top - CELL;
        for (u32 column = (u32)c0; column < (u32)c1; ++column) {
            const double left = (double)rect.x0 + CELL * column, right = left + CELL;
            const D3 lt = {left, top, cursor.At(column, row)}, rt = {right, top, cursor.At(column + 1, row)};
            const D3 lb = {left, bottom, cursor.At(column, row + 1)},
                     rb = {right, bottom, cursor.At(column + 1, row + 1)};
            SweepTriangle(origin, r, lt, rt, lb, &best);
            SweepTriangle(origin, r, lb, rt, rb, &best);
        }
    }
    if (!(best < SWEEP_HEIGHT))
        return eye;
    const Vec3 lifted = {eye.x, eye.y, (float)(origin.z + best)};
    return std::isfinite(lifted.z) ? lifted : eye;
}

// ---- The frame's placement.
void GmCamResetState(GmCamState* state, float defaultFov) {
    state->flags &= ~GM_CAM_FLAG_FREE_LOOK;
    state->yaw = GM_CAM_UNSET;
    state->persistentAngle = GM_CAM_UNSET;
    state->tension = DEFAULT_TENSION;
    state->timers[GM_CAM_TIMER_SINCE_RESET] = 0;
    state->heightOffsetTarget = 0;
    state->fov = state->fovTarget = defaultFov;
    state->eye = {};
    state->mirroredEye = {};
    state->lookAt = {};
}

u32 GmCamPlace(GmCamState* state, float seconds, float tension, const Vec3& lookAt, const Vec2& facing, float fov) {
    // Bad agent or script data must not poison the state for later frames.
    if (!IsFinite(lookAt) || !std::isfinite(seconds) ||
        (state->yawTarget == GM_CAM_UNSET && !(std::isfinite(facing.x) && std::isfinite(facing.y)))) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "GmCam: look-at point (%g, %g, %g) or facing (%g, %g) not finite; the camera stays",
                         lookAt.x, lookAt.y, lookAt.z, facing.x, facing.y);
        state->refused = 1;
        return 0;
    }
    // Angles not set yet start from the facing.
    if (state->yawTarget == GM_CAM_UNSET)
        state->yawTarget = std::atan2(facing.y, facing.x);
    if (state->yaw == GM_CAM_UNSET)
        state->yaw = state->yawTarget;
    if (state->persistentAngle == GM_CAM_UNSET)
        state->persistentAngle = state->yawTarget;
    ASSERTMSG(state->persistentAngle != (float)HUGE_VAL, "m_persistentAngle != (float)HUGE_VAL");

    // The default tension is eased back to, so a kind's own does not end with a jump.
    if (tension == DEFAULT_TENSION)
        state->tension += Clamp01(seconds) * (DEFAULT_TENSION - state->tension);
    else
        state->tension = tension;
    const float t = state->tension;

    // Ease toward the targets.
    state->distanceTarget = std::min(std::max(state->distanceTarget, state->minDistance), state->maxDistance);
    if (state->pitchMode == 0)
        state->pitchTarget = GmCamPitchFromDistance(*state, state->distanceTarget);
    state->yaw = GmCamAngleEase(state->yaw, state->yawTarget, t, seconds);
    state->pitch = GmCamAngleEase(state->pitch, state->pitchTarget, t, seconds);
    state->distance = Ease(state->distance, state->distanceTarget, t, seconds);
    state->heightOffset = Ease(state->heightOffset, state->heightOffsetTarget, t, seconds);
    if (state->pitchMode != 0 && state->pitch < 0) {
        const float c = std::max(std::cos(state->pitch + GM_CAM_PI / 2), 0.001f);
        state->distance = std::max(std::min(state->distance, BELOW_LOOK_AT_MAX / c), state->minDistance);
    }

    // The look-at point.
    Vec3 l = {lookAt.x, lookAt.y, std::min(lookAt.z + state->heightOffset, LOOK_AT_CEILING)};

    // The eye and the mirrored eye, each over its own terrain.
    const Vec2 u = {std::cos(state->yaw), std::sin(state->yaw)};
    const float d = state->distance;
    float p1 = state->pitch, p2 = state->pitch;
    if (!(state->flags & (GM_CAM_FLAG_ABOVE_GROUND | GM_CAM_FLAG_NO_TERRAIN))) {
        p1 = GmCamTerrainPitch(state, u, state->pitch, d, l);
        p2 = GmCamTerrainPitch(state, {-u.x, -u.y}, state->pitch, d, l);
    }
    Vec3 e = {l.x - u.x * std::cos(p1) * d, l.y - u.y * std::cos(p1) * d, l.z - std::sin(p1) * d};
    Vec3 m = {l.x + u.x * std::cos(p2) * d, l.y + u.y * std::cos(p2) * d, l.z - std::sin(p2) * d};

    // Above the ground by a fixed height.
    if ((state->flags & GM_CAM_FLAG_ABOVE_GROUND) && !(state->flags & GM_CAM_FLAG_NO_TERRAIN)) {
        const MapPoint ep = {e.x, e.y, 0, 0}, mp = {m.x, m.y, 0, 0};
        const float eyeGround = MapGetAltitude(&ep, 0), mirrorGround = MapGetAltitude(&mp, 0);
        // A broken ground answer leaves the eye where it was.
        if (std::isfinite(eyeGround))
            e.z = std::min(e.z, eyeGround - ABOVE_GROUND);
        if (std::isfinite(mirrorGround))
            m.z = std::min(m.z, mirrorGround - ABOVE_GROUND);
    }

    // The ceiling lifts all three together, so the view's angle stays.
    float lift = e.z > LOOK_AT_CEILING ? LOOK_AT_CEILING - e.z : 0;
    if (m.z > LOOK_AT_CEILING)
        lift = std::min(lift, LOOK_AT_CEILING - m.z);
    if (lift != 0) {
        e.z += lift;
        m.z += lift;
        l.z += lift;
    }

    // In front of obstacles and out of the ground.
    if (!(state->flags & GM_CAM_FLAG_NO_SIGHT) && state->distance > PULL_IN_MIN_DISTANCE) {
        float fraction = 1;
        if (MapQueryLineOfSight(&l, &e, SIGHT_FLAGS, &fraction, 0)) {
            // A fraction outside the segment is the sight's fault, not a reason to leave it.
            fraction = std::isfinite(fraction) ? Clamp01(fraction) : 1;
            e = {l.x + (e.x - l.x) * fraction, l.y + (e.y - l.y) * fraction, l.z + (e.z - l.z) * fraction};
        }
        e = GmCamGroundSweep(e, SWEEP_RADIUS);
    }

    // Smooth the points and the field of view.
    SmoothUpdate(&state->eye, seconds, e);
    SmoothUpdate(&state->mirroredEye, seconds, m);
    SmoothUpdate(&state->lookAt, seconds, l);
    state->fovTarget = fov;
    state->fov += Clamp01(SMOOTH_RATE * seconds) * (state->fovTarget - state->fov);

    for (float& timer : state->timers)
        timer += seconds;
    return 1;
}
