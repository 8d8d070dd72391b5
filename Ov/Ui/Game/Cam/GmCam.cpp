// The camera record: mode requests and the kind that wins them, the
// controller of that kind, the frame update, the view as handed out, the
// fade of an agent the eye is inside, and the buffs the controllers follow.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "GmCamRecord.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// Turns mode requests and the choice of agent or marker into one active controller, and the
// controller's state into the view handed out. When the winning kind or the subject changes,
// RebuildController swaps the controller and, for some kinds, replays the held buffs to it.
// GmCamUpdate advances the shake, applies held rotate input, lets the controller update the state,
// reads the view from it and fades the view agent. The single record s_cam holds all of this and
// is shared with GmCamApi.cpp through GmCamGetRecord. GmCamReset leaves no controller, and
// GmCamUpdate returns 0 until a later call builds one.
constexpr float ROTATE_INPUT_SCALE = 1600;
constexpr float FADE_START_SQ = 4225;  // 65 units: nearer, the view agent fades
constexpr float FADE_GONE_SQ = 3025;   // 55 units: invisible
// The fade ramp starts here at alpha 0 and reaches 255 FADE_RANGE further out, at 65. Both values
// must agree with the squared limits above: 55 * 55 = 3025 and 65 * 65 = 4225.
constexpr float FADE_START = 55;
constexpr float FADE_RANGE = 10;
// The pair skills, which bring the pair camera in the pair maps only.
constexpr u32 SKILL_PAIR_FIRST = 2310, SKILL_PAIR_LAST = 2327;
constexpr u32 SKILL_PAIR_SECOND_FIRST = 2401, SKILL_PAIR_SECOND_LAST = 2408;
constexpr u32 SKILL_PAIR_LONE = 2410;
constexpr u32 MAP_PAIR_FIRST = 686, MAP_PAIR_LAST = 688;

// Requests in the order of their priority, with the kind each selects.
constexpr struct {
    u32 request;
    u32 kind;
} PRIORITY[] = {
    {GM_CAM_MODE_FREE_FLY, GM_CAM_KIND_FREE_FLY},         {GM_CAM_MODE_OBSERVER_AUTO, GM_CAM_KIND_OBSERVER_AUTO},
    {GM_CAM_MODE_OBSERVER, GM_CAM_KIND_OBSERVER},         {GM_CAM_MODE_CINEMATIC, GM_CAM_KIND_CINEMATIC},
    {GM_CAM_MODE_DEATH, GM_CAM_KIND_DEATH},               {GM_CAM_MODE_PAIR, GM_CAM_KIND_PAIR},
    {GM_CAM_MODE_MOUSE_WALK, GM_CAM_KIND_MOUSE_WALK},     {GM_CAM_MODE_STICK_WALK, GM_CAM_KIND_STICK},
    {GM_CAM_MODE_KEY_WALK, GM_CAM_KIND_WALK},
};

GmCamRecord s_cam;

// Both ranges include their ends, and the lone id stands apart from them: 2408 and 2410 are pair
// skills, 2409 is not.
bool IsPairSkill(u32 skillId) {
    return (skillId >= SKILL_PAIR_FIRST && skillId <= SKILL_PAIR_LAST) ||
           (skillId >= SKILL_PAIR_SECOND_FIRST && skillId <= SKILL_PAIR_SECOND_LAST) || skillId == SKILL_PAIR_LONE;
}

bool IsPairMap() {
    const u32 map = MissionCliGetMapId();
    return map >= MAP_PAIR_FIRST && map <= MAP_PAIR_LAST;
}

// The first raised row wins, so table order is priority. With KEY_WALK and DEATH both raised the
// kind is DEATH; once DEATH is dropped, the walk request, still held, wins again.
u32 SelectKind() {
    for (const auto& row : PRIORITY)
        if (s_cam.modes[row.request])
            return row.kind;
    return GM_CAM_KIND_FOLLOW;
}

