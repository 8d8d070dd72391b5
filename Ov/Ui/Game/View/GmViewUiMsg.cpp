// The client modules' UI messages that move the game camera and walking, and
// the one table the view registers and dispatches every UI message by.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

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

// The skill log's messages are the view's only while the log is on.
constexpr u32 SKILL_LOG_FIRST = UI_MSG_CHAR_SKILL_CANCELED;
constexpr u32 SKILL_LOG_LAST = AV_UI_MSG_CHAR_SKILL_STARTED;

// The shake weakens with the distance from the followed agent.
constexpr float JITTER_FALLOFF = 0.0032f;

struct BuffAddedMsg {
    u32 agent;
    const u32* record;  // {skill, value, buff id, ...}
};

u32 Word(const void* msg) {
    return (u32)(unsigned_ptr)msg;
}

// The jitter of a shake of that strength at that distance from the followed
// agent; not finite or not positive gives none.
void JitterAtDistance(float strength, float seconds, float distance) {
    const float amplitude = strength - distance * JITTER_FALLOFF;
    if (amplitude > 0 && std::isfinite(amplitude))
        GmCamSetJitter(amplitude, seconds);
}

void OnShakeAtAgent(FrameId, u32, const void* msg, void*) {
    AvCharShakeMsg shake{};
    if (!GmViewRead(msg, &shake))
        return;
    const u32 followed = AvGetViewAgent();
    if (!followed || !AvValidate(followed) || !shake.agentId || !AvValidate(shake.agentId))
        return;
    float from[3], to[3];
    AvGetPosition(from, followed);
    AvGetPosition(to, shake.agentId);
    JitterAtDistance(shake.strength, shake.seconds,
                     std::sqrt((from[0] - to[0]) * (from[0] - to[0]) + (from[1] - to[1]) * (from[1] - to[1]) +
                               (from[2] - to[2]) * (from[2] - to[2])));
}

void OnShakeAtPoint(FrameId, u32, const void* msg, void*) {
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
    JitterAtDistance(shake.f1, shake.f2, std::hypot(at[0] - x, at[1] - y));
}

