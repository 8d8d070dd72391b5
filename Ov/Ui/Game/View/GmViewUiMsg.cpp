// The client modules' UI messages that move the game camera and walking.
#include <cmath>
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameLayout.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

constexpr u32 UI_MESSAGES[] = {
    AV_UI_MSG_CHAR_DESTROYED,
    UI_MSG_CHAR_CONTROL_TAKEN,
    UI_MSG_VIEW_AGENT,
    UI_MSG_CHAR_BUFF_TARGET_ADD,
    UI_MSG_CHAR_BUFF_TARGET_REMOVE,
    UI_MSG_VIEW_MARKER,
    CIN_UI_SCREEN_SCALE,
    CIN_UI_SCREEN_EFFECT,
    UI_MSG_CHAR_CAMERA_JITTER_AT,
    CIN_UI_BEGIN,
    CIN_UI_END,
    AV_UI_MSG_CHAR_DYING_DONE,
    AV_UI_MSG_CHAR_RESURRECTED,
    UI_MSG_GAME_SELECT,
    UI_MSG_GAME_SELECT_PLAYER,
    CIN_UI_CAPTURE_CAMERA,
};

// The shake weakens with the distance from the followed agent.
constexpr float JITTER_FALLOFF = 0.0032f;

struct BuffAddedMsg {
    u32 agent;
    const u32* record;  // {skill, value, buff id, ...}
};

u32 Word(const void* msg) {
    return (u32)(unsigned_ptr)msg;
}

void JitterAt(const void* msg) {
    CharFloatPairMsg shake;  // f1 the strength, f2 the seconds
    if (!GmViewRead(msg, &shake))
        return;
    const u32 agent = AvGetViewAgent();
    if (!agent || !AvValidate(agent))
        return;
    float at[3];
    AvGetPosition(at, agent);
    float x = 0;
    float y = 0;
    std::memcpy(&x, &shake.words[0], sizeof(x));
    std::memcpy(&y, &shake.words[1], sizeof(y));
    const float distance = std::hypot(at[0] - x, at[1] - y);
    const float amplitude = shake.f1 - distance * JITTER_FALLOFF;
    // Not finite or not positive: no jitter.
    if (amplitude > 0 && std::isfinite(amplitude))
        GmCamSetJitter(amplitude, shake.f2);
}

void OnCinematicBegin() {
    GmViewState& view = GmViewGetState();
    view.flags &= ~GM_VIEW_FLAG_SCENE_HELD;
    GmCamSetMode(GM_CAM_MODE_CINEMATIC, 1);
    GmWalkStopKeys();
    GmWalkStopAutoRun();
    GmCamSetRotateInput({0, 0});
    GmWalkSetStick({0, 0});
    if (view.frame) {
        GmViewSetHudVisibility(view.frame, GM_SHOW_TYPE_HUD, 0);
        FrameInvalidateLayout(view.frame);
        GmViewUpdateProximity(view.frame, true);
    }
    AvDisable();
}

void OnCinematicEnd() {
    GmViewState& view = GmViewGetState();
    GmCamSetMode(GM_CAM_MODE_CINEMATIC, 0);
    if (view.frame) {
        GmViewSetHudVisibility(view.frame, GM_SHOW_TYPE_HUD, 1);
        GmViewUpdateProximity(view.frame, true);
    }
    AvEnable();
    view.flags &= ~GM_VIEW_FLAG_CAPTION_AFTER_CINEMATIC;
}

}  // namespace

void GmViewRegisterUiMessages(FrameId view) {
    for (u32 id : UI_MESSAGES)
        FrameRegisterMessage(view, id);
}

int GmViewOnUiMessage(u32 msgId, const void* msg) {
    switch (msgId) {
        case AV_UI_MSG_CHAR_DESTROYED:
            GmCamOnAgentRemoved(Word(msg));
            return 1;
        case UI_MSG_CHAR_CONTROL_TAKEN: {
            u32 player = 0;
            if (GmViewRead(msg, &player))
                GmWalkSetPlayer(player);
            return 1;
        }
        case UI_MSG_VIEW_AGENT:
            GmCamSetAgent(Word(msg));
            return 1;
        case UI_MSG_CHAR_BUFF_TARGET_ADD: {
            BuffAddedMsg added{};
            if (!GmViewRead(msg, &added) || !added.record)
                return 1;
            if (added.agent != CharCliAgentGetControlled())
                return 1;
            GmCamOnBuffAdded({added.record[0], added.record[1], added.record[2], added.record[3]});
            return 1;
        }
        case UI_MSG_CHAR_BUFF_TARGET_REMOVE:
            GmCamOnBuffRemoved(Word(msg));
            return 1;
        case UI_MSG_VIEW_MARKER: {
            u32 marker = 0;
            if (GmViewRead(msg, &marker))
                GmCamSetMarker(marker);
            return 1;
        }
        case CIN_UI_SCREEN_SCALE: {
            float words[2] = {};
            if (GmViewRead(msg, &words))
                GmCamSetJitter(words[0], words[1]);
            return 1;
        }
        case CIN_UI_SCREEN_EFFECT: {
            float words[3] = {};
            if (GmViewRead(msg, &words))
                GmCamShake(words[0], words[1], words[2]);
            return 1;
        }
        case UI_MSG_CHAR_CAMERA_JITTER_AT:
            JitterAt(msg);
            return 1;
        case CIN_UI_BEGIN:
            OnCinematicBegin();
            return 1;
        case CIN_UI_END:
            OnCinematicEnd();
            return 1;
        case AV_UI_MSG_CHAR_DYING_DONE:
            GmCamSetMode(GM_CAM_MODE_DEATH, 1);
            return 1;
        case AV_UI_MSG_CHAR_RESURRECTED:
            GmCamSetMode(GM_CAM_MODE_DEATH, 0);
            GmWalkStopKeys();
            GmWalkStopAutoRun();
            return 1;
        case UI_MSG_GAME_SELECT:
        case UI_MSG_GAME_SELECT_PLAYER:
            GmViewOnSelect(msgId, msg);
            return 1;
        case CIN_UI_CAPTURE_CAMERA: {
            // A cinematic starts from where the player's camera looks.
            CinCaptureCameraMsg capture{};
            if (!GmViewRead(msg, &capture) || !capture.position || !capture.lookAt || !capture.fov)
                return 1;
            // Before the view's first frame the camera still stands where it
            // was reset: it is placed now, as that frame would place it, and
            // one that cannot be placed gives no camera.
            if (!GmViewGetState().camPlaced)
                GmViewUpdateCamera(0);
            if (!GmViewGetState().camPlaced)
                return 1;
            Vec3 eye, target;
            GmCamGetView(&eye, &target, capture.fov);
            const float out[2][3] = {{eye.x, eye.y, eye.z}, {target.x, target.y, target.z}};
            std::memcpy(capture.position, out[0], sizeof(out[0]));
            std::memcpy(capture.lookAt, out[1], sizeof(out[1]));
            return 1;
        }
        default:
            return 0;
    }
}
