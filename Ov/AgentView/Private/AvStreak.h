// Streaks: fading ribbons drawn behind two points of a model (a swung
// weapon, a flying arrow). Every streak lives in one list that the render
// pass updates once a frame.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Model/Model.h"
#include "Ov/Const/Const.h"

struct HandleRec;
// A counted reference on a streak ("HStreak"); closed with HandleClose. It
// only keeps the object alive: the list decides how long it is drawn.
using HStreak = HandleRec*;

constexpr u32 STREAK_CLASSES = CONST_STREAK_CLASSES;
// The longest a streak may emit; a longer or non-finite duration (a server's
// flight time can reach here) makes no streak.
constexpr float STREAK_MAX_DURATION = 60.0f;

enum : u32 {
    STREAK_FLAG_NO_HANDLE = 0x1,  // the list keeps the streak; no handle is returned
};

// Link points that the ribbon spans (A first, B second); a model without two
// of them may fall back to a short vertical ribbon on its link point 0.
constexpr u32 STREAK_LINK_KEY = 0x5D820664;

// Null for a null model, a duration not in (0, 60), a model without the
// points, or with STREAK_FLAG_NO_HANDLE.
HStreak AvStreakCreate(u32 streakClass, HModel model, float duration, u32 flags, bool allowFallback);
// Once a frame, after the projectiles: ages and emits every streak, drops the
// finished ones and appends the others' graphics models; 1 when any were
// appended.
u32 AvStreakUpdateAll(float seconds, TGrowArray<HGrModel>* renderList);
// Drops every streak from the list and frees the scratch array.
void AvStreakShutdown();
// Streaks in the list (tests and the tool's status line).
u32 AvStreakCount();

// What the class row of the constant table gives a streak.
struct AvStreakClass {
    u32 segmentCount;
    float fadeTime;
    u32 textureFile;  // 0: a plain colour
    u8 hue, saturation, value;
    u8 alpha;
};
AvStreakClass AvStreakGetClass(u32 streakClass);
// The point on the smooth curve through p1 (t = 0) and p2 (t = 1), p0
// shaping the tangent at p1.
Vec3 AvStreakCurvePoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2);