void OnCinematicBegin(FrameId, u32, const void*, void*) {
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

void OnCinematicEnd(FrameId, u32, const void*, void*) {
    GmViewState& view = GmViewGetState();
    GmCamSetMode(GM_CAM_MODE_CINEMATIC, 0);
    if (view.frame) {
        GmViewSetHudVisibility(view.frame, GM_SHOW_TYPE_HUD, 1);
        GmViewUpdateProximity(view.frame, true);
    }
    AvEnable();
    view.flags &= ~GM_VIEW_FLAG_CAPTION_AFTER_CINEMATIC;
}

void OnCaptureCamera(FrameId, u32, const void* msg, void*) {
    // A cinematic starts from where the player's camera looks.
    CinCaptureCameraMsg capture{};
    if (!GmViewRead(msg, &capture) || !capture.position || !capture.lookAt || !capture.fov)
        return;
    // Before the view's first frame the camera still stands where it was
    // reset: it is placed now, as that frame would place it, and one that
    // cannot be placed gives no camera.
    if (!GmViewGetState().camPlaced)
        GmViewUpdateCamera(0);
    if (!GmViewGetState().camPlaced)
        return;
    Vec3 eye, target;
    GmCamGetView(&eye, &target, capture.fov);
    const float out[2][3] = {{eye.x, eye.y, eye.z}, {target.x, target.y, target.z}};
    std::memcpy(capture.position, out[0], sizeof(out[0]));
    std::memcpy(capture.lookAt, out[1], sizeof(out[1]));
}

const GmViewUiMsgRow CAMERA_ROWS[] = {
    {AV_UI_MSG_CHAR_DESTROYED, [](FrameId, u32, const void* msg, void*) { GmCamOnAgentRemoved(Word(msg)); }},
    {UI_MSG_CHAR_CONTROL_TAKEN,
     [](FrameId, u32, const void* msg, void*) {
         u32 player = 0;
         if (GmViewRead(msg, &player))
             GmWalkSetPlayer(player);
     }},
    {UI_MSG_VIEW_AGENT, [](FrameId, u32, const void* msg, void*) { GmCamSetAgent(Word(msg)); }},
    {UI_MSG_CHAR_BUFF_TARGET_ADD,
     [](FrameId, u32, const void* msg, void*) {
         BuffAddedMsg added{};
         if (!GmViewRead(msg, &added) || !added.record || added.agent != CharCliAgentGetControlled())
             return;
         GmCamOnBuffAdded({added.record[0], added.record[1], added.record[2], added.record[3]});
     }},
    {UI_MSG_CHAR_BUFF_TARGET_REMOVE, [](FrameId, u32, const void* msg, void*) { GmCamOnBuffRemoved(Word(msg)); }},
    {UI_MSG_VIEW_MARKER,
     [](FrameId, u32, const void* msg, void*) {
         u32 marker = 0;
         if (GmViewRead(msg, &marker))
             GmCamSetMarker(marker);
     }},
    {CIN_UI_SCREEN_SCALE,
     [](FrameId, u32, const void* msg, void*) {
         float words[2] = {};
         if (GmViewRead(msg, &words))
             GmCamSetJitter(words[0], words[1]);
     }},
    {CIN_UI_SCREEN_EFFECT,
     [](FrameId, u32, const void* msg, void*) {
         float words[3] = {};
         if (GmViewRead(msg, &words))
             GmCamShake(words[0], words[1], words[2]);
     }},
    {AV_UI_MSG_CHAR_SHAKE, OnShakeAtAgent},
    {UI_MSG_CHAR_CAMERA_JITTER_AT, OnShakeAtPoint},
    {CIN_UI_BEGIN, OnCinematicBegin},
    {CIN_UI_END, OnCinematicEnd},
    {UI_MSG_GAME_SELECT, [](FrameId, u32 msgId, const void* msg, void*) { GmViewOnSelect(msgId, msg); }},
    {UI_MSG_GAME_SELECT_PLAYER, [](FrameId, u32 msgId, const void* msg, void*) { GmViewOnSelect(msgId, msg); }},
    {CIN_UI_CAPTURE_CAMERA, OnCaptureCamera},
};

// Every concern's rows in one list by id; an id twice is a broken table.
// The list outlives the program's static destructors: a view torn down at
// exit still looks its messages up.
constexpr u32 UI_MSG_ROWS_MAX = 192;
struct UiMsgTable {
    GmViewUiMsgRow rows[UI_MSG_ROWS_MAX] = {};
    u32 count = 0;
    UiMsgTable() {
        for (std::span<const GmViewUiMsgRow> part :
             {GmViewUiMsgCameraRows(), GmViewUiMsgFxRows(), GmViewUiMsgTextRows(), GmViewUiMsgStateRows(),
              GmViewUiMsgHeroRows(), GmViewUiMsgEntryRows(), GmViewUiMsgDialogRows(), GmViewUiMsgPartyRows()}) {
            ASSERTMSG(count + part.size() <= UI_MSG_ROWS_MAX, "count + part.size() <= UI_MSG_ROWS_MAX");
            for (const GmViewUiMsgRow& row : part)
                rows[count++] = row;
        }
        std::sort(rows, rows + count,
                  [](const GmViewUiMsgRow& a, const GmViewUiMsgRow& b) { return a.msgId < b.msgId; });
        for (u32 i = 1; i < count; ++i)
            ASSERTMSG(rows[i - 1].msgId != rows[i].msgId, "a UI message has one row");
    }
    std::span<const GmViewUiMsgRow> All() const { return {rows, count}; }
};
static_assert(std::is_trivially_destructible_v<UiMsgTable>);

const UiMsgTable& UiMsgRows() {
    static const UiMsgTable s_table;
    return s_table;
}

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgCameraRows() {
    return CAMERA_ROWS;
}

std::span<const GmViewUiMsgRow> GmViewUiMsgRows() {
    return UiMsgRows().All();
}

void GmViewRegisterUiMessages(FrameId view) {
    for (const GmViewUiMsgRow& row : UiMsgRows().All()) {
        if (row.msgId < SKILL_LOG_FIRST || row.msgId > SKILL_LOG_LAST)
            FrameRegisterMessage(view, row.msgId);
    }
}

bool GmViewToggleSkillLog(FrameId view) {
    GmViewState& state = GmViewGetState();
    state.flags ^= GM_VIEW_FLAG_SKILL_LOG;
    const bool on = (state.flags & GM_VIEW_FLAG_SKILL_LOG) != 0;
    for (u32 id = SKILL_LOG_FIRST; id <= SKILL_LOG_LAST; ++id) {
        if (on)
            FrameRegisterMessage(view, id);
        else
            FrameUnregisterMessage(view, id);
    }
    return on;
}

int GmViewOnUiMessage(u32 msgId, const void* msg, void* out) {
    const FrameId view = GmViewGetState().frame;
    const std::span<const GmViewUiMsgRow> rows = UiMsgRows().All();
    const auto row = std::lower_bound(rows.begin(), rows.end(), msgId,
                                      [](const GmViewUiMsgRow& r, u32 id) { return r.msgId < id; });
    if (row == rows.end() || row->msgId != msgId)
        return 0;
    row->handler(view, msgId, msg, out);
    return 1;
}