// Replaces the controller to suit s_cam.kind and the current agent or marker. It does so even if
// the kind is unchanged, since controllers are created with the agent, focus agent or marker of
// the moment.
void RebuildController() {
    ++s_cam.rebuilds;
    if (s_cam.controller) {
        s_cam.controller->OnDeactivate(&s_cam.state);
        // A rebuild can be set off from inside the controller's own Update. The outgoing
        // controller is then parked in retired, and GmCamUpdate frees it after that call has
        // returned, so it is not destroyed while its code still runs.
        if (s_cam.updating)
            s_cam.retired = std::move(s_cam.controller);
        s_cam.controller.reset();
    }
    GmCamState* state = &s_cam.state;
    const u32 kind = s_cam.kind;
    if (kind == GM_CAM_KIND_FREE_FLY) {
        s_cam.controller = GmCamCreateFreeFly(state);
        return;
    }
    if (kind == GM_CAM_KIND_OBSERVER || kind == GM_CAM_KIND_OBSERVER_AUTO) {
        // With neither agent nor marker there is nothing to observe: the controller stays empty
        // and GmCamUpdate returns 0.
        if (s_cam.agent || s_cam.marker)
            s_cam.controller = kind == GM_CAM_KIND_OBSERVER
                                   ? GmCamCreateObserver(state, s_cam.agent, s_cam.marker)
                                   : GmCamCreateObserverAuto(state, s_cam.agent, s_cam.marker);
        return;
    }
    // The remaining kinds need a valid agent. Without one a follow controller fills in, but
    // s_cam.kind keeps the selected kind, so GmCamGetKind may differ from what runs, and a later
    // GmCamSetAgent builds the selected kind. Held buffs are not replayed on this path.
    if (!s_cam.agent || !AvValidate(s_cam.agent)) {
        s_cam.controller = GmCamCreateFollow(state, s_cam.focusAgent);
        return;
    }
    bool replay = true;
    switch (kind) {
    case GM_CAM_KIND_CINEMATIC:
        s_cam.controller = GmCamCreateCinematic(state);
        replay = false;
        break;
    case GM_CAM_KIND_DEATH:
        s_cam.controller = GmCamCreateDeath(state, s_cam.agent);
        replay = false;
        break;
    case GM_CAM_KIND_PAIR:
        s_cam.controller = GmCamCreatePair(state);
        replay = false;
        break;
    case GM_CAM_KIND_MOUSE_WALK:
        s_cam.controller = GmCamCreateMouseWalk(state);
        break;
    case GM_CAM_KIND_STICK:
        s_cam.controller = GmCamCreateStick(state, s_cam.focusAgent);
        break;
    case GM_CAM_KIND_WALK:
        s_cam.controller = GmCamCreateWalk(state);
        break;
    default:
        s_cam.controller = GmCamCreateFollow(state, s_cam.focusAgent);
        break;
    }
    // A new controller has not heard of buffs added before it existed, so they are reported again
    // in the order they arrived. Cinematic, death and pair controllers go without.
    if (replay && s_cam.controller)
        for (const GmCamBuffEntry& entry : s_cam.buffs)
            s_cam.controller->OnBuffAdded(entry.skillId);
}

void CheckMode(u32 request) {
    ASSERTMSG(request < GM_CAM_MODES, "mode < arrsize(s_mode)");
}

void AdvanceShake(float seconds) {
    // A shake that ran out in an earlier call is wiped here, one call after its time reached zero.
    // Clearing shakePeriodCopy makes this happen once per shake. Plain jitter has no period and
    // skips this block.
    if (s_cam.shakeTime == 0 && s_cam.shakePeriodCopy != 0) {
        s_cam.shakePeriodCopy = s_cam.shakePeriod = s_cam.shakeAmplitude = s_cam.shakePhase = 0;
        std::fill(std::begin(s_cam.shakePoints), std::end(s_cam.shakePoints), Vec3{0, 0, 0});
        return;
    }
    s_cam.shakeTime = std::max(s_cam.shakeTime - seconds, 0.0f);
    if (s_cam.shakePeriodCopy == 0 || !(s_cam.shakePeriod > 0))
        return;
    s_cam.shakePhase += seconds / s_cam.shakePeriod;
    // A phase of exactly 1 is still the end of the current segment; only beyond it do the points
    // move on.
    if (!(s_cam.shakePhase > 1))
        return;
    // Past three points every one is fresh, so a period far shorter than the
    // frame (or a phase that is not finite) draws three and no more.
    const float whole = std::isfinite(s_cam.shakePhase) ? std::ceil(s_cam.shakePhase) - 1 : 3;
    const u32 shifts = whole >= 3 ? 3 : (u32)whole;
    for (u32 i = 0; i < shifts; ++i) {
        s_cam.shakePoints[0] = s_cam.shakePoints[1];
        s_cam.shakePoints[1] = s_cam.shakePoints[2];
        s_cam.shakePoints[2] = GmCamRandomOffset(s_cam.shakeAmplitude);
    }
    s_cam.shakePhase = std::isfinite(s_cam.shakePhase) ? s_cam.shakePhase - whole : 0;
}

