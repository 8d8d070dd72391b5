// The camera kinds that look at the player's own character: the follow
// camera, the three walking cameras, the death camera and the pair camera.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Engine/Agent/Agent.h"
#include "GmCamKind.h"
#include "Ov/Download/Download.h"

namespace {

// Each controller turns one way of moving into a look-at point, a yaw target, distance limits and
// a tension, then hands them to GmCamPlace, which eases the shared GmCamState toward them and
// places the eye. Update returns 0 without placing anything when the agent is not valid. Limits
// are set before GmCamPlace because it clamps the distance target to them. Input reaches the state
// between updates through Rotate, Zoom and SetStickDirection, and the state's timers decide
// whether the camera may swing by itself. First person lives in two file-level variables, not in a
// controller, so it outlasts any one of them.
constexpr u32 SKILL_HIGH_VIEW = 3401;
constexpr float ALIGNED_ANGLE = 0.017453292f;  // 1 degree
constexpr float SWING_DELAY = 0.25f;           // seconds after the last rotation or reset
constexpr float EYE_HEIGHT = 0.92f;
constexpr float LOW_EYE_HEIGHT = 0.33f;
constexpr u32 CHAR_FLAG_LOW_EYE = 0x2000;
constexpr u32 CHAR_FLAG_DOWN = 0x10;
constexpr float AUTO_ZOOM_IDLE = 60;
constexpr float AUTO_ZOOM_DISTANCE = 275;
constexpr float AUTO_ZOOM_SPEED = 5;
constexpr float FIRST_PERSON_ENTER = 25;
constexpr float FIRST_PERSON_EXIT_COUNT = 2;
constexpr float FIRST_PERSON_DECAY = 0.5f;
constexpr u32 PAIR_FILTER_TEAM = 0x80;
constexpr u32 PAIR_FILTER_ANY = 8;
constexpr u32 PAIR_TEAM_TOKEN = 0x6E6F6E63;
constexpr float PAIR_VIEW_TURN = -0.200713f;  // -11.5 degrees

// Shared by the follow and key walking cameras, so that first person
// survives a rebuild or a reset.
bool s_firstPerson;
// Outward notches counted toward leaving first person, less 0.5 a second. Three quick notches pass
// the threshold of 2. At one notch a second the count after each notch is 1, 1.5, 2 and 2.5, so
// the fourth one leaves.
float s_firstPersonExit;

bool IsZero(const Vec2& v) {
    return v.x == 0 && v.y == 0;
}

float Yaw(const Vec2& v) {
    return std::atan2(v.y, v.x);
}

// Both timers must have run long enough, so neither a fresh mouse rotation nor a fresh reset is
// overridden by an automatic swing. GmCamPlace advances the timers, so they stand still while it
// refuses a frame.
bool TimersAtLeast(const GmCamState& state, float seconds) {
    return state.timers[GM_CAM_TIMER_MOUSE_ROTATION] >= seconds && state.timers[GM_CAM_TIMER_SINCE_RESET] >= seconds;
}

// A smaller timer is a more recent event. The comparisons are strict, so a tie, such as timers
// that are all still infinite, does not count as a key turn.
bool KeyTurnIsLatest(const GmCamState& state) {
    const float keyTurn = state.timers[GM_CAM_TIMER_KEY_TURN];
    return keyTurn < state.timers[GM_CAM_TIMER_MOUSE_ROTATION] && keyTurn < state.timers[GM_CAM_TIMER_ACTION_CLICK];
}

// Whether the yaw target lies within a degree of the controlled character's
// facing.
bool AlignedTest(const GmCamState& state) {
    float facing[2];
    CharCliGetControlledFacing(facing);
    // The difference is wrapped before its size is taken. Yaws of 179.6 and -179.8 degrees differ
    // by 359.4, which wraps to -0.6 and counts as aligned.
    return std::fabs(GmCamWrapAngle(state.yawTarget - std::atan2(facing[1], facing[0]))) <= ALIGNED_ANGLE;
}

// The yaw target from the followed agent toward the focus agent, eased at
// tension 3; false without both agents.
bool FocusTurn(GmCamState* state, u32 agent, u32 focusAgent, float* tension) {
    ASSERTMSG(tension != nullptr, "tension != NULL");
    // On false neither the state nor the tension is touched, so the caller's own tension and
    // turning rules stay in force.
    if (!GmCamAgentIsValid(agent) || !GmCamAgentIsValid(focusAgent))
        return false;
    const Vec3 from = GmCamAgentPosition(agent);
    const Vec3 to = GmCamAgentPosition(focusAgent);
    GmCamSetYawTarget(state, std::atan2(to.y - from.y, to.x - from.x));
    // Moves the current yaw by a full turn if it lies more than half a turn from the new target,
    // so the camera takes the short way round.
    GmCamUnwrapYaw(state);
    *tension = 3.0f;
    return true;
}

// A zero vector has no angle: atan2 would give 0 and swing the camera to a fixed compass
// direction, so the old target is kept.
void FaceAlong(GmCamState* state, const Vec2& direction) {
    if (!IsZero(direction))
        GmCamFaceDirection(state, direction);
}

// The view creeps toward 275 units while the player neither clicks nor has
// ever zoomed.
void AutoZoomIn(GmCamState* state, float seconds) {
    // Adding seconds to infinity leaves infinity, so the zoom timer stays HUGE_VALF until the
    // first zoom sets it to 0. The step is cut so that it lands on 275: at 276 a half-second frame
    // asks for -2.5 but gets -1. The clamp in GmCamChangeDistance stops the creep earlier when the
    // minimum is larger, as with the wide view's 400.
    if (state->timers[GM_CAM_TIMER_SELECT_CLICK] >= AUTO_ZOOM_IDLE &&
        state->timers[GM_CAM_TIMER_ACTION_CLICK] >= AUTO_ZOOM_IDLE &&
        state->timers[GM_CAM_TIMER_SINCE_ZOOM] == HUGE_VALF && state->distanceTarget > AUTO_ZOOM_DISTANCE)
        GmCamChangeDistance(state, std::max(-AUTO_ZOOM_SPEED * seconds, AUTO_ZOOM_DISTANCE - state->distanceTarget),
                            false);
}

// ---- The controllers that trail the character share their buff flags.
class CCamCharacter : public CCamController {
public:
    // Only the flag changes here; the look-at point and the limits follow at the next Update.
    void OnBuffAdded(u32 skillId) override { SetBuff(skillId, true); }
    void OnBuffRemoved(u32 skillId) override { SetBuff(skillId, false); }
    // Leaves third-person limits behind even while first person is on, so the next kind does not
    // inherit the range of 1 to 2.
    void OnDeactivate(GmCamState* state) override { SetBuffLimits(state); }

protected:
    // When both flags are set the wide view wins, in the limits and in the look-at point alike.
    bool m_wideView = false;
    bool m_highView = false;

