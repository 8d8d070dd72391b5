// The manager's faders, its frame outputs and the rules it decides by, for
// its own code and tests.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// A critically damped spring of one to three channels sharing one smoothTime.
struct PostProcSpring {
    PostProcSpring(float time, u32 count) : smoothTime(time), channels(count) {}
    void Step(float dt);

    float smoothTime;
    u32 channels;
    float value[3] = {};
    float target[3] = {};
    float velocity[3] = {};
};

// What PostProcUpdate leaves for PostProcRender.
struct PostProcFrame {
    float intensity = 0;
    float zoomAmount = 0;
    float zoomScale = 1;
    float tintAmount = 0;
    float saturation = 1;
    float tintColor[3] = {1, 1, 1};
    u32 active = 0;
};

const PostProcFrame& PostProcGetFrame();
// Effect-started flags: 1 bloom fade, 2 distortion, 4 zoom blur, 8 tint.
u32 PostProcGetEffectFlags();
float PostProcGetMaster();
// The effects that may run (requested and supported).
u32 PostProcGetEnabled();

// Shuts down and puts every fader and output back to its program-start value.
void PostProcRestart();

// Effects the device can run from its capability bits and video memory.
u32 PostProcSupportedMask(u32 caps, u32 videoMemory);
// The surfaces the effects need.
u32 PostProcSurfaceMask(u32 effects);
// Levels of the HD bloom pyramid for the back-buffer size.
int PostProcHdLevels(u32 width, u32 height);