void GetViewInternal(u32 useMirror, Vec3* eye, Vec3* target, float* fov) {
    const GmCamState& state = s_cam.state;
    *eye = useMirror && s_cam.reverse ? state.mirroredEye.current : state.eye.current;
    *target = state.lookAt.current;
    *fov = state.fov;
    // A field of view of zero means that the state was never set up.
    ASSERTMSG(*fov != 0.0f, "*fov != 0.0f");
    if (s_cam.shakeTime != 0) {
        // A zero period selects jitter, a new random offset at each call, so two reads in one
        // frame differ. Otherwise the offset comes from the spline and stays the same until
        // AdvanceShake runs. Eye and target move by the same offset, so the view shifts without
        // turning.
        const Vec3 offset = s_cam.shakePeriodCopy == 0
                                ? GmCamRandomOffset(s_cam.jitterAmplitude)
                                : GmCamSpline(s_cam.shakePoints[0], s_cam.shakePoints[1], s_cam.shakePoints[2],
                                              s_cam.shakePhase);
        *eye = {eye->x + offset.x, eye->y + offset.y, eye->z + offset.z};
        *target = {target->x + offset.x, target->y + offset.y, target->z + offset.z};
    }
    // A view straight down has no yaw: the last one that had stands in.
    if (eye->x == target->x && eye->y == target->y) {
        *eye = s_cam.lastEye;
        *target = s_cam.lastTarget;
    } else {
        s_cam.lastEye = *eye;
        s_cam.lastTarget = *target;
    }
}

void UpdateFade(const Vec3& eye, const Vec3& target) {
    const float dx = eye.x - target.x, dy = eye.y - target.y, dz = eye.z - target.z;
    float r2 = dx * dx + dy * dy + dz * dz;
    // A distance that is not a number counts as infinitely far. The agent then gets no fade, and
    // one faded earlier is restored below.
    if (std::isnan(r2))
        r2 = HUGE_VALF;
    const u32 candidate = r2 < FADE_START_SQ ? AvGetViewAgent() : 0;
    u8 alpha = 255;
    // Between the limits alpha rises linearly with distance: at 57 units it is about (57 - 55) /
    // 10 * 255 = 51. The cap keeps rounding from wrapping the byte.
    if (r2 < FADE_START_SQ)
        alpha = r2 <= FADE_GONE_SQ
                    ? 0
                    : (u8)std::min<u32>(MathRoundToUnsigned((MathFastSqrt(r2) - FADE_START) / FADE_RANGE * 255), 255);
    if (candidate == s_cam.fadedAgent && alpha == s_cam.fadedAlpha)
        return;
    // The agent faded last is made opaque again when the view agent changes or the eye moves out
    // of range, where candidate is 0.
    if (s_cam.fadedAgent && s_cam.fadedAgent != candidate && AvValidate(s_cam.fadedAgent)) {
        AvSetOpacity(s_cam.fadedAgent, 255);
        CharCliPlayerSetFaded(0);
    }
    if (candidate && AvValidate(candidate)) {
        // The player counts as faded only when fully invisible; a partly transparent agent still
        // passes 0.
        AvSetOpacity(candidate, alpha);
        CharCliPlayerSetFaded(alpha == 0 ? 1 : 0);
    }
    s_cam.fadedAgent = candidate;
    s_cam.fadedAlpha = alpha;
}

}  // namespace

GmCamRecord& GmCamGetRecord() {
    return s_cam;
}

// Counts calls of RebuildController, including those that end without a controller. GmCamReset
// does not set it back.
u32 GmCamRebuildCount() {
    return s_cam.rebuilds;
}

Vec3 GmCamRandomOffset(float amplitude) {
    // Each axis is centred on zero: a random value of 0.75 with amplitude 8 gives 2.
    const float x = (RandomFloat() - 0.5f) * amplitude;
    const float y = (RandomFloat() - 0.5f) * amplitude;
    const float z = (RandomFloat() - 0.5f) * amplitude;
    return {x, y, z};
}

