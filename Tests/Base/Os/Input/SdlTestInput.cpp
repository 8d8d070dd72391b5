/*
 * Drives the input layer through SDL's own event queue, without a real display or device.
 * SdlTestOpenWindow comes first: it starts SDL and remembers the window's id, which the event
 * builders then stamp on what they push. Each builder fills one zeroed SDL_Event and hands it to
 * SdlTestPush; nothing reaches the input layer until SdlTestPump runs. Pads skip that path: they
 * are attached as virtual joysticks, and the caller sets their values on the joystick.
 * SdlTestCloseWindow ends it all, and a new window may be opened afterwards.
 */
#include "SdlTestInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Id of the window opened last, 0 after it is closed. Events pushed without an open window would
// carry 0.
u32 s_windowId;

}  // namespace

SDL_Window* SdlTestOpenWindow(int width, int height) {
    // Has to come before SDL_Init, which picks the video driver; the final 1 replaces a driver
    // already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("Ov", 0, 0, width, height, 0);
    if (!window) {
        ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
        // Undoes SDL_Init, so a caller that gets null has nothing to close.
        SDL_Quit();
        return nullptr;
    }
    s_windowId = SDL_GetWindowID(window);
    OsInputInitialize(s_windowId);
    return window;
}

void SdlTestCloseWindow(SDL_Window* window) {
    // Comes first, so that the input layer has let go of the window before it is destroyed.
    OsInputSetPlatform(nullptr);
    if (window)
        SDL_DestroyWindow(window);
    s_windowId = 0;
    SDL_Quit();
}

void SdlTestPump(int* quitOut) {
    int quit = 0;
    // Stops when nothing is left or at a quit, whichever comes first; events behind a quit wait
    // for the next call.
    while (OsInputPumpMessage(&quit) && !quit) {
    }
    if (quitOut)
        *quitOut = quit;
}

void SdlTestPush(SDL_Event event) {
    // SDL returns 1 only when the event was queued: 0 means a filter dropped it, a negative value
    // an error.
    if (SDL_PushEvent(&event) != 1)
        ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
}

void SdlTestKey(bool down, SDL_Scancode scancode, Uint16 mod, bool repeat) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = s_windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    // The key code follows the current layout, so callers give only the scancode.
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    SdlTestPush(e);
}

void SdlTestText(const char* utf8) {
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = s_windowId;
    // Strictly less, to leave room for the closing zero. On failure the assertion returns from
    // here, and nothing is pushed.
    ASSERT_LT(std::strlen(utf8), sizeof(e.text.text));
    std::strcpy(e.text.text, utf8);
    SdlTestPush(e);
}

void SdlTestMotion(int x, int y, int xrel, int yrel) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = s_windowId;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    SdlTestPush(e);
}

void SdlTestButton(bool down, Uint8 button, int x, int y, Uint8 clicks) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = s_windowId;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SdlTestPush(e);
}

void SdlTestWheel(int y, float preciseY, int mouseX, int mouseY, bool flipped) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = s_windowId;
    e.wheel.y = y;
    e.wheel.preciseY = preciseY;
    e.wheel.mouseX = mouseX;
    e.wheel.mouseY = mouseY;
    // Only marks the direction; y and preciseY stay as given, and turning the sign is left to the
    // reader.
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SdlTestPush(e);
}

void SdlTestWindowEvent(Uint8 event, int data1, int data2) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = s_windowId;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SdlTestPush(e);
}

void SdlTestFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e = {};
    e.type = type;
    // All fingers share one touch device, so only the finger id tells them apart.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = s_windowId;
    SdlTestPush(e);
}

int SdlTestAttachPad() {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each axis: six axes give 0x3f. A control whose bit is missing would not count as
    // present on the pad.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Virtual pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0)
        ADD_FAILURE() << "SDL_JoystickAttachVirtualEx: " << SDL_GetError();
    return device;
}

SDL_Joystick* SdlTestPadJoystick(int device) {
    // A device index can shift as pads come and go, so it is first turned into the instance id, by
    // which SDL finds joysticks already open.
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
}
