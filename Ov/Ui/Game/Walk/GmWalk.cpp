/*
 * Collects movement input in the single s_walk record and turns it into requests to the controlled
 * character. The key, stick and mouse entry points mostly record state, and GmWalkUpdate then lets
 * one source act per call, in the order mouse hold, turn-around, stick, keys. Throttled moves go
 * through MoveInDirection and MoveToPoint, which drop a repeat of the last target; Stop forgets
 * that target so the same move can be asked for again. A point move sets WALK_FLAG_PATH, which
 * keeps direction moves from being sent until new input clears it.
 */
#include "Ov/Ui/Game/Walk/GmWalk.h"

#include <cmath>
#include <numbers>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/UiTuning.h"

namespace {

// Key states.
enum : u32 {
    KEY_AUTO_RUN = 0,
    KEY_FORWARD = 1,
    KEY_BACKWARD = 2,
    KEY_STRAFE_LEFT = 3,
    KEY_STRAFE_RIGHT = 4,
    KEY_TURN_LEFT = 5,
    KEY_TURN_RIGHT = 6,
    KEYSTATES = 7,
};

// Walk flags.
enum : u32 {
    WALK_FLAG_DOUBLE_TAP = 0x1,
    WALK_FLAG_PATH = 0x2,  // a point or path move runs; direction moves wait
};

// Mouse button bits as the view reports them.
enum : u32 {
    BUTTON_MOVE = 0x1,
    BUTTON_ZOOM = 0x2,
    BUTTON_ROTATE = 0x4,
    BUTTONS_ANY = BUTTON_MOVE | BUTTON_ZOOM | BUTTON_ROTATE,
};

// Stands for no target sent yet, and for a turn that skips its ease-in.
constexpr float INF = __builtin_inff();
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAP_SECONDS = 0.2f;
constexpr float MOVE_DISTANCE = 768;
constexpr float TURN_AROUND_DISTANCE = 2;
constexpr float TURN_RADIANS_PER_SECOND = 2.094395f;  // 120 degrees
// Measured against MOVE_DISTANCE: walking straight on, the target is renewed after about 768 - 256
// = 512 units, well before the character could reach it.
constexpr float TARGET_RUNS_OUT = 256;
constexpr u32 HOLD_START_MS = 750;
constexpr u32 HOLD_REAIM_MS = 100;
constexpr u32 STICK_SEND_MS = 100;
constexpr u32 TURN_AROUND_CAMERA_MS = 500;
constexpr u32 RESEND_MIN_MS = 250;
constexpr u32 RESEND_SLOW_MS = 500;
constexpr u32 CORRECT_MS = 50;
// For unit vectors the squared chord is 2 - 2 * cos(angle), so 30 degrees gives 0.268 and no arc
// cosine is needed.
constexpr float RESEND_SOON_DIFF = 0.268f;  // about 30 degrees, squared chord
constexpr float RESEND_LATE_DIFF = 0.0003f; // about 1 degree
// A squared distance in screen coordinates: the pointer must move about 0.032, or 1.6% of the
// screen's width, to count.
constexpr float MOUSE_MOVED = 0.001f;

// Turning while moving eases in: the share of the full rate by how long the
// turn keys have been held.
constexpr struct {
    // In seconds, ascending: the first row whose bound lies above the held time applies. After 0.6
    // s that is 0.565, about 68 degrees a second; from 1 s on no row matches and the full 120
    // apply.
    float below;
    float factor;
} TURN_EASE[] = {{0.5f, 0.425f}, {0.75f, 0.565f}, {1.0f, 0.752f}};

// Times are in milliseconds, and for the turn-around, stick and press times zero means not set.
// The three camera marks mirror what GmCamSetMode was last told for their mode.
struct WalkState {
    Vec2 stick;
    // The last target sent, against which repeats and drift are judged.
    MapPoint lastTarget;
    Vec2 mouse;
    u32 flags;
    // A one-shot request that TurnAround consumes; the time beside it lives on to hold the camera
    // up.
    u32 turnAroundRequest;
    u32 turnAroundTime;
    // Each entry is 0 or 1, since UpdateKeys subtracts opposite keys to form its axes.
    u32 keys[KEYSTATES];
    u32 tapPending[KEYSTATES];
    float turnTime;
    u32 walkCameraRaised;
    u32 stickCameraRaised;
    u32 lastStickSendTime;
    // The rate last sent, unlike lastTurn, which is also recorded while a path keeps rates from
    // being sent.
    float lastTurnRateSent;
    u32 lastSendTime;
    u32 buttons;
    u32 holdCameraRaised;
    // The time of the press at first, then of the latest re-aim.
    u32 pressTime;
    u32 player;
    int lastForward, lastStrafe;
    float lastTurn;
};

WalkState s_walk = {{0, 0}, {INF, INF, 0, 0}};

// Zero marks an unset time, so a clock that reads exactly 0 is stored as 1.
u32 NowStamp() {
    const u32 now = TimeGetMs();
    return now ? now : 1;
}

float LengthSq(const Vec2& v) {
    return v.x * v.x + v.y * v.y;
}

float DiffSq(const Vec2& a, const Vec2& b) {
    return LengthSq({a.x - b.x, a.y - b.y});
}

// The unit vector of v; false (out untouched) for a zero or broken one, so
// that no undefined direction reaches the character.
bool Unit(const Vec2& v, Vec2* out) {
    const float length = std::sqrt(LengthSq(v));
    // Written as a negated test so that NaN fails too; squares that overflow to infinity fail the
    // second test.
    if (!(length > 0) || !std::isfinite(length))
        return false;
    *out = {v.x / length, v.y / length};
    return true;
}

// Fails when the camera looks straight up or down, as nothing is left of the view on the ground
// plane.
bool ViewDirection(Vec2* out) {
    Vec3 view;
    GmCamGetViewDir(&view, 0);
    return Unit({view.x, view.y}, out);
}

float ViewYaw() {
    Vec3 view;
    GmCamGetViewDir(&view, 0);
    return std::isfinite(view.x) && std::isfinite(view.y) ? std::atan2(view.y, view.x) : 0.0f;
}

// Stick up (0, 1) has the angle PI / 2, which cancels out and leaves the view's direction; stick
// right (1, 0) ends 90 degrees clockwise of it. The result has unit length however far the stick
// is pushed, even for a centred stick, so callers must test for that first.
Vec2 StickWorldDirection(const Vec2& stick) {
    const float angle = ViewYaw() + std::atan2(stick.y, stick.x) - PI / 2;
    return {std::cos(angle), std::sin(angle)};
}

// Tells the camera of changes alone; the mark must be the one kept for this request.
void SetCamera(u32 request, u32* mark, u32 on) {
    if (*mark == on)
        return;
    *mark = on;
    GmCamSetMode(request, on);
}

// Zero when no player is set, the player has no agent, or the agent does not validate;
// GmWalkUpdate then does nothing.
u32 PlayerAgent() {
    if (!s_walk.player)
        return 0;
    const u32 agent = CharCliPlayerGetAgent(s_walk.player);
    return agent && AvValidate(agent) ? agent : 0;
}

Vec2 Facing() {
    float facing[2];
    CharCliGetControlledFacing(facing);
    return {facing[0], facing[1]};
}

void FaceView() {
    Vec2 view;
    if (ViewDirection(&view))
        CharCliSetFacing(view);
}

// ---- Sending.

void MoveInDirection(const Vec2& position, const Vec2& direction, float distance, int forward, int strafe,
                     bool send) {
    Vec2 unit;
    // A direction without length sends nothing and leaves the last target as it was.
    if (!Unit(direction, &unit))
        return;
    // The plane -1 marks a target made from a direction. From (100, 50) along (0, 3) with distance
    // 768 the target is (100, 818).
    const MapPoint target = {position.x + unit.x * distance, position.y + unit.y * distance, (u32)-1, 0};
    const MapPoint& last = s_walk.lastTarget;
    // A character that has not moved and keeps its direction yields the same target, so this drops
    // the repeat.
    if (target.x == last.x && target.y == last.y && last.plane == (u32)-1)
        return;
    // An unsent move is not recorded, so UpdateKeys goes on measuring drift from the target that
    // was really sent.
    if (send)
        s_walk.lastTarget = target;
    CharCliMoveDirection(unit, distance, forward, strafe, send);
}

void MoveToPoint(const MapPoint& point) {
    const MapPoint& last = s_walk.lastTarget;
    if (point.x == last.x && point.y == last.y && point.plane == last.plane)
        return;
    s_walk.lastTarget = point;
    CharCliMoveToPoint(point);
}

// The rate is a share of the full turning speed from -1 to 1, positive to the left, not an angle.
void SendTurnRate(float rate) {
    if (rate == s_walk.lastTurnRateSent)
        return;
    s_walk.lastTurnRateSent = rate;
    CharCliTurn(rate);
}

// Without forgetting the target, pressing the same key again on the same spot would look like a
// repeat and be dropped.
void Stop() {
    s_walk.lastTarget = {INF, INF, 0, 0};
    CharCliSendPositionReport();
}

bool Finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The scene point under a screen point; false when the ray hits nothing.
bool CastRay(const Vec2& screen, Vec3* hit, u32* plane) {
    if (!Finite(screen))
        return false;
    // The same screen point taken at the near and the far end of the view gives the ray's start
    // and direction.
    float nearPoint[3], farPoint[3];
    GrTransUnproject(nearPoint, screen.x, screen.y, false);
    GrTransUnproject(farPoint, screen.x, screen.y, true);
    Vec3 direction = {farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1], farPoint[2] - nearPoint[2]};
    MathNormalizeInPlace(&direction);
    const Vec3 origin = {nearPoint[0], nearPoint[1], nearPoint[2]};
    // A hit with broken coordinates counts as a miss. After false the outputs must not be used.
    return MapIntersectRay(&origin, &direction, hit, plane) && Finite({hit->x, hit->y});
}

