// The camera kinds that do not trail the player: the cinematic camera, the
// two observer cameras and the developer free camera.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/Map.h"
#include "Engine/Text/Text.h"
#include "GmCamKind.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/ConstTextId.h"

namespace {

// Supplies the controllers for scripted, observer and free-flying views, each built by a factory
// at the end that hands ownership to the caller. A controller's constructor or first update
// prepares the shared GmCamState, Update then runs once per frame, and OnDeactivate undoes the
// flags and limits the kind has set. The cinematic kind writes the eye, look-at and field of view
// itself, while the others work out a point and pass it to GmCamPlace. Update returns 0 when there
// is nothing to show, and the camera is then not placed that frame. Height grows downward in z
// throughout, so raising a point means subtracting.
constexpr float FREE_FLY_FOV = 1.3089969f;  // 75 degrees
// Subtracted from z to look above the ground point or agent position: a ground altitude of -300
// gives a look-at height of -400.
constexpr float OBSERVER_LIFT = 100;
constexpr u32 COMM_CAMERA_LINE = 10;

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Scale(const Vec3& a, float f) {
    return {a.x * f, a.y * f, a.z * f};
}
float LengthSq(const Vec3& a) {
    return a.x * a.x + a.y * a.y + a.z * a.z;
}
// Ignores height and stays squared, so callers compare it with squared radii.
float HorizontalDistSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// ---- The cinematic script's camera, shown as it is.

// One log line a script for a field of view the script cannot mean.
bool s_badFovLogged;
// Both flags live outside the controller because Place sets them after the client's update, when
// the controller may already be gone. The constructor clears them, so each new cinematic can log
// each problem once.
bool s_badPointLogged;

class CCamCinematic : public CCamController {
public:
    CCamCinematic() {
        s_badFovLogged = false;
        s_badPointLogged = false;
    }
    // The script's end may drop the cinematic request from inside the
    // client's update (the view hears the end at once), destroying this
    // controller: nothing here reads a member once the client has run.
    u32 Update(GmCamState* state, float seconds, u32) override {
        if (!CinematicCliIsPlaying())
            return 0;
        float eyeOut[3], targetOut[3];
        float fov = 0;
        u32 flags = 0;
        // From here on only locals, parameters and file-level data may be used, which is why Place
        // is static.
        CinematicCliUpdate(seconds, eyeOut, targetOut, &fov, &flags);
        const Vec3 eye = {eyeOut[0], eyeOut[1], eyeOut[2]};
        const Vec3 target = {targetOut[0], targetOut[1], targetOut[2]};
        const bool placed = Place(state, seconds, eye, target, fov, flags);
        // The request is dropped after Place, so the script's last frame is still shown. The
        // result is already in a local by then.
        if (flags & CIN_UPDATE_ENDED)
            GmCamSetMode(GM_CAM_MODE_CINEMATIC, 0);
        return placed ? 1 : 0;
    }

private:
    static bool Place(GmCamState* state, float seconds, Vec3 eye, const Vec3& target, float fov, u32 flags) {
        // Checked before any write, so a bad point leaves the whole state as the last good frame
        // set it.
        if (!GmCamIsFinite(eye) || !GmCamIsFinite(target)) {
            if (!s_badPointLogged)
                LogMsgA(LOG_ERROR, "GmCam: cinematic camera point not finite, the camera stays");
            s_badPointLogged = true;
            return false;
        }
        // A zero or non-finite value only skips the field of view; the eye and look-at of the same
        // frame are still applied and the earlier field of view stays.
        const bool fovValid = fov != 0 && std::isfinite(fov);
        if (!fovValid) {
            if (!s_badFovLogged)
                LogMsgA(LOG_ERROR, "GmCam: cinematic field of view %g ignored", double(fov));
            s_badFovLogged = true;
        }
        // A script's eye under the ground would film the map from beneath.
        const MapPoint at = {eye.x, eye.y, 0, 0};
        const float ground = MapGetAltitude(&at, 0);
        // The smaller z is the higher one. With ground at -200 the eye may go no lower than -240,
        // so an eye at -100 is raised to -240. Without a finite altitude the script's eye is used
        // as given.
        if (std::isfinite(ground))
            eye.z = std::min(eye.z, ground - GM_CAM_EYE_CLEARANCE);
        // The eye reflected through the target, 2 * target - eye: a target at x 100 and an eye at
        // x 30 give 170. It must follow the ground correction, or the two eyes would no longer be
        // opposite each other.
        const Vec3 mirrored = Sub(Scale(target, 2), eye);
        // A moving look eases toward the new points. Otherwise this is a cut, and current and
        // target are written together so that nothing is left to glide from the previous shot.
        if (flags & CIN_UPDATE_LOOK_MOVING) {
            state->eye.UpdateAround(seconds, eye, target);
            state->mirroredEye.UpdateAround(seconds, mirrored, target);
            state->lookAt.Update(seconds, HUGE_VALF, 10, target, true);
            if (fovValid) {
                state->fovTarget = fov;
                // Closes a share of the gap that depends on frame time: half of it in a 0.05 s
                // frame, all of it from 0.1 s up. The clamp keeps a long frame from overshooting.
                state->fov += std::clamp(10 * seconds, 0.0f, 1.0f) * (fov - state->fov);
            }
        } else {
            state->eye.current = state->eye.target = eye;
            state->mirroredEye.current = state->mirroredEye.target = mirrored;
            state->lookAt.current = state->lookAt.target = target;
            if (fovValid)
                state->fov = state->fovTarget = fov;
        }
        return true;
    }
};

// ---- The observer cameras: fixed on an agent or a map marker, or framing
// the action by themselves.
struct ObserverLimits {
    // The distance range the camera may use, then the two ends of the pitch curve, then the
    // starting distance. Pitches are in radians.
    float minDistance, maxDistance;
    float nearPitch, farPitch;
    float nearDistance, farDistance;
    float distanceTarget;
};
// Pitch runs from 15 degrees at 150 to 36 degrees at 1400.
constexpr ObserverLimits OBSERVER = {150, 1400, 0.2617994f, 0.6283185f, 150, 1400, 700};
// Pitch runs from 22.5 degrees at 500 to 45 degrees at 2250, the two distances the automatic
// camera chooses between.
constexpr ObserverLimits OBSERVER_AUTO = {500, 2250, 0.3926991f, 0.7853982f, 500, 2250, 500};

// The marker's ground point lifted as the observers look at it; false for a
// marker the character client does not know.
bool MarkerPoint(u32 markerId, Vec3* out) {
    CharMarkerInfo info;
    if (!CharCliMarkerGet(markerId, &info))
        return false;
    // Only x and y come from the marker; the height is read from the map.
    const MapPoint point = {info.point.x, info.point.y, 0, 0};
    *out = {point.x, point.y, MapGetAltitude(&point, 0) - OBSERVER_LIFT};
    return true;
}

// Follows one agent, or a fixed marker point when the agent id is 0. The target is chosen at
// construction and does not change; Update asserts that the caller still passes the same agent.
class CCamObserver : public CCamController {
public:
    CCamObserver(GmCamState* state, u32 agent, const Vec3& markerPoint, const ObserverLimits& limits)
        : m_agent(agent), m_markerPoint(markerPoint) {
        GmCamSetLimits(state, limits.minDistance, limits.maxDistance);
        state->flags |= GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_ABOVE_GROUND;
        // Done only when the previous camera left the persistent flag set. Clearing it stops
        // GmCamSetYawTarget from overwriting the player's saved angle, which
        // GmCamRestorePersistent can later bring back. With the flag already clear, the curve, yaw
        // and distance found in the state are kept.
        if (state->flags & GM_CAM_FLAG_PERSISTENT) {
            state->curveNearPitch = limits.nearPitch;
            state->curveFarPitch = limits.farPitch;
            state->pitchMode = 0;
            state->curveNearDistance = limits.nearDistance;
            state->curveFarDistance = limits.farDistance;
            state->flags &= ~GM_CAM_FLAG_PERSISTENT;
            state->heightOffsetTarget = 0;
            // Starts from the yaw of the view as drawn, so the switch does not swing the camera
            // round.
            state->yawTarget = GmCamViewYaw(*state);
            state->distanceTarget = limits.distanceTarget;
            GmCamUnwrapYaw(state);
        }
        Vec3 target;
        // If the agent has no view yet, m_lookAt stays unset and Update starts it on the first
        // frame that has one.
        if (TargetPoint(&target))
            StartLookAt(*state, target);
    }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        ASSERTMSG(agent == m_agent, "agent == m_agent");
        Vec3 target;
        if (!TargetPoint(&target))
            return 0;
        if (!GmCamIsFinite(m_lookAt.current))
            StartLookAt(*state, target);
        // No speed cap, only an easing rate, so the look-at point trails a moving agent smoothly.
        m_lookAt.Update(seconds, HUGE_VALF, 2.5f, target, false);
        return GmCamPlace(state, seconds, 6.0f, m_lookAt.current, {0, 1}, GmCamDefaultFov());
    }
    void OnDeactivate(GmCamState* state) override {
        // The limits go back to the 25 and 900 that GmCamState starts with, so the next camera
        // does not inherit the observer's range.
        state->flags &= ~(GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_ABOVE_GROUND);
        GmCamSetLimits(state, 25, 900);
    }

protected:
    u32 m_agent;
    Vec3 m_markerPoint;  // unset while an agent is followed
    GmCamSmoothPoint m_lookAt;

