// The game view's per-frame work: the downloads, the text cache, the camera,
// its transform, the agent views, walking and the game connection's flush.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameDraw.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Download/Download.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Param/Param.h"
#include "Ov/Ui/Game/AgentText/GmAgentText.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

constexpr float FAR_PLANE = 48000.0f;
constexpr u32 PROJECTION_PLAIN = 0;
constexpr u32 PROJECTION_WIDE = 2;
constexpr float FRUSTUM_LIMIT = 1000000.0f;
constexpr u32 FRUSTUM_CORNERS = 8;

bool InLimit(const float point[3]) {
    for (u32 i = 0; i < 3; ++i) {
        // A NaN is out of bounds too.
        if (!(std::fabs(point[i]) <= FRUSTUM_LIMIT))
            return false;
    }
    return true;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool GmViewCheckFrustum(const Vec3& position, const Vec3& target, float fov) {
    float corners[FRUSTUM_CORNERS][3];
    bool valid = true;
    for (u32 i = 0; i < FRUSTUM_CORNERS; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f;
        const float y = (i & 2) ? 1.0f : -1.0f;
        GrTransUnproject(corners[i], x, y, (i & 4) != 0);
        valid = valid && InLimit(corners[i]);
    }
    if (valid)
        return true;
    LogMsgA(LOG_PERF, "Invalid frustum:");
    LogMsgA(LOG_PERF, "Fov = %f", (double)fov);
    LogMsgA(LOG_PERF, "Position = %f, %f, %f", (double)position.x, (double)position.y, (double)position.z);
    LogMsgA(LOG_PERF, "Target = %f, %f, %f", (double)target.x, (double)target.y, (double)target.z);
    for (u32 i = 0; i < FRUSTUM_CORNERS; ++i)
        LogMsgA(LOG_PERF, "Point %u: %f, %f, %f", i, (double)corners[i][0], (double)corners[i][1],
                (double)corners[i][2]);
    return false;
}

void GmViewApplyCamera() {
    GmViewState& view = GmViewGetState();
    GrTransIdentity(GR_TRANS_VIEW);
    GrTransLookAt(GR_TRANS_VIEW, &view.camPos, &view.camTarget, &GM_VIEW_SCENE_UP);
    ASSERTMSG(view.fov != 0.0f, "fov != 0.0f");
    const bool plain = CinematicCliIsPlaying() || ParamGetFlag(PARAM_FLAG_OLDFOV);
    FrameSetProjection(view.frame, view.fov, FAR_PLANE, plain ? PROJECTION_PLAIN : PROJECTION_WIDE);
    GmViewCheckFrustum(view.camPos, view.camTarget, view.fov);
}

void GmViewUpdateCamera(float seconds) {
    GmViewState& view = GmViewGetState();
    Vec3 eye = view.camPos;
    Vec3 target = view.camTarget;
    float fov = view.fov;
    // A view that is not finite would poison every transform after it: the
    // last good one stays.
    if (GmCamUpdate(seconds, &eye, &target, &fov) && fov != 0.0f && Finite(eye) && Finite(target) &&
        std::isfinite(fov)) {
        view.camPos = eye;
        view.camTarget = target;
        view.fov = fov;
        view.camPlaced = 1;
    }
}

void GmViewOnUpdate(const FrameMsgUpdate& update) {
    GmViewState& view = GmViewGetState();
    view.lastUpdate = TimeGetFileTime();
    // The root's housekeeping stops once the world is ready: from then on a
    // string file that arrives is read only by this tick, and a batched
    // download goes out only with this poll.
    DownloadPoll();
    TextUpdate((u32)(update.raw * 1000 + 0.5f));
    NetGameClientFlush();
    GmViewTellWindowsTheirAgent(view.frame);
    GmViewUpdateCamera(update.raw);
    if (view.fov != 0.0f && view.frame)
        GmViewApplyCamera();
    const float eyeWords[3] = {view.camPos.x, view.camPos.y, view.camPos.z};
    const float targetWords[3] = {view.camTarget.x, view.camTarget.y, view.camTarget.z};
    AvSetCamera(eyeWords, targetWords);
    AtBaseEdgeUpdate(update.raw);
    if (update.param) {
        const u64 value = RandomGet();
        *(u64*)update.param = value;
    }
}

void GmViewOnTick(const FrameMsgTick& tick) {
    GmViewState& view = GmViewGetState();
    if (!view.observing)
        GmWalkUpdate(tick.raw);
    AvUpdate(tick.raw);
    view.interactionRetries = std::fmax(view.interactionRetries - tick.raw, 0.0f);
}
