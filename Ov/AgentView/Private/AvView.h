// The base of every agent view: the visual side of one agent of the agent
// simulation. It follows the agent's point, facing and velocity, stands on
// the ground, places and fades its model, and carries the state bits the
// selection and the overhead texts react to. The view manager drives every
// kind through the virtual operations below.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/Services.h"

namespace IAgentView {
class CTrigger;
}

// Kinds of views; each kind's word doubles as its bits of the filter mask.
enum : u32 {
    AV_TYPE_CHAR = 0xDB,  // the six allegiance bits of the filter mask
    AV_TYPE_GADGET = 0x200,
    AV_TYPE_ITEM = 0x400,
};

// View state bits (CAvAgent::m_flags).
enum : u32 {
    AV_STATE_GROUND_FAILED = 0x1,  // the last ground query was off the map
    AV_STATE_DREW = 0x2,           // models drawn in the last frame
    AV_STATE_KEEP_OPACITY = 0x4,   // base opacity kept in cinematic mode
    AV_STATE_IN_HOVER_LIST = 0x8,  // under the cursor ray
    AV_STATE_HOVER = 0x10,         // highlighted under the cursor
    AV_STATE_NEAR = 0x20,          // within AV_NEAR_DISTANCE of the view point
    AV_STATE_TILT = 0x40,          // the model follows the ground's slope
    AV_STATE_TARGET = 0x80,        // the current target
    AV_STATE_AUTO_MARK = 0x100,    // the auto target while a manual one is set
    AV_STATE_DISABLED = 0x200,     // views are disabled
    AV_STATE_FILTER_A = 0x400,     // matches the manager's filter A
    AV_STATE_OWNERSHIP = 0x800,    // items: not the follower's to take
    AV_STATE_FILTER_B = 0x1000,    // matches the manager's filter B
    AV_STATE_TURNED_CW = 0x2000,   // turned this frame, by a positive angle
    AV_STATE_TURNED_CCW = 0x4000,  // turned this frame, by a negative angle
    AV_STATE_KIND_0 = 0x8000,      // bits of the kinds' own
    AV_STATE_KIND_1 = 0x10000,
    AV_STATE_KIND_2 = 0x20000,
    // Any of these makes the view interesting to the overhead texts.
    AV_STATE_INTEREST = AV_STATE_FILTER_A | AV_STATE_AUTO_MARK | AV_STATE_TARGET | AV_STATE_HOVER |
                        AV_STATE_IN_HOVER_LIST,
};

// The filter mask of MatchFilter, the manager's filters and enumerations.
enum : u32 {
    AV_FILTER_ALLEGIANCE_1 = 0x1,
    AV_FILTER_ALLEGIANCE_2 = 0x2,
    AV_FILTER_NPC_MARKER = 0x4,
    AV_FILTER_ALLEGIANCE_3 = 0x8,
    AV_FILTER_ALLEGIANCE_4 = 0x10,
    AV_FILTER_CLASS_FLAG_10 = 0x20,
    AV_FILTER_ALLEGIANCE_5 = 0x40,
    AV_FILTER_ALLEGIANCE_6 = 0x80,
    AV_FILTER_PLAYER = 0x100,
    AV_FILTER_GADGET = AV_TYPE_GADGET,
    AV_FILTER_ITEM = AV_TYPE_ITEM,
    AV_FILTER_NO_DEAD_1 = 0x800,  // << (allegiance - 1), up to allegiance 6
    AV_FILTER_NO_DEAD_STATUS_4 = 0x20000,
    AV_FILTER_NO_LIVING_1 = 0x40000,  // << (allegiance - 1), up to allegiance 6
    AV_FILTER_NO_FOREIGN_ITEMS = 0x1000000,
    AV_FILTER_NO_FOLLOWED = 0x2000000,
    AV_FILTER_PENALTY_DEAD = 0x4000000,
    AV_FILTER_PENALTY_ALLEGIANCE_6 = 0x8000000,
};

constexpr float AV_NEAR_DISTANCE = 1500.0f;
constexpr float AV_FADE_START = 4750.0f;
constexpr float AV_FADE_END = 5000.0f;
// The view stands this far above the ground.
constexpr float AV_GROUND_LIFT = 1.0f;

// What GetTextInfo fills: the overhead label (and the target's).
struct AvViewLabel {
    const wchar* text;  // coded text; null none
    u32 always;     // nonzero: shown even when only near
    u32 color;      // ARGB
    u32 colorNear;  // ARGB when only near
    u32 extra;
};

struct AvSelectStyle {
    u32 color;  // ARGB
    u32 art;
};

// The creation bits of the models of gadget and item views.
constexpr u32 AV_VIEW_MODEL_CREATE_FLAGS = 2;

class CAvAgent {
public:
    // Agent 0 (the character world view) asks the simulation nothing. The
    // creator registers the view with ManagerRegisterView.
    CAvAgent(u32 agentId, u32 kind);
    CAvAgent(const CAvAgent&) = delete;
    CAvAgent& operator=(const CAvAgent&) = delete;

