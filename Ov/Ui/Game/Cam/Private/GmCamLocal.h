// The camera's inside: the placement state every controller works on, the
// controller interface, the placement routine and the controllers' makers.
#pragma once

#include <cmath>
#include <memory>

#include "Ov/Ui/Game/Cam/GmCam.h"

constexpr float GM_CAM_PI = 3.14159265f;
// The skill that widens the player camera's view.
constexpr u32 GM_CAM_SKILL_WIDE_VIEW = 2504;
// Radians a unit of mouse drag turns the view (0.08 degrees).
constexpr float GM_CAM_ROTATE_PER_UNIT = 0.0013962634f;
constexpr float GM_CAM_PITCH_LIMIT = 0.9424779f;  // 54 degrees
// The terrain margin the walking camera keeps at its eye; no camera's eye
// comes closer to the ground than this.
constexpr float GM_CAM_EYE_CLEARANCE = 40;

// An angle brought back into [-pi, pi] by one turn at most.
inline float GmCamWrapAngle(float a) {
    if (a > GM_CAM_PI)
        return a - 2 * GM_CAM_PI;
    if (a < -GM_CAM_PI)
        return a + 2 * GM_CAM_PI;
    return a;
}

// A yaw or point not yet set.
constexpr float GM_CAM_UNSET = HUGE_VALF;

// State flags.
enum : u32 {
    GM_CAM_FLAG_FREE_LOOK = 0x1,
    GM_CAM_FLAG_INVERT_Y = 0x2,
    GM_CAM_FLAG_NO_SIGHT = 0x4,
    GM_CAM_FLAG_ABOVE_GROUND = 0x8,
    GM_CAM_FLAG_NO_TERRAIN = 0x10,
    GM_CAM_FLAG_PERSISTENT = 0x20,
};

// The seconds since each input; every one grows by the frame time.
enum : u32 {
    GM_CAM_TIMER_KEY_TURN,
    GM_CAM_TIMER_MOUSE_ROTATION,
    GM_CAM_TIMER_ACTION_CLICK,
    GM_CAM_TIMER_SELECT_CLICK,
    GM_CAM_TIMER_SINCE_RESET,
    GM_CAM_TIMER_SINCE_ZOOM,
    GM_CAM_TIMERS,
};

struct GmCamSmoothPoint {
    Vec3 current{GM_CAM_UNSET, GM_CAM_UNSET, GM_CAM_UNSET};
    Vec3 target{GM_CAM_UNSET, GM_CAM_UNSET, GM_CAM_UNSET};

    void Update(float seconds, float maxSpeed, float rate, const Vec3& newTarget, bool snap);
    // Eases radius, yaw and elevation around the centre (the cinematic camera).
    void UpdateAround(float seconds, const Vec3& newTarget, const Vec3& centre);
};

struct GmCamState {
    u32 pitchMode = 1;  // 0: the pitch follows the distance's curve
    float curveFarPitch = 0.5235988f;
    float curveNearPitch = -0.3926991f;
    float curveFarDistance = 900;
    float curveNearDistance = 25;
    float yaw = GM_CAM_UNSET;
    float pitch = 0;
    float distance = 400;
    float heightOffset = 0;
    u32 flags = 0;
    float persistentAngle = GM_CAM_UNSET;  // m_persistentAngle
    float persistentDistance = 400;
    float tension = 6.0f;
    float timers[GM_CAM_TIMERS] = {HUGE_VALF, HUGE_VALF, HUGE_VALF, HUGE_VALF, 0, HUGE_VALF};
    float yawTarget = GM_CAM_UNSET;
    float pitchTarget = 0.224f;
    float distanceTarget = 400;
    float maxDistance = 900;
    float minDistance = 25;
    float heightOffsetTarget = 0;
    GmCamSmoothPoint eye;
    GmCamSmoothPoint mirroredEye;
    GmCamSmoothPoint lookAt;
    float fov = 1.3089969f;  // current, radians
    float fovTarget = 1.3089969f;
    u32 refused = 0;  // GmCamPlace met a look-at point or facing not finite; the frame places nothing
};