    // The followed agent's place lifted, else the marker's; false while the
    // agent has no view.
    bool TargetPoint(Vec3* out) const {
        if (!m_agent) {
            *out = m_markerPoint;
            return true;
        }
        if (!AvValidate(m_agent))
            return false;
        *out = GmCamAgentPosition(m_agent);
        out->z -= OBSERVER_LIFT;
        return true;
    }
    // The look-at point glides from where the camera looked before.
    void StartLookAt(const GmCamState& state, const Vec3& target) {
        m_lookAt.target = target;
        // An unset look-at cannot be eased from, so in that case the point starts on the target.
        m_lookAt.current = GmCamIsFinite(state.lookAt.current) ? state.lookAt.current : target;
    }
};

// Frames the action without input: it centres on the agents near the followed point, turns toward
// a distant group and pulls back when the centre jumps far away. Turning and following each have a
// speed that builds up while the view is off and drains once it is close, so small movements do
// not keep the camera busy.
class CCamObserverAuto : public CCamObserver {
public:
    CCamObserverAuto(GmCamState* state, u32 agent, const Vec3& markerPoint)
        : CCamObserver(state, agent, markerPoint, OBSERVER_AUTO) {}
    u32 Update(GmCamState* state, float seconds, u32 agent) override;

    // The mean place of the agents between the inner and outer radius of a
    // point, leaving out a team; the point itself when none counts.
    Vec3 AverageAgents(const Vec3& centre, float inner, float outer, std::optional<u32> excludedTeam);

private:
    float m_turnSpeed = 1;
    float m_followSpeed = 1;
    // Scratch list shared by both AverageAgents calls of an update. It is emptied before and after
    // use, so no ids carry over between calls.
    TGrowArray<u32> m_reusableAgentArray{64};
};