// The ground under a screen point marked with the target cursor; false
// when the ray hits nothing.
bool ShowTarget(const Vec2& screen, MapPoint* target) {
    Vec3 hit;
    u32 plane;
    if (!CastRay(screen, &hit, &plane))
        return false;
    *target = {hit.x, hit.y, plane, 0};
    SelectSetTargetCursor(target);
    return true;
}

void EndTap(u32 key);

// Both callers check that the hold camera is up first. The facing is taken from the view before
// the camera mode is dropped, and the position report comes last so that it follows the final
// facing.
void EndMouseHold() {
    s_walk.holdCameraRaised = 0;
    FaceView();
    GmCamSetMode(GM_CAM_MODE_MOUSE_WALK, 0);
    Stop();
}

// Returns input and sending memory to the start. The player and the flags are left to the callers,
// so double-tap mode outlives a change of player.
void Reset() {
    // Timers of open taps are killed as well as their marks, or one could later close a tap
    // started after the reset.
    for (u32 key = 0; key < KEYSTATES; ++key) {
        if (s_walk.tapPending[key])
            EndTap(key);
    }
    MemZero(s_walk.keys, sizeof(s_walk.keys));
    s_walk.turnAroundRequest = 0;
    s_walk.turnAroundTime = 0;
    SetCamera(GM_CAM_MODE_KEY_WALK, &s_walk.walkCameraRaised, 0);
    s_walk.mouse = {0, 0};
    s_walk.buttons = 0;
    s_walk.pressTime = 0;
    SetCamera(GM_CAM_MODE_MOUSE_WALK, &s_walk.holdCameraRaised, 0);
    s_walk.stick = {0, 0};
    s_walk.lastStickSendTime = 0;
    SetCamera(GM_CAM_MODE_STICK_WALK, &s_walk.stickCameraRaised, 0);
    // What was sent went to the character before; the new one has heard
    // nothing yet, not even a turn rate.
    s_walk.lastTarget = {INF, INF, 0, 0};
    s_walk.lastTurnRateSent = 0;
    s_walk.lastSendTime = 0;
    s_walk.lastForward = 0;
    s_walk.lastStrafe = 0;
    s_walk.lastTurn = 0;
    s_walk.turnTime = 0;
}