Vec3 GmCamSpline(const Vec3& p0, const Vec3& p1, const Vec3& p2, float t) {
    // The weights add up to 1 and the curve runs from p1 at t = 0 to p2 at t = 1, with p0 only
    // bending it. At t = 0.5 they are -0.09375, 0.6875 and 0.40625. Since AdvanceShake moves p2
    // into p1 when a segment ends, the next one starts where the last stopped.
    const float f = -0.25f * t * t * t + 0.75f * t * t;
    const float w0 = f - 0.5f * t, w1 = 1 - 2 * f, w2 = f + 0.5f * t;
    return {p0.x * w0 + p1.x * w1 + p2.x * w2, p0.y * w0 + p1.y * w1 + p2.y * w2,
            p0.z * w0 + p1.z * w1 + p2.z * w2};
}

// ---- Frame and view.
u32 GmCamUpdate(float seconds, Vec3* eye, Vec3* target, float* fov) {
    // Runs before the controller test, so a shake also times out while there is no controller.
    AdvanceShake(seconds);
    if (!s_cam.controller)
        return 0;
    if (s_cam.rotateInput.x != 0 || s_cam.rotateInput.y != 0) {
        // Scaling by the frame time makes a held input turn at the same rate at any frame rate:
        // full input over 0.02 s is a drag of 32.
        s_cam.controller->Rotate(&s_cam.state, GM_CAM_BUTTON_ROTATE,
                                 {s_cam.rotateInput.x * seconds * ROTATE_INPUT_SCALE,
                                  s_cam.rotateInput.y * seconds * ROTATE_INPUT_SCALE});
        s_cam.state.timers[GM_CAM_TIMER_MOUSE_ROTATION] = 0;
    }
    // Cleared before the update, so a value found afterwards was set during this one.
    s_cam.state.refused = 0;
    s_cam.updating = true;
    const u32 placed = s_cam.controller->Update(&s_cam.state, seconds, s_cam.agent);
    s_cam.updating = false;
    s_cam.retired.reset();
    if (!placed || s_cam.state.refused)
        return 0;
    GetViewInternal(1, eye, target, fov);
    // While the wide view buff is held the view is still handed out, but the fade is left alone.
    for (const GmCamBuffEntry& entry : s_cam.buffs)
        if (entry.skillId == GM_CAM_SKILL_WIDE_VIEW)
            return 1;
    UpdateFade(*eye, *target);
    return 1;
}

void GmCamGetView(Vec3* eye, Vec3* target, float* fov) {
    ASSERTMSG(eye, "position");
    ASSERTMSG(target, "target");
    ASSERTMSG(fov, "fov");
    *eye = *target = {0, 0, 0};
    *fov = 0;
    GetViewInternal(1, eye, target, fov);
}

void GmCamGetViewDir(Vec3* out, u32 useMirror) {
    // The result is not normalised; its length is the distance from eye to target.
    Vec3 eye, target;
    float fov;
    GetViewInternal(useMirror, &eye, &target, &fov);
    *out = {target.x - eye.x, target.y - eye.y, target.z - eye.z};
}

// ---- Whom and what to look at.
void GmCamReset() {
    // Modes and kind are set directly, not through GmCamSetMode, so that no controller is built on
    // a half-cleared record.
    std::fill(std::begin(s_cam.modes), std::end(s_cam.modes), 0);
    if (s_cam.controller) {
        // The controller is told while the state is still its own; GmCamResetState overwrites that
        // state further down.
        s_cam.controller->OnDeactivate(&s_cam.state);
        s_cam.controller.reset();
    }
    s_cam.agent = 0;
    s_cam.buffs.clear();
    GmCamResetState(&s_cam.state, GmCamDefaultFov());
    s_cam.rotateInput = {0, 0};
    s_cam.fadedAgent = 0;
    s_cam.fadedAlpha = 255;
    s_cam.focusAgent = 0;
    s_cam.marker = 0;
    s_cam.reverse = 0;
    s_cam.shakeTime = s_cam.jitterAmplitude = s_cam.shakePeriodCopy = 0;
    s_cam.shakeAmplitude = s_cam.shakePeriod = s_cam.shakePhase = 0;
    std::fill(std::begin(s_cam.shakePoints), std::end(s_cam.shakePoints), Vec3{0, 0, 0});
    s_cam.kind = GM_CAM_KIND_FOLLOW;
    // These differ in x and y, so the fallback in GetViewInternal has a yaw even before a first
    // good view is stored.
    s_cam.lastEye = {1, 1, 1};
    s_cam.lastTarget = {0, 0, 0};
}