Vec3 CCamObserverAuto::AverageAgents(const Vec3& centre, float inner, float outer, std::optional<u32> excludedTeam) {
    // The square only preselects; its corners reach past the outer radius, so each agent is
    // measured again below.
    const MapRect rect = {centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer};
    m_reusableAgentArray.Shrink(0);
    AvEnumAgentsInRect(&rect, 0x88, &m_reusableAgentArray);
    Vec3 sum = {0, 0, 0};
    u32 count = 0;
    for (u32 id : m_reusableAgentArray) {
        if (excludedTeam && AgentGetTeamToken(id) == *excludedTeam)
            continue;
        const Vec3 p = GmCamAgentPosition(id);
        const float d2 = HorizontalDistSq(p, centre);
        // Both radii are inclusive and horizontal. The mean still includes height.
        if (inner * inner <= d2 && d2 <= outer * outer) {
            sum = Add(sum, p);
            ++count;
        }
    }
    m_reusableAgentArray.Shrink(0);
    // Returning the centre avoids dividing by zero and lets callers recognise an empty result by
    // comparing with the point they passed.
    return count ? Scale(sum, 1.0f / float(count)) : centre;
}

u32 CCamObserverAuto::Update(GmCamState* state, float seconds, u32 agent) {
    ASSERTMSG(agent == m_agent, "agent == m_agent");
    Vec3 p;
    if (m_agent) {
        if (!AvValidate(m_agent))
            return 0;
        p = GmCamAgentPosition(m_agent);
    } else {
        // With a marker there is no agent to read, so the search starts from the look-at target,
        // which the base constructor set to the lifted marker point.
        p = m_lookAt.target;
    }
    // The group around the followed point, and the other side's group
    // beyond it.
    Vec3 group = AverageAgents(p, 0, 168, std::nullopt);
    // An unchanged point means the mean did not move it. A marker's point already carries its
    // lift, and lifting it again would raise the view further.
    if (group.x != p.x || group.y != p.y || group.z != p.z)
        group.z -= OBSERVER_LIFT;
    if (!GmCamIsFinite(m_lookAt.current))
        StartLookAt(*state, group);
    std::optional<u32> team;
    // Without a followed agent no team is left out, so everyone in the ring counts.
    if (m_agent)
        team = AgentGetTeamToken(m_agent);
    const Vec3 other = AverageAgents(group, 1000, 2000, team);
    Vec2 side = {0, 0};
    float reach = 0;
    // More than 1000 away horizontally. An empty ring returns the group itself, at distance 0, and
    // agents on opposite sides cancel out, for example 1500 east and 1500 west. In both cases the
    // camera just looks at the group.
    if (HorizontalDistSq(group, other) > 1000000) {
        const float step = GM_CAM_PI / 4;
        // Snapped to steps of 45 degrees, so small shifts of the far group do not move the aim: 50
        // degrees becomes 45, and 70 becomes 90.
        const float a = std::round(std::atan2(other.y - group.y, other.x - group.x) / step) * step;
        side = {std::cos(a), std::sin(a)};
        reach = 600;
    }
    // Look from the camera past the group toward the other side.
    const float wantedYaw = std::atan2(group.y + reach * side.y - state->eye.current.y,
                                       group.x + reach * side.x - state->eye.current.x);
    // Measured from the look-at point as last frame left it. A group 2000 or more away calls for
    // the wide view while the point travels there; nearer ones use 500.
    const float wantedDistance = std::sqrt(LengthSq(Sub(m_lookAt.current, group))) >= 2000 ? 2250.0f : 500.0f;
    const float wantedPitch = GmCamPitchFromDistance(*state, wantedDistance);
    // Before the first placement there is no view to turn.
    const float error =
        std::isfinite(wantedYaw) && std::isfinite(state->yawTarget) ? GmCamWrapAngle(wantedYaw - state->yawTarget) : 0;
    // Within 11.25 degrees the turn speed drains by 1 a second down to 0; beyond that it grows by
    // 1 a second up to 2.
    if (std::fabs(error) <= GM_CAM_PI / 16)
        m_turnSpeed = std::max(m_turnSpeed - seconds, 0.0f);
    else
        m_turnSpeed = std::min(m_turnSpeed + seconds, 2.0f);
    // The player's rotation holds for 2 s; the automatic camera fades back
    // in over the next 5 s.
    const float sinceRotation = state->timers[GM_CAM_TIMER_MOUSE_ROTATION];
    // 4.5 s after a rotation gives (4.5 - 2) * 0.2 = 0.5. The timer starts at infinity, so a
    // player who never rotated gets full strength through the first case.
    const float blend = sinceRotation >= 7 ? 1 : std::max(sinceRotation - 2, 0.0f) * 0.2f;
    if (error != 0) {
        // Turns by a share of the remaining error: speed 2 at full blend in a 0.05 s frame closes
        // a tenth of it. The cap at 1 prevents turning past the goal on a long frame.
        GmCamSetYawTarget(state, GmCamWrapAngle(state->yawTarget + std::min(m_turnSpeed * blend * seconds, 1.0f) * error));
        GmCamUnwrapYaw(state);
    }
    // Takes the pitch off the distance curve that the constructor may have chosen, because the
    // lines below ease it themselves. While blend is 0 the player's pitch and distance stay
    // untouched.
    state->pitchMode = 1;
    const float ease = std::min(blend * seconds, 1.0f);
    state->pitchTarget =
        std::clamp(state->pitchTarget + ease * (wantedPitch - state->pitchTarget), -GM_CAM_PITCH_LIMIT, GM_CAM_PITCH_LIMIT);
    state->distanceTarget = std::clamp(state->distanceTarget + ease * (wantedDistance - state->distanceTarget),
                                       state->minDistance, state->maxDistance);
    if (state->flags & GM_CAM_FLAG_PERSISTENT)
        state->persistentDistance = state->distanceTarget;
    // 28224 is 168 squared, the radius of the group search. Inside it the follow speed drains to 0
    // and the look-at point comes to rest; outside it the speed grows to 2.
    if (LengthSq(Sub(m_lookAt.current, group)) <= 28224)
        m_followSpeed = std::max(m_followSpeed - seconds, 0.0f);
    else
        m_followSpeed = std::min(m_followSpeed + seconds, 2.0f);
    const float zoom = state->distanceTarget / 500;
    // The speed cap grows with the square of the distance: 300 at 500, 1200 at 1000, and 1800 at
    // most, since 2250 would give a factor of 20.25 and is held to 6.
    m_lookAt.Update(seconds, std::min(zoom * zoom, 6.0f) * 300, m_followSpeed * 0.8f, group, false);
    return GmCamPlace(state, seconds, 6.0f, m_lookAt.current, {0, 1}, GmCamDefaultFov());
}