    void SetBuff(u32 skillId, bool on) {
        if (skillId == GM_CAM_SKILL_WIDE_VIEW)
            m_wideView = on;
        else if (skillId == SKILL_HIGH_VIEW)
            m_highView = on;
    }
    void SetBuffLimits(GmCamState* state) const {
        if (m_wideView)
            GmCamSetLimits(state, 400, 550);
        else
            GmCamSetLimits(state, 25, 900);
    }
    // First person is a very short camera distance, and it takes precedence over the buff limits.
    // Once the eased distance is down to 55 or less, GmCamPlace also skips the obstacle and ground
    // tests.
    void SetLimits(GmCamState* state) const {
        if (s_firstPerson)
            GmCamSetLimits(state, 1, 2);
        else
            SetBuffLimits(state);
    }
    // Where the camera looks on the character: ahead and high with the wide
    // view, 80 units up with the high view, else at its eyes.
    Vec3 LookAt(u32 agent, bool lowEyeFlag) const {
        // Smaller z is higher, so subtracting raises the point.
        Vec3 p = GmCamAgentPosition(agent);
        if (m_wideView) {
            const Vec2 d = GmCamAgentFacing(agent);
            return {p.x + 150 * d.x, p.y + 150 * d.y, p.z - 180};
        }
        if (m_highView)
            return {p.x, p.y, p.z - 80};
        // For a height of 100 the point is 92 units up, or 33 with the low-eye flag. Only the
        // follow camera asks for that flag to be considered.
        const float share = lowEyeFlag && (AvCharGetFlags(agent) & CHAR_FLAG_LOW_EYE) ? LOW_EYE_HEIGHT : EYE_HEIGHT;
        return {p.x, p.y, p.z - share * AvGetHeight(agent)};
    }
    // Three notches outward within the counter's decay leave first person,
    // one notch out from the nearest third-person distance.
    void FirstPersonExit(GmCamState* state, float seconds) {
        // Must run before SetLimits in the same Update, so that leaving first person takes effect
        // in that frame.
        if (!s_firstPerson)
            return;
        if (s_firstPersonExit > FIRST_PERSON_EXIT_COUNT) {
            // Cleared before the Zoom call below: that call is virtual, and the overrides would
            // otherwise count the notch and return without zooming.
            s_firstPerson = false;
            s_firstPersonExit = 0;
            // The order matters. The limits go back first, then the target of 1 or 2 is clamped up
            // to 25, and the notch adds 93.75 to give 118.75. With the wide view the same steps
            // give 400 and then 493.75.
            SetBuffLimits(state);
            state->distanceTarget = std::clamp(state->distanceTarget, state->minDistance, state->maxDistance);
            Zoom(state, -1);
        } else if (s_firstPersonExit > 0) {
            s_firstPersonExit = std::max(s_firstPersonExit - FIRST_PERSON_DECAY * seconds, 0.0f);
        }
    }
    // In first person the wheel outward only counts toward leaving it.
    static bool FirstPersonZoom(float notches) {
        // True means the notch was used up here and the caller must not zoom. Inward notches are
        // swallowed without being counted.
        if (!s_firstPerson)
            return false;
        // Outward notches are negative, so subtracting them raises the counter.
        if (notches < 0)
            s_firstPersonExit -= notches;
        return true;
    }
};

// ---- The everyday camera.
class CCamFollow : public CCamCharacter {
public:
    CCamFollow(GmCamState* state, u32 focusAgent) : m_focusAgent(focusAgent) {
        // The stored view is restored first, and the character's facing then replaces its yaw only
        // if the player has not just rotated. The other order would lose the facing.
        GmCamRestorePersistent(state);
        if (TimersAtLeast(*state, SWING_DELAY)) {
            float facing[2];
            CharCliGetControlledFacing(facing);
            FaceAlong(state, {facing[0], facing[1]});
        }
    }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        if (!GmCamAgentIsValid(agent))
            return 0;
        FirstPersonExit(state, seconds);
        const Vec3 lookAt = LookAt(agent, true);
        const Vec2 direction = GmCamAgentFacing(agent);
        // This equals GmCamPlace's default tension, which is eased back to rather than set. After
        // a focus turn at 3, a frame of 0.1 seconds brings it to 3.3.
        float tension = 6.0f;
        if (!FocusTurn(state, agent, m_focusAgent, &tension)) {
            if (KeyTurnIsLatest(*state)) {
                // While a key turn is the latest input, alignment once reached is held, even if
                // the facing runs more than a degree ahead of the yaw target. Any later mouse
                // rotation or action click makes it a fresh test each frame.
                m_aligned = m_aligned || AlignedTest(*state);
                if (m_aligned) {
                    CharCliSetFacing(direction);
                    if (CharCliControlledEventIsRecent())
                        FaceAlong(state, direction);
                }
            } else {
                m_aligned = AlignedTest(*state);
            }
        }
        // Comes after the focus turn, so with the feature on a non-zero facing replaces that yaw
        // target too, while the tension of 3 stays.
        if (AccountFeatureIsEnabled(CLIENT_FEATURE_CAMERA_FOLLOWS_PLAYER))
            FaceAlong(state, direction);
        SetLimits(state);
        return GmCamPlace(state, seconds, tension, lookAt, direction, GmCamDefaultFov());
    }
    void Rotate(GmCamState* state, u32 buttons, const Vec2& delta) override {
        GmCamRotateTurning(this, state, buttons, delta);
    }
    // Zooming fully in enters first person.
    void Zoom(GmCamState* state, float notches) override {
        if (FirstPersonZoom(notches))
            return;
        CCamController::Zoom(state, notches);
        GmCamTurnCharacter(*state);
        // Exact comparison works because the clamp returns the minimum itself: from 100, one notch
        // gives 6.25, which becomes 25. The wide view's minimum of 400 keeps it out of first
        // person.
        if (state->distanceTarget == FIRST_PERSON_ENTER)
            s_firstPerson = true;
    }

private:
    u32 m_focusAgent;
    bool m_aligned = true;
};