    virtual void GetSelectStyle(int strong, AvSelectStyle* out);
    // Either may be null.
    virtual void GetTextInfo(AvViewLabel* label, AvViewLabel* targetLabel);
    virtual ~CAvAgent();
    virtual void Update(float elapsed);
    virtual void FlushQueue();
    // Unit direction; a hit nearer than *distance shortens it and gives 1.
    virtual int HitTestRay(const float origin[3], const float direction[3], float* distance);
    // Appends the view's graphics models (culled: its cells are not seen);
    // nonzero when it appended any.
    virtual int CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models) = 0;
    // The mask's bits the view matches; *penalty may raise its pick distance.
    virtual u32 MatchFilter(u32 mask, float* penalty);
    virtual void OnTrigger(IAgentView::CTrigger* trigger);

    float Radius() const { return m_sizes[2]; }
    float Height() const { return m_sizes[3]; }

    CPartition::Entry m_tag;  // stamps [0] and [1]: the frame the cells were seen (types 0 and 1)
    TLink<CAvAgent> m_renderLink;
    TLink<CAvAgent> m_selectLink;
    u32 m_agent;
    float m_groundOffset = 0;  // ground altitude minus AV_GROUND_LIFT
    // Three (value, upper minus lower) pairs of the model's bound, scaled;
    // the second pair is the radius and height.
    float m_sizes[6] = {};
    float m_heading = 0;
    Vec2 m_facing = {1, 0};
    u32 m_flags = 0;
    u32 m_plane = 0;
    HModel m_model = nullptr;
    Vec3 m_groundNormal = {0, 0, -1};
    u8 m_alpha = 255;    // given to the model
    u8 m_opacity = 255;  // the base
    MapPoint m_groundCache = {__builtin_inff(), __builtin_inff(), 0xFFFFFFFF, 0};
    Vec3 m_position = {};
    u16 m_modelCount = 0;
    u16 m_modelFirst = 0;
    float m_scale = 1;
    HMapOverlay m_ring = nullptr;
    u32 m_kind;
    Vec3 m_velocity = {};
    Vec3 m_forward = {1, 0, 0};
    Vec3 m_up = {0, 0, -1};
};

struct AvViewStateChange {
    u32 oldState;
    u32 newState;
};

// Sets or clears bits; a change is told to the overhead texts.
AvViewStateChange AvViewSetState(CAvAgent* view, u32 bits, int on);
// The overhead texts' report for a label change without a state change.
void AvViewRefreshInterest(CAvAgent* view, u32 oldState, u32 newState, int force);
// Whether a state shows the overhead text, and only when near.
int AvViewClassifyInterest(u32 state, int* nearOnly);
int AvViewIsInteresting(u32 state);

// The selection's marks (effect and state; the rings are not drawn).
void AvViewSetHover(CAvAgent* view, int on);
void AvViewSetTargetRing(CAvAgent* view, int on);
void AvViewSetAutoMark(CAvAgent* view, int on);
// The ring of a gadget or item view: green, fainter when not strong.
void AvViewObjectSelectStyle(int strong, AvSelectStyle* out);

// The view takes a reference of its own on the model.
void AvViewAttachModel(CAvAgent* view, HModel model);
void AvViewReleaseModel(CAvAgent* view);
// 0 counts as 1.
void AvViewSetScale(CAvAgent* view, float scale, int applyToModel);
void AvViewSetTilt(CAvAgent* view, int on);
void AvViewSetOpacity(CAvAgent* view, u8 opacity);
void AvViewSetOpacityLock(CAvAgent* view, int on);

// The ground's z under the point (minus the lift), from the last query
// that found ground; normal may be null.
float AvViewGroundHeight(CAvAgent* view, const MapPoint* point, Vec3* normal);
void AvViewGetActionPoint(CAvAgent* view, u32 key, float out[3]);
void AvViewGetVelocity(CAvAgent* view, float out[3]);
// Steps of Update, for the kinds that run their own.
int AvViewTurn(CAvAgent* view, float elapsed);
void AvViewBuildBasis(CAvAgent* view, const Vec3* groundNormal);
void AvViewPlaceModel(CAvAgent* view);
// Fades the model with the distance to the camera eye.
void AvViewUpdateFade(CAvAgent* view);

// Picking: the widening cylinder of the view and a model's own test.
int AvViewCylinderHit(CAvAgent* view, const float origin[3], const float direction[3], float maxDistance,
                      float widening);
int AvViewModelHit(HGrModel model, const float origin[3], const float direction[3], float* distance);

// Floating texts, only while views are enabled, within AV_FADE_END of the
// camera eye and with a base opacity of at least 2.
void AvViewPostText(CAvAgent* view, u32 a, const wchar* text, const u32* b, u32 c, u32 d);
void AvViewPostNumber(CAvAgent* view, u32 a, u32 b, u32 c);
void AvViewPostSkill(CAvAgent* view, u32 skillId, u32 b, u32 c, u32 d);
void AvViewPostEvent(CAvAgent* view, u32 a, u32 b, u32 c, u32 d);
