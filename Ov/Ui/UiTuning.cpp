// The gamepad and touch tuning of the UI, read from its tuning profile, and
// the cursor-speed preference helpers.
#include "Ov/Ui/UiTuning.h"

#include <cmath>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcProfile.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Ov/Pref/Pref.h"
#include "UiLocal.h"

namespace {

// Turns the profile's degrees into the radians std::cos takes.
constexpr float PI = 3.14159265358979f;
// Replaces the whole swipe zone when the profile lacks five good numbers; file values and defaults
// are never mixed.
constexpr float SWIPE_ZONE_DEFAULT[5] = {3, 0.75f, 6, 1.25f, 1};
// A larger cursor picture would be a texture of its own size: the profile is
// data, so its size is kept to what a screen can use.
constexpr u32 CURSOR_DIAMETER_MAX = 256;

// All zero until a load succeeds. UiGetTuning hands out this object's address, so a pointer kept
// by a caller sees the values of a later load.
UiTuning s_tuning;

// Numbers from the file, each checked: a value the profile cannot read keeps
// the default (the profile logs it), and so does one that is not finite.
float Float(HProfile profile, const wchar* key, float def, u32 index = 0) {
    // index picks one number of a key that holds several.
    const float value = ProfileGetFloat(profile, u"", key, def, index);
    if (std::isfinite(value))
        return value;
    LogMsg(LOG_ERROR, u"The profile string []:%s is not a valid float.", key);
    return def;
}

// A time or a distance below zero means nothing to the gestures that use it.
float NonNegative(HProfile profile, const wchar* key, float def) {
    // Float has already replaced anything not finite, so this comparison never meets a NaN.
    const float value = Float(profile, key, def);
    if (value >= 0)
        return value;
    LogMsg(LOG_ERROR, u"The profile string []:%s is negative.", key);
    return def;
}

// A value above max falls back to def and is not clamped: a cursor diameter of 300 gives 40, not
// 256.
u32 Unsigned(HProfile profile, const wchar* key, u32 def, u32 max) {
    const u32 value = ProfileGetUint(profile, u"", key, def, 0);
    if (value <= max)
        return value;
    LogMsg(LOG_ERROR, u"The profile string []:%s is out of range (%u, at most %u).", key, value, max);
    return def;
}

}  // namespace

