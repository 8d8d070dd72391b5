// The UI messages that tint, blur and ripple the picture: the char client's
// screen effects and the player's defeat and revival.
#include <cmath>
#include <iterator>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Services/PostProc/PostProc.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

// A screen effect's look at full strength. The ripple's three numbers are
// the distortion's amplitude, frequency and speed.
struct ScreenEffect {
    float zoomAmount, zoomScale;
    float rippleAmount, rippleFrequency, rippleSpeed;
    float tintAmount;
    u32 tint;  // ARGB
};
constexpr ScreenEffect SCREEN_EFFECTS[] = {
    {0.6f, 1.01f, 0.015f, 3.4f, 2.0f, 0.75f, 0xFF005CFF},
    {0.8f, 1.02f, 0.04f, 0.7576f, 1.0f, 0.0f, 0xFFFFFFFF},
    {0.6f, 1.01f, 0.01f, 2.5757f, 0.5f, 1.0f, 0xFF439500},
    {0.6f, 1.01f, 0.01f, 1.7575f, 0.5f, 1.0f, 0xFF7878FC},
    {0.8f, 1.02f, 0.04f, 1.2f, 2.0f, 1.0f, 0xFF1CF0F8},
    {0.9f, 1.04f, 0.04f, 0.7576f, 1.0f, 0.0f, 0xFFFFFFFF},
    {0.7f, 1.04f, 0.02f, 1.6f, 1.0f, 0.75f, 0xFF125FED},
    {0.6f, 1.01f, 0.01f, 0.7576f, 0.5f, 1.0f, 0xFF439500},
    {0.6f, 1.01f, 0.01f, 0.7576f, 0.5f, 1.0f, 0xFF7878FC},
};
constexpr float EFFECT_FADE_SECONDS = 1.0f;
constexpr float EFFECT_SATURATION = 1.0f;

// Defeat greys the world out slowly; revival brings it back.
constexpr float DEFEAT_FADE_SECONDS = 4.0f;
constexpr u32 DEFEAT_TINT = 0xFF000000;
constexpr float DEFEAT_SATURATION = 0.4f;
constexpr float REVIVE_FADE_SECONDS = 1.0f;

void OnScreenEffect(FrameId, u32, const void* msg, void*) {
    CharScreenEffectMsg effect{};
    if (!GmViewRead(msg, &effect))
        return;
    if (effect.kind >= std::size(SCREEN_EFFECTS) || !std::isfinite(effect.strength)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: screen effect %u is none of ours: dropped",
                         effect.kind);
        return;
    }
    if (!PostProcIsInitialized())
        return;
    if (effect.strength == 0) {
        PostProcFadeOut(EFFECT_FADE_SECONDS);
        return;
    }
    const ScreenEffect& row = SCREEN_EFFECTS[effect.kind];
    // Every effect but the first grows with the square of its strength.
    const float s = effect.kind == 0 ? effect.strength : effect.strength * effect.strength;
    PostProcSetZoomBlur(row.zoomAmount * s, (row.zoomScale - 1) * s + 1);
    PostProcSetTint(row.tintAmount * s, &row.tint, EFFECT_SATURATION);
    PostProcSetDistortion(row.rippleAmount * s, row.rippleFrequency, row.rippleSpeed);
    PostProcFadeIn(EFFECT_FADE_SECONDS);
}

void OnDefeated(FrameId, u32, const void*, void*) {
    GmCamSetMode(GM_CAM_MODE_DEATH, 1);
    if (!GmViewIsPlaying() || !PostProcIsInitialized())
        return;
    // A screen effect's blur and ripple outlive its fade-out and would come
    // back with the fader: the fallen see the world grey, and nothing else.
    PostProcSetZoomBlur(0, 1);
    PostProcSetDistortion(0, 0, 0);
    PostProcSetTint(0, &DEFEAT_TINT, DEFEAT_SATURATION);
    PostProcFadeIn(DEFEAT_FADE_SECONDS);
}

void OnRevived(FrameId, u32, const void*, void*) {
    GmCamSetMode(GM_CAM_MODE_DEATH, 0);
    GmWalkStopKeys();
    GmWalkStopAutoRun();
    if (GmViewIsPlaying() && PostProcIsInitialized())
        PostProcFadeOut(REVIVE_FADE_SECONDS);
}

const GmViewUiMsgRow FX_ROWS[] = {
    {UI_MSG_CHAR_SCREEN_EFFECT, OnScreenEffect},
    {AV_UI_MSG_CHAR_DYING_DONE, OnDefeated},
    {AV_UI_MSG_CHAR_RESURRECTED, OnRevived},
};

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgFxRows() {
    return FX_ROWS;
}