// The observers need a followed agent or a marker the character client
// knows; without them the camera stays where it is.
bool ObserverTarget(u32 agent, u32 markerId, Vec3* markerPoint) {
    *markerPoint = {GM_CAM_UNSET, GM_CAM_UNSET, GM_CAM_UNSET};
    // An agent takes precedence, and the marker id is then not looked up. The marker point stays
    // unset, which is harmless because TargetPoint does not read it while an agent is followed.
    if (agent)
        return true;
    if (MarkerPoint(markerId, markerPoint))
        return true;
    LogMsgA(LOG_ERROR, "GmCam: unknown marker %u, the observer camera stays", markerId);
    return false;
}

// ---- The developer free camera, flown by keys.
class CCamFreeFly : public CCamController {
public:
    explicit CCamFreeFly(GmCamState* state) : m_position(state->eye.current) {
        // Sets the persistent flag, so yaw set through GmCamSetYawTarget is also saved as the
        // player's angle.
        GmCamRestorePersistent(state);
        state->heightOffsetTarget = 0;
        state->flags |= GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_NO_TERRAIN;
        // Paired with the call in OnDeactivate; a new way of leaving this camera must go through
        // there too.
        MapUpdateTerrain(1);
    }
    u32 Update(GmCamState* state, float seconds, u32 agent) override;
    void OnDeactivate(GmCamState* state) override {
        MapUpdateTerrain(0);
        state->flags &= ~(GM_CAM_FLAG_NO_SIGHT | GM_CAM_FLAG_NO_TERRAIN);
    }
    void Rotate(GmCamState* state, u32 buttons, const Vec2& delta) override {
        GmCamRotateTurning(this, state, buttons, delta);
    }
    void Zoom(GmCamState* state, float notches) override {
        CCamController::Zoom(state, notches);
        // Unlike Rotate, this turns the character even in free look.
        GmCamTurnCharacter(*state);
    }

private:
    // 0.05 degrees for each unit of speed, so turning runs from 2.5 degrees a second at speed 50
    // to 250 at 5000.
    static constexpr float TURN_PER_SPEED = 0.0008726647f;
    static constexpr float SPEED_MIN = 50;
    static constexpr float SPEED_MAX = 5000;
    static constexpr float SPEED_DOWN = 3500;  // a second, with no key held
    static constexpr float SPEED_UP = 1750;
    Vec3 m_position;
    float m_moveSpeed = SPEED_MIN;
    float m_turnSpeed = SPEED_MIN;
    bool m_printed = false;

