// Link points, picking cylinders, angles and log lines of the views.
#include "Private/AvUtil.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "AvState.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"

namespace {

struct UtilState {
    // Scratch for the model's points; empty between calls, so a call from
    // inside another (re-entry) is caught.
    TGrowArray<Vec3> actionPoints{};
};

// The state lives in the views' shared store under AV_PART_UTIL, so both link point calls below
// work on the same array.
UtilState& UtilPart()
{
    return AvStateGet<UtilState>(AV_PART_UTIL);
}

constexpr float UTIL_PI = 3.14159265358979323846f;
constexpr u32 UTIL_LOG_CHARS = 256;
constexpr TextId UTIL_TEXT_NAMED_LOG = 1864;

void UtilCollectPoints(HModel model, u32 key)
{
    ASSERTMSG(!UtilPart().actionPoints.Count(), "!s_actionPoints.Count()");
    ModelGetLinkPoints(model, key, &UtilPart().actionPoints, nullptr);
}

void UtilOnLogDecoded(void* param, const wchar* text)
{
    // The severity comes back out of the pointer-sized parameter that AvLogTextF packed it into.
    LogMsg((int)(intptr_t)param, u"%s", text);
}

}  // namespace

// With no point under the key, out is zeroed and 0 returned, so out is written on both paths.
u32 AvUtilGetLinkPoint(HModel model, u32 key, float out[3])
{
    UtilState& util = UtilPart();
    UtilCollectPoints(model, key);
    u32 found = 0;
    if (util.actionPoints.Count()) {
        const Vec3& p = util.actionPoints[0];
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        found = 1;
    } else {
        out[0] = out[1] = out[2] = 0.0f;
    }
    // Both outcomes must reach this line: a point left behind would trip the assertion in the next
    // UtilCollectPoints.
    util.actionPoints.SetCount(0);
    return found;
}

// All or nothing: with fewer than n points out stays untouched and the result is 0; points beyond
// the first n are dropped.
u32 AvUtilGetLinkPoints(HModel model, u32 key, u32 n, float (*out)[3])
{
    UtilState& util = UtilPart();
    UtilCollectPoints(model, key);
    u32 found = 0;
    if (util.actionPoints.Count() >= n) {
        for (u32 i = 0; i < n; ++i) {
            out[i][0] = util.actionPoints[i].x;
            out[i][1] = util.actionPoints[i].y;
            out[i][2] = util.actionPoints[i].z;
        }
        found = 1;
    }
    util.actionPoints.SetCount(0);
    return found;
}

// Corrects by one turn at most, so the input must lie within three pi of zero: 4.0 becomes about
// -2.28, but 10.0 only comes down to 3.72.
void AvUtilWrapAngle(float* angle)
{
    if (*angle > UTIL_PI)
        *angle -= 2.0f * UTIL_PI;
    else if (*angle < -UTIL_PI)
        *angle += 2.0f * UTIL_PI;
}

u32 AvUtilRayCylinder(float x, float y, float radius, float top, float bottom, const float origin[3],
                      const float direction[3], float* distance)
{
    // The circle against the ray's horizontal projection; a vertical ray
    // has none and misses.
    const float dx = direction[0], dy = direction[1];
    const float a = dx * dx + dy * dy;
    // Written as a negated comparison so that a NaN is turned away too, as with the discriminant
    // below.
    if (!(a > 0.0f))
        return 0;
    const float ox = origin[0] - x, oy = origin[1] - y;
    const float b = 2.0f * (ox * dx + oy * dy);
    const float c = ox * ox + oy * oy - radius * radius;
    const float disc = b * b - 4.0f * a * c;
    if (!(disc >= 0.0f))
        return 0;
    const float root = std::sqrt(disc);
    const float t0 = (-b - root) / (2.0f * a);
    const float t1 = (-b + root) / (2.0f * a);
    // On entry *distance is the limit, on a hit it becomes the smaller root. Radius 1 at the
    // origin, a ray from x = -5 along +x: a 1, b -10, c 24, roots 4 and 6; a limit of 5 still
    // hits, and 4 is stored.
    if (*distance < t0 && *distance < t1)
        return 0;
    const float z0 = origin[2] + t0 * direction[2];
    const float z1 = origin[2] + t1 * direction[2];
    // Heights grow downward, so top is the smaller number. A ray that passes from above the top to
    // beneath the bottom between its two crossings still hits.
    if ((z0 <= top && z1 <= top) || (z0 >= bottom && z1 >= bottom))
        return 0;
    *distance = t0 < t1 ? t0 : t1;
    return 1;
}

void AvLogF(int severity, const char* format, ...)
{
    char text[UTIL_LOG_CHARS + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LogMsgA(severity, "%s", text);
}

void AvLogTextF(int severity, CodedString name, const char* format, ...)
{
    char text[UTIL_LOG_CHARS + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    wchar wide[UTIL_LOG_CHARS + 1];
    u32 i = 0;
    // Going through u8 keeps bytes above 127 from being sign-extended. Both buffers have the same
    // length, so the terminator fits.
    for (; text[i]; ++i)
        wide[i] = (wchar)(u8)text[i];
    wide[i] = 0;
    CodedString coded = TextFormat(UTIL_TEXT_NAMED_LOG, TEXT_PARAM_CODED1, name, TEXT_PARAM_STR2, wide, TEXT_PARAM_END);
    TextDecodeAsync(coded, UtilOnLogDecoded, (void*)(intptr_t)severity);
}
