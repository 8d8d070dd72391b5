// The cinematic client as the other client modules use it.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// UI messages of the cinematic family.
enum : u32 {
    // Asks the game view for its camera: {float* position, float* lookAt,
    // float* fov}, filled by the receiver.
    CIN_UI_CAPTURE_CAMERA = 0x1000006F,
    CIN_UI_SCREEN_SCALE = 0x10000071,   // {float amount, float seconds}
    CIN_UI_SCREEN_EFFECT = 0x10000072,  // {float value, float amount, float seconds}
    CIN_UI_SERVER_PAIR = 0x10000075,    // {u32 a, u32 b}
    CIN_UI_BEGIN = 0x10000076,          // u32: 0 begun with its script, 1 a received script
    CIN_UI_TEXT = 0x10000077,           // {const wchar* text, u32 milliseconds}
    CIN_UI_CAPTION = 0x10000078,        // {const wchar* a, const wchar* b, u32 value}
    CIN_UI_END = 0x1000007A,
    CIN_UI_BEGIN_FLAGGED = 0x1000007B,
    CIN_UI_FADE_IN = 0x1000007C,        // {float seconds}
    CIN_UI_FADE_COLOUR = 0x1000007D,    // {float seconds, u32 argb, u32 mode}
};

// CIN_UI_CAPTURE_CAMERA's record: where the receiver writes its camera.
struct CinCaptureCameraMsg {
    float* position;
    float* lookAt;
    float* fov;
};

// CinematicCliUpdate's out flags.
enum : u32 {
    CIN_UPDATE_ENDED = 0x01,        // the cinematic ended in this update
    CIN_UPDATE_LOOK_MOVING = 0x02,  // the look-at moves toward a next key
};

// Stops what plays without telling the UI, and forgets a script being
// received and the actor (leaving a map).
void CinematicCliReset();
// Whether a cinematic is playing (the character views hold their idle
// variants meanwhile).
bool CinematicCliIsPlaying();
// The game camera's frame while a cinematic plays (CinematicCliIsPlaying):
// advances the script by elapsed seconds and hands out the camera.
void CinematicCliUpdate(float elapsed, float position[3], float lookAt[3], float* fov, u32* flags);
// The skip action: asks the server to end the cinematic (message 99) while
// one plays.
void CinematicCliRequestSkip();
// The client's start-up step: its record in the thread's property slot.
void CinematicCliStaticInit();