// ---- Double taps.

void OnTapTimer(const EventInfo*, const void* data) {
    // The tap's time ran out without a second press. The parameter is the key index that StartTap
    // gave the timer.
    const u32 key = ((const EventTimerRecord*)data)->param;
    ASSERTMSG(key < KEYSTATES, "evt.code < KEYSTATES");
    s_walk.tapPending[key] = 0;
}

// The key index also identifies the timer, so each key has its own and EndTap can kill it.
void StartTap(u32 key) {
    s_walk.tapPending[key] = 1;
    EventSetTimer(TAP_SECONDS, OnTapTimer, key);
}

void EndTap(u32 key) {
    s_walk.tapPending[key] = 0;
    EventKillTimer(OnTapTimer, key);
}

void RequestTurnAround() {
    // The tap is used up, so a third quick press opens a new one instead of turning around again.
    if (s_walk.tapPending[KEY_BACKWARD])
        EndTap(KEY_BACKWARD);
    // A held mouse button suppresses the turn-around, though the tap is spent all the same.
    if (s_walk.buttons & BUTTONS_ANY)
        return;
    s_walk.turnAroundRequest = 1;
    s_walk.turnAroundTime = NowStamp();
}

// ---- The update's steps.

void UpdateMouseHold(const Vec2& position, u32 now) {
    // Unsigned subtraction stays right when the millisecond clock wraps: 5 - 0xFFFFFFFB is 10.
    const u32 elapsed = now - s_walk.pressTime;
    // With a press at 1000 the first aim comes from 1750 on; the time then restarts, so the next
    // comes from 1850 on.
    if (!(elapsed >= HOLD_START_MS || (s_walk.holdCameraRaised && elapsed >= HOLD_REAIM_MS)))
        return;
    if (!(s_walk.flags & WALK_FLAG_PATH)) {
        Vec3 hit;
        u32 plane;
        if (CastRay(s_walk.mouse, &hit, &plane))
            MoveInDirection(position, {hit.x - position.x, hit.y - position.y}, MOVE_DISTANCE, 1, 0, true);
    }
    if (!s_walk.holdCameraRaised)
        GmCamSetMode(GM_CAM_MODE_MOUSE_WALK, 1);
    s_walk.holdCameraRaised = 1;
    // Never stored as 0, which would read as no press and end the steering.
    s_walk.pressTime = now ? now : 1;
}