// A camera kind's behaviour; Update ends in GmCamPlace (the cinematic kind
// sets the points itself). Update returns 1 when it placed the camera.
class CCamController {
public:
    virtual ~CCamController() = default;
    virtual u32 Update(GmCamState* state, float seconds, u32 agentId) = 0;
    virtual void OnBuffAdded(u32 skillId) {}
    virtual void OnDeactivate(GmCamState* state) {}
    virtual void SetStickDirection(GmCamState* state, const Vec2& direction) {}
    virtual void Rotate(GmCamState* state, u32 buttons, const Vec2& delta);  // base: GmCamPlace.cpp
    virtual void Zoom(GmCamState* state, float notches);
    virtual void OnBuffRemoved(u32 skillId) {}
};

// ---- Placement (GmCamPlace.cpp).
// 0 (nothing changed, a log line) when the look-at point, or the facing that
// an unset yaw needs, is not finite; the frame update then places nothing.
u32 GmCamPlace(GmCamState* state, float seconds, float tension, const Vec3& lookAt, const Vec2& facing, float fov);
void GmCamRotateYaw(GmCamState* state, float delta, bool immediate);
void GmCamRotatePitch(GmCamState* state, float delta, bool immediate);
void GmCamFaceDirection(GmCamState* state, const Vec2& direction);
void GmCamChangeDistance(GmCamState* state, float delta, bool immediate);
void GmCamUnwrapYaw(GmCamState* state);
float GmCamPitchFromDistance(const GmCamState& state, float distance);
float GmCamTerrainPitch(GmCamState* state, const Vec2& direction, float pitch, float distance, const Vec3& lookAt);
Vec3 GmCamGroundSweep(const Vec3& eye, float radius);
// a eased toward b on angles (the short way round), rate times seconds.
float GmCamAngleEase(float a, float b, float rate, float seconds);
// The state's part of a camera reset, with the default field of view.
void GmCamResetState(GmCamState* state, float defaultFov);

// ---- The camera record, for the controllers (GmCam.cpp, GmCamApi.cpp).
// Flag 0x20, the yaw target from m_persistentAngle, the persistent distance,
// then the yaw unwrapped.
void GmCamRestorePersistent(GmCamState* state);
float GmCamDefaultFov();  // radians
float GmCamRotationSpeed();
u32 GmCamFocusAgent();
// The developer keys' flags and the speed multiplier of the free camera.
enum : u32 {
    GM_CAM_DEV_FORWARD = 0x1,
    GM_CAM_DEV_BACKWARD = 0x2,
    GM_CAM_DEV_LEFT = 0x4,
    GM_CAM_DEV_RIGHT = 0x8,
    GM_CAM_DEV_UP = 0x10,
    GM_CAM_DEV_DOWN = 0x20,
    GM_CAM_DEV_PRINT = 0x40,
    GM_CAM_DEV_YAW_PLUS = 0x80,
    GM_CAM_DEV_YAW_MINUS = 0x100,
    GM_CAM_DEV_PITCH_PLUS = 0x200,
    GM_CAM_DEV_PITCH_MINUS = 0x400,
};
u32 GmCamDevKeys();
float GmCamDevSpeedMultiplier();

// ---- The controllers (GmCamPlayer.cpp: the player's kinds; GmCamWatch.cpp:
// cinematic, observers and the free camera). The buff replay is the camera's.
std::unique_ptr<CCamController> GmCamCreateFollow(GmCamState* state, u32 focusAgent);
std::unique_ptr<CCamController> GmCamCreateWalk(GmCamState* state);
std::unique_ptr<CCamController> GmCamCreateMouseWalk(GmCamState* state);
std::unique_ptr<CCamController> GmCamCreateStick(GmCamState* state, u32 focusAgent);
std::unique_ptr<CCamController> GmCamCreateDeath(GmCamState* state, u32 agentId);
std::unique_ptr<CCamController> GmCamCreatePair(GmCamState* state);
std::unique_ptr<CCamController> GmCamCreateCinematic(GmCamState* state);
std::unique_ptr<CCamController> GmCamCreateObserver(GmCamState* state, u32 agentId, u32 markerId);
std::unique_ptr<CCamController> GmCamCreateObserverAuto(GmCamState* state, u32 agentId, u32 markerId);
std::unique_ptr<CCamController> GmCamCreateFreeFly(GmCamState* state);