// ---- Walking with keys: the camera swings behind the character.
class CCamWalk : public CCamCharacter {
public:
    explicit CCamWalk(GmCamState* state) { GmCamRestorePersistent(state); }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        if (!GmCamAgentIsValid(agent))
            return 0;
        FirstPersonExit(state, seconds);
        const Vec3 lookAt = LookAt(agent, false);
        float f[2];
        CharCliGetControlledFacing(f);
        const Vec2 facing = {f[0], f[1]};
        // Free look suspends the swing, so the view stays where the player turned it while the
        // character walks on.
        if (TimersAtLeast(*state, SWING_DELAY) && !(state->flags & GM_CAM_FLAG_FREE_LOOK))
            FaceAlong(state, facing);
        AutoZoomIn(state, seconds);
        SetLimits(state);
        return GmCamPlace(state, seconds, 8.0f, lookAt, facing, GmCamDefaultFov());
    }
    void Rotate(GmCamState* state, u32 buttons, const Vec2& delta) override {
        GmCamRotateTurning(this, state, buttons, delta);
    }
    void Zoom(GmCamState* state, float notches) override {
        // This camera can leave first person but not enter it; only the follow camera's Zoom sets
        // the flag.
        if (!FirstPersonZoom(notches))
            CCamController::Zoom(state, notches);
    }
};