void TurnAround(const Vec2& position) {
    // Cleared before anything can fail, so a view without a ground direction drops the request
    // instead of retrying each frame.
    s_walk.turnAroundRequest = 0;
    Vec2 view;
    if (!ViewDirection(&view))
        return;
    const Vec2 away = {-view.x, -view.y};
    // Ends a key turn still running, which would otherwise rotate the character out of its new
    // facing.
    SendTurnRate(0);
    MoveInDirection(position, away, TURN_AROUND_DISTANCE, 1, 0, true);
    CharCliSetFacing(away);
}

void UpdateStick(const Vec2& position, u32 now) {
    const bool moved = s_walk.stick.x != 0 || s_walk.stick.y != 0;
    // The send time is 0 after a release, so a fresh push goes out at once and later ones at most
    // every 100 ms.
    if ((!s_walk.lastStickSendTime || now - s_walk.lastStickSendTime >= STICK_SEND_MS) && moved &&
        !(s_walk.flags & WALK_FLAG_PATH)) {
        MoveInDirection(position, StickWorldDirection(s_walk.stick), MOVE_DISTANCE, 1, 0, true);
        s_walk.lastStickSendTime = now;
    }
    if (!s_walk.stickCameraRaised) {
        GmCamSetMode(GM_CAM_MODE_STICK_WALK, 1);
        s_walk.stickCameraRaised = 1;
    } else if (!moved) {
        // The stick came back to the centre. The raised camera is what leads GmWalkUpdate here
        // once more, so this branch must lower it or the keys would never get their turn.
        FaceView();
        GmCamSetMode(GM_CAM_MODE_STICK_WALK, 0);
        Stop();
        s_walk.stickCameraRaised = 0;
        s_walk.lastStickSendTime = 0;
    }
}