    // The multiplier scales the rates and the bounds alike, so the ramp takes the same time at any
    // setting: about 2.8 s from lowest to highest and 1.4 s back. If the multiplier falls while a
    // key is held, the speed drops to the new maximum at once.
    static float Accelerate(float speed, bool held, float seconds, float multiplier) {
        if (held)
            return std::min(speed + SPEED_UP * multiplier * seconds, SPEED_MAX * multiplier);
        return std::max(speed - SPEED_DOWN * multiplier * seconds, SPEED_MIN * multiplier);
    }
    void Move(const GmCamState& state, u32 keys, float seconds);
    void Print(const GmCamState& state) const;
};

u32 CCamFreeFly::Update(GmCamState* state, float seconds, u32 agent) {
    if (!GmCamAgentIsValid(agent))
        return 0;
    // Started before the camera had an eye: begin where it first has one.
    if (!GmCamIsFinite(m_position)) {
        if (!GmCamIsFinite(state->eye.current))
            return 0;
        m_position = state->eye.current;
    }
    const u32 keys = GmCamDevKeys();
    // Uses the speed reached last frame, since acceleration is applied further down. Opposite keys
    // held together cancel out.
    const float turn = TURN_PER_SPEED * m_turnSpeed * seconds;
    if (keys & GM_CAM_DEV_YAW_PLUS)
        GmCamRotateYaw(state, turn, true);
    if (keys & GM_CAM_DEV_YAW_MINUS)
        GmCamRotateYaw(state, -turn, true);
    if (keys & GM_CAM_DEV_PITCH_PLUS)
        GmCamRotatePitch(state, turn, true);
    if (keys & GM_CAM_DEV_PITCH_MINUS)
        GmCamRotatePitch(state, -turn, true);
    Move(*state, keys, seconds);
    const float multiplier = GmCamDevSpeedMultiplier();
    constexpr u32 MOVE_KEYS = GM_CAM_DEV_FORWARD | GM_CAM_DEV_BACKWARD | GM_CAM_DEV_LEFT | GM_CAM_DEV_RIGHT |
                              GM_CAM_DEV_UP | GM_CAM_DEV_DOWN;
    constexpr u32 TURN_KEYS = GM_CAM_DEV_YAW_PLUS | GM_CAM_DEV_YAW_MINUS | GM_CAM_DEV_PITCH_PLUS | GM_CAM_DEV_PITCH_MINUS;
    m_moveSpeed = Accelerate(m_moveSpeed, keys & MOVE_KEYS, seconds, multiplier);
    m_turnSpeed = Accelerate(m_turnSpeed, keys & TURN_KEYS, seconds, multiplier);
    GmCamSetLimits(state, 25, 900);
    // The latch gives one line per key press; releasing the key arms it again.
    if (!(keys & GM_CAM_DEV_PRINT))
        m_printed = false;
    else if (!m_printed) {
        Print(*state);
        m_printed = true;
    }
    // The flown point goes in as the look-at point, not as the eye. The facing matters only while
    // the yaw is unset.
    return GmCamPlace(state, seconds, 6.0f, m_position, {1, 0}, FREE_FLY_FOV);
}