// ---- Following the held mouse button: a slow swing behind the character
// that runs after the cursor; the mouse neither rotates nor zooms it.
class CCamMouseWalk : public CCamCharacter {
public:
    explicit CCamMouseWalk(GmCamState* state) { GmCamRestorePersistent(state); }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        if (!GmCamAgentIsValid(agent))
            return 0;
        const Vec3 lookAt = LookAt(agent, false);
        const Vec2 direction = GmCamAgentFacing(agent);
        if (TimersAtLeast(*state, SWING_DELAY))
            FaceAlong(state, direction);
        AutoZoomIn(state, seconds);
        SetLimits(state);
        // The low tension makes the swing slow: a frame of 0.1 seconds covers 8 percent of the
        // remaining angle.
        return GmCamPlace(state, seconds, 0.8f, lookAt, direction, GmCamDefaultFov());
    }
    // The next kind starts from the view as it is drawn.
    void OnDeactivate(GmCamState* state) override {
        // At this tension the yaw can lag far behind its target. Setting both to the drawn yaw
        // drops the rest of the swing, which a kind with a higher tension would otherwise finish
        // in a rush.
        const float yaw = GmCamViewYaw(*state);
        GmCamSetYawTarget(state, yaw);
        state->yaw = yaw;
        // This override replaces the base version, so it has to restore the limits itself.
        SetBuffLimits(state);
    }
    void Rotate(GmCamState*, u32, const Vec2&) override {}
    void Zoom(GmCamState*, float) override {}
};

