// The UI scale from the display's DPI, the player's UI size and text level,
// and the display language, each of which changes the fonts and so the
// screen size in UI units.
#include "Engine/Event/Event.h"
#include "FrTextLocal.h"

namespace {

constexpr float BASE_DPI = 96;
// The screen until a window reports its size.
constexpr u32 DEFAULT_SCREEN[2] = {1024, 768};

bool s_dpiScaling;
u32 s_dpiOverride;
i32 s_uiSize;
bool s_handheld;
u32 s_language;

void Rescale() {
    FrameResizeFromInput();
    FrameRelayoutAll();
}

}  // namespace

bool FrameResizeFromInput() {
    u32 client[2];
    u32 dpi[2];
    EventGetClientSize(client);
    EventGetDpi(dpi);
    const bool sized = client[0] && client[1];
    FrameSetScreenSize(sized ? client : DEFAULT_SCREEN, FrameComputeUiScale(dpi[0], dpi[1]));
    return sized;
}

float FrameComputeUiScale(u32 dpiX, u32 dpiY) {
    if (!s_dpiScaling)
        return 1;
    u32 dpi = s_dpiOverride;
    if (!dpi)
        dpi = dpiX < dpiY ? dpiX : dpiY;
    return dpi ? (float)dpi / BASE_DPI : 1;
}

void FrameSetDpiScaling(bool on, u32 dpiOverride) {
    if (on == s_dpiScaling && dpiOverride == s_dpiOverride)
        return;
    s_dpiScaling = on;
    s_dpiOverride = dpiOverride;
    Rescale();
}

void FrameSetUiSize(i32 level) {
    s_uiSize = level;
    FrameSetFontLevelOffset(level);
    Rescale();
}

i32 FrameGetUiSize() {
    return s_uiSize;
}

void FrameSetHandheld(bool on) {
    s_handheld = on;
}

bool FrameIsHandheld() {
    return s_handheld;
}

void FrameSetTextLevel(i32 offset) {
    FrameSetFontExtraLevel(offset);
    FrameRelayoutAll();
}

void FrameSetLanguage(u32 language, u32 flags) {
    s_language = language;
    if (!(flags & 1)) {
        FrameSetFontSet((i32)language);
        Rescale();
    }
    FrameNcRedecodeTitles();
    const FrameMsgLanguage record = {language, (flags >> 1) & 1};
    FrameBroadcast(FRAME_MSG_LANGUAGE, &record, nullptr);
}
