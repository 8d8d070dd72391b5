// The base agent view: following the agent, standing on the ground, placing
// and fading the model, and telling the overhead texts about state changes.
#include "AvView.h"

#include <cmath>
#include <cstdint>

#include "AvManager.h"
#include "AvSelect.h"
#include "AvUtil.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Text/Text.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Const/Const.h"

namespace {

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.28318531f;
constexpr float SNAP_ANGLE = 0.017453292f;  // one degree
// Turning speed per radian still to turn (20 / pi a second), and its floor.
constexpr float TURN_RATE_PER_RADIAN = 6.3661976f;
constexpr float TURN_RATE_MIN = 5.0f;
constexpr u32 HOVER_EFFECT = 5;
// The vertical speed is the height change over this many seconds.
constexpr float VERTICAL_SPEED_SPAN = 0.1f;
// Compared with the opacity asked for, not with the alpha after distance fading.
constexpr u8 TEXT_MIN_OPACITY = 2;
constexpr u32 SKILL_WORD_KIND = 7;
// The geometry's flag: the model leans with the ground along its facing.
constexpr u32 MODEL_FLAG_LEANS = 8;

// One turn is enough because callers pass the difference of two wrapped angles, or a wrapped angle
// plus a step no longer than such a difference. The result lies above -PI and up to PI, which
// gives the short way round: from heading -3.0 to 3.0 the difference 6.0 becomes about -0.28.
float WrapAngle(float a) {
    if (a > PI)
        a -= TWO_PI;
    else if (a <= -PI)
        a += TWO_PI;
    return a;
}

// The simulation's facing, with no direction (or a broken one) as +x.
Vec2 AgentFacing(u32 agent) {
    Vec2 f;
    AgentGetFacingDir(&f, agent);
    // A facing of length zero must not get through: AvViewBuildBasis divides by its squared
    // length.
    if ((f.x == 0 && f.y == 0) || !std::isfinite(f.x) || !std::isfinite(f.y))
        f = {1, 0};
    return f;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Normalized(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back unchanged instead of being divided by zero.
    return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

int DisplayState(u32 state) {
    // Hover outranks target: a view with both bits yields 2.
    return state & AV_STATE_HOVER ? 2 : state & AV_STATE_TARGET ? 1 : 0;
}

void BroadcastHide(u32 agent) {
    FrameBroadcastMessage(AV_UI_INTEREST_HIDE, (const void*)(uintptr_t)agent, nullptr);
}

// Turns a change of state bits into at most one broadcast. Both states are classified the same
// way, then compared: shown to not shown sends a hide, and an unchanged picture sends nothing
// unless forced.
void Report(CAvAgent* view, u32 oldState, u32 newState, bool force) {
    int nearOld = 0, nearNew = 0;
    const int shownOld = AvViewClassifyInterest(oldState, &nearOld);
    const int shownNew = AvViewClassifyInterest(newState, &nearNew);
    if (shownOld && !shownNew) {
        BroadcastHide(view->m_agent);
        return;
    }
    const int displayNew = DisplayState(newState);
    // Many bits, such as the turn flags or the tilt, affect neither the classification nor the
    // display state; this test keeps them from causing messages.
    if (!force && DisplayState(oldState) == displayNew && shownOld == shownNew && nearOld == nearNew)
        return;
    AvViewLabel label = {}, target = {};
    // The second label is requested only under hover; otherwise target stays zeroed and the
    // message carries no target text.
    view->GetTextInfo(&label, newState & AV_STATE_HOVER ? &target : nullptr);
    // The base GetTextInfo leaves the text null, so a view class that does not override it
    // announces nothing here.
    if (!label.text)
        return;
    // Being the target lifts a view out of the weaker near-only form, with its own colour and
    // possibly hidden text.
    const bool nearOnly = nearNew && !(newState & AV_STATE_TARGET);
    AvInterestMsg msg = {};
    msg.agent = view->m_agent;
    msg.show = !label.always && nearOnly ? 0 : 1;
    msg.showAgain = msg.show;
    msg.text = label.text;
    msg.displayState = (u32)displayNew;
    msg.color = nearOnly ? label.colorNear : label.color;
    msg.extra = label.extra;
    msg.hovered = newState & AV_STATE_HOVER ? 256 : 0;
    msg.targetText = target.text;
    msg.targetColor = target.color;
    msg.targetExtra = target.extra;
    // A view going out of sight has already returned above, so a difference here means that it has
    // just become shown. The message is on the stack: a receiver that needs it after the broadcast
    // must copy it.
    FrameBroadcastMessage(shownOld != shownNew ? AV_UI_INTEREST_SHOW : AV_UI_INTEREST_CHANGE, &msg, nullptr);
}

// Gate for the floating texts: the manager is on, the view is no farther than the end of the fade,
// and its requested opacity is at least TEXT_MIN_OPACITY.
bool TextAllowed(const CAvAgent* view) {
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    return ManagerIsEnabled() && AvGetCameraDistance(position) <= AV_FADE_END &&
           view->m_opacity >= TEXT_MIN_OPACITY;
}

MapPoint PositionPoint(const CAvAgent* view) {
    return {view->m_position.x, view->m_position.y, view->m_plane, view->m_groundCache.extra};
}

void ReleaseRing(CAvAgent* view) {
    HandleCloseSafe(view->m_ring);
    // Cleared because Update takes a non-null ring as one to be moved.
    view->m_ring = nullptr;
}

void PlaceRing(CAvAgent* view) {
    const MapPoint point = PositionPoint(view);
    const float facing[2] = {view->m_facing.x, view->m_facing.y};
    MapOverlaySetPosition(view->m_ring, &point, facing);
}

// The selection's ring under the view: strong for the target, weak for the
// hover; any ring it had goes.
void MakeRing(CAvAgent* view, int strong) {
    // Released before the manager is asked, so a disabled manager leaves the view with no ring
    // rather than the old one.
    ReleaseRing(view);
    if (!ManagerIsEnabled())
        return;
    AvSelectStyle style = {};
    view->GetSelectStyle(strong, &style);
    // Radii under 1 are raised to 1, so a tiny view still gets a ring of some size.
    view->m_ring = SelectCreateArt(view->Radius() > 1 ? view->Radius() : 1, style.art);
    PlaceRing(view);
    MapOverlaySetColor(view->m_ring, &style.color);
}

}  // namespace

CAvAgent::CAvAgent(u32 agentId, u32 kind) : m_agent(agentId), m_kind(kind) {
    // The character world view stands for no agent.
    if (!agentId)
        return;
    if (AgentValidate(agentId)) {
        AgentPoint point;
        AgentGetPoint(&point, agentId);
        // The height stays 0 until AvViewAttachModel or a move in Update looks up the ground.
        m_position = {point.x, point.y, 0};
        m_plane = point.plane;
        Vec2 velocity;
        AgentGetVelocity(&velocity, agentId);
        m_velocity = {velocity.x, velocity.y, 0};
        m_facing = AgentFacing(agentId);
    }
    // Done for an invalid agent too, so that heading and forward vector agree with whatever facing
    // the view starts with. AvViewTurn later measures from this heading.
    m_heading = std::atan2(m_facing.y, m_facing.x);
    m_forward = {m_facing.x, m_facing.y, 0};
    // The bit is set directly rather than through AvViewSetState: nothing has been shown yet, so
    // there is no change to report.
    if (!ManagerIsEnabled())
        m_flags |= AV_STATE_DISABLED;
}

CAvAgent::~CAvAgent() {
    // The selection has to let go of the view before it is destroyed, or its list would point to
    // freed memory.
    ASSERTMSG(!m_selectLink.IsLinked(), "!m_selectLink.IsLinked()");
    if (m_model)
        AvViewReleaseModel(this);
    ReleaseRing(this);
    // Without this the overhead text would outlive its view. The test uses the final flags, the
    // same classification that decided to show it.
    if (AvViewIsInteresting(m_flags))
        BroadcastHide(m_agent);
}

void AvViewObjectSelectStyle(int strong, AvSelectStyle* out) {
    constexpr u32 STYLE_ART = 1;
    constexpr u32 STYLE_STRONG = 0xFF00FF00;
    constexpr u32 STYLE_WEAK = 0x6000FF00;
    out->art = STYLE_ART;
    // Both colours differ only in their top byte, so strong and weak share one hue.
    out->color = strong ? STYLE_STRONG : STYLE_WEAK;
}

// The fallback style ignores strong, so hover and target rings look alike unless a derived view
// overrides this.
void CAvAgent::GetSelectStyle(int, AvSelectStyle* out) {
    out->color = 0;
    out->art = 2;
}

void CAvAgent::GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel) {
    // Either pointer may be null; Report passes a null second label when the view is not hovered.
    if (label)
        *label = {};
    if (targetLabel)
        *targetLabel = {};
}

// The order counts: turning and moving come first, since they supply the facing, position and
// ground normal that the basis, the model and the ring are then placed by. The near test comes
// last and so sees this frame's position.
void CAvAgent::Update(float elapsed) {
    const int turned = AvViewTurn(this, elapsed);
    bool moved = false;
    if (m_agent && AgentValidate(m_agent)) {
        AgentPoint point;
        AgentGetPoint(&point, m_agent);
        if (point.x != m_position.x || point.y != m_position.y) {
            Vec2 velocity;
            AgentGetVelocity(&velocity, m_agent);
            // Averaging with the stored value smooths the speed: from rest, an agent moving at 8
            // shows 4, then 6, then 7 on successive moving updates.
            m_velocity.x = (m_velocity.x + velocity.x) * 0.5f;
            m_velocity.y = (m_velocity.y + velocity.y) * 0.5f;
            moved = true;
        } else if (m_velocity.x != 0 || m_velocity.y != 0 || m_velocity.z != 0 || point.plane) {
            // Reached without horizontal movement. Leftover velocity gives one more refresh, after
            // which a view on plane 0 rests; on any other plane the ground is asked for at every
            // update, so the view follows it if its height changes.
            m_velocity = {0, 0, 0};
            moved = true;
        }
        if (moved) {
            m_plane = point.plane;
            m_position.x = point.x;
            m_position.y = point.y;
            const MapPoint at = {point.x, point.y, point.plane, point.reserved};
            // This call also refreshes m_groundNormal when it queries the map, which the basis
            // below depends on.
            m_position.z = AvViewGroundHeight(this, &at, nullptr);
        }
    }
    if ((moved || turned) && m_model) {
        // AvViewPlaceModel only reads the stored forward and up vectors, so they must be rebuilt
        // before it.
        AvViewBuildBasis(this, &m_groundNormal);
        AvViewPlaceModel(this);
    }
    // Outside the model test: a view without a model still carries its ring along.
    if (m_ring)
        PlaceRing(this);
    const float* viewPoint = ManagerGetViewPoint();
    const float dx = m_position.x - viewPoint[0], dy = m_position.y - viewPoint[1], dz = m_position.z - viewPoint[2];
    // Squared distances spare the root. Exactly AV_NEAR_DISTANCE counts as not near.
    const bool near = dx * dx + dy * dy + dz * dz < AV_NEAR_DISTANCE * AV_NEAR_DISTANCE;
    if (near != ((m_flags & AV_STATE_NEAR) != 0))
        AvViewSetState(this, AV_STATE_NEAR, near);
}

void CAvAgent::FlushQueue() {}

int CAvAgent::HitTestRay(const float origin[3], const float direction[3], float* distance) {
    // A view faded out completely cannot be picked.
    if (!m_alpha)
        return 0;
    // Works on a copy, so the caller's distance changes only for a nearer hit. Testing several
    // views with one distance variable therefore leaves the nearest. The cylinder's top is
    // position minus height, as z grows downward.
    float d = *distance;
    if (!AvUtilRayCylinder(m_position.x, m_position.y, Radius(), m_position.z - Height(), m_position.z, origin,
                           direction, &d) ||
        !(d < *distance))
        return 0;
    *distance = d;
    return 1;
}

u32 CAvAgent::MatchFilter(u32 mask, float* penalty) {
    if (penalty)
        *penalty = 0;
    // Kinds are bits: the result is whichever of them the mask shares with this view, and 0 means
    // no match.
    return mask & m_kind;
}

void CAvAgent::OnTrigger(IAgentView::CTrigger*) {}

// ---------------------------------------------------------------------------
// State and the overhead texts

int AvViewClassifyInterest(u32 state, int* nearOnly) {
    *nearOnly = 0;
    // Disabled overrides everything else, so a disabled view is never shown, even as one of
    // interest.
    if (state & AV_STATE_DISABLED)
        return 0;
    if (state & AV_STATE_INTEREST)
        return 1;
    // The second way to be shown, by closeness: it needs the filter bit and the near bit, and no
    // ownership bit. Only this way sets nearOnly, which Report uses for the weaker look.
    if (!(state & AV_STATE_OWNERSHIP) && (state & AV_STATE_FILTER_B) && (state & AV_STATE_NEAR)) {
        *nearOnly = 1;
        return 1;
    }
    return 0;
}

int AvViewIsInteresting(u32 state) {
    int nearOnly;
    return AvViewClassifyInterest(state, &nearOnly);
}

// The flags are stored before Report runs, so a GetTextInfo override that reads them sees the new
// state. Both states are returned, letting the caller act on the change without having saved the
// old one.
AvViewStateChange AvViewSetState(CAvAgent* view, u32 bits, int on) {
    const u32 oldState = view->m_flags;
    const u32 newState = on ? oldState | bits : oldState & ~bits;
    view->m_flags = newState;
    if (newState != oldState)
        Report(view, oldState, newState, false);
    return {oldState, newState};
}

// Lets a caller report without touching the flags. With equal states and force set, a view that
// has label text sends a change message, which serves when the text itself has changed.
void AvViewRefreshInterest(CAvAgent* view, u32 oldState, u32 newState, int force) {
    Report(view, oldState, newState, force != 0);
}

void AvViewSetHover(CAvAgent* view, int on) {
    // The agent that the manager views from gets no highlight on its model, though ring and state
    // are handled as for others.
    if (view->m_model && view->m_agent != ManagerGetViewAgent()) {
        if (on)
            ModelEffectAdd(view->m_model, HOVER_EFFECT);
        else
            ModelEffectRemove(view->m_model, HOVER_EFFECT);
    }
    // The target's strong ring stands for the hover's weak one.
    if (!(view->m_flags & AV_STATE_TARGET)) {
        if (on)
            MakeRing(view, 0);
        else
            ReleaseRing(view);
    }
    AvViewSetState(view, AV_STATE_HOVER, on);
}

// Switching on replaces any weak hover ring, since MakeRing releases first. Switching off brings
// the weak ring back if the view is still hovered, so the two marks may begin and end in either
// order.
void AvViewSetTargetRing(CAvAgent* view, int on) {
    if (on) {
        MakeRing(view, 1);
        AvViewSetState(view, AV_STATE_TARGET, 1);
        return;
    }
    AvViewSetState(view, AV_STATE_TARGET, 0);
    ReleaseRing(view);
    if (view->m_flags & AV_STATE_HOVER)
        MakeRing(view, 0);
}

void AvViewSetAutoMark(CAvAgent* view, int on) {
    AvViewSetState(view, AV_STATE_AUTO_MARK, on);
}

// ---------------------------------------------------------------------------
// Model, scale and opacity

void AvViewAttachModel(CAvAgent* view, HModel model) {
    if (view->m_model)
        AvViewReleaseModel(view);
    // The view holds a handle of its own; the caller's remains the caller's to close.
    view->m_model = HandleDuplicate(model);
    // Each axis fills two slots: the bound value at the even index and the extent at the odd one,
    // both already scaled. Value 2, upper 5, lower 1 at scale 2 give 4 and 8.
    for (u32 i = 0; i < 3; ++i) {
        float value = 0, upper = 0, lower = 0;
        ModelGetBoundPoint(model, i, &value, &upper, &lower);
        view->m_sizes[2 * i] = value * view->m_scale;
        view->m_sizes[2 * i + 1] = (upper - lower) * view->m_scale;
    }
    const MapPoint at = PositionPoint(view);
    view->m_position.z = AvViewGroundHeight(view, &at, nullptr);
    AvViewPlaceModel(view);
    // The stored alpha has to be passed on here: AvViewUpdateFade calls the model only when the
    // alpha changes, so a new model would otherwise keep its own opacity.
    if (view->m_alpha != 255)
        ModelSetOpacity(view->m_model, view->m_alpha);
}

// The handle goes to the manager rather than being closed here. A model must be present; callers
// test for one first.
void AvViewReleaseModel(CAvAgent* view) {
    ASSERTMSG(view->m_model, "m_model");
    ManagerReleaseModel(view->m_model);
    view->m_model = nullptr;
}

void AvViewSetScale(CAvAgent* view, float scale, int applyToModel) {
    // Zero is replaced because the next call divides by the stored scale; infinities and NaN would
    // spoil every size for good.
    if (scale == 0 || !std::isfinite(scale))
        scale = 1;
    // The sizes already contain the old scale, so only the ratio is applied: going from 2 to 3
    // multiplies by 1.5, and a size of 4 becomes 6.
    const float factor = scale / view->m_scale;
    for (float& size : view->m_sizes)
        size *= factor;
    view->m_scale = scale;
    if (applyToModel && view->m_model)
        ModelSetScale(view->m_model, scale);
}

void AvViewSetTilt(CAvAgent* view, int on) {
    AvViewSetState(view, AV_STATE_TILT, on);
}

void AvViewSetOpacity(CAvAgent* view, u8 opacity) {
    // Only the request is stored; the model follows at the next AvViewUpdateFade.
    view->m_opacity = opacity;
}

// The lock makes the view keep its own opacity in cinematic mode, where AvViewUpdateFade otherwise
// aims for 255.
void AvViewSetOpacityLock(CAvAgent* view, int on) {
    AvViewSetState(view, AV_STATE_KEEP_OPACITY, on);
}

// Up to AV_FADE_START the view has its full target opacity, from there it falls linearly, and
// beyond AV_FADE_END it is 0. With a target of 200, halfway through the span the drop is 100 and
// the alpha 100.
void AvViewUpdateFade(CAvAgent* view) {
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    const float d = AvGetCameraDistance(position);
    u32 alpha = 0;
    if (d <= AV_FADE_END) {
        const u32 target = ManagerTestMode(AV_MODE_CINEMATIC) && !(view->m_flags & AV_STATE_KEEP_OPACITY)
                               ? 255
                               : view->m_opacity;
        alpha = target;
        if (d > AV_FADE_START) {
            const float drop = std::round((d - AV_FADE_START) * (float)target / (AV_FADE_END - AV_FADE_START));
            // Compared before subtracting, because the unsigned difference would wrap round if the
            // drop exceeded the target.
            alpha = drop >= (float)target ? 0 : target - (u32)drop;
        }
    }
    if (alpha == view->m_alpha)
        return;
    view->m_alpha = (u8)alpha;
    if (view->m_model)
        ModelSetOpacity(view->m_model, alpha);
}

// ---------------------------------------------------------------------------
// Ground, turning and placing

float AvViewGroundHeight(CAvAgent* view, const MapPoint* point, Vec3* normal) {
    // The last successful query is cached by x, y and plane, so a resting view costs no map
    // lookup. Off plane 0 an earlier failure also forces a new query, even at the cached point.
    const MapPoint& cache = view->m_groundCache;
    if (point->x != cache.x || point->y != cache.y || point->plane != cache.plane ||
        (point->plane && (view->m_flags & AV_STATE_GROUND_FAILED))) {
        float altitude = 0;
        // Straight up, since z grows downward.
        Vec3 found = {0, 0, -1};
        if (MapQueryAltitude(point, view->Radius() * 0.25f, &altitude, &found)) {
            // Point, normal and height are replaced together and only on success, so the cache
            // never pairs one place with another's height. After a failure the old point stays,
            // and a different point is queried again at the next call.
            view->m_groundCache = *point;
            view->m_flags &= ~AV_STATE_GROUND_FAILED;
            view->m_groundNormal = found;
            view->m_groundOffset = altitude - AV_GROUND_LIFT;
        } else {
            // Off the map: the view keeps its last height.
            view->m_flags |= AV_STATE_GROUND_FAILED;
        }
    }
    if (normal)
        *normal = view->m_groundNormal;
    // Falls back on the stored height after a failed query, so callers need no error path; the
    // flag alone records the failure.
    return view->m_groundOffset;
}

int AvViewTurn(CAvAgent* view, float elapsed) {
    // An agent on its way out keeps the last facing its view showed.
    if (!view->m_agent || !AgentValidate(view->m_agent))
        return 0;
    const Vec2 f = AgentFacing(view->m_agent);
    // An exact comparison works because the snap below copies the agent's facing itself instead of
    // recomputing it from the heading.
    if (f.x == view->m_facing.x && f.y == view->m_facing.y) {
        view->m_flags &= ~(AV_STATE_TURNED_CW | AV_STATE_TURNED_CCW);
        return 0;
    }
    const float target = std::atan2(f.y, f.x);
    const float d = WrapAngle(target - view->m_heading);
    if (std::fabs(d) < SNAP_ANGLE) {
        // Within one degree the view takes over the target exactly, which ends the turn; sine and
        // cosine of the heading might never compare equal to it.
        view->m_facing = f;
        view->m_heading = target;
    } else {
        // The rate shrinks with the remaining angle down to the floor, reached at about 0.785
        // radians. With 2 radians left it is 12.7 a second, so 0.05 seconds turn 0.64; with 0.5
        // left, 3.18 is raised to 5 and the step is 0.25.
        float rate = d * TURN_RATE_PER_RADIAN;
        if (std::fabs(rate) < TURN_RATE_MIN)
            rate = std::copysign(TURN_RATE_MIN, d);
        float step = rate * elapsed;
        // Never past the agent's own facing.
        if (std::fabs(step) > std::fabs(d))
            step = d;
        // Wrapped again because a step may cross PI, and the next difference must start from a
        // wrapped heading.
        view->m_heading = WrapAngle(view->m_heading + step);
        view->m_facing = {std::cos(view->m_heading), std::sin(view->m_heading)};
    }
    // Both bits are cleared before one is set, so they exclude each other. They play no part in
    // the overhead texts, hence no AvViewSetState.
    view->m_flags &= ~(AV_STATE_TURNED_CW | AV_STATE_TURNED_CCW);
    view->m_flags |= d > 0 ? AV_STATE_TURNED_CW : AV_STATE_TURNED_CCW;
    return 1;
}

// Yields the model's forward and up vectors in one of three ways: upright with a level facing,
// leaning along the facing only, or fully aligned with the ground normal. The tilt state wins over
// the model's lean flag.
void AvViewBuildBasis(CAvAgent* view, const Vec3* groundNormal) {
    Vec3 forward = {view->m_facing.x, view->m_facing.y, 0};
    Vec3 up = {0, 0, -1};
    const bool tilt = (view->m_flags & AV_STATE_TILT) != 0;
    const bool leans = view->m_model && (ModelGetFlags(view->m_model) & MODEL_FLAG_LEANS);
    if (leans && !tilt) {
        // Upright, tilted only along the facing.
        const float lengthSq = forward.x * forward.x + forward.y * forward.y;
        // Projects the normal onto the facing and drops its sideways part. Facing (1, 0) with
        // normal (0.6, 0, -0.8) gives up (0.6, 0, -0.8); a purely sideways slope, normal (0, 0.6,
        // -0.8), leaves up at (0, 0, -1).
        const float p = (forward.x * groundNormal->x + forward.y * groundNormal->y) / lengthSq;
        up.x = p * forward.x;
        up.y = p * forward.y;
        // The remainder can come out slightly below zero through rounding, and its root would then
        // be NaN.
        const float rest = 1 - up.x * up.x - up.y * up.y;
        up.z = -std::sqrt(rest > 0 ? rest : 0);
    } else if (tilt) {
        up = *groundNormal;
    }
    // Tips the level facing until it is perpendicular to the new up vector. In the example above,
    // (1, 0, 0) becomes (0.8, 0, 0.6), whose dot product with (0.6, 0, -0.8) is 0.
    if (leans || tilt)
        forward = Normalized({-forward.x * up.z, -up.z * forward.y, forward.x * up.x + forward.y * up.y});
    view->m_forward = forward;
    view->m_up = up;
}

void AvViewPlaceModel(CAvAgent* view) {
    if (!view->m_model)
        return;
    const Vec3& forward = view->m_forward;
    const Vec3& up = view->m_up;
    // Side, forward and up are the columns of the rotation; only its y and z rows are handed over.
    // Facing +x and upright, side is (0, 1, 0), rowY (1, 0, 0) and rowZ (0, 0, -1).
    const Vec3 side = Normalized(Cross(forward, up));
    const Vec3 rowY = {side.y, forward.y, up.y};
    const Vec3 rowZ = {side.z, forward.z, up.z};
    ModelSetPosition(view->m_model, &view->m_position, &rowY, &rowZ);
}

void AvViewGetActionPoint(CAvAgent* view, u32 key, float out[3]) {
    // The model is asked only once the view has the drew bit. If the key has no point,
    // AvUtilGetLinkPoint has zeroed out, and the fallback overwrites it.
    if ((view->m_flags & AV_STATE_DREW) && view->m_model && AvUtilGetLinkPoint(view->m_model, key, out))
        return;
    out[0] = view->m_position.x;
    out[1] = view->m_position.y;
    // Half the height above the feet: z -100 with a height of 72 gives -136.
    out[2] = view->m_position.z - view->Height() * 0.5f;
}

void AvViewGetVelocity(CAvAgent* view, float out[3]) {
    const MapPoint at = PositionPoint(view);
    const float ground = AvViewGroundHeight(view, &at, nullptr);
    // Position -10 over ground at -30 gives 20 / 0.1 = 200. The result is stored in the view as
    // well, so the next Update of a standing agent finds it non-zero and clears it.
    view->m_velocity.z = (view->m_position.z - ground) / VERTICAL_SPEED_SPAN;
    out[0] = view->m_velocity.x;
    out[1] = view->m_velocity.y;
    out[2] = view->m_velocity.z;
}

// ---------------------------------------------------------------------------
// Picking

int AvViewCylinderHit(CAvAgent* view, const float origin[3], const float direction[3], float maxDistance,
                      float widening) {
    if (!view->m_alpha)
        return 0;
    // The negated squared length of the ray's horizontal part. Dividing by it gives the parameter
    // of closest approach to the axis: a view 5 ahead along direction (1, 0) has dx -5 and e -1,
    // so t is 5.
    const float e = -(direction[0] * direction[0] + direction[1] * direction[1]);
    // A ray straight up or down never comes closest anywhere: it misses.
    if (e == 0)
        return 0;
    const float dx = origin[0] - view->m_position.x, dy = origin[1] - view->m_position.y;
    const float t = (direction[0] * dx + direction[1] * dy) / e;
    if (t > maxDistance)
        return 0;
    // The tolerance grows with distance, making far views easier to pick: at t 50 a widening of
    // 0.1 adds 5 to the radius and to both ends of the height.
    const float l = t * widening;
    if (l + view->Radius() < std::fabs((direction[0] * dy - direction[1] * dx) / e))
        return 0;
    // Only the height at the closest approach is tested, not where the ray enters or leaves the
    // cylinder.
    const float z = t * direction[2] + origin[2];
    return view->m_position.z - view->Height() - l <= z && z <= view->m_position.z + l;
}

int AvViewModelHit(HGrModel model, const float origin[3], const float direction[3], float* distance) {
    const Vec3 o = {origin[0], origin[1], origin[2]};
    const Vec3 d = {direction[0], direction[1], direction[2]};
    return GrModelIntersectRay(model, &o, &d, 0, distance, 0);
}

// ---------------------------------------------------------------------------
// Floating texts

void AvViewPostText(CAvAgent* view, u32 a, const wchar* text, const u32* b, u32 c, u32 d) {
    // Checked before the gate, so a missing text is logged even for a view whose texts are
    // suppressed.
    if (!text) {
        LogMsg(LOG_ERROR, u"AvViewPostText: agent %u without text", view->m_agent);
        return;
    }
    if (!TextAllowed(view))
        return;
    // A null b is sent as 0. The struct holds the caller's text pointer, not a copy of the
    // characters.
    const AvTextMsg msg = {view->m_agent, a, text, b ? *b : 0, c, d};
    FrameBroadcastMessage(AV_UI_TEXT, &msg, nullptr);
}

void AvViewPostNumber(CAvAgent* view, u32 a, u32 b, u32 c) {
    if (!TextAllowed(view))
        return;
    // Words not set here go out as 0. This includes words[4], by which a receiver can tell this
    // message from the one AvViewPostSkill sends under the same id.
    AvNumberMsg msg = {};
    msg.words[0] = view->m_agent;
    msg.words[1] = c;
    msg.words[8] = b;
    msg.words[9] = a;
    FrameBroadcastMessage(AV_UI_NUMBER, &msg, nullptr);
}

void AvViewPostSkill(CAvAgent* view, u32 skillId, u32 b, u32 c, u32 d) {
    // The gate comes before the lookup, so an unknown skill is logged only for a view that may
    // show texts.
    if (!TextAllowed(view))
        return;
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill) {
        LogMsg(LOG_ERROR, u"AvViewPostSkill: agent %u, no skill %u", view->m_agent, skillId);
        return;
    }
    AvNumberMsg msg = {};
    msg.words[0] = view->m_agent;
    msg.words[1] = d;
    msg.name = TextFromId(skill->nameText);
    msg.words[4] = SKILL_WORD_KIND;
    msg.words[6] = skillId;
    // The manager's text mode travels as 2 or 1, never 0, which is what AvViewPostNumber leaves in
    // this word.
    msg.words[7] = ManagerGetTextMode() ? 2 : 1;
    msg.words[8] = c;
    msg.words[9] = b;
    FrameBroadcastMessage(AV_UI_NUMBER, &msg, nullptr);
}

void AvViewPostEvent(CAvAgent* view, u32 a, u32 b, u32 c, u32 d) {
    if (!TextAllowed(view))
        return;
    // Shares the number message's struct but goes out under its own id, with a, b and c in words 2
    // to 4 and the rest after them left at 0.
    AvNumberMsg msg = {};
    msg.words[0] = view->m_agent;
    msg.words[1] = d;
    msg.words[2] = a;
    msg.words[3] = b;
    msg.words[4] = c;
    FrameBroadcastMessage(AV_UI_EVENT, &msg, nullptr);
}
