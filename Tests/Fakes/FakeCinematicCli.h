// Fake of the cinematic client (Ov/Cinematic/CinematicCli.h): an update
// hands out the next scripted camera frame, or without one ends the
// cinematic at once.
#pragma once

#include <deque>
#include <functional>

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

// What CinematicCliIsPlaying answers; false until a test sets it.
bool& FakeCinematicCliPlaying();

// A camera frame of the script, as CinematicCliUpdate hands it out.
struct FakeCinematicFrame {
    Vec3 eye;
    Vec3 target;
    float fov;
    u32 flags;  // CIN_UPDATE_*
};
// The frames the next updates hand out, front first. A frame with
// CIN_UPDATE_ENDED stops the playing and, as the client tells the UI at
// once, runs the end hook before the update returns.
std::deque<FakeCinematicFrame>& FakeCinematicCliFrames();
std::function<void()>& FakeCinematicCliOnEnd();
