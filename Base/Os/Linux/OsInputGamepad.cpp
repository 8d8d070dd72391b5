// Gamepads: the platform reads raw pads; the round dead zone, the trigger
// scale and the button bits are ours.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsInput.h"
#include "Base/Rtl/RtlMath.h"
#include "OsInputPrivate.h"

namespace {

// Turns one pad's raw readings into the state callers read. OsInputGamepadGetState fetches the raw
// record from the platform and passes it to OsInputGamepadConvert, which runs ConvertStick once
// per stick and then scales the triggers and rebuilds the button mask. With no platform set, each
// query falls back to a fixed answer.
constexpr float DEAD_ZONE = 0.24f;

void ConvertStick(i16 rawX, i16 rawY, float* outX, float* outY) {
    // The added half makes the lopsided i16 range symmetric: -32768 gives exactly -1 and 32767
    // gives exactly 1.
    const float x = ((float)rawX + 0.5f) / 32767.5f;
    const float y = ((float)rawY + 0.5f) / 32767.5f;
    const float m2 = x * x + y * y;
    if (m2 < DEAD_ZONE * DEAD_ZONE) {
        *outX = 0.0f;
        *outY = 0.0f;
        return;
    }
    const float m = MathFastSqrt(m2);
    const float dirX = x / m;
    const float dirY = y / m;
    // Rescales the length so that output starts at 0 on the dead zone's edge instead of jumping:
    // 0.24 gives 0, 0.62 gives 0.5, and corners longer than 1 count as 1.
    const float s = ((m < 1.0f ? m : 1.0f) - DEAD_ZONE) / (1.0f - DEAD_ZONE);
    auto clamp = [](float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; };
    *outX = clamp(dirX * s);
    *outY = clamp(dirY * s);
}

}  // namespace

void OsInputGamepadConvert(const OsGamepadRaw& raw, OsGamepadState* state) {
    ConvertStick(raw.leftX, raw.leftY, &state->leftX, &state->leftY);
    ConvertStick(raw.rightX, raw.rightY, &state->rightX, &state->rightY);
    state->leftTrigger = (float)raw.leftTrigger / 255.0f;
    state->rightTrigger = (float)raw.rightTrigger / 255.0f;
    // The raw trigger bits are discarded and set again from the analog values, where even 1 of 255
    // counts as pressed.
    u32 buttons = raw.buttons & ~(1u | OS_PAD_LEFT_TRIGGER | OS_PAD_RIGHT_TRIGGER);
    if (raw.leftTrigger)
        buttons |= OS_PAD_LEFT_TRIGGER;
    if (raw.rightTrigger)
        buttons |= OS_PAD_RIGHT_TRIGGER;
    state->buttons = buttons;
}

int OsInputGamepadGetSupport(u32 index) {
    ASSERT(index < OS_INPUT_MAX_GAMEPADS);
    const OsInputPlatform* platform = OsInputGetPlatform();
    return platform && platform->gamepadSupported() ? 2 : 1;
}

u32 OsGamepadGetFamily(u32 index) {
    ASSERTMSG(index < OS_INPUT_MAX_GAMEPADS, "index < OS_INPUT_MAX_GAMEPADS");
    const OsInputPlatform* platform = OsInputGetPlatform();
    return platform ? platform->gamepadGetFamily(index) : OS_GAMEPAD_FAMILY_LETTERS;
}

int OsInputGamepadGetState(u32 index, OsGamepadState* state) {
    ASSERT(index < OS_INPUT_MAX_GAMEPADS);
    const OsInputPlatform* platform = OsInputGetPlatform();
    OsGamepadRaw raw;
    // On a 0 return the caller's state is left untouched.
    if (!platform || !platform->gamepadGetRaw(index, &raw))
        return 0;
    OsInputGamepadConvert(raw, state);
    return 1;
}