void CCamFreeFly::Move(const GmCamState& state, u32 keys, float seconds) {
    Vec3 v = Sub(state.lookAt.current, state.eye.current);
    const float length2 = LengthSq(v);
    // The negated comparison also catches NaN, so a view that is unset or has no length moves
    // nothing and never reaches the division.
    if (!(length2 > 0) || !std::isfinite(length2))
        return;
    v = Scale(v, 1 / std::sqrt(length2));
    const float q = m_moveSpeed * seconds;
    if (keys & GM_CAM_DEV_FORWARD)
        m_position = Add(m_position, Scale(v, q));
    if (keys & GM_CAM_DEV_BACKWARD)
        m_position = Sub(m_position, Scale(v, q));
    // A quarter turn of the view's horizontal part, so sideways moves keep their height. They slow
    // down as the view tilts: a view of (0.6, 0, 0.8) moves sideways at 0.6 of the forward speed.
    if (keys & GM_CAM_DEV_LEFT)
        m_position = Add(m_position, {-v.y * q, v.x * q, 0});
    if (keys & GM_CAM_DEV_RIGHT)
        m_position = Add(m_position, {v.y * q, -v.x * q, 0});
    // Straight up at a fifth of the forward speed, whatever the view's tilt.
    if (keys & GM_CAM_DEV_UP)
        m_position.z -= 0.2f * q;
    if (keys & GM_CAM_DEV_DOWN)
        m_position.z += 0.2f * q;
}