// Returns whether walking is active (an axis or the turn is set).
bool UpdateKeys(u32 agent, const Vec2& position, Vec2 facing, float seconds, u32 now) {
    // Builds a forward and a strafe axis and a turn from the keys, moves the facing locally, then
    // decides whether the server needs to hear of it. Under a path the axes are still worked out
    // and remembered, but nothing is sent.
    const u32* keys = s_walk.keys;
    const bool path = s_walk.flags & WALK_FLAG_PATH;
    // While the rotate button steers the view, the turn keys strafe instead.
    const bool turnStrafes = (s_walk.buttons & BUTTON_ROTATE) && !GmCamIsFreeLook();
    const bool bothButtons = (s_walk.buttons & (BUTTON_MOVE | BUTTON_ROTATE)) == (BUTTON_MOVE | BUTTON_ROTATE);
    // Opposite inputs cancel: both mouse buttons with the backward key give 0.
    const int forward = (keys[KEY_AUTO_RUN] || keys[KEY_FORWARD] || bothButtons ? 1 : 0) - (keys[KEY_BACKWARD] ? 1 : 0);
    int strafe = (int)keys[KEY_STRAFE_RIGHT] - (int)keys[KEY_STRAFE_LEFT];
    if (turnStrafes)
        strafe += (int)keys[KEY_TURN_RIGHT] - (int)keys[KEY_TURN_LEFT];
    float turn = 0;
    if (!turnStrafes) {
        float velocity[3];
        AvGetVelocity(velocity, agent);
        const bool still = velocity[0] == 0 && velocity[1] == 0 && velocity[2] == 0;
        // Turning needs a movement key or a character at rest, so one carried along by a path move
        // does not turn.
        if ((forward || strafe || still) && !CharCliControlledIsHalted())
            turn = (float)keys[KEY_TURN_LEFT] - (float)keys[KEY_TURN_RIGHT];
    }
    // Idle now and idle last time. When something was just released the function goes on once
    // more, to send the stop.
    if (!forward && !strafe && turn == 0 && !s_walk.lastForward && !s_walk.lastStrafe && s_walk.lastTurn == 0)
        return false;
    if (turn != 0 && s_walk.lastTurn == 0)
        GmCamNoteKeyTurn();
    const bool moving = forward || strafe;
    // The first moving update of a walk snaps the character to the view. UpdateWalkCamera raises
    // the camera right after, so later updates leave the facing to the turn keys.
    if (!path && moving && !s_walk.walkCameraRaised && !GmCamIsFreeLook()) {
        Vec2 view;
        if (ViewDirection(&view)) {
            facing = view;
            CharCliSetFacing(facing);
        }
    }
    if (turn == 0) {
        s_walk.turnTime = 0;
    } else if (!moving) {
        // Turning on the spot is not eased, and infinity keeps the full rate if the player starts
        // moving during the same turn.
        s_walk.turnTime = INF;
    } else {
        for (const auto& ease : TURN_EASE) {
            if (s_walk.turnTime < ease.below) {
                turn *= ease.factor;
                break;
            }
        }
        s_walk.turnTime += seconds;
    }
    if (!path && turn != 0) {
        // Positive turns run counter-clockwise. At the full rate, 0.05 s adds 6 degrees.
        const float angle = std::atan2(facing.y, facing.x) + turn * seconds * TURN_RADIANS_PER_SECOND;
        facing = {std::cos(angle), std::sin(angle)};
        CharCliSetFacing(facing);
    }
    const Vec2 a = {facing.x * forward, facing.y * forward};
    // The right-hand side of the facing: for (1, 0) and strafe 1 this is (0, -1).
    const Vec2 b = {facing.y * strafe, -facing.x * strafe};
    Vec2 direction = forward ? a : b;
    // Forward diagonals count forward double: facing (1, 0) with right strafe gives (2, -1), about
    // 27 degrees off. Backward diagonals lie at 45 degrees.
    if (forward > 0 && strafe)
        Unit({2 * a.x + b.x, 2 * a.y + b.y}, &direction);
    else if (forward < 0 && strafe)
        Unit({a.x + b.x, a.y + b.y}, &direction);

    if (!path) {
        const bool turnChanged = turn != s_walk.lastTurnRateSent;
        bool turnSent = false, resend = false;
        // The axes are unchanged and no turn has just ended; otherwise the new state goes out
        // without waiting.
        if (forward == s_walk.lastForward && strafe == s_walk.lastStrafe && (s_walk.lastTurn == 0 || turn != 0)) {
            if (turnChanged) {
                SendTurnRate(turn);
                turnSent = true;
                // A new rate, including each step of the ease-in, bends the walk, so a moving
                // character also sends its direction afresh.
                resend = moving;
            } else if (moving) {
                const Vec2 toTarget = {s_walk.lastTarget.x - position.x, s_walk.lastTarget.y - position.y};
                const float distanceSq = LengthSq(toTarget);
                Vec2 toTargetUnit;
                // An unset target has run out as much as a near one.
                if (!(distanceSq >= TARGET_RUNS_OUT * TARGET_RUNS_OUT) || !Unit(toTarget, &toTargetUnit)) {
                    resend = true;
                } else {
                    const u32 elapsed = now - s_walk.lastSendTime;
                    if (elapsed >= RESEND_MIN_MS) {
                        // Nothing is renewed for drift in the first 250 ms after a send. Up to 500
                        // ms it takes about 30 degrees, and after that 1 degree is enough.
                        const float limit = elapsed < RESEND_SLOW_MS ? RESEND_SOON_DIFF : RESEND_LATE_DIFF;
                        resend = DiffSq(toTargetUnit, direction) >= limit;
                    }
                }
            }
        } else {
            if (turnChanged) {
                SendTurnRate(turn);
                turnSent = true;
            }
            resend = true;
        }
        if (resend) {
            // Reached at a standstill when the keys or the turn were let go, so the final position
            // is reported.
            if (!moving)
                Stop();
            else
                MoveInDirection(position, direction, MOVE_DISTANCE, forward, strafe, true);
        } else if (moving && now - s_walk.lastSendTime >= CORRECT_MS) {
            // Between sends the character is corrected without sending. This leaves lastSendTime
            // alone, so it cannot put off the next real send.
            Vec2 toTarget;
            if (Unit({s_walk.lastTarget.x - position.x, s_walk.lastTarget.y - position.y}, &toTarget) &&
                DiffSq(direction, toTarget) >= RESEND_LATE_DIFF)
                MoveInDirection(position, direction, MOVE_DISTANCE, forward, strafe, false);
        }
        if (turnSent || resend)
            s_walk.lastSendTime = now;
    }
    // Remembered under a path too, so that keys released there cause no stop once the path flag is
    // cleared.
    s_walk.lastForward = forward;
    s_walk.lastStrafe = strafe;
    s_walk.lastTurn = turn;
    return moving || turn != 0;
}

