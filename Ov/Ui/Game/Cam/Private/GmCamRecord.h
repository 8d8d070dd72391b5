// The camera record: the one camera's file statics, shared by the record's
// own file and the API's input and settings.
#pragma once

#include <vector>

#include "GmCamLocal.h"

struct GmCamBuffEntry {
    u32 buffId;
    u32 skillId;
    u32 word;
};

struct GmCamRecord {
    u32 agent = 0;
    GmCamState state;
    std::unique_ptr<CCamController> controller;
    Vec2 rotateInput = {0, 0};
    u32 fadedAgent = 0;
    u8 fadedAlpha = 255;
    u32 focusAgent = 0;
    Vec3 lastEye = {1, 1, 1};
    Vec3 lastTarget = {0, 0, 0};
    u32 marker = 0;
    u32 reverse = 0;
    float shakeTime = 0;
    float jitterAmplitude = 0;
    float shakePeriodCopy = 0;  // nonzero while a smooth shake runs
    u32 kind = GM_CAM_KIND_FOLLOW;
    float shakeAmplitude = 0;
    float shakePeriod = 0;
    float shakePhase = 0;
    Vec3 shakePoints[3] = {};  // previous, current, next
    std::vector<GmCamBuffEntry> buffs;  // in the order they came
    u32 modes[GM_CAM_MODES] = {};
    u32 rebuilds = 0;
    // A controller replaced while its own Update runs (the cinematic drops
    // its request at the script's end) lives until that Update returns.
    bool updating = false;
    std::unique_ptr<CCamController> retired;
};

GmCamRecord& GmCamGetRecord();
// A random offset of each coordinate in [-amplitude / 2, amplitude / 2).
Vec3 GmCamRandomOffset(float amplitude);
// The three-point spline from p1 (t = 0) to p2 (t = 1).
Vec3 GmCamSpline(const Vec3& p0, const Vec3& p1, const Vec3& p2, float t);
// How many times the controller was rebuilt since start.
u32 GmCamRebuildCount();