// The camera line a developer copies into a script.
void CCamFreeFly::Print(const GmCamState& state) const {
    constexpr float DEGREES = 57.295776f;
    const Vec3& target = state.lookAt.current;
    const Vec3& eye = state.eye.current;
    const Vec3 view = Sub(target, eye);
    const float distance = MathFastSqrt(LengthSq(view));
    // Subtracting pi gives the direction from the target back to the eye, brought into 0 to 360
    // below: looking along +x prints 180, along +y prints 270.
    float yaw = (std::atan2(view.y, view.x) - GM_CAM_PI) * DEGREES;
    if (yaw < 0)
        yaw += 360;
    // Positive when the target lies below the eye. The clamp keeps a ratio rounded past 1 from
    // making asin return NaN, and a zero distance prints 0.
    const float pitch = distance > 0 ? std::asin(std::clamp(view.z / distance, -1.0f, 1.0f)) * DEGREES : 0;
    wchar line[256];
    StrPrintf(line, 256,
              u"TargetPos: (%.0f, %.0f, %.0f)    CameraPos: (%.0f, %0.f, %0.f)    Angle: (%.0f, %.0f)    "
              u"ViewDistance: (%.0f)    Fov: (%.0f)",
              double(target.x), double(target.y), double(target.z), double(eye.x), double(eye.y), double(eye.z),
              double(yaw), double(pitch), double(distance), double(state.fov * DEGREES));
    CommCliDisplayCodedText(COMM_CAMERA_LINE, TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, line, TEXT_PARAM_END));
}

}  // namespace

std::unique_ptr<CCamController> GmCamCreateCinematic(GmCamState*) {
    return std::make_unique<CCamCinematic>();
}
std::unique_ptr<CCamController> GmCamCreateObserver(GmCamState* state, u32 agent, u32 markerId) {
    Vec3 markerPoint;
    // Tested before construction because the constructor already changes the state; on a null
    // result the running camera's settings are intact.
    if (!ObserverTarget(agent, markerId, &markerPoint))
        return nullptr;
    return std::make_unique<CCamObserver>(state, agent, markerPoint, OBSERVER);
}
std::unique_ptr<CCamController> GmCamCreateObserverAuto(GmCamState* state, u32 agent, u32 markerId) {
    Vec3 markerPoint;
    // Same order as above: the base constructor would otherwise replace the limits and flags for a
    // camera that cannot start.
    if (!ObserverTarget(agent, markerId, &markerPoint))
        return nullptr;
    return std::make_unique<CCamObserverAuto>(state, agent, markerPoint);
}
std::unique_ptr<CCamController> GmCamCreateFreeFly(GmCamState* state) {
    return std::make_unique<CCamFreeFly>(state);
}
