// Client features that the servers can switch: a tuning value of the
// feature's name, or its default when the server sent none.
#include "Ov/Download/Download.h"

#include "Base/Os/OsErr.h"

namespace {

struct Feature {
    const wchar* name;
    u32 defaultOn;
};

constexpr Feature FEATURES[CLIENT_FEATURES] = {
    {u"CameraFollowsPlayer", 0},
    {u"Gamepad", 1},
    {u"Gamepad Auto-Target Switching", 0},
    {u"MobileHUD", 0},
    {u"OnScreenKeyboard", 1},
    {u"LargestFonts", 1},
    {u"PlatformNativeLogin", 1},
    {u"HdUi", 1},
    {u"AdvancedPostProcessing", 1},
    {u"CharSelfFoundMode", 1},
    {u"InGameStore", 1},
};

DownloadFeatureQuery s_query;

}  // namespace

void DownloadSetFeatureQuery(DownloadFeatureQuery query) {
    s_query = query;
}

bool AccountFeatureIsEnabled(u32 feature) {
    ASSERT(feature < CLIENT_FEATURES);
    const Feature& f = FEATURES[feature];
    return s_query ? s_query(f.name, f.defaultOn) : f.defaultOn != 0;
}
