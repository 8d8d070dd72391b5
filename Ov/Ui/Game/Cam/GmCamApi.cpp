// The camera's input, settings, jitter and shake, the fixed view of a map
// point, and the developer free camera's keys.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameInput.h"
#include "GmCamRecord.h"
#include "Ov/Ui/Game/Controls/GmApi.h"

namespace {

// Feeds input and settings into the camera record that GmCam.cpp owns. Drags and zoom go straight
// to the active controller, while held rotate input and shake values are stored for the next
// GmCamUpdate. The default field of view, rotation speed and developer key state live here as
// statics, read through the small getters, and GmCamReset does not touch them.
constexpr float ROTATION_SPEED_MIN = 0.001f;
constexpr u32 DEV_KEY_LAST = 90;
constexpr u32 DEV_KEY_PRINT = 0;
constexpr u32 DEV_KEY_SLOWER = 7;
constexpr u32 DEV_KEY_FASTER = 8;
constexpr float DEV_SPEED_STEP = 0.75f;

// The developer keys: raw key code, its flag and the opposite flag it clears.
constexpr struct {
    u32 key;
    u32 flag;
    u32 opposite;
} DEV_KEYS[] = {
    {87, GM_CAM_DEV_FORWARD, GM_CAM_DEV_BACKWARD},     {83, GM_CAM_DEV_BACKWARD, GM_CAM_DEV_FORWARD},
    {65, GM_CAM_DEV_LEFT, GM_CAM_DEV_RIGHT},           {68, GM_CAM_DEV_RIGHT, GM_CAM_DEV_LEFT},
    {27, GM_CAM_DEV_UP, GM_CAM_DEV_DOWN},              {26, GM_CAM_DEV_DOWN, GM_CAM_DEV_UP},
    {81, GM_CAM_DEV_YAW_PLUS, GM_CAM_DEV_YAW_MINUS},   {69, GM_CAM_DEV_YAW_MINUS, GM_CAM_DEV_YAW_PLUS},
    {50, GM_CAM_DEV_PITCH_PLUS, GM_CAM_DEV_PITCH_MINUS}, {90, GM_CAM_DEV_PITCH_MINUS, GM_CAM_DEV_PITCH_PLUS},
};
// Holds the ten keys of DEV_KEYS and the three special ones. A key added to the table must be
// added here too, and DEV_KEY_LAST must not be below it.
constexpr u32 DEV_REGISTERED[] = {87, 65, 83, 68, 81, 69, 50, 90, 27, 26, 0, 7, 8};

float s_defaultFov = 75 * GM_CAM_PI / 180;
float s_rotationSpeed = 1;
u32 s_devKeys = 0;
float s_devSpeedMultiplier = 1;

// Returns 0 for a key outside the table and then leaves opposite unwritten, so callers set it
// beforehand.
u32 DevFlagOf(u32 key, u32* opposite) {
    for (const auto& row : DEV_KEYS) {
        if (row.key == key) {
            if (opposite)
                *opposite = row.opposite;
            return row.flag;
        }
    }
    return 0;
}

// The values come with the server's messages: one that is not finite would
// put the eye nowhere.
bool ShakeValuesFinite(const char* what, float amplitude, float seconds, float period) {
    if (std::isfinite(amplitude) && std::isfinite(seconds) && std::isfinite(period))
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCam: %s of amplitude %g for %g s (period %g) ignored", what,
                     amplitude, seconds, period);
    return false;
}

}  // namespace

void GmCamComputeEye(const Vec2& point, float yaw, Vec3* eye, Vec3* lookAt) {
    GmApiGetCameraPlacement(point, yaw, eye, lookAt);
}

// ---- Input.
void GmCamRotate(u32 buttons, const Vec2& delta) {
    GmCamRecord& cam = GmCamGetRecord();
    const Vec2 d = {delta.x, cam.state.flags & GM_CAM_FLAG_INVERT_Y ? -delta.y : delta.y};
    if (cam.controller)
        cam.controller->Rotate(&cam.state, buttons, d);
    // Restarts the timer even when no controller took the drag.
    cam.state.timers[GM_CAM_TIMER_MOUSE_ROTATION] = 0;
}

void GmCamZoom(float notches) {
    GmCamRecord& cam = GmCamGetRecord();
    if (cam.controller)
        cam.controller->Zoom(&cam.state, notches);
    cam.state.timers[GM_CAM_TIMER_MOUSE_ROTATION] = 0;
}

void GmCamSetRotateInput(const Vec2& direction) {
    GmCamRecord& cam = GmCamGetRecord();
    // The inversion is applied when the value is stored, so a change of the invert setting affects
    // a held input only from the next call on.
    cam.rotateInput = {direction.x, cam.state.flags & GM_CAM_FLAG_INVERT_Y ? -direction.y : direction.y};
}