void UpdateWalkCamera(bool active, u32 now) {
    // Keeps the walking camera up for 500 ms after a turn-around was requested, even with no key
    // held.
    if (s_walk.turnAroundTime) {
        if (now - s_walk.turnAroundTime < TURN_AROUND_CAMERA_MS)
            active = true;
        else
            s_walk.turnAroundTime = 0;
    }
    SetCamera(GM_CAM_MODE_KEY_WALK, &s_walk.walkCameraRaised, active ? 1 : 0);
}

}  // namespace

// Resets even when the id is the same, so keys held across the call are forgotten.
void GmWalkSetPlayer(u32 playerId) {
    Reset();
    s_walk.player = playerId;
}

// Also switches double-tap mode off, which then has to be set again.
void GmWalkClear() {
    Reset();
    s_walk.flags = 0;
    s_walk.player = 0;
}

void GmWalkKeyDown(u32 keyAction, u32* handled) {
    u32* keys = s_walk.keys;
    *handled = 1;
    switch (keyAction) {
    case GM_WALK_KEY_STRAFE_LEFT:
    case GM_WALK_KEY_STRAFE_RIGHT:
        // The newest press of a pair wins and clears the other; GmWalkKeyUp can bring the other
        // back.
        keys[KEY_STRAFE_LEFT] = keyAction == GM_WALK_KEY_STRAFE_LEFT;
        keys[KEY_STRAFE_RIGHT] = keyAction == GM_WALK_KEY_STRAFE_RIGHT;
        break;
    case GM_WALK_KEY_TURN_LEFT:
    case GM_WALK_KEY_TURN_RIGHT:
        keys[KEY_TURN_LEFT] = keyAction == GM_WALK_KEY_TURN_LEFT;
        keys[KEY_TURN_RIGHT] = keyAction == GM_WALK_KEY_TURN_RIGHT;
        break;
    case GM_WALK_KEY_BACKWARD:
        // The second tap turns around and does not set the backward key.
        if ((s_walk.flags & WALK_FLAG_DOUBLE_TAP) && s_walk.tapPending[KEY_BACKWARD]) {
            RequestTurnAround();
            break;
        }
        if (s_walk.flags & WALK_FLAG_DOUBLE_TAP)
            StartTap(KEY_BACKWARD);
        keys[KEY_BACKWARD] = 1;
        keys[KEY_FORWARD] = 0;
        keys[KEY_AUTO_RUN] = 0;
        break;
    case GM_WALK_KEY_TURN_AROUND:
        RequestTurnAround();
        break;
    case GM_WALK_KEY_FORWARD: {
        // In double-tap mode a second press within the tap's time runs on.
        const bool second = (s_walk.flags & WALK_FLAG_DOUBLE_TAP) && s_walk.tapPending[KEY_FORWARD];
        if (second)
            EndTap(KEY_FORWARD);
        else if (s_walk.flags & WALK_FLAG_DOUBLE_TAP)
            StartTap(KEY_FORWARD);
        // Auto-run replaces the forward key, so letting the key go after the second press does not
        // end the run.
        keys[KEY_AUTO_RUN] = second;
        keys[KEY_FORWARD] = !second;
        keys[KEY_BACKWARD] = 0;
        break;
    }
    case GM_WALK_KEY_AUTO_RUN:
        keys[KEY_BACKWARD] = 0;
        keys[KEY_FORWARD] = 0;
        keys[KEY_AUTO_RUN] = !keys[KEY_AUTO_RUN];
        break;
    // An action that is not walking's returns early and leaves a running path alone.
    default:
        *handled = 0;
        return;
    }
    s_walk.flags &= ~WALK_FLAG_PATH;
}

