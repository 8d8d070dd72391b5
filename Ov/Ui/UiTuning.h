// The UI's tuning profile: the gamepad and touch tuning and the cursor speeds.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// The gamepad and touch tuning of the tuning profile (UiLoadTuning).
struct UiTuning {
    float autorunCancelCos;  // cosine of the pad's autorun cancel angle
    float cursorAccelerationTime;  // seconds
    float cursorMaxSnapArea;
    u32 cursorDiameter;
    u32 cursorOverlaySize;
    float cursorSpeeds[3];  // the second is the default
    float cursorDeadZone[2];  // x, y
    float flickThreshold;
    float flickTimeout;  // seconds
    float touchMouseDeltaScale;
    float tapHoldTime;  // seconds
    float tapDragDistance;
    float swipeZone[5];
};
const UiTuning* UiGetTuning();
// The tuning profile of the UI (archive file 382125).
constexpr u32 UI_TUNING_FILE_ID = 382125;
// The forms of the UI's windows (archive file 96337).
constexpr u32 UI_FORM_FILE_ID = 96337;
// Reads the profile (a path or an archive id name); a missing profile leaves
// the tuning zero, a bad or missing key its default, each with a log line.
void UiLoadTuning(const wchar* profileName);

// The cursor speed of preference value GamepadCursorSpeed (0: the default).
float UiCursorSpeedFromPref(u32 value);
u32 UiCursorSpeedToPref(float speed);
float UiGetDefaultCursorSpeed();
