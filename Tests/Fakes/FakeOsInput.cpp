/*
 * Backs the OS input layer's platform table with functions that read their answers from one static
 * FakeOsInput and count calls into it. Installing resets that object, registers the table and
 * returns the object's address, so a test sets answers and reads counters through the pointer
 * while the layer calls the functions.
 */
#include "Fakes/FakeOsInput.h"

namespace {

FakeOsInput s_fake;

// Delivers one message per call. With two scripted messages and quitAtEnd set, the calls return 1,
// 1, 1 (the third sets *quit), then 0.
int PumpMessage(int* quit) {
    if (s_fake.pumpPos < s_fake.pumpScript.size()) {
        OsInputQueueMessage(s_fake.pumpScript[s_fake.pumpPos++]);
        return 1;
    }
    if (s_fake.quitAtEnd && !s_fake.quitSent) {
        s_fake.quitSent = true;
        *quit = 1;
        return 1;
    }
    return 0;
}

void CloseWindow(u32) {
    ++s_fake.closeCalls;
}

void SetCapture(u32, bool capture) {
    ++(capture ? s_fake.captureOnCalls : s_fake.captureOffCalls);
}

int BeginRelativeMouse() {
    ++s_fake.relativeBegins;
    return s_fake.relativeResult;
}

void EndRelativeMouse() {
    ++s_fake.relativeEnds;
}

int ClipCursorToWindow(OsRect* rectOut) {
    if (s_fake.clipResult && rectOut)
        *rectOut = {0, 0, 640, 480};
    return s_fake.clipResult;
}

bool IsKeyDown(u32 osKey) {
    return s_fake.keyDown[osKey];
}

bool IsKeyToggled(u32 osKey) {
    return s_fake.keyToggled[osKey];
}

u32 GetKeyChar(u32 osKey) {
    return s_fake.keyChar[osKey];
}

bool GamepadSupported() {
    return s_fake.padSupported;
}

int GamepadGetRaw(u32 index, OsGamepadRaw* raw) {
    if (!s_fake.padConnected[index])
        return 0;
    *raw = s_fake.pad[index];
    return 1;
}

u32 GamepadGetFamily(u32 index) {
    return s_fake.padFamily[index];
}

// Filled by position: IsKeyDown and IsKeyToggled share a signature, so swapping them would still
// compile.
constexpr OsInputPlatform s_platform = {
    PumpMessage, CloseWindow, SetCapture,       BeginRelativeMouse, EndRelativeMouse, ClipCursorToWindow,
    IsKeyDown,   IsKeyToggled, GetKeyChar,      GamepadSupported,   GamepadGetRaw,    GamepadGetFamily,
};

}  // namespace

FakeOsInput* FakeOsInputInstall() {
    s_fake = FakeOsInput();
    OsInputSetPlatform(&s_platform);
    return &s_fake;
}

void FakeOsInputRemove() {
    OsInputSetPlatform(nullptr);
}
