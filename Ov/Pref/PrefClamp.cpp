// The clamps of the numeric rows and the recommended graphics settings.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Pref/Pref.h"

namespace {

constexpr u32 LANGUAGE_ANY = 17;   // stays as it is
constexpr u32 LANGUAGE_LAST = 10;  // text languages 0 to 10 and 17
constexpr u32 LANGUAGE_NO_TEXT = 7;

// 7 is accepted for audio, although PrefClampLanguage turns it into 0 for text.
bool IsAudioLanguage(u32 value) {
    return value <= 5 || value == 7;
}

}  // namespace

// Out of range on either side gives the lower bound.
u32 PrefClampValue(PrefId pref, u32 value) {
    const PrefValueInfo& info = PrConstGetValueInfo(pref);
    return value < info.lower || value > info.upper ? info.lower : value;
}

// 17 passes through, while 11 to 16, 18 and up, and negative values take the system language. The
// 7 check comes last so that it also covers a system language of 7.
u32 PrefClampLanguage(PrefId, u32 value) {
    if (value != LANGUAGE_ANY && (i32)value < 0)
        value = OsGetDefaultLanguage();
    else if (value != LANGUAGE_ANY && value > LANGUAGE_LAST)
        value = OsGetDefaultLanguage();
    return value == LANGUAGE_NO_TEXT ? 0 : value;
}

u32 PrefClampLanguageAudio(PrefId, u32 value) {
    if (IsAudioLanguage(value))
        return value;
    const u32 system = OsGetDefaultLanguage();
    return IsAudioLanguage(system) ? system : 0;
}

u32 PrefClampMobileUiScale(PrefId, u32 value) {
    // The signed view lets -1, stored as 0xFFFFFFFF, pass; -2 and 3 both give 2.
    const i32 scale = (i32)value;
    return scale >= -1 && scale <= 2 ? value : 2;
}

// Without a device p and v stay 1, so word0 and word2 come out false and reflections reach at most
// 2.
void PrefDetectGraphics(u32 fromDevice, PrefGraphicsDefaults* out) {
    ASSERT(out);
    u32 caps = 0, videoMemory = 0, p = 1, v = 1;
    if (fromDevice) {
        caps = GrDeviceGetMetric(GR_METRIC_CAPS);
        videoMemory = GrDeviceGetMetric(GR_METRIC_VIDEO_MEMORY);
        p = GrDeviceGetMetric(GR_METRIC_CAPS_LEVEL_P);
        v = GrDeviceGetMetric(GR_METRIC_CAPS_LEVEL_V);
    } else {
        GrDeviceQueryCaps(0, 0, 0, nullptr, &caps, &videoMemory);
    }
    // 128 << 20 becomes 128, the scale of the thresholds below.
    const u32 m = videoMemory >> 20;
    const auto has = [caps](u32 bits) { return (caps & bits) == bits; };
    out->word0 = has(0x2000000 | 0x8000) && p >= 2;
    out->postProcess = has(0x8000) && m >= 64 && has(0x2000000) && p >= 1;
    out->word2 = out->postProcess && m >= 128 && has(0x40000 | 0x400000) && p >= 2;
    if (has(0x100) && m >= 32)
        out->reflections = v < 1 ? 1 : v == 1 ? 2 : 3;
    else
        out->reflections = 0;
    // Strictly above 32 here and for terrain quality 3, whereas reflections already accept exactly
    // 32.
    out->shadowQuality = m > 32 && v >= 1 ? 2 : 1;
    if (has(0x100) && m >= 16 && (p || v))
        out->terrainQuality = m > 32 && has(0x8000) ? 3 : 2;
    else
        out->terrainQuality = 1;
    out->textureLod = m <= 8 ? 2 : m <= 16 ? 1 : 0;
}