// ---- The gamepad stick: the camera follows a character turned sideways and
// holds still while the stick points toward or away from the view.
class CCamStick : public CCamMouseWalk {
public:
    CCamStick(GmCamState* state, u32 focusAgent) : CCamMouseWalk(state), m_focusAgent(focusAgent) {
        // The stick is still zero here, which lies between the two limits, so the timers alone
        // decide the first value.
        m_hold = HoldTest(*state);
    }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        if (!GmCamAgentIsValid(agent))
            return 0;
        const Vec3 lookAt = LookAt(agent, false);
        const Vec2 direction = GmCamAgentFacing(agent);
        float tension = 0.7f;
        if (!FocusTurn(state, agent, m_focusAgent, &tension)) {
            const bool hold = HoldTest(*state);
            if (!hold) {
                FaceAlong(state, direction);
            } else {
                // Only the change from following to holding freezes the yaw at the drawn view.
                // Doing it on every held frame would cancel the eased turns that Rotate asks for.
                if (!m_hold) {
                    const float yaw = GmCamViewYaw(*state);
                    GmCamSetYawTarget(state, yaw);
                    state->yaw = yaw;
                }
                // While holding, the high tension makes the player's own rotation answer quickly;
                // the 0.7 above is for the slow swing.
                tension = 8.0f;
            }
            m_hold = hold;
        }
        SetLimits(state);
        return GmCamPlace(state, seconds, tension, lookAt, direction, GmCamDefaultFov());
    }
    void SetStickDirection(GmCamState*, const Vec2& direction) override {
        const float length2 = direction.x * direction.x + direction.y * direction.y;
        // Written as a negated test so that NaN is caught along with zero. Infinity is caught by
        // the second test, and all of them count as a centred stick.
        if (!(length2 > 0) || !std::isfinite(length2)) {
            m_stick = {0, 0};
            return;
        }
        const float scale = MathFastRecipSqrt(length2);
        // Only the direction is kept, since HoldTest compares y with cosines: (0.3, 0.4) has a
        // squared length of 0.25 and becomes about (0.6, 0.8).
        m_stick = {direction.x * scale, direction.y * scale};
    }
    void Rotate(GmCamState* state, u32, const Vec2& delta) override {
        // A focus agent owns the yaw, so the player's rotation is ignored as long as one was
        // given, even while it is not valid.
        if (m_focusAgent)
            return;
        const float step = GM_CAM_ROTATE_PER_UNIT * GmCamRotationSpeed();
        // Only the targets move, and Update's tension eases the view after them.
        GmCamRotateYaw(state, -delta.x * step, false);
        GmCamRotatePitch(state, -delta.y * step, false);
    }

private:
    static constexpr float UPPER_LIMIT = 0.9659258f;   // cos 15 degrees
    static constexpr float LOWER_LIMIT = -0.8660254f;  // -cos 30 degrees
    u32 m_focusAgent;
    bool m_hold = false;
    Vec2 m_stick = {0, 0};

    // A stick at (0.6, 0.8) lets the camera follow; (0, 1) and (0, -1) hold it. The cone that
    // holds is 15 degrees to either side of +y but 30 degrees to either side of -y. A rotation or
    // reset less than a second old holds it as well.
    bool HoldTest(const GmCamState& state) const {
        return !(TimersAtLeast(state, 1) && LOWER_LIMIT <= m_stick.y && m_stick.y <= UPPER_LIMIT);
    }
};

