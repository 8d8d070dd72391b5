// Game controllers in place of the four XInput pads: a controller takes the
// first free slot when it arrives and leaves it when it goes.
#include <cstdlib>

#include "OsInputSdl.h"

namespace {

SDL_GameController* s_pads[OS_INPUT_MAX_GAMEPADS];
bool s_started;

void PadUnload() {
    // SDL_Quit closes controllers itself; closing them again would be a fault.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (SDL_GameController*& pad : s_pads) {
            if (pad)
                SDL_GameControllerClose(pad);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    for (SDL_GameController*& pad : s_pads)
        pad = nullptr;
    s_started = false;
}

// SDL's y axes grow downward; the pads report up as positive.
i16 FlipAxis(Sint16 value) {
    return value == -32768 ? (i16)32767 : (i16)-value;
}

u8 TriggerByte(Sint16 value) {
    if (value <= 0)
        return 0;
    return (u8)(((u32)value * 255 + 16383) / 32767);
}

struct ButtonRow {
    SDL_GameControllerButton button;
    u32 bit;
};

constexpr ButtonRow s_buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, OS_PAD_A},
    {SDL_CONTROLLER_BUTTON_B, OS_PAD_B},
    {SDL_CONTROLLER_BUTTON_X, OS_PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, OS_PAD_Y},
    {SDL_CONTROLLER_BUTTON_START, OS_PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, OS_PAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, OS_PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, OS_PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, OS_PAD_LEFT_STICK},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, OS_PAD_RIGHT_STICK},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, OS_PAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, OS_PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, OS_PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, OS_PAD_RIGHT},
};

}  // namespace

bool OsInputPadStart() {
    if (s_started)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    static bool s_registered;
    if (!s_registered) {
        s_registered = true;
        std::atexit(PadUnload);
    }
    s_started = true;
    return true;
}

bool OsInputPadSupported() {
    return s_started && SDL_WasInit(SDL_INIT_GAMECONTROLLER);
}

bool OsInputPadAdded(int deviceIndex) {
    if (!OsInputPadSupported() || !SDL_IsGameController(deviceIndex))
        return false;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : s_pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id)
            return false;  // already in a slot
    }
    for (u32 i = 0; i < OS_INPUT_MAX_GAMEPADS; ++i) {
        if (!s_pads[i]) {
            s_pads[i] = SDL_GameControllerOpen(deviceIndex);
            return s_pads[i] != nullptr;
        }
    }
    return false;  // a fifth pad is not read
}

bool OsInputPadRemoved(SDL_JoystickID instanceId) {
    for (SDL_GameController*& pad : s_pads) {
        if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instanceId) {
            SDL_GameControllerClose(pad);
            pad = nullptr;
            return true;
        }
    }
    return false;
}

int OsInputPadGetRaw(u32 index, OsGamepadRaw* raw) {
    SDL_GameController* pad = index < OS_INPUT_MAX_GAMEPADS ? s_pads[index] : nullptr;
    if (!pad || !SDL_GameControllerGetAttached(pad))
        return 0;
    raw->leftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    raw->leftY = FlipAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    raw->rightX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    raw->rightY = FlipAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    raw->leftTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    raw->rightTrigger = TriggerByte(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    u32 buttons = 0;
    for (const ButtonRow& row : s_buttons) {
        if (SDL_GameControllerGetButton(pad, row.button))
            buttons |= row.bit;
    }
    raw->buttons = buttons;
    return 1;
}
