// The cinematic client: its record in the thread's property slot, the
// cinematic actor's definition, and a cinematic's begin and end around the
// running script.
#include "Ov/Cinematic/CinematicCli.h"
#include "CinScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Net/Msg/Msg.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

void ActorNotify(const AgentNotifyRecord& record) {
    CinematicCliContext* context = CinematicCliFindContext();
    if (!context)
        return;
    if (record.kind == AGENT_NOTIFY_CREATED)
        context->actor = record.agent;
    else if (record.kind == AGENT_NOTIFY_DESTROYED)
        context->actor = 0;
}

void ActorFactory(AgentId agent, u32 serverData, u32, AgentNotifyFunc* outNotify, void** outClientObject, float*,
                  u32*) {
    if (serverData)
        CIN_LOG(LOG_ERROR, "Cinematic actor %u: server data %u ignored", agent, serverData);
    if (CinematicCliContext* context = CinematicCliFindContext())
        context->actor = agent;
    *outNotify = ActorNotify;
    *outClientObject = nullptr;
}

void* Create() {
    AgentRegisterDef(OV_AGENTDEF_CINEMATIC, ActorFactory);
    return new CinematicCliContext{};
}

void Destroy(void* object) {
    auto* context = static_cast<CinematicCliContext*>(object);
    if (context->script)
        CinematicScriptDestroy(context->script);
    delete context;
}

}  // namespace

CinematicCliContext* CinematicCliFindContext() {
    return static_cast<CinematicCliContext*>(PropGet(PROP_SLOT_CINEMATIC));
}

CiCliScript* CinematicCliGetScript() {
    CinematicCliContext* context = CinematicCliFindContext();
    return context ? context->script : nullptr;
}

bool CinematicCliCaptureCamera(CiCameraAngle* angle, float* fov, float lookAt[3]) {
    constexpr float NONE = std::numeric_limits<float>::infinity();
    float position[3] = {NONE, NONE, NONE};
    float look[3] = {NONE, NONE, NONE};
    float captured = NONE;
    const CinCaptureCameraMsg msg = {position, look, &captured};
    FrameBroadcastMessage(CIN_UI_CAPTURE_CAMERA, &msg, nullptr);
    const float v[3] = {position[0] - look[0], position[1] - look[1], position[2] - look[2]};
    // The game view answers while a map is shown; without an answer (or with
    // a camera straight over its point) the start values stay, and the
    // cinematic plays on from them: a soft failure, not an error.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) || (!v[0] && !v[1])) {
        CIN_LOG(LOG_PERF, "Cinematic camera capture: the game view gave no camera");
        return false;
    }
    const float distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    angle->distance = distance;
    angle->pitch = CinWrapAngle(std::asin(-v[2] / distance));
    angle->yaw = CinWrapAngle(std::atan2(v[1] / distance, v[0] / distance));
    angle->mode = 0;
    *fov = captured;
    std::copy_n(look, 3, lookAt);
    return true;
}

// The map's cinematic mode is its pause: it is still drawn, but its terrain,
// props, zones and sounds spend nothing, and the listener sits at the eye.
void CinematicCliBegin(CinematicCliContext* context, u32 value) {
    CinematicScriptBegin(context->script);
    MapPause();
    AvCinematicBegin();
    FrameBroadcastMessage(CIN_UI_BEGIN, &value, nullptr);
    DownloadSetPaused(1);
}

// A script that never began leaves the map, the views and the downloader
// as they are: switching them back would undo what it never switched.
void CinematicCliEnd(CinematicCliContext* context, bool tellUi) {
    CiCliScript* script = context->script;
    const bool begun = script->flags & CIN_SCRIPT_BEGUN;
    CinematicScriptRestoreSound(script);
    if (begun) {
        MapResume();
        AvCinematicEnd();
    }
    CinematicScriptDestroy(script);
    context->script = nullptr;
    if (begun) {
        if (tellUi)
            FrameBroadcastMessage(CIN_UI_END, nullptr, nullptr);
        DownloadSetPaused(0);
    }
}

void CinematicCliEndRunning(CinematicCliContext* context) {
    if (!context->script)
        return;
    CIN_LOG(LOG_DEBUG, "Cinematic already running (map #%d)", MapGetMissionId());
    CinematicScriptStop(context->script);
    CinematicCliEnd(context, true);
}

void CinematicCliReset() {
    CinematicCliContext* context = CinematicCliFindContext();
    if (!context)
        return;
    if (context->script)
        CinematicCliEnd(context, false);
    context->received.Clear();
    context->overflow = false;
    context->actor = 0;
}

bool CinematicCliIsPlaying() {
    return CinematicCliGetScript() != nullptr;
}

void CinematicCliUpdate(float elapsed, float position[3], float lookAt[3], float* fov, u32* flags) {
    CinematicCliContext* context = CinematicCliFindContext();
    ASSERTMSG(context && context->script, "context->script");
    CiCliScript* script = context->script;
    *flags = 0;
    CinematicScriptAdvance(script, elapsed);
    CinematicScriptGetCamera(script, position, lookAt, fov, flags);
    if ((script->flags & CIN_SCRIPT_STOP) && script->pending.empty()) {
        *flags |= CIN_UPDATE_ENDED;
        CinematicCliEnd(context, true);
    }
}

void CinematicCliRequestSkip() {
    if (!CinematicCliGetScript())
        return;
    const u32 msgId = CIN_MSG_SKIP;
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(msgId), &msgId);
}

void CinematicCliStaticInit() {
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    PropRegisterCreateProc(PROP_SLOT_CINEMATIC, Create);
    PropRegisterDestroyProc(PROP_SLOT_CINEMATIC, Destroy);
}
