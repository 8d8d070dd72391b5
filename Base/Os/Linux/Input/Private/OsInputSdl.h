// Internals of the SDL side of OS input. SDL types stop here.
#pragma once

#include <SDL2/SDL.h>

#include "Base/Os/OsInput.h"

// Keys: physical SDL scancodes to OS keys (OS_KEY_UNKNOWN when the US table
// has no row), and the first scancode of an OS key (SDL_SCANCODE_UNKNOWN).
u32 OsInputKeyFromScancode(SDL_Scancode scancode);
SDL_Scancode OsInputScancodeFromKey(u32 osKey);

// Game controllers stand in for the pads: up to four, by slot.
bool OsInputPadStart();
bool OsInputPadSupported();
// A controller arrived (device index) or went (instance id): true when a slot changed.
bool OsInputPadAdded(int deviceIndex);
bool OsInputPadRemoved(SDL_JoystickID instanceId);
int OsInputPadGetRaw(u32 index, OsGamepadRaw* raw);
u32 OsInputPadGetFamily(u32 index);

// One SDL event into the message queue.
void OsInputOnSdlEvent(const SDL_Event& event);

// SDL's clipboard becomes a clipboard provider, once, when the video or the
// game window's input starts.
void OsInputRegisterSdlClipboard();