void GmCamSetStickDir(const Vec2& direction) {
    GmCamRecord& cam = GmCamGetRecord();
    if (cam.controller)
        cam.controller->SetStickDirection(&cam.state, direction);
}

namespace {

void SetFlag(u32 bit, u32 on) {
    GmCamState& state = GmCamGetRecord().state;
    state.flags = on ? state.flags | bit : state.flags & ~bit;
}

}  // namespace

void GmCamSetFreeLook(u32 flag) {
    SetFlag(GM_CAM_FLAG_FREE_LOOK, flag);
}

u32 GmCamIsFreeLook() {
    return GmCamGetRecord().state.flags & GM_CAM_FLAG_FREE_LOOK ? 1 : 0;
}

void GmCamSetInvertY(u32 flag) {
    SetFlag(GM_CAM_FLAG_INVERT_Y, flag);
}

void GmCamNoteSelectClick() {
    GmCamGetRecord().state.timers[GM_CAM_TIMER_SELECT_CLICK] = 0;
}

void GmCamNoteKeyTurn() {
    GmCamGetRecord().state.timers[GM_CAM_TIMER_KEY_TURN] = 0;
}

void GmCamNoteActionClick() {
    GmCamGetRecord().state.timers[GM_CAM_TIMER_ACTION_CLICK] = 0;
}

// ---- Settings.
void GmCamSetFov(float degrees) {
    // Stored in radians: 75 degrees become about 1.309. The current state's field of view is not
    // changed here; GmCamReset passes the new default on.
    s_defaultFov = degrees * GM_CAM_PI / 180;
}

void GmCamSetRotationSpeed(float speed) {
    // Zero and negative speeds become 0.001.
    s_rotationSpeed = std::max(speed, ROTATION_SPEED_MIN);
}

float GmCamDefaultFov() {
    return s_defaultFov;
}

float GmCamRotationSpeed() {
    return s_rotationSpeed;
}

void GmCamSetJitter(float amplitude, float seconds) {
    // Jitter has no period, so a finite 1 is passed to satisfy the check.
    if (!ShakeValuesFinite("jitter", amplitude, seconds, 1))
        return;
    GmCamRecord& cam = GmCamGetRecord();
    cam.jitterAmplitude = amplitude;
    cam.shakeTime = seconds;
}

void GmCamShake(float amplitude, float period, float seconds) {
    if (!ShakeValuesFinite("shake", amplitude, seconds, period))
        return;
    GmCamRecord& cam = GmCamGetRecord();
    cam.shakeAmplitude = amplitude;
    cam.shakePeriod = period;
    cam.shakePhase = 0;
    // All three points are drawn afresh and the phase is 0, so the shake starts at the offset of
    // the middle point, not at rest.
    for (Vec3& point : cam.shakePoints)
        point = GmCamRandomOffset(amplitude);
    cam.jitterAmplitude = 0;
    cam.shakeTime = seconds;
    // A period other than zero makes GetViewInternal use the spline. With a period of 0 it takes
    // the jitter branch, whose amplitude was just set to 0, so the view stays still.
    cam.shakePeriodCopy = period;
}

// ---- The developer free camera's keys.
void GmCamDevKeyDown(u32 key, u32* handled) {
    *handled = 0;
    if (key > DEV_KEY_LAST)
        return;
    u32 opposite = 0;
    if (const u32 flag = DevFlagOf(key, &opposite)) {
        // The last key pressed wins: with 87 held, pressing 83 swaps forward for backward, and
        // releasing 83 does not bring forward back.
        s_devKeys = (s_devKeys | flag) & ~opposite;
        *handled = 1;
    } else if (key == DEV_KEY_SLOWER || key == DEV_KEY_FASTER) {
        // Slower and faster are inverse steps: two presses of slower give 0.5625, two of faster
        // lead back to about 1.
        s_devSpeedMultiplier = key == DEV_KEY_SLOWER ? s_devSpeedMultiplier * DEV_SPEED_STEP
                                                     : s_devSpeedMultiplier / DEV_SPEED_STEP;
        *handled = 1;
    } else if (key == DEV_KEY_PRINT) {
        // The print key sets its flag but leaves handled at 0, here and on release.
        s_devKeys |= GM_CAM_DEV_PRINT;
    }
}

void GmCamDevKeyUp(u32 key, u32* handled) {
    *handled = 0;
    if (key == DEV_KEY_PRINT) {
        s_devKeys &= ~GM_CAM_DEV_PRINT;
    } else if (const u32 flag = DevFlagOf(key, nullptr)) {
        s_devKeys &= ~flag;
        *handled = 1;
    }
}

void GmCamDevRegisterKeys(FrameId frame) {
    for (const u32 key : DEV_REGISTERED)
        FrameRegisterKey(frame, key, FRAME_KEY_ANY_MODIFIERS);
}

u32 GmCamDevKeys() {
    return s_devKeys;
}

float GmCamDevSpeedMultiplier() {
    return s_devSpeedMultiplier;
}
