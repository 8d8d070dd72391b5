// A scriptable input platform for tests of the OS input queue and of the
// input pump: no SDL, no window. Install registers it (fresh) as the platform.
#pragma once

#include <vector>

#include "Base/Os/OsInput.h"

struct FakeOsInput {
    // Each pump call queues the next scripted message; after the script a
    // quit is reported once when quitAtEnd is set.
    std::vector<OsWinMsg> pumpScript;
    size_t pumpPos = 0;
    bool quitAtEnd = false;
    bool quitSent = false;

    u32 closeCalls = 0;
    u32 captureOnCalls = 0;
    u32 captureOffCalls = 0;
    int relativeResult = 1;
    u32 relativeBegins = 0;
    u32 relativeEnds = 0;
    int clipResult = 1;

    bool keyDown[KEYS] = {};
    bool keyToggled[KEYS] = {};
    u32 keyChar[KEYS] = {};

    bool padSupported = true;
    bool padConnected[OS_INPUT_MAX_GAMEPADS] = {};
    OsGamepadRaw pad[OS_INPUT_MAX_GAMEPADS] = {};
    u32 padFamily[OS_INPUT_MAX_GAMEPADS] = {OS_GAMEPAD_FAMILY_LETTERS, OS_GAMEPAD_FAMILY_LETTERS,
                                            OS_GAMEPAD_FAMILY_LETTERS, OS_GAMEPAD_FAMILY_LETTERS};
};

// Resets the fake and makes it the platform.
FakeOsInput* FakeOsInputInstall();
// Back to no platform.
void FakeOsInputRemove();