// All or nothing: out is written only when the key has exactly count values and each is finite. A
// differing count returns false without a log line here. count may be at most 8, the size of the
// local array.
bool UiTuningGetFloats(HandleRec* profile, const wchar* key, u32 count, float* out) {
    if (ProfileGetValueCount(profile, u"", key) != count)
        return false;
    float values[8];
    ASSERT(count <= arrsize(values));
    for (u32 i = 0; i < count; ++i) {
        // NAN as the default makes an unreadable value fail the finite check below.
        values[i] = ProfileGetFloat(profile, u"", key, NAN, i);
        if (!std::isfinite(values[i])) {
            LogMsg(LOG_ERROR, u"The profile string []:%s is not a list of %u numbers.", key, count);
            return false;
        }
    }
    for (u32 i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

void UiLoadTuning(const wchar* profileName) {
    ASSERT(profileName);
    HProfile profile = ProfileCreate();
    if (!ProfileAddFile(profile, profileName)) {
        // Leaves before anything is stored or passed to the engine, so earlier settings stay in
        // force.
        FrameLogProfileFailure(profileName);
        HandleClose(profile);
        return;
    }

    UiTuning t = {};
    // The angle is stored as its cosine: the default 45 degrees becomes about 0.707.
    t.autorunCancelCos = std::cos(Float(profile, u"GamepadAutorunCancelAngle", 45) * PI / 180);
    t.cursorAccelerationTime = Float(profile, u"GamepadCursorAccelerationTime", 0.5f);
    t.cursorDiameter = Unsigned(profile, u"GamepadCursorDiameter", 40, CURSOR_DIAMETER_MAX);
    t.cursorMaxSnapArea = Float(profile, u"GamepadCursorMaxSnapArea", 10000);
    t.cursorOverlaySize = Unsigned(profile, u"GamepadCursorOverlaySize", 14, CURSOR_DIAMETER_MAX);
    for (u32 i = 0; i < 3; ++i)
        t.cursorSpeeds[i] = Float(profile, u"GamepadCursorSpeeds", 1, i);
    t.cursorDeadZone[0] = Float(profile, u"GamepadCursorXDeadzone", 0.05f);
    t.cursorDeadZone[1] = Float(profile, u"GamepadCursorYDeadzone", 0.05f);
    t.flickThreshold = Float(profile, u"GamepadFlickThreshold", 0.8f);
    t.flickTimeout = Float(profile, u"GamepadFlickTimeout", 0.3f);
    t.touchMouseDeltaScale = Float(profile, u"TouchSynthMouseDeltaScale", 1);
    float swipeUnits[5];
    const bool swipe = UiTuningGetFloats(profile, u"CtlViewSwipeUnitConfig", 5, swipeUnits);
    t.tapHoldTime = NonNegative(profile, u"GameViewTapHoldTime", 0.2f);
    t.tapDragDistance = NonNegative(profile, u"GameViewTapDragDistance", 3);
    if (!UiTuningGetFloats(profile, u"GameViewSwipeZoneUnitConfig", 5, t.swipeZone))
        std::copy(SWIPE_ZONE_DEFAULT, SWIPE_ZONE_DEFAULT + 5, t.swipeZone);
    HandleClose(profile);
    // Must come before the speed is chosen below, since UiGetDefaultCursorSpeed reads s_tuning and
    // not t.
    s_tuning = t;

    FrameSetGamepadDeadZone(t.cursorDeadZone);
    const u32 pref = PrefGetValue(PREF_VALUE_GAMEPAD_CURSOR_SPEED);
    const float speed = pref ? UiCursorSpeedFromPref(pref) : UiGetDefaultCursorSpeed();
    // The second argument is the speed divided by the time taken to reach it: speed 1 over 0.5
    // seconds gives 2. A time of zero or less passes 0 and avoids the division.
    FrameSetGamepadCursorSpeed(speed, t.cursorAccelerationTime > 0 ? speed / t.cursorAccelerationTime : 0);
    FrameSetGamepadFlickParams(t.flickThreshold, t.flickTimeout, t.cursorMaxSnapArea);
    FrameSetTouchScrollScale(t.touchMouseDeltaScale);
    CtlGestureSetParams(t.tapHoldTime, t.tapDragDistance);
    // Without five good numbers the swipe configuration is left as it was.
    if (swipe) {
        // The profile's fifth number goes first and its first four follow, so the order here
        // matters.
        const CtlSwipeConfig config = {swipeUnits[4], swipeUnits[0], swipeUnits[1], swipeUnits[2], swipeUnits[3], 1};
        CtlSwipeSetConfig(&config);
    }
}

const UiTuning* UiGetTuning() {
    return &s_tuning;
}

// Stored values are hundredths shifted up by one, which frees 0 to mean the default: 1 is speed 0,
// 101 is 1.0 and 151 is 1.5. Callers must handle 0 themselves, as UiLoadTuning does, because here
// it gives -0.01.
float UiCursorSpeedFromPref(u32 value) {
    return (float)((i32)value - 1) / 100;
}

// Inverse of UiCursorSpeedFromPref, rounded to the nearest hundredth: 1.25 becomes 126. Speed 0
// becomes 1, which keeps it distinct from the default; speed must not be negative.
u32 UiCursorSpeedToPref(float speed) {
    return (u32)std::lround(speed * 100) + 1;
}

// Gives 0 until a profile has been loaded.
float UiGetDefaultCursorSpeed() {
    return s_tuning.cursorSpeeds[1];
}
