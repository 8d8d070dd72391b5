// Scriptable fake of the audio kit (Platform/Fmod/Fmod.h): the drivers it
// lists, the result of each refusable call, and the hardware channel counts;
// it records every call with its arguments and keeps the sounds and channels
// it made for the test to read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Fmod/Fmod.h"

struct FakeFmodDriver {
    std::string name;
    u32 caps = 0;
    i32 minFrequency = 0;
    i32 maxFrequency = 0;
    i32 speakerMode = FMOD_SPEAKER_MODE_STEREO;
};

// A channel's loop count before the device sets one.
constexpr i32 FAKE_FMOD_DEFAULT_LOOP_COUNT = -2;

struct FmodSound {
    u32 mode = 0;
    FmodCreateSoundInfo info = {};
    std::vector<u8> data;
    bool released = false;
};

struct FmodChannel {
    FmodSound* sound = nullptr;
    bool paused = false;
    bool stopped = false;
    bool playing = true;
    float volume = 1;
    float frequency = 0;
    float pan = 0;
    i32 loopCount = FAKE_FMOD_DEFAULT_LOOP_COUNT;
    FmodVector position = {};
    FmodVector velocity = {};
    float minDistance = 0;
    float maxDistance = 0;
    u32 playPosition = 0;  // bytes, what GetPosition answers
};

struct FakeFmod {
    // Script. A result named for a call is what that call answers.
    std::map<std::string, FmodResult> results;  // call name -> result (FMOD_OK when absent)
    std::vector<FakeFmodDriver> drivers;
    i32 hardware2d = 0;
    i32 hardware3d = 0;

    // What the device did.
    std::vector<std::string> calls;  // "<call> <arguments>", in order
    bool created = false;
    i32 softwareChannels = 0;
    i32 speakerMode = -1;
    u32 dspSamples = 0;
    i32 dspBuffers = 0;
    i32 output = -1;  // the kit's own choice until set
    i32 initChannels = 0;
    float dopplerScale = 0, distanceFactor = 0, rolloffScale = 0;
    FmodVector listener[4] = {};  // position, velocity, forward, up
    u32 updates = 0;
    std::vector<std::unique_ptr<FmodSound>> sounds;
    std::vector<std::unique_ptr<FmodChannel>> channels;
};
// The script every call reads; reset it with FakeFmodGet() = {}.
FakeFmod& FakeFmodGet();
// The calls whose text starts with prefix.
std::vector<std::string> FakeFmodCalls(const std::string& prefix);