void GmCamSetAgent(u32 agentId) {
    // Agent and marker exclude each other: setting one clears the other.
    s_cam.agent = agentId;
    s_cam.marker = 0;
    RebuildController();
}

void GmCamOnAgentRemoved(u32 agentId) {
    if (agentId != s_cam.agent)
        return;
    s_cam.agent = 0;
    // The cinematic plays on without its agent.
    if (s_cam.kind != GM_CAM_KIND_CINEMATIC)
        RebuildController();
}

void GmCamSetMarker(u32 markerId) {
    s_cam.agent = 0;
    s_cam.marker = markerId;
    RebuildController();
}

void GmCamSetFocusAgent(u32 agentId) {
    // Works as a toggle: naming agent 7 twice sets the focus and then clears it. Zero or the
    // followed agent also clears it, and if there was none, nothing is rebuilt.
    if (!agentId || agentId == s_cam.agent || agentId == s_cam.focusAgent) {
        if (!s_cam.focusAgent)
            return;
        s_cam.focusAgent = 0;
    } else {
        s_cam.focusAgent = agentId;
    }
    RebuildController();
}

void GmCamSetReverse(u32 flag) {
    // Free fly refuses only switching the mirror on; switching it off goes through.
    if (flag && s_cam.modes[GM_CAM_MODE_FREE_FLY])
        return;
    s_cam.reverse = flag;
}

void GmCamOnBuffAdded(const GmCamBuff& buff) {
    for (const GmCamBuffEntry& entry : s_cam.buffs) {
        if (entry.buffId == buff.buffId) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmCam: buff %u (skill %u) is already held; dropped",
                             buff.buffId, buff.skillId);
            return;
        }
    }
    // Comes before the buff is reported. The mode may bring in a pair controller, which gets no
    // replay and hears of this buff only through the call below.
    if (IsPairSkill(buff.skillId) && IsPairMap())
        GmCamSetMode(GM_CAM_MODE_PAIR, 1);
    s_cam.buffs.push_back({buff.buffId, buff.skillId, buff.word});
    if (s_cam.controller)
        s_cam.controller->OnBuffAdded(buff.skillId);
}

void GmCamOnBuffRemoved(u32 buffId) {
    const auto it = std::find_if(s_cam.buffs.begin(), s_cam.buffs.end(),
                                 [&](const GmCamBuffEntry& entry) { return entry.buffId == buffId; });
    if (it == s_cam.buffs.end())
        return;
    const u32 skillId = it->skillId;
    if (s_cam.controller)
        s_cam.controller->OnBuffRemoved(skillId);
    // Erased before the mode is dropped: that may build a controller to which the remaining buffs
    // are replayed, and this one must not be among them. The skill id was copied because erasing
    // invalidates the iterator.
    s_cam.buffs.erase(it);
    // Two pair buffs may overlap: the pair camera stays while one is left.
    const bool pairLeft = std::any_of(s_cam.buffs.begin(), s_cam.buffs.end(),
                                      [](const GmCamBuffEntry& entry) { return IsPairSkill(entry.skillId); });
    if (IsPairSkill(skillId) && IsPairMap() && !pairLeft)
        GmCamSetMode(GM_CAM_MODE_PAIR, 0);
}

// ---- Modes.
void GmCamSetMode(u32 request, u32 flag) {
    CheckMode(request);
    // Requests are flags, not counts: one drop ends any number of raises. The flag is kept even
    // when another request outranks it.
    s_cam.modes[request] = flag;
    const u32 kind = SelectKind();
    if (kind == s_cam.kind)
        return;
    s_cam.kind = kind;
    RebuildController();
}

u32 GmCamGetMode(u32 request) {
    CheckMode(request);
    return s_cam.modes[request];
}

u32 GmCamGetKind() {
    return s_cam.kind;
}

// ---- For the controllers.
void GmCamRestorePersistent(GmCamState* state) {
    state->flags |= GM_CAM_FLAG_PERSISTENT;
    state->yawTarget = state->persistentAngle;
    state->distanceTarget = state->persistentDistance;
    GmCamUnwrapYaw(state);
}

u32 GmCamFocusAgent() {
    return s_cam.focusAgent;
}