// ---- Death: a slow orbit around the body, from above.
class CCamDeath : public CCamController {
public:
    CCamDeath(GmCamState* state, u32 agent) {
        const float a = GmCamViewYaw(*state);
        const float b = GmCamAgentIsValid(agent) ? Yaw(GmCamAgentFacing(agent)) : a;
        // Picks the shorter way from the view's yaw to the body's facing. From 0.5 to 1 both tests
        // are true, giving +1. From -3 to 3 the difference of 6 exceeds half a turn, giving -1,
        // since the short way crosses the wrap. Without a valid agent the yaws are equal and the
        // sign is -1.
        m_orbitSign = (a < b) == (std::fabs(b - a) < GM_CAM_PI) ? 1.0f : -1.0f;
        state->minDistance = 150;
        // Without this flag the orbit and the player's zoom no longer overwrite the persistent
        // angle and distance.
        state->flags &= ~GM_CAM_FLAG_PERSISTENT;
        state->curveNearPitch = 0.2617994f;
        state->curveFarPitch = 0.7853982f;
        // Mode 0 makes GmCamPlace take the pitch from the distance curve, which runs from 15
        // degrees at 150 units to 45 degrees at 700.
        state->pitchMode = 0;
        state->curveNearDistance = 150;
        state->curveFarDistance = 700;
        state->heightOffsetTarget = 0;
        state->yawTarget = a;
        // A wish only: GmCamPlace clamps it to the maximum distance in force, which is not changed
        // here.
        state->distanceTarget = 700;
        GmCamUnwrapYaw(state);
    }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        if (!GmCamAgentIsValid(agent))
            return 0;
        const Vec3 position = GmCamAgentPosition(agent);
        const Vec2 direction = GmCamAgentFacing(agent);
        // Turning the target rather than the yaw keeps the orbit eased. At 0.04 radians a second a
        // full circle takes about 157 seconds.
        if (m_orbiting)
            GmCamRotateYaw(state, seconds * ORBIT_SPEED * m_orbitSign, false);
        // Zero looks at the agent's position itself; the negative offset raises the point to eye
        // height once the down flag is gone.
        const float wanted = (AvCharGetFlags(agent) & CHAR_FLAG_DOWN) ? 0 : -EYE_HEIGHT * AvGetHeight(agent);
        const float step = 100 * seconds;
        // Moves at most 100 units a second, so a frame of 0.1 seconds shifts it by 10 at most.
        // GmCamPlace then eases toward this value again, which softens the change further.
        m_heightOffset += std::clamp(wanted - m_heightOffset, -step, step);
        state->heightOffsetTarget = m_heightOffset;
        return GmCamPlace(state, seconds, 0.2f, position, direction, GmCamDefaultFov());
    }
    // Lifts the constructor's minimum of 150 so that the next kind can come close again.
    void OnDeactivate(GmCamState* state) override { state->minDistance = 25; }
    void Rotate(GmCamState* state, u32 buttons, const Vec2& delta) override {
        TakeOver(state);
        CCamController::Rotate(state, buttons, delta);
    }
    void Zoom(GmCamState* state, float notches) override {
        TakeOver(state);
        CCamController::Zoom(state, notches);
    }

private:
    static constexpr float ORBIT_SPEED = 0.04f;  // radians a second
    float m_orbitSign = 1;
    bool m_orbiting = true;
    float m_heightOffset = 0;

    // The player's first touch ends the orbit and frees the pitch.
    void TakeOver(GmCamState* state) {
        // Nothing turns the orbit on again, so it stays off for the life of this controller.
        m_orbiting = false;
        // In mode 0 GmCamPlace would overwrite the pitch target each frame and undo the player's
        // rotation. The last target from the curve is kept as the starting point.
        if (state->pitchMode == 0)
            state->pitchMode = 1;
    }
};

