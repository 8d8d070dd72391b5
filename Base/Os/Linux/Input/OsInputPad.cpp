// Game controllers in place of the four XInput pads: a controller takes the
// first free slot when it arrives and leaves it when it goes.
#include <cstdlib>

#include "OsInputSdl.h"

namespace {

// A slot holds the controller's instance id, not the controller: SDL_Quit
// closes the controllers behind our back, and a closed one's id finds nothing.
constexpr SDL_JoystickID NO_PAD = -1;
SDL_JoystickID s_pads[OS_INPUT_MAX_GAMEPADS] = {NO_PAD, NO_PAD, NO_PAD, NO_PAD};
static_assert(OS_INPUT_MAX_GAMEPADS == 4, "one NO_PAD a slot");

SDL_GameController* PadOf(SDL_JoystickID id) {
    if (id == NO_PAD || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return nullptr;
    return SDL_GameControllerFromInstanceID(id);
}

void PadUnload() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (SDL_JoystickID id : s_pads) {
            if (SDL_GameController* pad = PadOf(id))
                SDL_GameControllerClose(pad);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    for (SDL_JoystickID& id : s_pads)
        id = NO_PAD;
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
    // SDL's own answer, not a flag of ours: SDL_Quit ends the subsystem.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    static bool s_registered;
    if (!s_registered) {
        s_registered = true;
        std::atexit(PadUnload);
    }
    return true;
}

bool OsInputPadSupported() {
    return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
}

bool OsInputPadAdded(int deviceIndex) {
    if (!OsInputPadSupported() || !SDL_IsGameController(deviceIndex))
        return false;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_JoystickID slot : s_pads) {
        if (slot == id && PadOf(slot))
            return false;  // already in a slot
    }
    for (SDL_JoystickID& slot : s_pads) {
        // A slot whose controller SDL closed is free again.
        if (!PadOf(slot)) {
            SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
            slot = pad ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) : NO_PAD;
            return pad != nullptr;
        }
    }
    return false;  // a fifth pad is not read
}

bool OsInputPadRemoved(SDL_JoystickID instanceId) {
    for (SDL_JoystickID& slot : s_pads) {
        if (slot == instanceId && instanceId != NO_PAD) {
            if (SDL_GameController* pad = PadOf(slot))
                SDL_GameControllerClose(pad);
            slot = NO_PAD;
            return true;
        }
    }
    return false;
}

u32 OsInputPadGetFamily(u32 index) {
    SDL_GameController* pad = index < OS_INPUT_MAX_GAMEPADS ? PadOf(s_pads[index]) : nullptr;
    if (!pad)
        return OS_GAMEPAD_FAMILY_LETTERS;
    switch (SDL_GameControllerGetType(pad)) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            return OS_GAMEPAD_FAMILY_SHAPES;
        default:
            return OS_GAMEPAD_FAMILY_LETTERS;
    }
}

int OsInputPadGetRaw(u32 index, OsGamepadRaw* raw) {
    SDL_GameController* pad = index < OS_INPUT_MAX_GAMEPADS ? PadOf(s_pads[index]) : nullptr;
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