void GmWalkKeyUp(u32 keyAction, u32* handled) {
    // Releasing one of a pair hands over to its partner when that is held.
    static constexpr struct {
        u32 action, key, partnerAction, partnerKey;
    } PAIRS[] = {
        {GM_WALK_KEY_STRAFE_LEFT, KEY_STRAFE_LEFT, GM_WALK_KEY_STRAFE_RIGHT, KEY_STRAFE_RIGHT},
        {GM_WALK_KEY_STRAFE_RIGHT, KEY_STRAFE_RIGHT, GM_WALK_KEY_STRAFE_LEFT, KEY_STRAFE_LEFT},
        {GM_WALK_KEY_TURN_LEFT, KEY_TURN_LEFT, GM_WALK_KEY_TURN_RIGHT, KEY_TURN_RIGHT},
        {GM_WALK_KEY_TURN_RIGHT, KEY_TURN_RIGHT, GM_WALK_KEY_TURN_LEFT, KEY_TURN_LEFT},
        {GM_WALK_KEY_BACKWARD, KEY_BACKWARD, GM_WALK_KEY_FORWARD, KEY_FORWARD},
        {GM_WALK_KEY_FORWARD, KEY_FORWARD, GM_WALK_KEY_BACKWARD, KEY_BACKWARD},
    };
    for (const auto& pair : PAIRS) {
        if (pair.action == keyAction) {
            s_walk.keys[pair.key] = 0;
            // The partner's real state is asked for because its entry was cleared by the later
            // press: hold left, press right, release right, and left resumes.
            s_walk.keys[pair.partnerKey] = FrameIsActionHeld(pair.partnerAction) ? 1 : 0;
            *handled = 1;
            return;
        }
    }
    *handled = 0;
}

void GmWalkRegisterKeys(FrameId frame) {
    static constexpr u32 ACTIONS[] = {
        GM_WALK_KEY_STRAFE_LEFT, GM_WALK_KEY_STRAFE_RIGHT, GM_WALK_KEY_TURN_LEFT,  GM_WALK_KEY_TURN_RIGHT,
        GM_WALK_KEY_BACKWARD,    GM_WALK_KEY_TURN_AROUND,  GM_WALK_KEY_FORWARD,    GM_WALK_KEY_AUTO_RUN,
    };
    for (u32 action : ACTIONS)
        FrameRegisterKey(frame, action, 4);
}

void GmWalkUpdate(float seconds) {
    const u32 agent = PlayerAgent();
    // Recorded input stays as it is and takes effect once there is an agent.
    if (!agent)
        return;
    AgentPoint point;
    AgentGetPoint(&point, agent);
    const Vec2 position = {point.x, point.y};
    const Vec2 facing = Facing();
    const u32 now = TimeGetMs();
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;

    bool active = false;
    // The move button must be down alone; with the rotate button it means walking forward, which
    // UpdateKeys handles.
    if (s_walk.buttons == BUTTON_MOVE && s_walk.pressTime) {
        UpdateMouseHold(position, now);
    } else if (s_walk.turnAroundRequest) {
        TurnAround(position);
    } else if (s_walk.stickCameraRaised || s_walk.stick.x != 0 || s_walk.stick.y != 0) {
        UpdateStick(position, now);
    } else {
        active = UpdateKeys(agent, position, facing, seconds, now);
    }
    // Runs after every source; for those other than the keys active is false, which lowers the
    // key-walking camera.
    UpdateWalkCamera(active, now);
}

void GmWalkSetStick(const Vec2& value) {
    // A pad that reports no number is a stick let go.
    const Vec2 stick = Finite(value) ? value : Vec2{0, 0};
    s_walk.flags &= ~WALK_FLAG_PATH;
    s_walk.stick = stick;
    // Pulling the stick back past the tuned threshold cancels auto-run; y is positive upward,
    // hence the sign.
    if (-stick.y > UiGetTuning()->autorunCancelCos)
        s_walk.keys[KEY_AUTO_RUN] = 0;
    if (s_walk.stickCameraRaised)
        GmCamSetStickDir(stick);
    const bool moved = stick.x != 0 || stick.y != 0;
    // A centred stick must aim nowhere, but StickWorldDirection would give it a unit vector.
    const Vec2 world = moved ? StickWorldDirection(stick) : Vec2{0, 0};
    const float direction[2] = {world.x, world.y};
    SelectSetAimDirection(direction);
}

void GmWalkSetDoubleTap(u32 flag) {
    if (flag) {
        s_walk.flags |= WALK_FLAG_DOUBLE_TAP;
        return;
    }
    s_walk.flags &= ~WALK_FLAG_DOUBLE_TAP;
    // Open taps end with the mode, so none is left to pair with a press after it is switched on
    // again.
    for (u32 key = 0; key < KEYSTATES; ++key) {
        if (s_walk.tapPending[key])
            EndTap(key);
    }
}