// ---- Two agents framed together.
class CCamPair : public CCamController {
public:
    explicit CCamPair(GmCamState* state) {
        GmCamRestorePersistent(state);
        GmCamSetLimits(state, 25, 900);
    }
    u32 Update(GmCamState* state, float seconds, u32 agent) override {
        if (!GmCamAgentIsValid(agent))
            return 0;
        const Vec3 position = GmCamAgentPosition(agent);
        const Vec2 direction = GmCamAgentFacing(agent);
        const u32 second = SecondAgent(agent);
        const float eyeHeight = EYE_HEIGHT * AvGetHeight(agent);
        const Vec3 lookAt = {position.x, position.y, position.z - eyeHeight};
        const bool keyTurn = KeyTurnIsLatest(*state);
        // The same latch as in the follow camera: alignment is held during a key turn and tested
        // afresh otherwise.
        m_aligned = (keyTurn && m_aligned) || AlignedTest(*state);
        if (!second) {
            if (keyTurn && m_aligned)
                CharCliSetFacing(direction);
            GmCamSetLimits(state, 25, 900);
            return GmCamPlace(state, seconds, 6.0f, lookAt, direction, GmCamDefaultFov());
        }
        // GmCamPlace clamps the distance target itself, so a target of 300 becomes 600 and stays
        // there after the second agent is gone, until the player zooms.
        GmCamSetLimits(state, 600, 800);
        const Vec3 other = GmCamAgentPosition(second);
        // The followed agent's eye height is used for both ends, so it cancels out and span.z is
        // just the difference of their positions.
        const Vec3 span = {other.x - lookAt.x, other.y - lookAt.y, other.z - eyeHeight - lookAt.z};
        const Vec3 middle = {lookAt.x + span.x / 2, lookAt.y + span.y / 2, lookAt.z + span.z / 2};
        const float c = std::cos(PAIR_VIEW_TURN);
        const float s = std::sin(PAIR_VIEW_TURN);
        // Looking slightly across the line between the two keeps one from standing squarely in
        // front of the other. A span of (100, 0) becomes about (98.0, -19.9). The length does not
        // matter, because only the angle is used, and a zero span is ignored by FaceAlong.
        const Vec2 view = {span.x * c - span.y * s, span.x * s + span.y * c};
        if (keyTurn && TimersAtLeast(*state, SWING_DELAY))
            FaceAlong(state, view);
        return GmCamPlace(state, seconds, 6.0f, middle, view, GmCamDefaultFov());
    }
    void Rotate(GmCamState* state, u32 buttons, const Vec2& delta) override {
        // Set for any mouse input, even a pure zoom, so the pitch no longer follows the distance
        // curve.
        state->pitchMode = 1;
        CCamController::Rotate(state, buttons, delta);
    }
    void Zoom(GmCamState* state, float notches) override {
        state->pitchMode = 1;
        CCamController::Zoom(state, notches);
    }

private:
    bool m_aligned = false;
    TGrowArray<u32> m_agents;

    // The first agent of the paired team, else the first agent of the other
    // filter; never the followed agent itself.
    u32 SecondAgent(u32 agent) {
        // Zero stands for no second agent, and Update then falls back to framing the followed
        // agent alone.
        u32 found = 0;
        m_agents.Shrink(0);
        AvEnumAgents(PAIR_FILTER_TEAM, &m_agents);
        for (u32 id : m_agents) {
            if (id != agent && AgentGetTeamToken(id) == PAIR_TEAM_TOKEN && AvValidate(id)) {
                found = id;
                break;
            }
        }
        // The wider filter is tried only when no agent of the paired team qualifies, so a team
        // member wins even if it would come later in the second list.
        if (!found) {
            m_agents.Shrink(0);
            AvEnumAgents(PAIR_FILTER_ANY, &m_agents);
            for (u32 id : m_agents) {
                if (id != agent && AvValidate(id)) {
                    found = id;
                    break;
                }
            }
        }
        m_agents.Shrink(0);
        return found;
    }
};

}  // namespace

// The classes are local to this file, so these functions are the way to create them. The caller
// owns the controller, but the constructor has already changed the state, so create one only when
// it is about to take over.
std::unique_ptr<CCamController> GmCamCreateFollow(GmCamState* state, u32 focusAgent) {
    return std::make_unique<CCamFollow>(state, focusAgent);
}
std::unique_ptr<CCamController> GmCamCreateWalk(GmCamState* state) {
    return std::make_unique<CCamWalk>(state);
}
std::unique_ptr<CCamController> GmCamCreateMouseWalk(GmCamState* state) {
    return std::make_unique<CCamMouseWalk>(state);
}
std::unique_ptr<CCamController> GmCamCreateStick(GmCamState* state, u32 focusAgent) {
    return std::make_unique<CCamStick>(state, focusAgent);
}
// The agent serves only to choose the orbit's direction; Update is given its agent anew each
// frame.
std::unique_ptr<CCamController> GmCamCreateDeath(GmCamState* state, u32 agent) {
    return std::make_unique<CCamDeath>(state, agent);
}
std::unique_ptr<CCamController> GmCamCreatePair(GmCamState* state) {
    return std::make_unique<CCamPair>(state);
}