void GmWalkMouseDownAt(const Vec2& point) {
    if (!s_walk.player)
        return;
    // The update runs under the path flag so that the end of auto-run is recorded without a stop
    // being sent. Otherwise a later key update would see the change and halt the walk to the
    // clicked point.
    s_walk.flags |= WALK_FLAG_PATH;
    s_walk.keys[KEY_AUTO_RUN] = 0;
    GmWalkUpdate(0);
    // Cleared again so that holding the button can steer once its time has passed.
    s_walk.flags &= ~WALK_FLAG_PATH;
    s_walk.buttons |= BUTTON_MOVE;
    s_walk.mouse = point;
    s_walk.pressTime = NowStamp();
    s_walk.turnAroundRequest = 0;
    s_walk.turnAroundTime = 0;
    MapPoint target;
    if (ShowTarget(point, &target))
        MoveToPoint(target);
}

void GmWalkShowTargetAt(const Vec2& point) {
    if (!s_walk.player)
        return;
    MapPoint target;
    ShowTarget(point, &target);
}

void GmWalkMouseDown() {
    s_walk.flags &= ~WALK_FLAG_PATH;
    s_walk.buttons |= BUTTON_MOVE;
    s_walk.mouse = {0, 0};
    // A press without a position cannot steer yet; GmWalkMouseMove starts the hold when the
    // pointer moves.
    s_walk.pressTime = 0;
    s_walk.turnAroundRequest = 0;
    s_walk.turnAroundTime = 0;
    s_walk.keys[KEY_AUTO_RUN] = 0;
}

void GmWalkMouseMove(const Vec2& point) {
    // Small steps add up, since the stored point stays put until one counts. A point that is not a
    // number is refused here too.
    if (!(DiffSq(point, s_walk.mouse) >= MOUSE_MOVED))
        return;
    s_walk.mouse = point;
    if (!(s_walk.buttons & BUTTON_MOVE))
        return;
    if (!s_walk.pressTime)
        s_walk.pressTime = NowStamp();
    s_walk.flags &= ~WALK_FLAG_PATH;
    s_walk.keys[KEY_AUTO_RUN] = 0;
}

void GmWalkMouseButtons(u32 buttons, u32 force) {
    // The move bit belongs to the mouse down and up calls; a report from the view changes the
    // other two alone.
    s_walk.buttons = (s_walk.buttons & BUTTON_MOVE) | (buttons & (BUTTON_ZOOM | BUTTON_ROTATE));
    if (!force && (s_walk.flags & WALK_FLAG_PATH))
        return;
    if (force)
        s_walk.flags &= ~WALK_FLAG_PATH;
    if ((s_walk.buttons & (BUTTON_ZOOM | BUTTON_ROTATE)) && s_walk.holdCameraRaised)
        EndMouseHold();
}

void GmWalkMouseUp() {
    s_walk.buttons &= ~BUTTON_MOVE;
    s_walk.mouse = {0, 0};
    s_walk.pressTime = 0;
    // A click released before the hold began has no camera raised, so its walk to the point goes
    // on.
    if (!(s_walk.flags & WALK_FLAG_PATH) && s_walk.holdCameraRaised)
        EndMouseHold();
}

void GmWalkStopKeys() {
    // The flag stays set afterwards, so keys still held send nothing until new input clears it.
    s_walk.flags |= WALK_FLAG_PATH;
    s_walk.keys[KEY_AUTO_RUN] = 0;
    GmWalkUpdate(0);
}

void GmWalkStopAutoRun() {
    s_walk.keys[KEY_AUTO_RUN] = 0;
}

void GmWalkMoveToPoint(const MapPoint& point) {
    if (!s_walk.player)
        return;
    s_walk.flags |= WALK_FLAG_PATH;
    s_walk.keys[KEY_AUTO_RUN] = 0;
    // Settles the old key state silently before the point goes out, for the same reason as in
    // GmWalkMouseDownAt.
    GmWalkUpdate(0);
    MoveToPoint(point);
}

void GmWalkGoToScreenPoint(const Vec2& point) {
    if (!s_walk.player)
        return;
    Vec3 hit;
    u32 plane;
    // This request and the next function's touch neither the path flag nor the last target.
    if (CastRay(point, &hit, &plane))
        CharCliMoveToPointFar({hit.x, hit.y, plane, 0});
}

void GmWalkGoToMapPoint(u32 value) {
    if (!s_walk.player)
        return;
    if (const MapStartPoint* point = MapGetStartPoint(1, value))
        CharCliMoveToPointFar({point->x, point->y, 0, 0});
}
